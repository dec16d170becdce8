#pragma once
// The exports as the routing window runs them: the window's lists, grids,
// parameters row and progress panel turned into an export's context, and the
// generate action of the file-based route planners.
#include "routing/export/remessa_pedidos.h"

namespace rot {

class TF_IntegracaoPedidosRoteirizacao;

// The pending (or sent) list of the window, with the rows its grid shows.
ContextoRemessa contextoRemessa(TF_IntegracaoPedidosRoteirizacao& janela, bool enviados);

void geraRemessaPendentes(TF_IntegracaoPedidosRoteirizacao& janela);
void geraRemessaEnviados(TF_IntegracaoPedidosRoteirizacao& janela);

// "&Gerar" for the file-based planners: the progress panel shown for the
// operation; on "Pendentes" the registry check of the ticked orders' customers,
// then the pending export and the lists reopened, on
// "Enviados" the sent export, on any other tab nothing; the panel hidden
// again however the operation ends.
void geraArquivosRemessa(TF_IntegracaoPedidosRoteirizacao& janela);

} // namespace rot
