#pragma once
// SOAP 1.1 messages: writing a request and reading a response, in document
// (literal, wrapped) or rpc (SOAP-encoded) style. docs/soap-namespaces.md
// states the rules of each style.
#include "platform/core/errors.h"
#include "platform/soap/remotable.h"
#include "platform/soap/tipos.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace soap {

inline constexpr const char* kNsEnvelope = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr const char* kNsEnvelope12 = "http://www.w3.org/2003/05/soap-envelope";
inline constexpr const char* kNsCodificacao = "http://schemas.xmlsoap.org/soap/encoding/";
inline constexpr const char* kNsXsi = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr const char* kNsXsd = "http://www.w3.org/2001/XMLSchema";

// A SOAP fault answered by the service (SOAP 1.1 or 1.2); the message is the
// fault string (1.2: the reason text).
class FalhaSoap : public rot::Erro {
public:
    FalhaSoap(const QString& faultCode, const QString& faultString, const QString& detalhe)
        : rot::Erro(faultString), m_codigo(faultCode), m_detalhe(detalhe) {}
    const QString& faultCode() const { return m_codigo; }
    const QString& faultString() const { return message(); }
    const QString& detalhe() const { return m_detalhe; }

private:
    QString m_codigo;
    QString m_detalhe;
};

// Direction of a parameter: in (only the request carries it), in-out (the
// request carries it and the answer brings it back) and out (only the answer).
enum class Direcao { Entrada, EntradaSaida, Saida };

// The value of one parameter of a call, as a typed proxy hands it over.
// Objects are not owned: they stay with the caller.
struct Argumento {
    QString nome;
    Tipo tipo = Tipo::String;
    const ClasseInfo* classe = nullptr;
    const ArrayInfo* array = nullptr;
    const EnumInfo* enumeracao = nullptr;
    const TipoNomeadoInfo* nomeado = nullptr; // a named simple type (rpc writes it as xsi:type)
    QString texto;
    qint32 int32 = 0;
    qint64 int64 = 0;
    qint16 int16 = 0;
    qint8 int8 = 0;
    quint8 uint8 = 0;
    bool booleano = false;
    double duplo = 0;
    int ordinal = 0;
    const void* objeto = nullptr; // TXSDecimal, TXSDateTime, TRemotable, array (std::vector), StreamBody or AnyType
    bool nulo = false;            // a nullable scalar sent as nil
    Direcao direcao = Direcao::Entrada;
    void* destino = nullptr; // out and in-out: the caller's variable, in the slot form of tipos.h
    bool sigiloso = false;

    static Argumento string(const QString& nome, const QString& valor);
    static Argumento inteiro(const QString& nome, qint32 valor);
    static Argumento longo(const QString& nome, qint64 valor);
    static Argumento curto(const QString& nome, qint16 valor);
    static Argumento byte(const QString& nome, qint8 valor);
    static Argumento byteSemSinal(const QString& nome, quint8 valor);
    static Argumento booleanoDe(const QString& nome, bool valor);
    static Argumento inteiroNulavel(const QString& nome, std::optional<qint32> valor);
    static Argumento booleanoNulavel(const QString& nome, std::optional<bool> valor);
    static Argumento duploDe(const QString& nome, double valor);
    static Argumento decimal(const QString& nome, const TXSDecimal* valor);
    static Argumento dataHora(const QString& nome, const TXSDateTime* valor);
    static Argumento contrato(const QString& nome, const TRemotable* valor, const ClasseInfo& classe);
    static Argumento arrayDe(const QString& nome, const void* vetor, const ArrayInfo& array);
    static Argumento enumeracaoDe(const QString& nome, int ordinal, const EnumInfo& enumeracao);
    static Argumento corpo(const QString& nome, const StreamBody* valor);
    static Argumento variante(const QString& nome, const AnyType* valor);

    // An out parameter: nothing is sent; the value answered is stored in
    // `destino` (a slot of the kind: qint32* for an int, AnyType* for a
    // variant, std::unique_ptr<C>* for a contract, ...) once the whole answer
    // was read. Arrays are not taken as out parameters.
    static Argumento saida(const QString& nome, Tipo tipo, void* destino, const ClasseInfo* classe = nullptr,
                           const EnumInfo* enumeracao = nullptr);
    // Makes this parameter in-out: its value is sent and the value answered
    // replaces it in `destino` once the whole answer was read.
    Argumento& entradaSaida(void* destino);
    // The value never reaches an error message or a warning of the runtime
    // (user names, passwords, company codes): where a text of the service or of
    // the reader would show it, it is masked.
    Argumento& comSigilo();
    Argumento& comTipoNomeado(const TipoNomeadoInfo& tipo);

