// The order routing window on a small host database: layout rules per route
// planner, the company preselection, "Localizar" and the tab changes, ticks on
// the rows the grid shows, the delivery-window filter, colours, formats, and the
// actions of the planner table and of the trip monitoring window.
#include "host_bridge/biblioteca.h"
#include "host_bridge/tf_erro.h"
#include "host_bridge/tf_pesquisa_global5.h"
#include "platform/ui/grid.h"
#include "platform/ui/tnum_edit.h"
#include "routing/monitoramento.h"
#include "routing/roteirizadores.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"
#include "routing/window/pedidos_fixture.h"
#include "support/utf8.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QWidget>

#include <memory>
#include <utility>

using namespace rot;
using rot::test::Item;
using rot::test::NovoPedido;

namespace {

using rot::test::col;

// Fixture of these tests: a freshly seeded host database, a fixed clock and at most one window
// under test. A test writes its parameters and orders, opens the window with abre() and then
// drives it through its buttons, tabs and handlers. The layout parameter must be written before
// abre(), because the window reads it on opening and again only when the company changes.
class JanelaRoteirizacao : public rot::test::LibraryTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first: the seeding and the session settings below work on its
        // host.
        LibraryTest::SetUp();
        rot::test::semeiaCadastros(*host);
        // The clock stands still so that the default periods can be compared with literal dates.
        // It also decides which orders a plain search finds, as the default period is March 2026.
        host->sessao().relogioFixo = QDateTime(QDate(2026, 3, 31), QTime(15, 40));
        host->sessao().empresa = 1;
    }
    void TearDown() override
    {
        // The window goes before the base tears down the host it was working on.
        janela.reset();
        // The monitoring actions are global to the program. A test may install lambdas that refer
        // to its own local variables, so they must not survive into the next test.
        acoesMonitoramento() = {};
        LibraryTest::TearDown();
    }

    // Opens a window in place of the previous one and runs its show handler directly, without
    // show(). The new window is built before the assignment destroys the old one, and from then on
    // a reference returned by an earlier call dangles.
    TF_IntegracaoPedidosRoteirizacao& abre()
    {
        janela = std::make_unique<TF_IntegracaoPedidosRoteirizacao>();
        janela->FormShow();
        return *janela;
    }

    // Sets the export layout `l` of a company. As a plain UPDATE it needs the company's PARAMETROS
    // row to exist already and changes nothing without one.
    void layout(int empresa, int l)
    {
        // The values are bound by position: ?1 is the layout and ?2 the company, the reverse of
        // this method's own argument order.
        host->exec(QStringLiteral("UPDATE VORKA_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = ?1 WHERE CODIGO_EMPRESA = ?2"),
                   {l, empresa});
    }

    // The order numbers in the query's row order, whatever filter the grid has on. Comparing them
    // with a list therefore checks the order of the rows as well as which ones were read.
    static QList<int> pedidos(const db::Query& q)
    {
        QList<int> ids;
        for (int r = 0; r < q.rowCount(); ++r)
            ids << q.value(r, QStringLiteral("SEQUENCIAL_PEDIDO")).toInt();
        return ids;
    }

    // The lookup dialog "chooses" the row whose first column reads `descricao`
    // (empty: the user cancels).
    void lookupEscolhe(const QString& descricao)
    {
        // The hook stays installed until another replaces it and runs long after this method has
        // returned, hence the capture by value. A dialog that is not the lookup is rejected.
        ui->aoExecutar = [descricao](QDialog* d) {
            auto* p = qobject_cast<TF_PesquisaGlobal5*>(d);
            if (!p || descricao.isEmpty())
                return int(QDialog::Rejected);
            // Query row numbers serve as grid row numbers, so the grid must show the rows unsorted
            // and unfiltered. If no row matches, the current one stays selected and the dialog is
            // accepted all the same.
            for (int r = 0; r < p->Query().rowCount(); ++r)
                if (p->Query().value(r, 0).toString() == descricao)
                    p->DBGrid1->setCurrentIndex(p->DBGrid1->model()->index(r, 0));
            return int(QDialog::Accepted);
        };
    }

    // Owns the window under test; abre() replaces it and TearDown releases it.
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> janela;
};

