#pragma once
// Shared set-up of the cargo unit's tests: namespace roots of a test
// installation and the unit registered as at library load.
#include "contracts/cargo/cargas_servico.h"
#include "contracts/cargo/registro_cargas.h"
#include "platform/soap/configuracao.h"
#include "platform/soap/mensagem.h"
#include "platform/soap/registros.h"
#include "support/elementos_xml.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

namespace apoio {

inline const QString kRaizServico = QStringLiteral("http://servico.teste/");
inline const QString kRaizContratos = QStringLiteral("http://contratos.teste");
inline const QString kRaizSerializacao = QStringLiteral("http://serializacao.teste");

inline QString nsContrato(const QString& caminho)
{
    return kRaizContratos + QStringLiteral("/2004/07/") + caminho;
}
inline QString nsArrays()
{
    return kRaizSerializacao + QStringLiteral("/2003/10/Serialization/Arrays");
}

// The namespace roots of the test installation; empty for any other setting.
inline QString raizDeTeste(const QString& chave)
{
    if (chave == QLatin1StringView("GestaoTransporte/RaizNamespaceServico"))
        return kRaizServico;
    if (chave == QLatin1StringView("GestaoTransporte/RaizNamespaceContratos"))
        return kRaizContratos;
    if (chave == QLatin1StringView("GestaoTransporte/RaizNamespaceSerializacao"))
        return kRaizSerializacao;
    return {};
}

class UnidadeCargas : public ::testing::Test {
protected:
    void SetUp() override
    {
        soap::definirFonteConfiguracao(raizDeTeste);
        contracts::cargo::RegistraUnidadeCargas();
    }
    void TearDown() override { soap::definirFonteConfiguracao(nullptr); }
};

// The contract classes the unit registered (element twins left out).
inline std::vector<const soap::ClasseInfo*> contratosRegistrados()
{
    std::vector<const soap::ClasseInfo*> r;
    for (const auto& c : soap::RemClassRegistry().classes())
        if (!c.classe->contrato)
            r.push_back(c.classe);
    return r;
}

// The children of a written element, read back.
using elementos::Filho;
using elementos::filhosDaRaiz;
using elementos::nomes;

// The operation element of a request and its children (the parameters).
struct Operacao {
    QString nome;
    QString ns;
    std::vector<Filho> parametros;
};

inline Operacao operacaoDaRequisicao(const QByteArray& corpo)
{
    Operacao op;
    QXmlStreamReader r(corpo);
    int nivel = 0;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++nivel;
            if (nivel == 3) {
                op.nome = r.name().toString();
                op.ns = r.namespaceUri().toString();
            } else if (nivel == 4) {
                op.parametros.push_back({r.name().toString(), r.namespaceUri().toString(), {},
                                         r.attributes().value(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
                                                              QStringLiteral("nil")) == QLatin1StringView("true")});
            }
        } else if (t == QXmlStreamReader::EndElement) {
            --nivel;
        } else if (t == QXmlStreamReader::Characters && nivel == 4) {
            op.parametros.back().texto += r.text();
        }
    }
    return op;
}

} // namespace apoio