    // Pointer to the value in the slot form the writer takes.
    const void* valor() const;
};

// What an operation answers. A contract result is handed back by invocar as
// an owned pointer (null when absent or nil); any other kind is stored in
// `destino`, a fresh variable of the proxy (a slot of the kind; for an array
// the std::vector). `Nenhum`: the operation answers nothing.
struct Retorno {
    bool nenhum = false;
    Tipo tipo = Tipo::Contrato;
    const ClasseInfo* classe = nullptr;
    const ArrayInfo* array = nullptr;
    const EnumInfo* enumeracao = nullptr;
    void* destino = nullptr;

    static Retorno semResultado();
    static Retorno contrato(const ClasseInfo& classe);
    static Retorno valor(Tipo tipo, void* destino, const EnumInfo* enumeracao = nullptr);
    static Retorno arrayDe(const ArrayInfo& array, void* vetor);
};

// One parameter element of a request, resolved from the registrations.
struct ParametroRequisicao {
    const Argumento* argumento = nullptr;
    QString nomeElemento;
    QString nsElemento; // namespace of the element itself; empty: unqualified
    QString nsConteudo; // namespace of an array parameter's items; empty: the array type's
    QString nomeItem;   // item name of an array parameter; empty: the array type's
    bool nillable = false;
    bool conteudoSemQualificacao = false; // members and items unqualified too
};

struct Requisicao {
    QString operacao;  // wire name of the operation
    QString nsServico; // URI of the service namespace
    bool documento = true;
    QString codificacao; // as registered ("utf-8", "ISO-8859-1"); empty: UTF-8
    std::vector<ParametroRequisicao> parametros; // in and in-out parameters, in declared order
};

// The whole SOAP envelope of a request in its encoding. Raises rot::Erro
// before anything is produced when a value cannot be written (a non-nillable
// parameter or member without a value, an enumeration value outside its type,
// a character XML cannot carry, an unregistered type, an unknown encoding).
QByteArray escreverRequisicao(const Requisicao& requisicao);

struct OpcoesLeitura {
    int profundidadeMaxima = 64; // element nesting (and rpc references) accepted in a response
};

// An out or in-out parameter the answer must bring back.
struct SaidaEsperada {
    const Argumento* argumento = nullptr;
    QString nomeElemento;
    QString nsElemento; // document style
};

// What the reader looks for in the answer of one call.
struct RespostaEsperada {
    bool documento = true;
    QString nomeRetorno;  // element of the result (document style); ignored without result
    QString nsRetorno;    // its namespace; empty: unqualified
    bool retornoSemQualificacao = false; // the result's members and items unqualified too
    QString nomeItemRetorno; // item name of an array result; empty: the array type's
    bool retornoOpcional = true; // an absent result is no error (contracts and variants never are)
    Retorno retorno;
    std::vector<SaidaEsperada> saidas;
};

struct Resposta {
    std::unique_ptr<TRemotable> resultado; // a contract result; null when absent or nil
    QStringList avisos;                    // values left unread (unknown enumeration texts, foreign members)
};

// Reads a response envelope. Raises FalhaSoap for a SOAP 1.1 or 1.2 fault and
// rot::Erro for anything that is not a well-formed SOAP 1.1 answer of the call
// (DTDs are refused; an element where the result or an item was expected, a
// reference in a literal message, a missing out value). Out and in-out values
// and a result in `destino` are stored only once the whole answer was read:
// when reading fails, the caller's variables are as they were.
Resposta lerResposta(const QByteArray& xml, const RespostaEsperada& esperada, const OpcoesLeitura& opcoes = {});

// Reads a fault from an answer; raises FalhaSoap when the answer is a SOAP 1.1
// or 1.2 fault envelope and returns otherwise (also for text that is no XML).
void lancarSeFalha(const QByteArray& xml);

// A contract as a standalone element, and back; the element is named and
// qualified as given, the members as in a message.
QByteArray escreverElemento(const TRemotable& objeto, const ClasseInfo& classe, const QString& nome,
                            const QString& ns);
std::unique_ptr<TRemotable> lerElemento(const QByteArray& xml, const ClasseInfo& classe,
                                        QStringList* avisos = nullptr, const OpcoesLeitura& opcoes = {});

} // namespace soap
