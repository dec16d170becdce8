#pragma once
// The statements of the Ravex invoiced trip: the trip, its deliveries, its
// electronic invoices and their items. Each is bound to the shipment
// (:SEQUENCIAL_ROMANEIO) and the company (:CODIGO_EMPRESA, 0 for any company);
// the items also to the invoice (:ID_NOTA_FISCAL).
#include <QString>

namespace rot::consultas_viagem_ravex {

// The trip: one row for a shipment that is not cancelled, not a transshipment
// and has no returned invoice; none otherwise.
const QString& viagemFaturada();
// One row per order of the shipment, in descending loading order.
const QString& entregas();
// One row per authorised electronic invoice of the shipment's orders, with
// its active transport document when there is one.
const QString& notasFiscais();
// The items of one invoice of the shipment.
const QString& itensNotasFiscais();

} // namespace rot::consultas_viagem_ravex
