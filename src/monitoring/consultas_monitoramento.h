#pragma once
// The statements of the trip monitoring window. Parameters are named as the
// statements' comments say; every value is bound.
#include <QString>

namespace rot::consultas_monitoramento {

// The company's monitoring settings (:CODIGO_EMPRESA).
const QString& parametros();
// One row per order of the shipment (:CODIGO_EMPRESA, :SEQUENCIAL_ROMANEIO).
const QString& romaneio();
// The shipment's monitoring status and ApisulLog plan (:CODIGO_EMPRESA, :SEQUENCIAL_ROMANEIO).
const QString& validaStatusRomaneio();
// The shipment's orders without a monitoring route id, by order number.
const QString& validaRotaIdRomaneio();
// The distinct monitoring route and point pairs of the shipment's orders.
const QString& validaRotaMonitoramentoPoi();
// The shipment's first order (for the messages that name one).
const QString& primeiroPedidoRomaneio();

// --- Ravex order export ---
// The order of the company with its customer, type and delivery place (:CODIGO_EMPRESA, :SEQUENCIAL_PEDIDO).
const QString& pedido();
// The customer and its type's Ravex ids (:CODIGO_CLIENTE).
const QString& validaClienteRavex();
// Weight and boxes per product of the order (:SEQUENCIAL_PEDIDO), by product code.
const QString& peso();
// The order's items with their products (:SEQUENCIAL_PEDIDO).
const QString& itemPedido();
// The order's row of the order-integration table (:SEQUENCIAL_PEDIDO).
const QString& pedidoIntegracao();
// The orders of key list 1.
const QString& pedidosDaClausula();

// --- Ravex vehicle export (:CODIGO_EQUIPAMENTO) ---
const QString& tipoVeiculo();
const QString& veiculo();

} // namespace rot::consultas_monitoramento
