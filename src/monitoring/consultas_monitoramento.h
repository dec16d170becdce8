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

} // namespace rot::consultas_monitoramento
