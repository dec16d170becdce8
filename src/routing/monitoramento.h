#pragma once
// Where the trip monitoring window plugs into the routing window. That window
// lives in a layer above this one and drives the Ravex exchange; the routing
// window reaches it only through these three named actions, which it installs
// when the library loads. An action not installed refuses with the message of
// every unfinished operation.
//
//   acoesMonitoramento().enviaPedidos = [](TF_IntegracaoPedidosRoteirizacao& janela) { ... };
#include <functional>

namespace rot {

class TF_IntegracaoPedidosRoteirizacao;

struct AcoesMonitoramento {
    using Acao = std::function<void(TF_IntegracaoPedidosRoteirizacao&)>;
    // "Enviar": the ticked pending orders sent to Ravex.
    Acao enviaPedidos;
    // "Enviar" of the vehicles load: the ticked vehicles sent to Ravex.
    Acao enviaVeiculos;
    // "&Processar Retorno": the Ravex routes of the period imported.
    Acao processaRetorno;
};

AcoesMonitoramento& acoesMonitoramento();

// The installed action run on the window, or the refusal.
void enviaPedidosMonitoramento(TF_IntegracaoPedidosRoteirizacao& janela);
void enviaVeiculosMonitoramento(TF_IntegracaoPedidosRoteirizacao& janela);
void processaRetornoMonitoramento(TF_IntegracaoPedidosRoteirizacao& janela);

} // namespace rot
