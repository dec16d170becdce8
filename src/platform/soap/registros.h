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
#include "platform/soap/tipos.h"

#include <QHash>
#include <QString>
#include <optional>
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

} // namespace soap
