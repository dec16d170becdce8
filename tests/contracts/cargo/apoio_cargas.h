#pragma once
// Shared set-up of the cargo unit's tests: namespace roots of a test
// installation and the unit registered as at library load.
#include "contracts/cargo/cargas_servico.h"
#include "contracts/cargo/registro_cargas.h"
#include "platform/soap/configuracao.h"
#include "platform/soap/mensagem.h"
#include "platform/soap/registros.h"
#include "support/contratos_por_tabela.h"

#include <gtest/gtest.h>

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

class UnidadeCargas : public ::testing::Test {
protected:
    void SetUp() override
    {
        soap::definirFonteConfiguracao([](const QString& chave) -> QString {
            if (chave == QLatin1StringView("GestaoTransporte/RaizNamespaceServico"))
                return kRaizServico;
            if (chave == QLatin1StringView("GestaoTransporte/RaizNamespaceContratos"))
                return kRaizContratos;
            if (chave == QLatin1StringView("GestaoTransporte/RaizNamespaceSerializacao"))
                return kRaizSerializacao;
            return {};
        });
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
using contratos_teste::Filho;
using contratos_teste::filhosDaRaiz;
using contratos_teste::nomes;

} // namespace apoio
