#pragma once
// The route returns as the routing window processes them: for each planner
// that returns files or answers a service, the import window made for one
// import, filled from the window's company and parameters row, run, shown
// when orders were refused, and the routed tab read again.
#include <QString>

namespace rot {

class TF_IntegracaoPedidosRoteirizacao;

// "&Processar Retorno" once confirmed, for a company chosen.
void processaRetornoPathfind(TF_IntegracaoPedidosRoteirizacao& janela);
void processaRetornoRoadnet(TF_IntegracaoPedidosRoteirizacao& janela);
void processaRetornoVisilog(TF_IntegracaoPedidosRoteirizacao& janela);

// The Visilog route service's answer for the window's period.
QString buscaRotasVisilog(TF_IntegracaoPedidosRoteirizacao& janela);

// qryRetorno: the returns imported for a company in a period.
const QString& consultaRetornos();

} // namespace rot
