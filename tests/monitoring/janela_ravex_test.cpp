// What a user does with the demo's Ravex company: open the routing window,
// "Localizar", tick pending orders and press "Enviar"; then "Processar
// Retorno" for the routes Ravex planned; then send ticked vehicles. Each time
// the trip monitoring window runs and stays open as the log of the run, and
// the integration log keeps the calls. The Ravex is the loopback peer.
#include "fakes/ravex/ravex_fake.h"
#include "host/demo_data.h"
#include "host/demo_ravex.h"
#include "host_support/host_fixture.h"
#include "monitoring/acoes_monitoramento.h"
#include "monitoring/fixture_monitoramento.h"
#include "monitoring/tf_integracao_monitoramento_viagens.h"
#include "platform/ui/grid.h"
#include "routing/monitoramento.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"
#include "support/utf8.h"

#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace rot;

namespace {

class JanelaRavex : public test::LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        ui.reset();
        ui = std::make_unique<test::UiQueMostra>();
        // What the modal log shows when it opens, and that it was the log window.
        ui->aoExecutar = [this](QDialog* d) {
            if (auto* m = qobject_cast<TF_IntegracaoMonitoramentoViagens*>(d)) {
                logsMostrados << m->memoRetorno->toPlainText();
                EXPECT_FALSE(m->pnlRomaneio->isVisible());
                EXPECT_FALSE(m->pnlOperacoes->isVisible());
            }
            return 0;
        };
        host::OpcoesDemo opcoes;
        opcoes.pastaExportacao = dir.path();
        host::geraDadosDemo(host->handle(), opcoes);
        host::apontaApiRavex(host->handle(), 1, ravex.url(), QString::fromStdString(ravex.usuario),
                             QString::fromStdString(ravex.senha));
        instalaAcoesMonitoramento();
        host->sessao().empresa = 4;
        janela = std::make_unique<TF_IntegracaoPedidosRoteirizacao>();
        janela->FormShow();
    }
    void TearDown() override
    {
        janela.reset();
        acoesMonitoramento() = {};
        LibraryTest::TearDown();
    }
    QVariant valor(const QString& sql, const std::vector<QVariant>& v = {}) const { return host->valor(sql, v); }
    // Ticks the first `quantos` pending orders whose customers have a type
    // (Ravex takes no other) and returns their numbers.
    QList<qlonglong> marcaPedidosComTipo(int quantos)
    {
        ui::Grid* grade = janela->cxGridPendentes;
        QList<qlonglong> marcados;
        for (int linha : grade->visibleRows()) {
            const qlonglong pedido = janela->Q_Pedidos.value(linha, QStringLiteral("SEQUENCIAL_PEDIDO")).toLongLong();
            const bool comTipo = !valor(u("SELECT C.ID_TIPO_CLIENTE FROM VORKA_VEN.PEDIDO P JOIN VORKA_FIN.CLIENTE C ON "
                                          "C.CODIGO_CLIENTE = NVL(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) "
                                          "WHERE P.SEQUENCIAL_PEDIDO = ?1"),
                                        {pedido})
                                      .isNull();
            if (comTipo && marcados.size() < quantos) {
                grade->setTicked(linha, true);
                marcados << pedido;
            }
        }
        return marcados;
    }

    QTemporaryDir dir;
    fakes::RavexFake ravex;
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> janela;
    QStringList logsMostrados;
};

