#pragma once
// The trip monitoring window against the loopback Ravex: a Ravex company (1)
// with its registry rows pointing at the peer, a customer type, a customer in
// Recife, two products, orders 101 and 102 with their items, a fleet type, two
// owners and three vehicles, the sequences of the route return, a routing
// window shown for company 1 (the window the monitoring window reads) and the
// monitoring window itself, with a pinned clock.
#include "fakes/ravex/ravex_fake.h"
#include "host_support/host_fixture.h"
#include "monitoring/tf_integracao_monitoramento_viagens.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"

#include <QColor>
#include <QDateTime>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace rot::test {

// A facade that really shows windows (offscreen), so showing one runs its
// show handler; modal runs are recorded and answered by `aoExecutar`.
class UiQueMostra : public ScriptedUi {
public:
    void show(QWidget* w) override
    {
        ScriptedUi::show(w);
        w->show();
    }
};

// A line of the log pane.
struct LinhaLog {
    QString texto;
    QColor cor;
    bool negrito = false;
};

// A row of the integration log, with its resource's name.
struct LinhaIntegracao {
    QString recurso;
    QString identificador;
    QString chave;
    QString situacao;
    QString envio;
    QString retorno;
    QString mensagem;
    int resolve = 0;
    QString momento;
};

class MonitoramentoTest : public LibraryTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A monitoring window for company 1 as the routing window opens it, its
    // show handler run. Replaces the one before.
    TF_IntegracaoMonitoramentoViagens& abreJanela();

    // The log pane's lines.
    std::vector<LinhaLog> linhas() const;
    QStringList textos() const;
    bool temLinha(const QString& texto, const QColor& cor) const;
    // The integration log, in the order written.
    std::vector<LinhaIntegracao> logs() const;
    // A resource's pointer ("dd/mm/yyyy hh:mm:ss").
    QString ponteiro(const QString& recurso) const;
    void definePonteiro(const QString& recurso, const QDateTime& momento) const;
    QVariant valor(const QString& sql, const std::vector<QVariant>& valores = {}) const
    {
        return host->valor(sql, valores);
    }
    // Routes vehicles list of the routing window: every vehicle, none ticked.
    void abreVeiculos();
    // Every secret the run knew (the account's password, the tokens issued),
    // none of which may stand readable in the pane or the log.
    QStringList segredos() const;

    fakes::RavexFake ravex;
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> roteirizacao;
    std::unique_ptr<TF_IntegracaoMonitoramentoViagens> janela;
    QDateTime relogio = QDateTime(QDate(2026, 12, 14), QTime(9, 0, 0));
    QStringList tokensEmitidos;
};

} // namespace rot::test