// Opens one window per layout value and compares caption, buttons and tabs with a table. Each pass
// stores its layout before abre(), since that is when the window takes it up.
TEST_F(JanelaRoteirizacao, LayoutOfTheCompanySetsCaptionButtonsAndTabs)
{
    // One row per layout. Row 7 expects the general caption and none of the optional tabs, the
    // same caption a window without an allowed company gets.
    const struct {
        int layout;
        const char* titulo;
        bool retorno, roteirizados, cargaInicial;
        const char* gerar;
        bool produtosEClientes, idRavex;
    } casos[] = {
        {1, "Integração Pedidos Roteirizador", false, false, false, "&Gerar", true, false},
        {2, "Integração Pedidos - Visilog", true, true, false, "&Gerar", true, false},
        {3, "Integração Pedidos Pathfind", true, true, true, "&Gerar", true, false},
        {4, "Integração Pedidos Ravex 2.0", true, true, true, "Enviar", false, true},
        {5, "Integração Pedidos Roadnet", true, true, true, "&Gerar", true, false},
        {7, "Integração Roteirização", false, false, false, "&Gerar", true, false},
    };
    for (const auto& c : casos) {
        // Names the layout in a failure message, as the same lines check every row of the table.
        SCOPED_TRACE(c.layout);
        layout(1, c.layout);
        TF_IntegracaoPedidosRoteirizacao& j = abre();
        EXPECT_EQ(j.windowTitle(), s(c.titulo));
        EXPECT_EQ(TF_IntegracaoPedidosRoteirizacao::botaoVisivel(j.B_ProcessarRetorno), c.retorno);
        EXPECT_TRUE(TF_IntegracaoPedidosRoteirizacao::botaoVisivel(j.B_Gerar));
        EXPECT_EQ(j.pgPedidos->isTabVisible(j.pgPedidos->indexOf(j.tabPedidoRoteirizado)), c.roteirizados);
        EXPECT_EQ(j.pgPrincipal->isTabVisible(j.pgPrincipal->indexOf(j.tbCargaInicial)), c.cargaInicial);
        EXPECT_EQ(j.B_Gerar->text(), s(c.gerar));
        EXPECT_EQ(j.btnCargaVeiculos->text(), c.layout == 4 ? s("Enviar") : s("Gerar Carga"));
        EXPECT_EQ(j.pgCargaInicial->isTabVisible(j.pgCargaInicial->indexOf(j.tbProdutos)), c.produtosEClientes);
        EXPECT_EQ(j.pgCargaInicial->isTabVisible(j.pgCargaInicial->indexOf(j.tbCargaClientes)), c.produtosEClientes);
        // Looked up by field name, so the check does not depend on where the column stands in the
        // grid.
        const int idRavex = j.cxGridCargaVeiculo->columnIndex(QStringLiteral("ID_INTEGRACAO_RAVEX"));
        EXPECT_EQ(j.cxGridCargaVeiculo->column(idRavex).visible, c.idRavex);
        // Always: "Pedidos" / "Pendentes" active, the lists closed, no progress shown.
        EXPECT_EQ(j.pgPrincipal->currentWidget(), j.tabPedidos);
        EXPECT_EQ(j.pgPedidos->currentWidget(), j.tabPedidoPendente);
        EXPECT_FALSE(j.Q_Pedidos.active());
        // isHidden() tells the panel's own state; isVisible() would also be false merely because a
        // parent is not on screen.
        EXPECT_TRUE(j.pnlProgressBar->isHidden());
    }
}

// With the clock at 31 March 2026 the order period starts 30 days earlier, on 1 March, which is
// also the first of the month. The initial load period starts 360 days earlier, on 5 April 2025.
// Both end on the clock's day.
TEST_F(JanelaRoteirizacao, ShowSetsThePeriodsFromTheServerDay)
{
    TF_IntegracaoPedidosRoteirizacao& j = abre();
    EXPECT_EQ(j.edtDataInicial->date(), QDate(2026, 3, 1));
    EXPECT_EQ(j.edtDataFinal->date(), QDate(2026, 3, 31));
    EXPECT_EQ(j.cxDtInicialCargaDados->date(), QDate(2025, 4, 5));
    EXPECT_EQ(j.cxDtFinalCargaDados->date(), QDate(2026, 3, 31));
}

// Goes from a Ravex company (layout 4) to a Pathfind one (3) and then to one with layout 1. What
// follows the company is the layout value, the return button and the tabs; the caption and the
// text of "Gerar" stay as they were when the window opened.
TEST_F(JanelaRoteirizacao, CompanySwitchReadsTheNewParametersButKeepsCaptionAndRavexCaptions)
{
    layout(1, 4);
    layout(2, 3);
    layout(3, 1);
    rot::test::inserePedido(*host, {1});
    TF_IntegracaoPedidosRoteirizacao& j = abre();
    ASSERT_EQ(j.windowTitle(), s("Integração Pedidos Ravex 2.0"));

    j.cmbEmpresa->setCurrentIndex(j.cmbEmpresa->findData(2));
    // Choosing an entry from code closes no drop-down list, so the test calls the handler itself.
    // The new company's parameters are read there.
    j.cmbEmpresaCloseUp();
    EXPECT_EQ(j.layoutExportacao(), 3);
    // A window opened on layout 3 would read "&Gerar"; "Enviar" is left over from company 1.
    EXPECT_EQ(j.B_Gerar->text(), s("Enviar"));
    EXPECT_EQ(j.windowTitle(), s("Integração Pedidos Ravex 2.0"));
    EXPECT_TRUE(TF_IntegracaoPedidosRoteirizacao::botaoVisivel(j.B_ProcessarRetorno));

    j.cmbEmpresa->setCurrentIndex(j.cmbEmpresa->findData(3));
    j.cmbEmpresaCloseUp();
    // The return button was visible under layout 3 just before, so this shows that a switch also
    // hides what the new layout lacks.
    EXPECT_FALSE(TF_IntegracaoPedidosRoteirizacao::botaoVisivel(j.B_ProcessarRetorno));
    EXPECT_FALSE(j.pgPedidos->isTabVisible(j.pgPedidos->indexOf(j.tabPedidoRoteirizado)));
    EXPECT_FALSE(j.pgPrincipal->isTabVisible(j.pgPrincipal->indexOf(j.tbCargaInicial)));
    EXPECT_FALSE(j.Q_Pedidos.active()); // the lists wait for "Localizar"
}