TEST_F(JanelaRavex, DemoCompanySendsOrdersImportsTheirRoutesAndSendsVehicles)
{
    ASSERT_EQ(janela->B_Gerar->text(), QStringLiteral("Enviar"));
    janela->edtDataInicial->setDate(QDate::currentDate().addDays(-30));
    janela->edtDataFinal->setDate(QDate::currentDate());
    janela->B_LocalizarClick();

    // Without a tick: the warning, nothing sent.
    ui->mensagens.clear();
    janela->B_Gerar->click();
    ASSERT_EQ(ui->textos(), QStringList{u("É necessário selecionar ao menos um pedido. Por favor verifique.")});
    EXPECT_EQ(ravex.recebidos().size(), 0u);

    // Three pending orders whose customers have a type, ticked in the grid.
    const QList<qlonglong> marcados = marcaPedidosComTipo(3);
    ASSERT_EQ(marcados.size(), 3);
    const int pendentesAntes = janela->Q_Pedidos.rowCount();
    ui->mensagens.clear();
    janela->B_Gerar->click();

    EXPECT_TRUE(ui->mensagens.isEmpty()) << ui->textos().join(u'|').toStdString();
    ASSERT_EQ(logsMostrados.size(), 1);
    EXPECT_EQ(ui->dialogosExecutados, QStringList{u("Integração Monioramento de Viagem - Ravex")});
    EXPECT_TRUE(F_IntegracaoMonitoramentoViagens.isNull()) << "the window is released after the run";
    EXPECT_EQ(ravex.chamadas("enviarPedido"), 3);
    for (qlonglong pedido : marcados) {
        EXPECT_TRUE(logsMostrados[0].contains(u("Pedido %1 integrado com sucesso...").arg(pedido)))
            << logsMostrados[0].toStdString();
        EXPECT_EQ(valor(u("SELECT SITUACAO_INTEGRACAO || NOME_ARQUIVO FROM VORKA_VEN.PEDIDO_INTEGRACAO "
                          "WHERE SEQUENCIAL_PEDIDO = ?1"),
                        {pedido})
                      .toString(),
                  QStringLiteral("EAPI"));
    }
    // The lists were searched again: the orders left "Pendentes".
    EXPECT_EQ(janela->Q_Pedidos.rowCount(), pendentesAntes - 3);
    EXPECT_GT(valor(u("SELECT COUNT(*) FROM VORKA_MAT.INTEGRACAO_LOG")).toInt(), 6);

    // Ravex plans the orders it got into a route on the company's vehicles.
    ravex.planejaRotas({"KNE-2044"}, 8);
    ui->mensagens.clear();
    janela->B_ProcessarRetorno->click();
    EXPECT_EQ(ui->textos(), QStringList{u("Deseja Confirmar o Processo de Retorno?")});
    ASSERT_EQ(logsMostrados.size(), 2);
    EXPECT_TRUE(logsMostrados[1].contains(u("Roteirização id: 9001 concluída..."))) << logsMostrados[1].toStdString();
    for (qlonglong pedido : marcados)
        EXPECT_EQ(valor(u("SELECT R.ID_INTEGRACAO_RAVEX FROM VORKA_VEN.PEDIDO P JOIN VORKA_VEN.ROMANEIO R "
                          "ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO WHERE P.SEQUENCIAL_PEDIDO = ?1"),
                        {pedido})
                      .toString(),
                  QStringLiteral("9001"));

    // The return shows on "Roteirizados"; undoing it is refused for Ravex.
    janela->pgPedidos->setCurrentWidget(janela->tabPedidoRoteirizado);
    janela->pgPedidosChange();
    ASSERT_EQ(janela->qryRetorno.rowCount(), 1);
    ui->mensagens.clear();
    janela->btnExcluirRota->click();
    EXPECT_EQ(ui->textos(), (QStringList{u("Deseja desfazer a rota importada pelo sistema?"),
                                         u("Processo desfazer rota Ravex não permitido.")}));
    EXPECT_EQ(valor(u("SELECT COUNT(*) FROM VORKA_VEN.RETORNO_ROTEIRIZADOR WHERE NOME_ARQUIVO = ?1"),
                    {u("Retorno Integração RAVEX")})
                  .toInt(),
              1);

    // Two ticked vehicles of the list go one after the other, then the list reopens without ticks.
    janela->pgPrincipal->setCurrentWidget(janela->tbCargaInicial);
    janela->pgCargaInicial->setCurrentWidget(janela->tbVeiculos);
    janela->pgCargaInicialChange();
    db::Query& veiculos = janela->qryVeiculos;
    ASSERT_GE(veiculos.rowCount(), 3);
    janela->cxGridCargaVeiculo->setTicked(0, true);
    janela->cxGridCargaVeiculo->setTicked(2, true);
    janela->btnCargaVeiculos->click();
    ASSERT_EQ(logsMostrados.size(), 3);
    EXPECT_EQ(logsMostrados[2].split(u'\n').count(u("Veículo enviado com sucesso...")), 2) << logsMostrados[2].toStdString();
    EXPECT_EQ(ravex.chamadas("enviarVeiculo"), 2);
    EXPECT_EQ(valor(u("SELECT COUNT(*) FROM VORKA.CLAUSULA_IN WHERE CHAVE = 2")).toInt(), 2);
    for (int linha = 0; linha < veiculos.rowCount(); ++linha)
        EXPECT_EQ(veiculos.value(linha, QStringLiteral("SELECIONADO")).toInt(), 0);

    // No secret of the runs stands readable in the integration log.
    const QString todos = valor(u("SELECT GROUP_CONCAT(COALESCE(IDENTIFICADOR, '') || COALESCE(JSON_ENVIO, '') || "
                                  "COALESCE(JSON_RETORNO, '') || COALESCE(MENSAGEM_RETORNO, ''), '|') "
                                  "FROM VORKA_MAT.INTEGRACAO_LOG"))
                              .toString();
    EXPECT_FALSE(todos.contains(QString::fromStdString(ravex.senha)));
    EXPECT_FALSE(todos.contains(QString::fromStdString(ravex.ultimoToken())));
    for (const QString& l : logsMostrados)
        EXPECT_FALSE(l.contains(QString::fromStdString(ravex.ultimoToken())));
}

TEST_F(JanelaRavex, WhileRavexTakesTheOrdersTheRoutingWindowsBarCountsThem)
{
    janela->edtDataInicial->setDate(QDate::currentDate().addDays(-30));
    janela->edtDataFinal->setDate(QDate::currentDate());
    janela->B_LocalizarClick();
    const QList<qlonglong> marcados = marcaPedidosComTipo(4);
    ASSERT_EQ(marcados.size(), 4);

    // The bar's positions as the run moves it, with the label beside each,
    // and where it stands when the log window opens for the user.
    QProgressBar* barra = janela->cxProgressBar;
    QStringList passos;
    QStringList rotulos;
    QObject::connect(barra, &QProgressBar::valueChanged, janela.get(), [&](int v) {
        if (v <= 0) // the bar set back when the panel shows
            return;
        passos << QStringLiteral("%1/%2").arg(v).arg(barra->maximum());
        rotulos << janela->cxLblProgressBar->text();
    });
    QString noLog;
    const auto registraLog = ui->aoExecutar;
    ui->aoExecutar = [&](QDialog* d) {
        noLog = QStringLiteral("%1/%2").arg(barra->value()).arg(barra->maximum());
        return registraLog(d);
    };
    janela->B_Gerar->click();

    ASSERT_EQ(ravex.chamadas("enviarPedido"), 4);
    EXPECT_EQ(passos, (QStringList{QStringLiteral("1/4"), QStringLiteral("2/4"), QStringLiteral("3/4"),
                                   QStringLiteral("4/4")}));
    EXPECT_EQ(noLog, QStringLiteral("4/4"));
    // Each step is an order done, named beside the bar.
    QStringList esperados;
    for (qlonglong pedido : marcados)
        esperados << u("Integrando Pedido %1...").arg(pedido);
    rotulos.sort();
    esperados.sort();
    EXPECT_EQ(rotulos, esperados);
}

} // namespace
