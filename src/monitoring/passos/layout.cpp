/*
 * Finds a monitoring service by letter or by layout with a scan of one constant table; a miss in
 * either lookup ends at the row of no service.
 */
#include "monitoring/passos/layout.h"

namespace rot::monitoramento {

namespace {

// The Nenhum row must stay first, because servicoMonitoramento falls back to index 0.
const ServicoMonitoramento kServicos[] = {
    {LayoutIntegracao::Nenhum, nullptr, nullptr, nullptr, TipoAutenticacao::Nenhuma, "Authenticate"},
    {LayoutIntegracao::Pathfind, "P", "ID_API_CARGA_PATHFIND", "PathFind", TipoAutenticacao::TokenJson, "Authenticate"},
    {LayoutIntegracao::Trafegus, "T", "ID_API_CARGA_TRAFEGUS", "Trafegus", TipoAutenticacao::Basica, "Authenticate"},
    {LayoutIntegracao::Ravex, "X", "ID_API_RAVEX", "Ravex", TipoAutenticacao::TokenFormulario, "Authenticate"},
    {LayoutIntegracao::Apisul, "A", "ID_API_APISUL", "ApisulLog", TipoAutenticacao::Nenhuma, "SMP"},
};

} // namespace

LayoutIntegracao layoutDaLetra(const QString& letra)
{
    // The null letter of the Nenhum row is skipped before comparing; "p" matches no row and gives
    // Nenhum.
    for (const ServicoMonitoramento& s : kServicos)
        if (s.letra && letra == QLatin1String(s.letra))
            return s.layout;
    return LayoutIntegracao::Nenhum;
}

const ServicoMonitoramento& servicoMonitoramento(LayoutIntegracao layout)
{
    for (const ServicoMonitoramento& s : kServicos)
        if (s.layout == layout)
            return s;
    return kServicos[0];
}

} // namespace rot::monitoramento
