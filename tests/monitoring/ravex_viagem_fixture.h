#pragma once
// The Ravex company (1) of the monitoring tests with an invoiced shipment, 504,
// on its truck KNE-2044 (vehicle 1, Ravex id 7301, owner's id 6201):
// - order 101 (loading order 1) at the customer's address, output invoice 1
//   with electronic invoice 11 (number 9001, series 1; items 21: 10 x product
//   1001 by the unit, 22: 2.5 kg of product 1002) and an active transport
//   document 8801 whose cargo value is unknown;
// - order 102 (loading order 2) at another delivery place of the customer,
//   output invoice 2 with electronic invoice 12 (9002, series 1; item 23: 4 x
//   product 1001), without transport document; and a cancelled electronic
//   invoice 13 of the same output invoice, which never goes.
// The customer (10, "Varejo") is Ravex's reference point 5410, the products
// 9101 and 9102. The server's clock stands still on 2026-12-14 08:30:00.
#include "monitoring/fixture_monitoramento.h"

namespace rot::test {

class RavexViagemTest : public MonitoramentoTest {
protected:
    void SetUp() override;

    // A monitoring window on shipment 504 with its operations panel, shown.
    TF_IntegracaoMonitoramentoViagens& abreRomaneio(double romaneio = 504);

    // The Ravex ids the shipment's rows hold: the trip, the deliveries (orders
    // 101, 102), the invoices (11, 12, 13) and the items (21, 22, 23), in this
    // order; empty for none.
    QStringList idsRavex() const;
    // The log pane's lines of one colour.
    QStringList linhasDaCor(const QColor& cor) const;
    // Every call the peer got, but the token's.
    std::vector<fakes::RavexFake::Recebido> chamadasServico() const;
    // No secret of the run stands readable in the pane or the integration log.
    void semSegredos() const;
};

} // namespace rot::test
