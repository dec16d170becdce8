#pragma once
// The two registries of the SOAP runtime.
//
// TInvokableClassRegistry holds what an interface's registration fixes: its
// target namespace and encoding, the default SOAP action, the invoke options
// and the method and parameter entries. TRemotableTypeRegistry holds the XML
// type (namespace and name) of every contract, twin, array and enumeration and
// the item names of array members. The generic invoke, the writer and the
// reader take everything they put on or read from the wire from here.
//
// A registration made a second time has no effect; nothing is unregistered.
//
// The contract units do not call these entry by entry: each describes its
// registrations as constant tables (see "Registration from constant tables"
// below) that registraUnidade walks. Units that share catalogue classes each
// register them; the registries above keep the first registration of each
// interface and type, and every unit keeps its own view of what it registered.
#include "platform/soap/tipos.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace soap {

// Invoke options of an interface.
enum TIntfInvokeOption : int {
    ioDefault = 0,  // rpc style
    ioDocument = 1, // document style, wrapped parameters
    ioLiteral = 2,
};

struct OpcoesMetodo {
    QString returnName; // [ReturnName="..."]
    QString texto() const;
};

// Where a parameter's or return element's element stands (document style):
// by default in the service namespace, its content qualified as its type says;
// `Tipo` puts the element itself in the namespace of its `ns` option;
// `Nenhuma` leaves the element and everything inside it unqualified.
enum class Qualificacao { Servico, Tipo, Nenhuma };

struct OpcoesParametro {
    std::optional<Namespace> ns; // [Namespace="..."]
    QString arrayItemName;       // [ArrayItemName="..."]
    Qualificacao qualificacao = Qualificacao::Servico;
    QString texto() const;
};

struct RegistroParametro {
    QString nome;
    QString nomeExterno;
    OpcoesParametro opcoes;
    int flags = 0;
    QString nomeXml() const { return nomeExterno.isEmpty() ? nome : nomeExterno; }
};

struct RegistroMetodo {
    QString nome;
    QString nomeExterno;
    OpcoesMetodo opcoes;
    int flags = 0;
    std::vector<RegistroParametro> parametros; // in registration order, return element included
    QString nomeXml() const { return nomeExterno.isEmpty() ? nome : nomeExterno; }
    const RegistroParametro* parametro(const QString& nome) const;
};

struct RegistroInterface {
    QString nome;
    Namespace ns;
    QString codificacao;
    QString documentacao;
    QString nomeExterno;
    std::optional<Namespace> acaoPadrao; // "%operationName%" stands for the operation's name
    int opcoes = ioDefault;
    std::vector<RegistroMetodo> metodos;
    const RegistroMetodo* metodo(const QString& nome) const;
};

class TInvokableClassRegistry {
public:
    void RegisterInterface(const QString& interfaceName, const Namespace& ns, const QString& encoding,
                           const QString& documentation = {}, const QString& externalName = {});
    void RegisterDefaultSOAPAction(const QString& interfaceName, const Namespace& action);
    void RegisterInvokeOptions(const QString& interfaceName, int options);
    void RegisterMethodInfo(const QString& interfaceName, const QString& methodName, const QString& externalName,
                            const OpcoesMetodo& options, int flags);
    void RegisterParamInfo(const QString& interfaceName, const QString& methodName, const QString& paramName,
                           const QString& externalName, const OpcoesParametro& options, int flags);

    const RegistroInterface* interfaceRegistrada(const QString& nome) const;
    const std::vector<RegistroInterface>& interfaces() const { return m_interfaces; }
    std::size_t quantidadeMetodos(const QString& interfaceName) const;
    std::size_t quantidadeParametros(const QString& interfaceName) const;

private:
    std::vector<RegistroInterface> m_interfaces;
    RegistroInterface* encontrar(const QString& nome);
};

struct RegistroClasse {
    const ClasseInfo* classe = nullptr;
    Namespace ns;
    QString nome;
    QString nomeExterno;
    bool escalar = false;
    QString nomeXml() const { return nomeExterno.isEmpty() ? nome : nomeExterno; }
};

