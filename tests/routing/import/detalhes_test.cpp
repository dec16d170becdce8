// The details of an imported return: its loading lists and their orders, the
// columns each layout shows, and cross-docking switched per loading list or
// for all of them, refused where loading has started, committing only its
// own work.
#include "routing/import/fixture_importacao.h"

#include "host_bridge/data_module.h"
#include "platform/ui/grid.h"
#include "routing/import/tf_roteirizados_detalhes.h"
#include "support/utf8.h"

#include <QLabel>
#include <QToolButton>

using namespace rot;
using rot::test::ImportacaoTest;

namespace {

// Each test opens the window with abre, drives it through clica or the buttons, then reads the
// result back with ordens and crossDocking. Those two query the tables themselves, so the
// expectations cover what was written and not just what the window displays.
class DetalhesTest : public ImportacaoTest {
protected:
    // Return 10: list 100 holds 5001 (loading 1, delivery 2) and 5002 (2, 1);
    // list 101 holds 5003 (loading 1, delivery 3), 5008 (2, 2) and 5006 (none, 1).
    void SetUp() override
    {
        // Comes first because the statements below run on the host it provides and update orders
        // that are not inserted here. An UPDATE that matches no row succeeds silently, so the
        // orders must already exist.
        ImportacaoTest::SetUp();
        // CROSS_DOCKING is left out for both loading lists, so they start as null and not as 0.
        // Item 1 belongs to order 5003, which lets a test mark list 101 as started by giving that
        // item a batch.
        const char* sql[] = {
            "UPDATE VORKA_VEN.PARAMETROS SET ROTEIRIZACAO_CROSSDOCKING = 1 WHERE CODIGO_EMPRESA = 1",
            "INSERT INTO VORKA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, DATA_IMPORTACAO, "
            " SITUACAO) VALUES (10, 1, '2026-12-14 10:00:00', 'F')",
            "INSERT INTO VORKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, CODIGO_VEICULO, DATA_SAIDA, "
            " ID_INTEGRACAO_RAVEX) VALUES (100, 1, 1, '2026-12-14 10:00:00', 'RVX-100'), (101, 1, NULL, NULL, NULL)",
            "INSERT INTO VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
            " ID_RETORNO_ROTEIRIZADOR, SEQUENCIAL_PEDIDO) VALUES (1, 10, 5001), (2, 10, 5002), (3, 10, 5003), "
            " (4, 10, 5008), (5, 10, 5006)",
            "UPDATE VORKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 100, ORDEM_CARREGAMENTO = 1, ORDEM_ENTREGA = 2 "
            " WHERE SEQUENCIAL_PEDIDO = 5001",
            "UPDATE VORKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 100, ORDEM_CARREGAMENTO = 2, ORDEM_ENTREGA = 1 "
            " WHERE SEQUENCIAL_PEDIDO = 5002",
            "UPDATE VORKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 101, ORDEM_CARREGAMENTO = 1, ORDEM_ENTREGA = 3 "
            " WHERE SEQUENCIAL_PEDIDO = 5003",
            "UPDATE VORKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 101, ORDEM_CARREGAMENTO = 2, ORDEM_ENTREGA = 2 "
            " WHERE SEQUENCIAL_PEDIDO = 5008",
            "UPDATE VORKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 101, ORDEM_CARREGAMENTO = NULL, ORDEM_ENTREGA = 1 "
            " WHERE SEQUENCIAL_PEDIDO = 5006",
            "INSERT INTO VORKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (1, 5003)",
        };
        for (const char* c : sql)
            host->exec(QString::fromUtf8(c));
    }

