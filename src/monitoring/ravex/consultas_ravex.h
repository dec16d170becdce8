#pragma once
// The statements of the Ravex order and vehicle exports. Parameters are named
// as the statements' comments say; every value is bound.
#include <QString>

namespace rot::consultas_ravex {

// --- the order export ---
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

// --- the vehicle export (:CODIGO_EQUIPAMENTO) ---
const QString& tipoVeiculo();
const QString& veiculo();

} // namespace rot::consultas_ravex
