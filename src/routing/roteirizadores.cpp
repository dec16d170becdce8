#include "routing/roteirizadores.h"

#include "platform/core/errors.h"
#include "routing/carga_inicial/carga_inicial.h"
#include "routing/monitoramento.h"
#include "routing/retorno_janela.h"

namespace rot {

namespace {

// clang-format off
const Roteirizador kRoteirizadores[] = {
    // layout, caption,
    //   return button, "Roteirizados", "Carga Inicial",
    //   "Enviar", "ID Ravex", initial loads hidden on show, initial loads on entering,
    //   export, send, return, products, vehicles, customers
    {0, "Integração Roteirização",
        false, false, false,
        nullptr, false, 0u, 0u,
        remessaPathfind, nullptr, nullptr, nullptr, nullptr, nullptr},
    {LayoutGenerico, "Integração Pedidos Roteirizador",
        false, false, false,
        nullptr, false, 0u, 0u,
        remessaGenerica, nullptr, nullptr, nullptr, nullptr, nullptr},
    {LayoutVisilog, "Integração Pedidos - Visilog",
        true, true, false,
        nullptr, false, 0u, 0u,
        remessaVisilog, nullptr, processaRetornoVisilog, nullptr, nullptr, nullptr},
    {LayoutPathfind, "Integração Pedidos Pathfind",
        true, true, true,
        nullptr, false, 0u, 0u,
        remessaPathfind, nullptr, processaRetornoPathfind, cargaProdutosPathfind, cargaVeiculosPathfind,
        cargaClientesPathfind},
    // Ravex orders, vehicles and routes go through the trip monitoring window;
    // its files export is never reached from the window ("Enviar" instead).
    {LayoutRavex, "Integração Pedidos Ravex 2.0",
        true, true, true,
        "Enviar", true, CargaProdutos | CargaClientes, 0u,
        remessaPathfind, enviaPedidosMonitoramento, processaRetornoMonitoramento, nullptr,
        enviaVeiculosMonitoramento, nullptr},
    {LayoutRoadnet, "Integração Pedidos Roadnet",
        true, true, true,
        nullptr, false, 0u, CargaClientes | CargaProdutos,
        remessaRoadnet, nullptr, processaRetornoRoadnet, cargaProdutosRoadnet, cargaVeiculosPathfind,
        cargaClientesRoadnet},
};
// clang-format on

} // namespace

const Roteirizador& roteirizador(int layout)
{
    for (const Roteirizador& r : kRoteirizadores)
        if (r.layout == layout && layout != 0)
            return r;
    return kRoteirizadores[0];
}

void geraRemessaPendentes(ContextoRemessa& contexto)
{
    geraRemessa(contexto, false, roteirizador(contexto.layout).exporta);
}

void geraRemessaEnviados(ContextoRemessa& contexto)
{
    geraRemessa(contexto, true, roteirizador(contexto.layout).exporta);
}

void operacaoNaoDisponivel() { throw Erro(QStringLiteral("Operação ainda não disponível nesta versão.")); }

} // namespace rot
