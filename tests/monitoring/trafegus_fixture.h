#pragma once
// The trip monitoring window of a Trafegus company against the loopback
// Trafegus: company 2 (monitoring "T", API 12, PGR "1207") with shipment 502
// (tractor SAZ4E21, driver Carlos with CPF 529.982.247-25, helper Rafael with
// CPF 111.444.777-35, carrier 72.345.678/0001-90), five orders loaded in
// this order: customer 41 at a delivery place with a 48-character street and
// number 1234, customer 42 with a 60-character street and number 10,
// customer 43 across the state line ("Rua A", 10), customer 44 abroad and
// customer 45 without a number; invoices of 1000,25 + 200,25 + 34, two active
// transport documents (4501 of 99,9 over the first two invoices, 4502 over
// the third, which has no electronic invoice) and a cancelled one. The
// application key is in a settings file of the test's own.
#include "fakes/trafegus/trafegus_fake.h"
#include "monitoring/fixture_monitoramento.h"
#include "monitoring/trafegus/trafegus.h"
#include "support/utf8.h"

#include <QTemporaryDir>

namespace rot::test {

using Fake = fakes::TrafegusFake;
using Janela = TF_IntegracaoMonitoramentoViagens;

class TrafegusTest : public MonitoramentoTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The window for shipment 502 of company 2, shown, its clock at
    // 2026-12-14 09:00 (UTC-3), short deadlines for the calls.
    TF_IntegracaoMonitoramentoViagens& abreJanelaTrafegus();
    // The same with the basic authentication the panel's presses set first,
    // for a step called on its own.
    TF_IntegracaoMonitoramentoViagens& autenticada();
    // Writes the application key into the settings file; empty: no key at all.
    void defineChaveApp(const QString& chave);

    int statusRomaneio() const;
    QString viagemRomaneio() const;
    QString codigoVeiculo() const;
    QString codigoFuncionario(int idEntidade) const;
    // The account's password and the application key: readable in no pane
    // line, log row, failure field or debug log after any run.
    void semSegredosLegiveis() const;

    fakes::TrafegusFake trafegus;
    QTemporaryDir pasta;
    QDateTime relogioTrafegus = QDateTime(QDate(2026, 12, 14), QTime(9, 0, 0), Qt::OffsetFromUTC, -3 * 3600);

private:
    QtMessageHandler m_depuracaoAnterior = nullptr;
};

} // namespace rot::test