// Triggers one save dialog from each of three lists, for two companies in the same window, and
// compares the folders in which the dialogs started.
TEST_F(JanelaRoteirizacao, SaveDialogsOfTheListsStartInTheChosenCompanysExportFolder)
{
    const QString exportacao = QStringLiteral("/srv/roteirizador/empresa1");
    host->exec(QStringLiteral("UPDATE VORKA_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = ?1 WHERE CODIGO_EMPRESA = 1"),
               {exportacao});
    host->exec(QStringLiteral("UPDATE VORKA_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = NULL WHERE CODIGO_EMPRESA = 2"));
    // A pending, a sent and a blocked order in each company.
    for (const int empresa : {1, 2}) {
        // Keeps the order numbers of the companies apart: 11, 12 and 13 for company 1, and 21, 22
        // and 23 for company 2. The last digit tells which list must show the order.
        const int base = empresa * 10;
        rot::test::inserePedido(*host, {base + 1, col({{"CODIGO_EMPRESA", empresa}})});
        rot::test::inserePedido(*host, {base + 2, col({{"CODIGO_EMPRESA", empresa}}), {Item{}}, QStringLiteral("E")});
        rot::test::inserePedido(*host, {base + 3, col({{"CODIGO_EMPRESA", empresa}, {"SITUACAO_SINTEGRA", "B"}})});
    }
    TF_IntegracaoPedidosRoteirizacao& j = abre();

    // Company 1 has its folder; company 2 none, where the dialogs start as
    // they always did.
    for (const auto& [empresa, pasta] : {std::pair{1, exportacao}, std::pair{2, QString()}}) {
        SCOPED_TRACE(empresa);
        j.cmbEmpresa->setCurrentIndex(j.cmbEmpresa->findData(empresa));
        j.cmbEmpresaCloseUp();
        // Emptied for each company, so that the comparison at the end of the pass sees its own
        // three dialogs and no earlier ones.
        ui->pastasDosDialogos.clear();
        ui->arquivosSalvar.clear(); // every dialog cancelled

        // The first pass ends on the tab of the blocked orders, and "Localizar" searches the list
        // of the active tab. Without this step the second pass would not read the pending orders.
        j.pgPedidos->setCurrentWidget(j.tabPedidoPendente);
        j.B_LocalizarClick(); // the other lists open with their tabs
        ASSERT_EQ(pedidos(j.Q_Pedidos), QList<int>{empresa * 10 + 1});
        j.btnExportaExcel->click();
        j.pgPedidos->setCurrentWidget(j.tabPedidoEnviado);
        ASSERT_EQ(pedidos(j.Q_PedidosEnviados), QList<int>{empresa * 10 + 2});
        j.SpeedButton1->click();
        j.pgPedidos->setCurrentWidget(j.tabPedidosInconsistente);
        ASSERT_EQ(pedidos(j.Q_PedidosInconsistente), QList<int>{empresa * 10 + 3});
        j.SpeedButton3->click();
        // This list saves from its print preview, which is a child of the grid and is found by
        // object name. The save action in it opens the third dialog.
        QPointer<QDialog> previa = j.cxGridInconsistentes->findChild<QDialog*>(QStringLiteral("VisualizacaoImpressao"));
        ASSERT_TRUE(previa);
        auto* salvar = previa->findChild<QAction*>(QStringLiteral("acaoSalvarPdf"));
        ASSERT_TRUE(salvar);
        salvar->trigger();
        // The grid lives on through both passes. A preview left behind could be the one findChild
        // returns for the next company.
        delete previa.data();

        // One entry each for the pending, the sent and the blocked list, so a dialog that did not
        // open fails the test too.
        EXPECT_EQ(ui->pastasDosDialogos, (QStringList{pasta, pasta, pasta}));
    }
}