struct RegistroXSInfo {
    const ArrayInfo* array = nullptr;      // one of these three is set
    const EnumInfo* enumeracao = nullptr;
    const TipoNomeadoInfo* nomeado = nullptr;
    Namespace ns;
    QString nome;
    QString nomeExterno;
    QString nomeXml() const { return nomeExterno.isEmpty() ? nome : nomeExterno; }
};

struct RegistroPropriedade {
    const ClasseInfo* classe = nullptr;
    QString membro;
    QString opcoes;        // as registered, e.g. [ArrayItemName="Motorista"]
    QString arrayItemName; // taken from the options
};

enum class MultiRef { Default, Sim, Nao };

class TRemotableTypeRegistry {
public:
    void RegisterXSClass(const ClasseInfo& classe, const Namespace& ns, const QString& name,
                         const QString& externalName = {}, bool isScalar = false,
                         MultiRef multiRef = MultiRef::Default);
    void RegisterXSInfo(const ArrayInfo& array, const Namespace& ns, const QString& name,
                        const QString& externalName = {});
    void RegisterXSInfo(const EnumInfo& enumeracao, const Namespace& ns, const QString& name,
                        const QString& externalName = {});
    // A named simple type: a unit's stream body, a named text type.
    void RegisterXSInfo(const TipoNomeadoInfo& tipo, const Namespace& ns, const QString& name,
                        const QString& externalName = {});
    void RegisterExternalPropName(const ClasseInfo& classe, const QString& memberName, const QString& options);

    const RegistroClasse* classe(const ClasseInfo& classe) const;
    const RegistroXSInfo* array(const ArrayInfo& array) const;
    const RegistroXSInfo* enumeracao(const EnumInfo& enumeracao) const;
    const RegistroXSInfo* tipoNomeado(const TipoNomeadoInfo& tipo) const;
    // Item name registered for an array member, or empty.
    QString nomeItem(const ClasseInfo& classe, const QString& membro) const;

    // The contract registered under an XML name in a namespace (the first one,
    // so a contract rather than its twin); null when there is none.
    const ClasseInfo* classePorNome(const Namespace& ns, const QString& nomeXml) const;
    const RegistroXSInfo* xsInfoPorNome(const Namespace& ns, const QString& nomeXml) const;
    // The same lookups by namespace URI, with the configured roots.
    const ClasseInfo* classePorUri(const QString& uri, const QString& nomeXml) const;

    const std::vector<RegistroClasse>& classes() const { return m_classes; }
    const std::vector<RegistroXSInfo>& xsInfos() const { return m_xsInfos; }
    const std::vector<RegistroPropriedade>& propriedades() const { return m_propriedades; }

private:
    void adicionaXSInfo(const void* chave, RegistroXSInfo r, const Namespace& ns, const QString& name,
                        const QString& externalName);

    std::vector<RegistroClasse> m_classes;
    std::vector<RegistroXSInfo> m_xsInfos;
    std::vector<RegistroPropriedade> m_propriedades;
    QHash<const void*, std::size_t> m_indiceClasse;
    QHash<const void*, std::size_t> m_indiceXSInfo;
    QHash<QString, std::size_t> m_indicePropriedade; // class pointer + member name
};

// The process-wide registries.
TInvokableClassRegistry& InvRegistry();
TRemotableTypeRegistry& RemClassRegistry();

// ---- Registration from constant tables
//
// A unit's registrations as constant data: one table per interface and one per
// part of the catalogue the unit reaches, each entry one registration call.
// Names are UTF-8. The generated code of a unit holds the tables and hands
// them to registraUnidade.

struct EntradaParametro {
    const char* nome;
    std::optional<Namespace> ns; // [Namespace="..."]
    const char* nomeItem;        // [ArrayItemName="..."]; null when none
    int flags;
    Qualificacao qualificacao;
};

struct EntradaMetodo {
    const char* nome;
    const char* nomeRetorno; // [ReturnName="..."]; null when none
    int flags;
    // The operation's parameter entries in declaration order, the return
    // element's last.
    std::span<const EntradaParametro> parametros;
};

