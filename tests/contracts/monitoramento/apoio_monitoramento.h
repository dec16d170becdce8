#pragma once
// Shared set-up of the trip-monitoring contracts' tests: every unit the
// plug-in registers at load, registered as at load, and the namespace roots of
// a test installation.
#include "contracts/registra_unidades.h"
#include "platform/soap/configuracao.h"
#include "platform/soap/mensagem.h"
#include "platform/soap/registros.h"
#include "contracts/destruicao.h"
#include "contracts/figuras.h"
#include "contracts/preenchimento.h"
#include "support/elementos_xml.h"

#include <gtest/gtest.h>

#include <functional>

namespace apoio {

inline const QString kRaizSmp = QStringLiteral("http://smp.teste/");
inline const QString kContratosSmp = QStringLiteral("http://schemas.smp.teste");
inline const QString kRaizRavex = QStringLiteral("http://ravex.teste");
inline const QString kNsRavex = kRaizRavex + QStringLiteral("/sivirafull/Service.asmx");
inline const QString kRaizSafeTrace = QStringLiteral("http://safetrace.teste");
inline const QString kNsPamCard = QStringLiteral("http://pamcard.teste/");

inline QString nsSmp(const char* caminho)
{
    return kContratosSmp + QStringLiteral("/2004/07/") + QString::fromLatin1(caminho);
}

// The roots of the test installation; `outras` answers any other key (an
// endpoint of a loopback peer).
inline QString configuracao(const QString& chave, const std::function<QString(const QString&)>& outras = {})
{
    if (chave == QLatin1StringView("ApisulLog/RaizNamespaceServico"))
        return kRaizSmp;
    if (chave == QLatin1StringView("ApisulLog/RaizNamespaceContratos"))
        return kContratosSmp;
    if (chave == QLatin1StringView("RavexSoap/RaizNamespaceServico"))
        return kRaizRavex;
    if (chave == QLatin1StringView("SafeTrace/RaizNamespaceServico"))
        return kRaizSafeTrace;
    if (chave == QLatin1StringView("PamCard/RaizNamespaceServico"))
        return kNsPamCard;
    return outras ? outras(chave) : QString();
}

class UnidadesMonitoramento : public ::testing::Test {
protected:
    void SetUp() override
    {
        soap::definirFonteConfiguracao([](const QString& chave) { return configuracao(chave); });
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
};

// The records a unit registered (element twins left out).
inline std::vector<const soap::ClasseInfo*> registros(const soap::RegistrosUnidade& u)
{
    std::vector<const soap::ClasseInfo*> r;
    for (const auto& c : u.tipos.classes())
        if (!c.classe->contrato)
            r.push_back(c.classe);
    return r;
}

// The members a record declares itself (not those it inherits).
inline std::size_t membrosProprios(const soap::ClasseInfo& c)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < c.quantidadeMembros; ++i)
        n += c.membros[i].declarante == nullptr;
    return n;
}

} // namespace apoio