// Rewrites the user's permitted companies for each case and opens a new window, as the
// preselection is made on opening.
TEST_F(JanelaRoteirizacao, PreselectsOnlyACompanyTheUserMayWorkWith)
{
    // A null `esperada` means that no company is chosen. In the second case company 3 is inserted
    // before company 1 and yet 1 is expected: "first" refers to the order of the combo box, not to
    // that of the insertions.
    const struct {
        const char* caso;
        double sessao;
        QList<int> permitidas;
        QVariant esperada;
    } casos[] = {
        {"session company allowed", 2, {1, 2, 3}, 2},
        {"session company not allowed: first allowed", 2, {3, 1}, 1},
        {"session company unknown: first allowed", 9, {1, 2, 3}, 1},
        {"nothing allowed", 1, {}, QVariant()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        host->sessao().empresa = c.sessao;
        host->exec(QStringLiteral("DELETE FROM VORKA.USUARIO_EMPRESA"));
        for (int e : c.permitidas)
            host->exec(QStringLiteral("INSERT INTO VORKA.USUARIO_EMPRESA (CODIGO_USUARIO, CODIGO_EMPRESA) VALUES (1, ?1)"),
                       {e});
        TF_IntegracaoPedidosRoteirizacao& j = abre();
        // The combo box offers the permitted companies and no others, also when there are none.
        EXPECT_EQ(j.cmbEmpresa->count(), c.permitidas.size());
        EXPECT_EQ(j.empresaEscolhida().isNull(), c.esperada.isNull());
        if (!c.esperada.isNull()) {
            EXPECT_EQ(j.empresaEscolhida().toInt(), c.esperada.toInt());
        }
    }
}

// The order exists so that the empty result comes from the missing permission and not from an
// empty table. The search still opens the query, with no rows, instead of leaving it closed or
// failing.
TEST_F(JanelaRoteirizacao, WithoutAnAllowedCompanyTheListsAreEmpty)
{
    rot::test::inserePedido(*host, {1});
    host->exec(QStringLiteral("DELETE FROM VORKA.USUARIO_EMPRESA"));
    TF_IntegracaoPedidosRoteirizacao& j = abre();
    j.B_LocalizarClick();
    EXPECT_TRUE(j.Q_Pedidos.active());
    EXPECT_EQ(j.Q_Pedidos.rowCount(), 0);
    EXPECT_EQ(j.windowTitle(), s("Integração Roteirização"));
}

// Order 1 is pending, 2 blocked, 3 sent, and 4 pending but dated 27 February, before the default
// period that starts on 1 March. Layout 5 is used because it shows both the routed tab and "Carga
// Inicial".
TEST_F(JanelaRoteirizacao, LocalizarAndTabChangesOpenTheListOfTheActiveTab)
{
    rot::test::inserePedido(*host, {1});
    rot::test::inserePedido(*host, {2, col({{"SITUACAO_SINTEGRA", "B"}})});
    rot::test::inserePedido(*host, {3, {}, {Item{}}, QStringLiteral("E")});
    rot::test::inserePedido(*host, {4, col({{"DATA_EMISSAO", "2026-02-27 08:00:00"}})});
    layout(1, 5);
    TF_IntegracaoPedidosRoteirizacao& j = abre();

    j.B_Localizar->click();
    EXPECT_EQ(pedidos(j.Q_Pedidos), QList<int>{1});
    // "Localizar" reads the list of the active tab only; the blocked orders wait until their tab
    // is opened.
    EXPECT_FALSE(j.Q_PedidosInconsistente.active());
    // The routed returns are read again with every search.
    EXPECT_TRUE(j.qryRetorno.active());
    // The lists' columns take their content's width; the routed returns share the grid's.
    for (const char* campo : {"RAZAO_SOCIAL", "CIDADE", "NOME"}) {
        const int c = j.cxGridPendentes->columnIndex(QString::fromLatin1(campo));
        // The column must be at least as wide in pixels as the text of its first row in the view's
        // own font.
        EXPECT_GE(j.cxGridPendentes->view()->columnWidth(c),
                  j.cxGridPendentes->view()->fontMetrics().horizontalAdvance(
                      j.cxGridPendentes->model()->displayText(0, c)))
            << campo;
    }
    EXPECT_FALSE(j.cxGridPendentes->columnsSizedToGrid());
    EXPECT_TRUE(j.cxGridRota->columnsSizedToGrid());

    // The period is read at "Localizar", in whole days.
    j.edtDataInicial->setDate(QDate(2026, 2, 27));
    // Order 4 comes in only now, with the start date moved to its day. Its time of 08:00 does not
    // matter, since the period counts from the start of the day.
    j.B_LocalizarClick();
    EXPECT_EQ(pedidos(j.Q_Pedidos), (QList<int>{1, 4}));

    // From here on each list is opened by the tab change alone, with no click on "Localizar".
    j.pgPedidos->setCurrentWidget(j.tabPedidosInconsistente);
    EXPECT_EQ(pedidos(j.Q_PedidosInconsistente), QList<int>{2});
    j.pgPedidos->setCurrentWidget(j.tabPedidoEnviado);
    EXPECT_EQ(pedidos(j.Q_PedidosEnviados), QList<int>{3});
    EXPECT_EQ(j.cxGridEnviados->visibleRowCount(), 1);
    j.pgPedidos->setCurrentWidget(j.tabPedidoRoteirizado);
    EXPECT_FALSE(j.cbJanela->isEnabled());
    EXPECT_EQ(pedidos(j.Q_PedidosEnviados), QList<int>{3}) << "no order list is read for the routed tab";

    // "Carga Inicial": Roadnet shows customers and products, not vehicles;
    // "Localizar" there leaves the order lists alone.
    rot::test::inserePedido(*host, {5});
    // Order 5 was added just before and would match the pending search. As long as the list still
    // reads 1 and 4, nothing has read it again.
    j.pgPrincipal->setCurrentWidget(j.tbCargaInicial);
    EXPECT_FALSE(j.pgCargaInicial->isTabVisible(j.pgCargaInicial->indexOf(j.tbVeiculos)));
    EXPECT_TRUE(j.pgCargaInicial->isTabVisible(j.pgCargaInicial->indexOf(j.tbCargaClientes)));
    EXPECT_TRUE(j.pgCargaInicial->isTabVisible(j.pgCargaInicial->indexOf(j.tbProdutos)));
    j.B_LocalizarClick();
    EXPECT_EQ(pedidos(j.Q_Pedidos), (QList<int>{1, 4}));
    EXPECT_EQ(pedidos(j.Q_PedidosEnviados), QList<int>{3});

    // Back on "Pedidos": "Pendentes" again, nothing reopened.
    j.pgPrincipal->setCurrentWidget(j.tabPedidos);
    EXPECT_EQ(j.pgPedidos->currentWidget(), j.tabPedidoPendente);
    EXPECT_EQ(pedidos(j.Q_Pedidos), (QList<int>{1, 4}));
}

// The rows of the orders 1 to 6 are numbered 0 to 5. The odd orders belong to customer 1 in Belo
// Horizonte and the even ones to customer 3 in Contagem, so a filter on Contagem leaves rows 1, 3
// and 5. The sent list has the same pattern with the orders 11 to 16.
TEST_F(JanelaRoteirizacao, TicksTouchOnlyTheRowsTheGridShowsAndLocalizarDropsThem)
{
    // Orders alternate between a customer in Belo Horizonte and one in Contagem.
    for (int id = 1; id <= 6; ++id) {
        const QVariantMap c = col({{"CODIGO_CLIENTE", id % 2 ? 1 : 3}});
        rot::test::inserePedido(*host, {id, c});
        rot::test::inserePedido(*host, {id + 10, c, {Item{}}, QStringLiteral("E")});
    }
    TF_IntegracaoPedidosRoteirizacao& j = abre();

    // Lets the same steps run on both lists. The entries point into the window, so abre() must not
    // be called again while they are in use.
    struct Lista {
        const char* nome;
        QWidget* aba;
        ui::Grid* grade;
        db::Query* q;
        QToolButton *todos, *nenhum, *inverte;
    } listas[] = {
        {"pending", j.tabPedidoPendente, j.cxGridPendentes, &j.Q_Pedidos, j.b_SelecionarTodos, j.b_DesmarcarTodos,
         j.b_InverterSelecao},
        {"sent", j.tabPedidoEnviado, j.cxGridEnviados, &j.Q_PedidosEnviados, j.b_SelecionarTodosEnviados,
         j.b_DesmarcarTodosEnviados, j.b_InverterSelecaoEnviados},
    };
    for (const Lista& l : listas) {
        SCOPED_TRACE(l.nome);
        j.pgPedidos->setCurrentWidget(l.aba);
        j.B_LocalizarClick();
        ASSERT_EQ(l.q->rowCount(), 6);
        // Reads the ticks from the query, one character per row, so rows hidden by the filter are
        // included: "XX.X.X" means that rows 0, 1, 3 and 5 are ticked.
        auto ticks = [&] {
            QString t;
            for (int r = 0; r < l.q->rowCount(); ++r)
                t += l.q->value(r, QStringLiteral("SELECIONADO")).toInt() == 1 ? QLatin1Char('X') : QLatin1Char('.');
            return t;
        };
        l.grade->setTicked(0, true); // a Belo Horizonte row, ticked before the filter
        l.grade->setColumnFilter(l.grade->columnIndex(QStringLiteral("CIDADE")), {QStringLiteral("Contagem")});
        ASSERT_EQ(l.grade->visibleRowCount(), 3);

        // Row 0 is hidden and keeps its tick while rows 1, 3 and 5 turn from unticked to ticked. A
        // second click takes those three back and leaves "X.....".
        l.inverte->click();
        EXPECT_EQ(ticks(), QStringLiteral("XX.X.X"));
        // Inverting leaves the cursor on the last row it went through, here row 5.
        EXPECT_EQ(l.grade->currentRow(), l.grade->visibleRows().last());
        l.inverte->click();
        EXPECT_EQ(ticks(), QStringLiteral("X....."));
        l.todos->click();
        EXPECT_EQ(ticks(), QStringLiteral("XX.X.X"));
        l.nenhum->click();
        EXPECT_EQ(ticks(), QStringLiteral("X....."));
        // Ticks hidden and shown rows once more, so that the search below has something to drop.
        l.todos->click();

        // "Localizar" reads the list again: every tick is gone.
        l.grade->clearFilters();
        j.B_LocalizarClick();
        EXPECT_EQ(ticks(), QStringLiteral("......"));
    }
}

// Takes the filter through its states on one window: off, chosen by lookup, cancelled, typed,
// suspended by the routed tab and switched off again. The steps build on each other, so their
// order matters.
TEST_F(JanelaRoteirizacao, DeliveryWindowFilter)
{
    rot::test::inserePedido(*host, {1});                                // window 1
    rot::test::inserePedido(*host, {2, col({{"CODIGO_CLIENTE", 2}})}); // window 2
    rot::test::inserePedido(*host, {3, col({{"CODIGO_CLIENTE", 3}})}); // none
    TF_IntegracaoPedidosRoteirizacao& j = abre();
    EXPECT_FALSE(j.edtJanela->isEnabled());
    EXPECT_FALSE(j.btnJanela->isEnabled());
    EXPECT_FALSE(j.lblJanela->isEnabled());
    EXPECT_EQ(j.lblJanela->text(), s("<Todas>"));

    j.cbJanela->click();
    EXPECT_TRUE(j.edtJanela->isEnabled());
    EXPECT_TRUE(j.btnJanela->isEnabled());
    EXPECT_TRUE(j.lblJanela->isEnabled());

    // The hook must be in place before the click, because the dialog runs and is answered inside
    // it. "Tarde" has the code 2.
    lookupEscolhe(s("Tarde"));
    j.btnJanela->click();
    EXPECT_EQ(j.edtJanela->Value(), 2);
    EXPECT_EQ(j.lblJanela->text(), s("Tarde"));
    j.B_LocalizarClick();
    EXPECT_EQ(pedidos(j.Q_Pedidos), QList<int>{2});

    lookupEscolhe(s("<Todas>"));
    j.btnJanela->click();
    EXPECT_EQ(j.edtJanela->Value(), 0);
    EXPECT_EQ(j.lblJanela->text(), s("<Todas>"));
    j.B_LocalizarClick();
    // The value 0 means no restriction: order 3, whose customer has no delivery window, is listed
    // as well.
    EXPECT_EQ(pedidos(j.Q_Pedidos), (QList<int>{1, 2, 3}));

    // Cancelled lookup: back to every window. F3 in the edit opens the lookup.
    j.edtJanela->setValue(1);
    lookupEscolhe(QString());
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    // sendEvent delivers the key at once, so the event can live on the stack and the lookup is
    // over when the call returns.
    QApplication::sendEvent(j.edtJanela, &f3);
    // Two clicks on the button and one F3.
    EXPECT_EQ(ui->dialogosExecutados.count(), 3);
    EXPECT_EQ(j.edtJanela->Value(), 0);
    EXPECT_EQ(j.lblJanela->text(), s("<Todas>"));

    // A typed code: the active window's name, or nothing for an inactive one.
    j.edtJanela->setValue(1);
    // setValue moves no focus, so the exit handler, which looks up the name, is called by hand.
    j.edtJanelaExit();
    EXPECT_EQ(j.lblJanela->text(), s("Manhã"));
    // Window 3 is inactive: its code may be typed, but no name appears for it.
    j.edtJanela->setValue(3);
    j.edtJanelaExit();
    EXPECT_EQ(j.lblJanela->text(), QString());

    // The routed tab disables the filter; the other tabs give it back as ticked, value kept.
    j.edtJanela->setValue(1);
    j.pgPedidos->setCurrentWidget(j.tabPedidoRoteirizado);
    EXPECT_FALSE(j.cbJanela->isEnabled());
    EXPECT_FALSE(j.edtJanela->isEnabled());
    j.pgPedidos->setCurrentWidget(j.tabPedidoEnviado);
    EXPECT_TRUE(j.cbJanela->isEnabled());
    EXPECT_TRUE(j.edtJanela->isEnabled());
    EXPECT_EQ(j.edtJanela->Value(), 1);
    j.pgPedidos->setCurrentWidget(j.tabPedidoPendente);
    // The search before this one listed all three orders. The tab change alone reads the list
    // again, now with window 1.
    EXPECT_EQ(pedidos(j.Q_Pedidos), QList<int>{1});

    // Unticked: disabled, back to 0 and "<Todas>", and the lists take every window.
    j.cbJanela->click();
    EXPECT_FALSE(j.edtJanela->isEnabled());
    EXPECT_EQ(j.edtJanela->Value(), 0);
    EXPECT_EQ(j.lblJanela->text(), s("<Todas>"));
    // A code left in the disabled field must not filter; it is the tick that counts.
    j.edtJanela->setValue(2);
    j.B_LocalizarClick();
    EXPECT_EQ(pedidos(j.Q_Pedidos), (QList<int>{1, 2, 3}));
}

// The orders 1 and 2 are sent with the status "C" and "R", order 3 is sent with an ordinary
// status, and order 4 is a pending one with the same item as order 3. The pending grid can so be
// compared on colour and format.
TEST_F(JanelaRoteirizacao, SentGridPaintsCancelledAndReturnedOrdersRedAndFormatsTotals)
{
    rot::test::inserePedido(*host, {1, col({{"SITUACAO", "C"}}), {Item{}}, QStringLiteral("E")});
    rot::test::inserePedido(*host, {2, col({{"SITUACAO", "R"}}), {Item{}}, QStringLiteral("E")});
    rot::test::inserePedido(*host, {3, {}, {col({{"CODIGO_PRODUTO", 1002}, {"TIPO_UNIDADE_MEDIDA", "P"},
                                                 {"QUANTIDADE", 1234.5}})}, QStringLiteral("E")});
    rot::test::inserePedido(*host, {4, {}, {col({{"CODIGO_PRODUTO", 1002}, {"TIPO_UNIDADE_MEDIDA", "P"},
                                                 {"QUANTIDADE", 1234.5}})}});
    TF_IntegracaoPedidosRoteirizacao& j = abre();
    j.pgPedidos->setCurrentWidget(j.tabPedidoEnviado);
    ASSERT_EQ(pedidos(j.Q_PedidosEnviados), (QList<int>{1, 2, 3}));
    const QColor esperado[] = {Qt::red, Qt::red, Qt::black};
    // Row r holds order r + 1, as the assertion above makes sure, so the expected colours line up
    // with the rows.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(j.cxGridEnviados->model()->index(r, 1).data(Qt::ForegroundRole).value<QColor>(), esperado[r]) << r;

    const int peso = j.cxGridEnviados->columnIndex(QStringLiteral("TOTAL_PESO"));
    const int volumes = j.cxGridEnviados->columnIndex(QStringLiteral("TOTAL_QTDE"));
    // Row 2 is order 3. Its weight of 1234.5 is shown with a point for the thousands, a comma and
    // two decimals; the volumes are shown without decimals.
    EXPECT_EQ(j.cxGridEnviados->model()->displayText(2, peso), s("1.234,50"));
    EXPECT_EQ(j.cxGridEnviados->model()->displayText(2, volumes), s("617"));

    j.pgPedidos->setCurrentWidget(j.tabPedidoPendente);
    ASSERT_EQ(pedidos(j.Q_Pedidos), QList<int>{4});
    EXPECT_EQ(j.cxGridPendentes->model()->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    EXPECT_EQ(j.cxGridPendentes->model()->displayText(0, j.cxGridPendentes->columnIndex(QStringLiteral("TOTAL_PESO"))),
              s("1.234,50"));
}

// Clicks the same buttons first with no monitoring actions installed, then with recording ones,
// and finally on a layout that does not use those actions.
TEST_F(JanelaRoteirizacao, ButtonsRunThePlannersActionsOrRefuse)
{
    const QString naoDisponivel = s("Operação ainda não disponível nesta versão.");
    TF_IntegracaoPedidosRoteirizacao* recebida = nullptr;
    QStringList chamadas;
    auto instala = [&] {
        auto registra = [&](const char* nome) {
            // `nome` is copied because it is a parameter of `registra` and is gone once that
            // returns. `recebida` and `chamadas` are variables of the test and are taken by
            // reference.
            return [&, nome](TF_IntegracaoPedidosRoteirizacao& w) {
                recebida = &w;
                chamadas << QString::fromLatin1(nome);
            };
        };
        acoesMonitoramento().enviaPedidos = registra("pedidos");
        acoesMonitoramento().enviaVeiculos = registra("veiculos");
        acoesMonitoramento().processaRetorno = registra("retorno");
    };
    // The error dialog's text after a click, empty when none was shown.
    auto recusa = [&](QToolButton* b) {
        // Both are cleared before the click, because the error window keeps its text from the
        // previous refusal. It may not exist before the first error, hence the check. Questions to
        // the user are recorded elsewhere and do not count as a refusal.
        ui->dialogosExecutados.clear();
        if (F_Erro)
            F_Erro->Memo1->clear();
        b->click();
        return ui->dialogosExecutados.isEmpty() ? QString() : F_Erro->Memo1->toPlainText();
    };

    // Ravex: the trip monitoring window's actions, refused while it has none installed.
    // "&Processar Retorno" asks first (answered Yes by default).
    layout(1, 4);
    TF_IntegracaoPedidosRoteirizacao& ravex = abre();
    for (QToolButton* b : {ravex.B_Gerar, ravex.B_ProcessarRetorno, ravex.btnCargaVeiculos})
        EXPECT_EQ(recusa(b), naoDisponivel) << b->objectName().toStdString();
    instala();
    // Forgets the questions of the refused round, so that the check below sees only the one asked
    // in this round.
    ui->mensagens.clear();
    for (QToolButton* b : {ravex.B_Gerar, ravex.B_ProcessarRetorno, ravex.btnCargaVeiculos})
        EXPECT_EQ(recusa(b), QString()) << b->objectName().toStdString();
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("pedidos"), QStringLiteral("retorno"), QStringLiteral("veiculos")}));
    // Must be checked before the next abre(), which destroys this window.
    EXPECT_EQ(recebida, &ravex);
    EXPECT_EQ(ui->textos(), QStringList{QStringLiteral("Deseja Confirmar o Processo de Retorno?")})
        << "no file export was asked for";
    ui->mensagens.clear();

    // Pathfind: "&Gerar" exports files (its question comes).
    chamadas.clear();
    layout(1, 3);
    TF_IntegracaoPedidosRoteirizacao& pathfind = abre();
    // With No as the answer the export ends at its question and writes nothing.
    ui->respostas = {ui::No};
    EXPECT_EQ(recusa(pathfind.B_Gerar), QString());
    ASSERT_EQ(ui->mensagens.size(), 1);
    EXPECT_EQ(ui->mensagens[0].texto,
              s("Confirma a geração dos Arquivos de Roteirização de Remessa para os pedidos selecionados?"));
    // The recording actions are still installed at this point, so the empty list shows that
    // Pathfind does not go through them.
    EXPECT_TRUE(chamadas.isEmpty());
}

