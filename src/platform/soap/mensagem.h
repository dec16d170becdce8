#pragma once
// SOAP 1.1 messages: writing a request and reading a response.
//
// Document/literal wrapped: the body holds one element named after the
// operation in the service namespace; each parameter is a child element in the
// service namespace; a contract's members are qualified by the namespace of the
// contract that declares them, an array's items by the array type's namespace.
// The rpc style of the registrations is not written by this runtime yet.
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
inline constexpr const char* kNsXsi = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr const char* kNsXsd = "http://www.w3.org/2001/XMLSchema";

// A SOAP fault answered by the service; the message is the fault string.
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

// The value of one parameter of a call, as a typed proxy hands it over.
// Objects are not owned: they stay with the caller.
struct Argumento {
    QString nome;
    Tipo tipo = Tipo::String;
    const ClasseInfo* classe = nullptr;
    const ArrayInfo* array = nullptr;
    const EnumInfo* enumeracao = nullptr;
    QString texto;
    qint32 int32 = 0;
    qint64 int64 = 0;
    bool booleano = false;
    double duplo = 0;
    int ordinal = 0;
    const void* objeto = nullptr; // TXSDecimal, TXSDateTime, TRemotable, array (std::vector) or StreamBody
    bool nulo = false;            // a nullable scalar sent as nil

    static Argumento string(const QString& nome, const QString& valor);
    static Argumento inteiro(const QString& nome, qint32 valor);
    static Argumento longo(const QString& nome, qint64 valor);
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

    // Pointer to the value in the form the writer takes (see escreverValor).
    const void* valor() const;
};

// One parameter element of a request, resolved from the registrations.
struct ParametroRequisicao {
    const Argumento* argumento = nullptr;
    QString nomeElemento;
    QString nsConteudo; // namespace of an array parameter's items; empty: the array type's
    QString nomeItem;   // item name of an array parameter; empty: the array type's
    bool nillable = false;
};

struct Requisicao {
    QString operacao;   // wire name of the operation
    QString nsServico;  // URI of the service namespace
    bool documento = true;
    std::vector<ParametroRequisicao> parametros;
};

// The whole SOAP envelope of a request, UTF-8. Raises rot::Erro before anything
// is produced when a value cannot be written (a non-nillable parameter or member
// without a value, an enumeration value outside its type, an unregistered type).
QByteArray escreverRequisicao(const Requisicao& requisicao);

struct OpcoesLeitura {
    int profundidadeMaxima = 64; // element nesting accepted in a response
};

struct Resposta {
    std::unique_ptr<TRemotable> resultado; // null when the return element is absent or nil
    QStringList avisos;                    // values left unread (unknown enumeration texts)
};

// Reads a response envelope. Raises FalhaSoap for a SOAP fault and rot::Erro for
// anything that is not a well-formed SOAP 1.1 envelope (DTDs are refused).
Resposta lerResposta(const QByteArray& xml, const QString& nsServico, const QString& nomeRetorno,
                     const ClasseInfo& classeResultado, const OpcoesLeitura& opcoes = {});

// A contract as a standalone element, and back; the element is named and
// qualified as given, the members as in a message.
QByteArray escreverElemento(const TRemotable& objeto, const ClasseInfo& classe, const QString& nome,
                            const QString& ns);
std::unique_ptr<TRemotable> lerElemento(const QByteArray& xml, const ClasseInfo& classe,
                                        QStringList* avisos = nullptr, const OpcoesLeitura& opcoes = {});

} // namespace soap
