#include "routing/roteirizadores.h"

#include "platform/core/errors.h"
#include "routing/monitoramento.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"
#include "platform/ui/ui.h"

namespace rot {

namespace {

// "Excluir" of an imported Ravex return: after the question, the refusal.
// Ravex routes are planned and kept at the service; they are not undone here.
void recusaDesfazerRetornoRavex(TF_IntegracaoPedidosRoteirizacao& janela)
{
    if (!janela.qryRetorno.active() || janela.qryRetorno.isEmpty())
        return;
    if (ui::facade().mensagem(&janela, {janela.windowTitle(), QStringLiteral("Deseja desfazer a rota importada pelo sistema?"),
                                        ui::Icone::Pergunta, ui::Yes | ui::No, ui::Yes})
        != ui::Yes)
        return;
    ui::facade().mensagem(&janela, {janela.windowTitle(), QStringLiteral("Processo desfazer rota Ravex não permitido."),
                                    ui::Icone::Informacao, ui::Ok, ui::Ok});
}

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
        remessaVisilog, nullptr, nullptr, nullptr, nullptr, nullptr},
    {LayoutPathfind, "Integração Pedidos Pathfind",
        true, true, true,
        nullptr, false, 0u, 0u,
        remessaPathfind, nullptr, nullptr, nullptr, nullptr, nullptr},
    // Ravex orders, vehicles and routes go through the trip monitoring window;
    // its files export is never reached from the window ("Enviar" instead).
    {LayoutRavex, "Integração Pedidos Ravex 2.0",
        true, true, true,
        "Enviar", true, CargaProdutos | CargaClientes, 0u,
        remessaPathfind, enviaPedidosMonitoramento, processaRetornoMonitoramento, nullptr,
        enviaVeiculosMonitoramento, nullptr, recusaDesfazerRetornoRavex},
    {LayoutRoadnet, "Integração Pedidos Roadnet",
        true, true, true,
        nullptr, false, 0u, CargaClientes | CargaProdutos,
        remessaRoadnet, nullptr, nullptr, nullptr, nullptr, nullptr},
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
