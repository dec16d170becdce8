#pragma once
// The routing window's Ravex actions, which drive the trip monitoring window:
// "Enviar" of the pending orders, "&Processar Retorno" and "Enviar" of the
// vehicles load. The library installs them when it loads; the routing window
// reaches them through its typed actions (routing/monitoramento.h).
#include <functional>

namespace rot {

class TF_IntegracaoMonitoramentoViagens;
class TF_IntegracaoPedidosRoteirizacao;

void instalaAcoesMonitoramento();

// The driven opening: a trip monitoring window owned by the routing window and
// named by its global, set for the routing window's chosen company, its
// shipment header and operations hidden, shown while `acao` runs with the log
// filling on screen, then shown modally as the log of the run until the user
// closes it, and released (also when anything in between fails).
// `prepara` sets what the action needs before the window is shown.
void executaMonitoramentoConduzido(TF_IntegracaoPedidosRoteirizacao& janela,
                                   const std::function<void(TF_IntegracaoMonitoramentoViagens&)>& prepara,
                                   const std::function<void(TF_IntegracaoMonitoramentoViagens&)>& acao);

// The three actions themselves.
void enviaPedidosRavex(TF_IntegracaoPedidosRoteirizacao& janela);
void processaRetornoRavex(TF_IntegracaoPedidosRoteirizacao& janela);
void enviaVeiculosRavex(TF_IntegracaoPedidosRoteirizacao& janela);

} // namespace rot