    // The window gets plain pointers to the two queries, so the fixture owns them and the window
    // must go first. A second call replaces both queries, so the previous window has to be
    // destroyed by then. Parameters are read here: change PARAMETROS before calling.
    std::unique_ptr<TF_RoteirizadosDetalhes> abre()
    {
        retornos = std::make_unique<db::Query>(dataBase());
        retornos->setSql(QStringLiteral("SELECT * FROM VORKA_VEN.RETORNO_ROTEIRIZADOR"));
        retornos->open();
        parametros = std::make_unique<db::Query>(dataBase());
        parametros->setSql(QStringLiteral("SELECT * FROM VORKA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
        parametros->open();
        auto janela = std::make_unique<TF_RoteirizadosDetalhes>();
        janela->dsrRetorno = retornos.get();
        janela->parametros = parametros.get();
        // Called directly, and only after both sources are assigned; the tests rely on labels,
        // lists and column visibility being ready when it returns.
        janela->FormShow();
        return janela;
    }
    // Gives "order=loading order" pairs sorted by order number; list 101 starts as "5003=1 5006=-
    // 5008=2". Without NVL the concatenation for 5006 would be null and GROUP_CONCAT would drop
    // the order from the text.
    QString ordens(int romaneio) const
    {
        return valor(QStringLiteral("SELECT GROUP_CONCAT(SEQUENCIAL_PEDIDO || '=' || NVL(ORDEM_CARREGAMENTO, '-'), ' ') "
                                    "FROM (SELECT * FROM VORKA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = ?1 ORDER BY 1)"),
                     {romaneio})
            .toString();
    }
    // Gives list 100 first, then 101. The dash keeps a list that was never switched (null) apart
    // from one switched off (0).
    QString crossDocking() const
    {
        return valor(QStringLiteral("SELECT GROUP_CONCAT(NVL(CROSS_DOCKING, '-')) FROM (SELECT * FROM VORKA_VEN.ROMANEIO "
                                    "WHERE SEQUENCIAL_ROMANEIO IN (100, 101) ORDER BY 1)"))
            .toString();
    }
    // The user clicks the tick of a loading list.
    static void clica(TF_RoteirizadosDetalhes& j, int linha, bool marcado)
    {
        ui::Grid* g = j.cxGridPedidosDBTableView;
        // Goes through the model with the check state role, as an item view does for a click, so
        // the window's own reaction to the tick runs too.
        g->model()->setData(g->model()->index(linha, g->tickColumn()), marcado ? Qt::Checked : Qt::Unchecked,
                            Qt::CheckStateRole);
    }

    std::unique_ptr<db::Query> retornos;
    std::unique_ptr<db::Query> parametros;
};

TEST_F(DetalhesTest, ShowsTheReturnsLoadingListsAndTheOrdersOfTheCurrentOne)
{
    auto j = abre();
    EXPECT_EQ(j->windowTitle(), s("Pedidos Detalhes"));
    EXPECT_EQ(j->lblRetorno->text(), s("Retorno: 10"));
    // An assertion that stops the test, since the lines below read rows 0 and 1.
    ASSERT_EQ(j->qryRomaneios.rowCount(), 2);
    EXPECT_EQ(j->qryRomaneios.value(0, QStringLiteral("NUMERO_PLACA")).toString(), s("ABC 1234"));
    EXPECT_EQ(j->qryRomaneios.value(0, QStringLiteral("MODELO")).toString(), s("Accelo 1016"));
    EXPECT_EQ(j->qryRomaneios.value(0, QStringLiteral("PROPRIETARIO")).toString(), s("Transportes Boa Viagem"));
    EXPECT_EQ(j->qryRomaneios.value(1, QStringLiteral("CROSS_DOCKING")).toInt(), 0);

    ui::Grid* pedidos = j->cxGridPedidosDBTableView2;
    // Reads the visible rows anew on each call, so the same lambda shows the effect of moving to
    // another loading list. The row numbers it gets index qryPedidos directly.
    auto mostrados = [&] {
        QStringList l;
        for (int r : pedidos->visibleRows())
            l << j->qryPedidos.value(r, QStringLiteral("SEQUENCIAL_PEDIDO")).toString();
        return l.join(u' ');
    };
    EXPECT_EQ(mostrados(), s("5001 5002"));
    j->cxGridPedidosDBTableView->setCurrentRow(1);
    EXPECT_EQ(mostrados(), s("5003 5008 5006")); // by loading order, the order without one last
    EXPECT_EQ(j->qryPedidos.value(0, QStringLiteral("RAZAO_SOCIAL")).toString(), s("Padaria São João Ltda"));
}

TEST_F(DetalhesTest, RavexColumnsAndCrossDockingControlsFollowTheParameters)
{
    struct Caso {
        int layout;
        int crossDocking;
        bool ravex;
        bool controles;
    };
    // Neighbouring cases separate the two parameters: (4, 0) and (4, 1) differ only in
    // cross-docking and change only the controls, while (3, 1) and (4, 1) differ only in layout
    // and change only the Ravex columns. The last case shows that a cross-docking value of 2 does
    // not bring up the controls.
    for (const Caso c : {Caso{3, 1, false, true}, Caso{4, 0, true, false}, Caso{4, 1, true, true}, Caso{5, 2, false, false}}) {
        // Labels a failure with both values in one number, such as 41 for layout 4 with
        // cross-docking 1.
        SCOPED_TRACE(c.layout * 10 + c.crossDocking);
        host->exec(QStringLiteral("UPDATE VORKA_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = ?1, "
                                  "ROTEIRIZACAO_CROSSDOCKING = ?2 WHERE CODIGO_EMPRESA = 1"),
                   {c.layout, c.crossDocking});
        auto j = abre();
        for (ui::Grid* g : {j->cxGridPedidosDBTableView, j->cxGridPedidosDBTableView2})
            EXPECT_EQ(g->column(g->columnIndex(QStringLiteral("ID_INTEGRACAO_RAVEX"))).visible, c.ravex);
        EXPECT_EQ(j->cxGridPedidosDBTableView->column(j->cxGridPedidosDBTableView->tickColumn()).visible, c.controles);
        // Asks about visibility relative to the window, so the answer does not depend on the
        // window itself being on screen.
        EXPECT_EQ(j->pnlBotoesSelecao->isVisibleTo(j.get()), c.controles);
    }
}

TEST_F(DetalhesTest, TickOnLoadsInDeliveryOrderAndOffRenumbersInReverse)
{
    auto j = abre();
    clica(*j, 0, true);
    EXPECT_EQ(crossDocking(), s("1,-"));
    // Each order takes its delivery number as its loading number: 5001 goes from 1 to 2 and 5002
    // from 2 to 1.
    EXPECT_EQ(ordens(100), s("5001=2 5002=1"));
    EXPECT_EQ(j->qryPedidos.value(0, QStringLiteral("SEQUENCIAL_PEDIDO")).toInt(), 5002); // reopened in the new order

    // Switching off reverses the current loading order, which equals the delivery order here only
    // because the tick above has just copied it.
    clica(*j, 0, false);
    EXPECT_EQ(crossDocking(), s("0,-"));
    EXPECT_EQ(ordens(100), s("5001=1 5002=2")); // the reverse of the delivery order 2, 1
    EXPECT_TRUE(ui->mensagens.isEmpty());
}

TEST_F(DetalhesTest, ClearingAllRenumbersEveryListInReverseWithOrdersWithoutLoadingOrderFirst)
{
    auto j = abre();
    j->b_DesmarcarTodos->click();
    // The lists were never ticked, yet they are renumbered too. The reversal starts from the
    // loading order 1, 2 set up for list 100, giving 2, 1, which is the opposite of the result in
    // the previous test.
    EXPECT_EQ(ordens(100), s("5001=2 5002=1"));
    EXPECT_EQ(ordens(101), s("5003=3 5006=1 5008=2")); // 5006 had none: first
    EXPECT_EQ(crossDocking(), s("0,0"));

    // Both lists are at 0, so inverting switches both on. For these orders the delivery order
    // matches the reversed numbering already stored, so crossDocking is what shows the change.
    j->b_InverterSelecao->click();
    EXPECT_EQ(crossDocking(), s("1,1"));
    EXPECT_EQ(ordens(101), s("5003=3 5006=1 5008=2")); // the delivery order
    j->b_SelecionarTodos->click();
    EXPECT_EQ(crossDocking(), s("1,1"));
}

TEST_F(DetalhesTest, ListWhoseLoadingStartedCannotBeSwitched)
{
    // Item 1 is in order 5003, so this batch makes list 101, row 1 of the grid, count as started.
    // List 100 stays free to switch.
    host->exec(QStringLiteral("INSERT INTO VORKA_VEN.ITEM_PEDIDO_LOTE (SEQUENCIAL_ITEM_PEDIDO, LOTE) VALUES (1, 'L-9')"));
    auto j = abre();
    clica(*j, 1, true);
    ASSERT_EQ(ui->mensagens.size(), 1);
    EXPECT_EQ(ui->mensagens[0].texto, s("Não é possível selecionar um Romaneio com o carregamento já iniciado!"));
    EXPECT_EQ(ui->mensagens[0].icone, ui::Icone::Aviso);
    // The refusal also takes the tick back in the grid, keeping it in step with the unchanged
    // table.
    EXPECT_FALSE(j->cxGridPedidosDBTableView->isTicked(1));
    EXPECT_EQ(ordens(101), s("5003=1 5006=- 5008=2"));
    EXPECT_EQ(crossDocking(), s("-,-"));

    // The buttons pass over it without a word.
    j->b_SelecionarTodos->click();
    // Skipping the started list does not stop the others: 100 is switched on while 101 keeps its
    // null.
    EXPECT_EQ(crossDocking(), s("1,-"));
    EXPECT_EQ(ui->mensagens.size(), 1);
}

TEST_F(DetalhesTest, SwitchingInsideTheHostsTransactionCommitsNothingOfTheHosts)
{
    auto j = abre();
    host->exec(QStringLiteral("BEGIN"));
    // A pending row in an unrelated table stands for the host's own work; its fate after the
    // rollback tells whether the switch committed it.
    host->exec(QStringLiteral("INSERT INTO VORKA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (777, 'Pendente')"));
    clica(*j, 0, true);
    // A commit during the switch would have ended the host's transaction. The new value is still
    // readable below because the query runs inside that same transaction.
    EXPECT_TRUE(dataBase().inTransaction());
    EXPECT_EQ(crossDocking(), s("1,-"));
    host->exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(conta(QStringLiteral("VORKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 777")), 0);
}

} // namespace
