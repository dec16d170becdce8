#pragma once
// The statements the Pathfind and Roadnet writers read for an export of
// orders: the ticked orders of key list 1 of `VORKA.CLAUSULA_IN`, restricted to
// the company `:CODIGO_EMPRESA`. Numbers come as numbers; the writers turn
// them into the planners' text (`TextoNumero`) with the decimals of each field:
// products' box quantity and weights 2; orders' quantity 2, weight 3; items'
// quantity (a whole number) 2, weight 3. An order's value is the exact sum of
// its items' values, each the product of the item's QTDE_VALOR, FATOR_VALOR
// (NULL: none) and VALOR_UNITARIO, rounded to 2 decimals by the writer. The
// vehicles' capacities come as text already, two decimals without separator.
#include <QString>

namespace rot {

QString sqlRemessaCliente();      // qryRemessaCliente
QString sqlRemessaProduto();      // qryRemessaProduto
QString sqlRemessaPedido();       // qryRemessaPedido
QString sqlRemessaItensPedido();  // qryRemessaItensPedido (also :SEQUENCIAL_PEDIDO)
QString sqlRemessaVeiculo();      // qryRemessaVeiculo (the vehicles of key list 2, no company)
QString sqlVerificaClienteIntegrado(); // Q_VerificaClienteIntegrado (:CODIGO_CLIENTE)

} // namespace rot