// With no window handed in, the one made by CriaIntegracaoPedidosRoteirizacao is used; one handed
// in is returned as it is. Deleting the created window makes the call throw although the window of
// abre() is still open, so that one does not take its place.
TEST_F(JanelaRoteirizacao, OtherPartsReachTheWindowHandedInOrTheLatestOne)
{
    TF_IntegracaoPedidosRoteirizacao* criada = CriaIntegracaoPedidosRoteirizacao();
    EXPECT_EQ(&janelaRoteirizacao(), criada);
    TF_IntegracaoPedidosRoteirizacao& propria = abre();
    EXPECT_EQ(&janelaRoteirizacao(&propria), &propria);
    // The test owns the window it had created, and the fixture does not release it.
    delete criada;
    EXPECT_THROW(janelaRoteirizacao(), Erro);
}

// Shrinks the window to its minimum and checks that each visible field of the top bar is wide
// enough, lies inside the bar and covers no other.
TEST_F(JanelaRoteirizacao, AtItsSmallestTheFilterBarStillShowsEveryFieldWhole)
{
    TF_IntegracaoPedidosRoteirizacao& j = abre();
    // A maximized window would not take the size given below, so the state is reset before it is
    // shown.
    j.setWindowState(Qt::WindowNoState);
    j.show();
    j.resize(200, 150); // the window refuses to get smaller than its minimum
    // Lets the pending resize and layout work finish before any geometry is measured.
    QApplication::processEvents();
    EXPECT_GE(j.width(), j.minimumWidth());
    EXPECT_GT(j.minimumWidth(), 200);

    QList<QWidget*> campos;
    // Only direct children, because their geometry is relative to the bar and can be compared with
    // its rectangle and with each other.
    for (QWidget* w : j.pnlTop->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            campos << w;
    // Keeps the loops below from passing on an empty or nearly empty list.
    ASSERT_GE(campos.size(), 8);
    for (QWidget* a : campos) {
        SCOPED_TRACE(a->objectName().isEmpty() ? a->metaObject()->className() : a->objectName().toStdString());
        // A field whose maximum is below its size hint counts as whole at that maximum: with a
        // hint of 120 and a maximum of 90 it needs 90.
        EXPECT_GE(a->width(), std::min(a->sizeHint().width(), a->maximumWidth())) << "cut";
        EXPECT_TRUE(j.pnlTop->rect().contains(a->geometry())) << "outside the bar";
        for (QWidget* b : campos) {
            // A widget always intersects itself, so that pair is left out.
            if (a != b) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry())) << "overlaps " << b->objectName().toStdString();
            }
        }
    }
    // The lists keep room below the bar.
    EXPECT_GT(j.cxGridPendentes->height(), 100);
}

} // namespace
