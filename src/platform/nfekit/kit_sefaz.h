#pragma once
// The production NF-e kit: sends the registry query to the tax authority's
// service of the queried state, over TLS with the company's certificate.
//
// Configured by "nfeConfig.ini" (`configuracao_kit.h`): the endpoint of each
// state in production and homologation, the authorities trusted for the
// services' certificates beside the system's, and the deadline of a query.
// The certificate is opened for each query, so a replaced file or password
// counts at once. Every failure (no configuration, no endpoint for the state,
// the certificate missing, refused or expired, TLS refused, a SOAP fault, the
// deadline) raises rot::Erro with a message that never carries the password.
#include "platform/nfekit/configuracao_kit.h"
#include "platform/nfekit/kit_nfe.h"

#include <optional>

namespace nfekit {

class KitSefaz final : public KitNFe {
public:
    // The kit writes no logs of its own and keeps no servers file: the
    // endpoints are those of nfeConfig.ini.
    void setModoDiagnostico(bool) override {}
    void setAtualizaArquivoServidores(bool) override {}
    void LoadConfig(const QString& arquivo) override;
    // The registry query names no issuer: the company shows itself through its
    // certificate, and the endpoint is that of the queried state.
    void setCNPJ(const QString&) override {}
    void setUF(const QString&) override {}
    void setCaminhoCertificado(const QString& caminho) override { m_caminhoCertificado = caminho; }
    void setSenhaCertificado(const QString& senha) override { m_senhaCertificado = senha; }
    QString ConsultarCadastro(const QString& documento, const QString& tipoDocumento, const QString& uf) override;

private:
    std::optional<ConfiguracaoKit> m_configuracao;
    QString m_caminhoCertificado;
    QString m_senhaCertificado;
};

} // namespace nfekit
