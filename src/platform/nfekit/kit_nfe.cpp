#include "platform/nfekit/kit_nfe.h"

#include "platform/core/errors.h"

namespace nfekit {

namespace {

// The kit of this platform: it accepts its configuration (so preparing it
// never fails halfway) and refuses the lookup itself.
class KitIndisponivel final : public KitNFe {
public:
    void setModoDiagnostico(bool) override {}
    void setAtualizaArquivoServidores(bool) override {}
    void LoadConfig(const QString&) override {}
    void setCNPJ(const QString&) override {}
    void setUF(const QString&) override {}
    void setCaminhoCertificado(const QString&) override {}
    void setSenhaCertificado(const QString&) override {}
    QString ConsultarCadastro(const QString&, const QString&, const QString&) override
    {
        throw rot::Erro(mensagemKitIndisponivel());
    }
};

FabricaKitNFe& fabrica()
{
    static FabricaKitNFe f;
    return f;
}

} // namespace

QString mensagemKitIndisponivel()
{
    return QStringLiteral("O kit NF-e não está disponível nesta plataforma.");
}

std::unique_ptr<KitNFe> criaKitNFe()
{
    if (const FabricaKitNFe& f = fabrica())
        return f();
    return std::make_unique<KitIndisponivel>();
}

void setFabricaKitNFe(FabricaKitNFe f) { fabrica() = std::move(f); }

} // namespace nfekit
