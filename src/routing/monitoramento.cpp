/*
 * Forwards each routing window call to the matching action in one shared, replaceable set.
 */
#include "routing/monitoramento.h"

#include "routing/roteirizadores.h"

namespace rot {

AcoesMonitoramento& acoesMonitoramento()
{
    // Built on first use, so installers running during static initialization find it ready.
    static AcoesMonitoramento acoes;
    return acoes;
}

namespace {
void executa(const AcoesMonitoramento::Acao& acao, TF_IntegracaoPedidosRoteirizacao& janela)
{
    // operacaoNaoDisponivel throws, so an empty function is never called below.
    if (!acao)
        operacaoNaoDisponivel();
    acao(janela);
}
} // namespace

void enviaPedidosMonitoramento(TF_IntegracaoPedidosRoteirizacao& janela)
{
    executa(acoesMonitoramento().enviaPedidos, janela);
}

void enviaVeiculosMonitoramento(TF_IntegracaoPedidosRoteirizacao& janela)
{
    executa(acoesMonitoramento().enviaVeiculos, janela);
}

void processaRetornoMonitoramento(TF_IntegracaoPedidosRoteirizacao& janela)
{
    executa(acoesMonitoramento().processaRetorno, janela);
}

} // namespace rot
