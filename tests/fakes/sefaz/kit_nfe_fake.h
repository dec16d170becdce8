#pragma once
// A scripted NF-e kit: records how it was prepared and answers the registry
// query from a function (or fails like a kit that cannot reach the registry).
#include "platform/core/errors.h"
#include "platform/nfekit/kit_nfe.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace fakes {

// What every instance the factory created was told, in order.
struct RegistroKitNFe {
    QStringList chamadas; // "setModoDiagnostico(0)", "LoadConfig(<arquivo>)", "setCNPJ(...)", ...
    QString senhaCertificado;
    QStringList consultas; // "<documento>|<tipo>|<uf>"
};

class KitNFeFake final : public nfekit::KitNFe {
public:
    KitNFeFake(RegistroKitNFe& registro, std::function<QString(const QString&, const QString&)> responde)
        : m_registro(registro), m_responde(std::move(responde))
    {
    }
    void setModoDiagnostico(bool ligado) override { anota(QStringLiteral("setModoDiagnostico"), ligado); }
    void setAtualizaArquivoServidores(bool ligado) override
    {
        anota(QStringLiteral("setAtualizaArquivoServidores"), ligado);
    }
    void LoadConfig(const QString& arquivo) override { anota(QStringLiteral("LoadConfig"), arquivo); }
    void setCNPJ(const QString& cnpj) override { anota(QStringLiteral("setCNPJ"), cnpj); }
    void setUF(const QString& uf) override { anota(QStringLiteral("setUF"), uf); }
    void setCaminhoCertificado(const QString& caminho) override { anota(QStringLiteral("setCaminhoCertificado"), caminho); }
    void setSenhaCertificado(const QString& senha) override
    {
        m_registro.chamadas << QStringLiteral("setSenhaCertificado");
        m_registro.senhaCertificado = senha;
    }
    QString ConsultarCadastro(const QString& documento, const QString& tipo, const QString& uf) override
    {
        m_registro.consultas << documento + QLatin1Char('|') + tipo + QLatin1Char('|') + uf;
        if (!m_responde)
            throw rot::Erro(QStringLiteral("Falha de comunicação com o webservice da SEFAZ."));
        return m_responde(documento, uf);
    }

private:
    void anota(const QString& nome, const QVariant& valor)
    {
        m_registro.chamadas << nome + QLatin1Char('(') + valor.toString() + QLatin1Char(')');
    }
    RegistroKitNFe& m_registro;
    std::function<QString(const QString&, const QString&)> m_responde;
};

// Installs a factory of fakes for the scope of the object.
class FabricaKitFake {
public:
    explicit FabricaKitFake(std::function<QString(const QString&, const QString&)> responde = {})
    {
        nfekit::setFabricaKitNFe([this, responde] { return std::make_unique<KitNFeFake>(registro, responde); });
    }
    ~FabricaKitFake() { nfekit::setFabricaKitNFe({}); }
    FabricaKitFake(const FabricaKitFake&) = delete;
    FabricaKitFake& operator=(const FabricaKitFake&) = delete;

    RegistroKitNFe registro;
};

} // namespace fakes