struct TabelaInterface {
    const char* nome;
    Namespace ns;
    const char* codificacao;
    std::optional<Namespace> acao; // default SOAP action, "%operationName%" standing for the operation
    std::optional<int> opcoes;     // invoke options; none for an interface registered without them
    std::span<const EntradaMetodo> metodos;
};

enum class Registro : unsigned char {
    Classe,      // RegisterXSClass
    Array,       // RegisterXSInfo of an array type
    Enumeracao,  // RegisterXSInfo of an enumeration
    TipoNomeado, // RegisterXSInfo of a named simple type
    NomeItem,    // RegisterExternalPropName: the item name of an array member
};

struct EntradaTipo {
    Registro registro;
    const ClasseInfo* classe = nullptr;     // Classe; the contract of a NomeItem
    const ArrayInfo* array = nullptr;       // Array
    const EnumInfo* enumeracao = nullptr;   // Enumeracao
    const TipoNomeadoInfo* nomeado = nullptr; // TipoNomeado
    // The unit's name of the class or type (its XML name is registered as the
    // external name where the two differ); for NomeItem, the member's name.
    const char* nome = nullptr;
    const char* nomeItem = nullptr;         // NomeItem: the item's XML name
};

constexpr EntradaTipo registroClasse(const ClasseInfo& classe, const char* nome)
{
    return {Registro::Classe, &classe, nullptr, nullptr, nullptr, nome, nullptr};
}
constexpr EntradaTipo registroArray(const ArrayInfo& array, const char* nome)
{
    return {Registro::Array, nullptr, &array, nullptr, nullptr, nome, nullptr};
}
constexpr EntradaTipo registroEnumeracao(const EnumInfo& enumeracao, const char* nome)
{
    return {Registro::Enumeracao, nullptr, nullptr, &enumeracao, nullptr, nome, nullptr};
}
constexpr EntradaTipo registroTipoNomeado(const TipoNomeadoInfo& tipo, const char* nome)
{
    return {Registro::TipoNomeado, nullptr, nullptr, nullptr, &tipo, nome, nullptr};
}
constexpr EntradaTipo registroNomeItem(const ClasseInfo& classe, const char* membro, const char* nomeItem)
{
    return {Registro::NomeItem, &classe, nullptr, nullptr, nullptr, membro, nomeItem};
}

// The entries of one part of the catalogue, in registration order: each
// contract followed by the item names of its array members and by its twin.
struct TabelaTipos {
    const char* parte;
    std::span<const EntradaTipo> entradas;
};

struct TabelaUnidade {
    const char* nome;
    std::span<const TabelaInterface> interfaces;
    std::span<const TabelaTipos> partes;
};

// What one unit registered, under its own names, whether or not another unit
// registered the same interface or class first: the per-unit figures.
struct RegistrosUnidade {
    QString nome;
    TInvokableClassRegistry invocacao;
    TRemotableTypeRegistry tipos;
};

// Registers a unit from its tables, with the process-wide registries and with
// the unit's own view: each interface (RegisterInterface,
// RegisterDefaultSOAPAction, RegisterInvokeOptions, then each method entry
// followed by its parameter entries), then each part's entries in order. Once
// per load: a second call for a unit of the same name registers nothing.
const RegistrosUnidade& registraUnidade(const TabelaUnidade& unidade);

// Leaves `registra` (which registers the units) to the first use of the
// registries: loading the library builds none of them, and the first call
// that reads them (a proxy's, a test's, any of the functions here) runs it
// once, before it reads anything. A registration made in the meantime runs
// it first, so the units keep their order.
void registraNoPrimeiroUso(void (*registra)());
// Whether a registration left for the first use has not run yet.
bool registroPendente();

// The view of a registered unit; null when no unit of that name was registered.
const RegistrosUnidade* unidadeRegistrada(const QString& nome);
// Every registered unit, in registration order.
std::vector<const RegistrosUnidade*> unidadesRegistradas();

} // namespace soap
