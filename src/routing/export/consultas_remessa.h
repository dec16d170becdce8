#pragma once
// The statements the Pathfind and Roadnet writers read for an export of
// orders: the ticked orders of key list 1 of `VORKA.CLAUSULA_IN`, restricted to
// the company `:CODIGO_EMPRESA`. Numbers come as text with a point as decimal
// separator, as the planners' layouts take them.
#include <QString>

namespace rot {

QString sqlRemessaCliente();      // qryRemessaCliente
QString sqlRemessaProduto();      // qryRemessaProduto
QString sqlRemessaPedido();       // qryRemessaPedido
QString sqlRemessaItensPedido();  // qryRemessaItensPedido (also :SEQUENCIAL_PEDIDO)
QString sqlRemessaVeiculo();      // qryRemessaVeiculo (the vehicles of key list 2, no company)
QString sqlVerificaClienteIntegrado(); // Q_VerificaClienteIntegrado (:CODIGO_CLIENTE)

} // namespace rot
