#pragma once
// Shared set-up of the fiscal units' tests: the namespace roots and endpoints
// of a test installation, every unit registered as at library load, and the
// reading of what a loopback service received.
#include "contracts/cargo/apoio_cargas.h"
#include "contracts/fiscal/cte_registro.h"
#include "contracts/fiscal/cte_servico.h"
#include "contracts/fiscal/invoicecare_registro.h"
#include "contracts/fiscal/invoicecare_servico.h"
#include "contracts/fiscal/manifestodestinatario_registro.h"
#include "contracts/fiscal/manifestodestinatario_servico.h"
#include "contracts/fiscal/mdfe_registro.h"
#include "contracts/fiscal/mdfe_servico.h"
#include "contracts/fiscal/nfe_registro.h"
#include "contracts/fiscal/nfe_servico.h"
#include "contracts/registra_unidades.h"

#include <QHash>

namespace apoio {

inline const char* const kEnvelope = "http://schemas.xmlsoap.org/soap/envelope/";

class UnidadesFiscais : public ::testing::Test {
protected:
    void SetUp() override
    {
        soap::definirFonteConfiguracao([this](const QString& chave) -> QString {
            const QString raiz = raizDeTeste(chave);
            return raiz.isEmpty() ? configuracoes.value(chave) : raiz;
        });
        contracts::registraUnidades();
    }
    void TearDown() override { soap::definirFonteConfiguracao(nullptr); }

    static const soap::RegistrosUnidade& unidade(const char* nome)
    {
        const auto* u = soap::unidadeRegistrada(QString::fromLatin1(nome));
        if (!u)
            throw std::runtime_error(std::string("unidade não registrada: ") + nome);
        return *u;
    }

    // Settings beyond the roots: endpoints.
    QHash<QString, QString> configuracoes;
};

// A document-style answer: the response wrapper in the service namespace, the
// return element in the envelopes' namespace (prefix a) holding `conteudo`.
inline QByteArray respostaDocumento(const QString& operacao, const QString& conteudo)
{
    return QStringLiteral("<s:Envelope xmlns:s=\"%1\"><s:Body><%2Response xmlns=\"%3\">"
                          "<%2Result xmlns=\"%4\" xmlns:a=\"%4\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">%5</%2Result>"
                          "</%2Response></s:Body></s:Envelope>")
        .arg(QString::fromLatin1(kEnvelope), operacao, kRaizServico, nsContrato(QStringLiteral("DUD.WebService")), conteudo)
        .toUtf8();
}

// Namespace URIs of every element of that local name in a message, in order.
inline QStringList namespacesDe(const QByteArray& xml, const QString& nome)
{
    QStringList uris;
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == nome)
            uris << r.namespaceUri().toString();
    return uris;
}

} // namespace apoio
