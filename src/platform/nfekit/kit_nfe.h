#pragma once
// The NF-e kit: the component that asks the tax authority's registry web
// service itself, presenting the company's digital certificate. The registry
// lookup talks to it through this interface; the production kit
// (`kit_sefaz.h`) sends the registry query over TLS to the endpoint of the
// queried state that "nfeConfig.ini" names. Tests may install a scripted kit
// through `setFabricaKitNFe`.
#include <QString>

#include <functional>
#include <memory>

namespace nfekit {

class KitNFe {
public:
    virtual ~KitNFe() = default;

    // Diagnostic mode (logs of the kit's own) and the automatic update of the
    // kit's servers file.
    virtual void setModoDiagnostico(bool ligado) = 0;
    virtual void setAtualizaArquivoServidores(bool ligado) = 0;
    // Loads the kit's configuration file ("nfeConfig.ini"). May raise rot::Erro
    // for a file that cannot be read or holds an invalid value.
    virtual void LoadConfig(const QString& arquivo) = 0;
    // The issuing company and its certificate.
    virtual void setCNPJ(const QString& cnpj) = 0;
    virtual void setUF(const QString& uf) = 0;
    virtual void setCaminhoCertificado(const QString& caminho) = 0;
    virtual void setSenhaCertificado(const QString& senha) = 0;
    // Asks the registry about a document ("CNPJ", "IE" or "CPF") in a state and
    // returns the registry's XML answer. Raises rot::Erro when no answer came.
    virtual QString ConsultarCadastro(const QString& documento, const QString& tipoDocumento, const QString& uf) = 0;
};

using FabricaKitNFe = std::function<std::unique_ptr<KitNFe>()>;

// A new kit instance from the factory in use.
std::unique_ptr<KitNFe> criaKitNFe();
// Replaces the factory (tests); an empty factory restores the production one.
void setFabricaKitNFe(FabricaKitNFe fabrica);

} // namespace nfekit
