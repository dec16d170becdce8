// The grid over row sets: a query's rows through opens, closes and edits, an
// in-memory table filled row by row, both under Qt's item-model checker;
// Space on the current row; columns sized to their content or to the grid;
// rows appended in a batch, and to a grid not shown.
#include "host_bridge/data_module.h"
#include "host_support/host_fixture.h"
#include "platform/db/database.h"
#include "platform/db/row_set.h"
#include "platform/ui/grid.h"
#include "support/modelo_verificado.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <functional>

using namespace rot;
using rot::test::ModeloVerificado;

namespace {

// Gives each test a fresh grid with a tick column on SEL and three text columns, but no rows. Each
// test attaches its own query or in-memory table, because when that happens, relative to opening
// or filling it, is part of what is tested.
class GridConjunto : public rot::test::LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        grid = std::make_unique<ui::Grid>();
        grid->addTickColumn(QStringLiteral("SEL"));
        grid->addColumn(QStringLiteral("NUMERO"), QStringLiteral("Pedido"));
        grid->addColumn(QStringLiteral("NOME"), QStringLiteral("Razão Social"));
        grid->addColumn(QStringLiteral("SITUACAO"), QStringLiteral("Situação"));
    }
    void TearDown() override
    {
        // The grid goes before the base fixture is taken down, the reverse of the order in SetUp.
        grid.reset();
        LibraryTest::TearDown();
    }
    // Looks columns up by field name, so the tick column added first does not shift the numbers
    // the tests use.
    int col(const char* campo) const { return grid->columnIndex(QString::fromLatin1(campo)); }

    std::unique_ptr<ui::Grid> grid;
};

// Three rows without a SEL field, so the ticks have to come from the grid's tick column. Row 0 has
// a situation of its own and rows 1 and 2 share 'A', so a filter on 'A' leaves rows 1 and 2. The
// names differ in length on purpose for the width tests.
const QString kConsulta = QStringLiteral(
    "SELECT 1 AS NUMERO, 'Padaria São João Ltda' AS NOME, 'Bloqueado na SEFAZ' AS SITUACAO "
    "UNION ALL SELECT 2, 'Zé', 'A' UNION ALL SELECT 3, 'Mercado Ação & Cia (Filial)', 'A'");

TEST_F(GridConjunto, FollowsAQueryThroughOpenCloseAndEditsWithoutARefresh)
{
    // Held by pointer so the test can destroy the query while the grid still lives.
    auto q = std::make_unique<db::Query>(dataBase());
    // Attached before it has any SQL: the rows must reach the grid from the later open() alone.
    grid->setQuery(q.get());
    // One checker on the source model and one on the proxy, both in place before the first open,
    // so they watch every change that follows. What they find is read at the end through
    // achados().
    ModeloVerificado modelo(grid->model());
    ModeloVerificado filtro(grid->proxy());

    q->setSql(kConsulta);
    q->open();
    EXPECT_EQ(grid->visibleRowCount(), 3);
    EXPECT_EQ(grid->model()->displayText(2, col("NOME")), QStringLiteral("Mercado Ação & Cia (Filial)"));

    // A change made on the query (not through the grid) reaches the grid.
    QSignalSpy mudou(grid->model(), &QAbstractItemModel::dataChanged);
    // SEL is not in the SELECT; the write works because attaching the grid added that column to
    // the query's rows.
    q->setValue(1, QStringLiteral("SEL"), 1);
    EXPECT_EQ(mudou.count(), 1);
    EXPECT_TRUE(grid->isTicked(1));
    // The opposite direction: a tick made through the grid is stored in the query's row.
    grid->setTicked(0, true);
    EXPECT_EQ(q->value(0, QStringLiteral("SEL")).toInt(), 1);

    grid->setColumnFilter(col("SITUACAO"), {QStringLiteral("A")});
    // visibleRows() gives row numbers of the row set, not positions on screen: the two rows left
    // are 1 and 2, not 0 and 1.
    EXPECT_EQ(grid->visibleRows(), (QList<int>{1, 2}));
    q->close();
    EXPECT_EQ(grid->visibleRowCount(), 0);
    q->open();
    EXPECT_EQ(grid->visibleRows(), (QList<int>{1, 2})) << "the user's filter outlives a reopen";
    EXPECT_FALSE(grid->isTicked(1)) << "a reopened list starts unticked";

    // The query may go before the grid.
    q.reset();
    // The grid must notice the destruction and forget its row set, since TearDown destroys the
    // grid only later and a kept pointer would dangle.
    EXPECT_EQ(grid->visibleRowCount(), 0);
    EXPECT_EQ(grid->rowSet(), nullptr);
    EXPECT_EQ(ModeloVerificado::achados(), QStringList());
}

TEST_F(GridConjunto, ShowsAnInMemoryTableFilledRowByRow)
{
    db::RowSet tabela({QStringLiteral("NUMERO"), QStringLiteral("NOME"), QStringLiteral("SITUACAO")});
    grid->setRowSet(&tabela);
    ModeloVerificado modelo(grid->model());
    ModeloVerificado filtro(grid->proxy());
    QSignalSpy inseridas(grid->proxy(), &QAbstractItemModel::rowsInserted);

    // appendRow returns the new row's number. This row has no value for SITUACAO, which is then
    // null and shows as empty text.
    EXPECT_EQ(tabela.appendRow({10, QStringLiteral("Um")}), 0);
    tabela.appendRow({20, QStringLiteral("Dois"), QStringLiteral("Habilitado"), QStringLiteral("sobra")});
    EXPECT_EQ(inseridas.count(), 2);
    EXPECT_EQ(tabela.columns().size(), 4) << "the grid's tick column joined the table";
    EXPECT_EQ(grid->model()->displayText(0, col("SITUACAO")), QString()) << "a missing value is null";
    // The field is written in lower case here and still finds SITUACAO: names are matched without
    // regard to case.
    tabela.setValue(0, QStringLiteral("situacao"), QStringLiteral("Não habilitado"));
    EXPECT_EQ(grid->model()->displayText(0, col("SITUACAO")), QStringLiteral("Não habilitado"));
    // An unknown field and a row past the end (5, with two rows in the table) both throw instead
    // of being ignored.
    EXPECT_THROW(tabela.setValue(0, QStringLiteral("NAO_EXISTE"), 1), db::DbError);
    EXPECT_THROW(tabela.setValue(5, QStringLiteral("NOME"), 1), db::DbError);

    grid->setTicked(1, true);
    EXPECT_EQ(tabela.value(1, QStringLiteral("SEL")).toInt(), 1);
    // Clearing drops the rows and their ticks but keeps the columns: row 1 was ticked, and the
    // next row appended, now row 0, starts unticked.
    tabela.clearRows();
    EXPECT_EQ(grid->visibleRowCount(), 0);
    tabela.appendRow({30, QStringLiteral("Três")});
    EXPECT_EQ(grid->visibleRowCount(), 1);
    EXPECT_FALSE(grid->isTicked(0));
    EXPECT_EQ(ModeloVerificado::achados(), QStringList());
}

TEST_F(GridConjunto, SpaceTicksAndUnticksTheCurrentRow)
{
    db::Query q(dataBase());
    q.setSql(kConsulta);
    q.open();
    // Here the query is already open when attached, so the grid has to take the existing rows at
    // once.
    grid->setQuery(&q);
    QSignalSpy marcas(grid.get(), &ui::Grid::tickChanged);
    grid->setCurrentRow(2);
    // The key goes to the inner view, which has to pass it on as a tick of the current row. Each
    // press gives one tickChanged, hence two in all.
    QTest::keyClick(grid->view(), Qt::Key_Space);
    EXPECT_TRUE(grid->isTicked(2));
    QTest::keyClick(grid->view(), Qt::Key_Space);
    EXPECT_FALSE(grid->isTicked(2));
    EXPECT_EQ(marcas.count(), 2);
    EXPECT_FALSE(grid->isTicked(0));

    // Without a tick column Space does nothing to the rows.
    ui::Grid semMarca;
    semMarca.addColumn(QStringLiteral("NUMERO"), QStringLiteral("Pedido"));
    // Both grids share q, whose row 0 is still unticked, so a tick wrongly made by Space here
    // would show in isTicked(0).
    semMarca.setQuery(&q);
    semMarca.setCurrentRow(0);
    QTest::keyClick(semMarca.view(), Qt::Key_Space);
    EXPECT_FALSE(semMarca.isTicked(0));
    // The query is a local and dies when the test ends, before TearDown destroys the grid, so the
    // grid lets go of it first.
    grid->setQuery(nullptr);
}

TEST_F(GridConjunto, ColumnsTakeTheirContentsWidthOrShareTheGrid)
{
    db::Query q(dataBase());
    q.setSql(kConsulta);
    q.open();
    grid->resize(900, 300);
    grid->setQuery(&q);
    grid->show();
    // Lets the show and resize be handled, so the widths read below are those of a laid-out view.
    QApplication::processEvents();
    QTableView* v = grid->view();
    const QFontMetrics fm = v->fontMetrics();
    // No text is cut: every column is at least as wide as what it shows.
    for (const char* campo : {"NOME", "SITUACAO", "NUMERO"}) {
        const int c = col(campo);
        for (int r = 0; r < 3; ++r)
            EXPECT_GE(v->columnWidth(c), fm.horizontalAdvance(grid->model()->displayText(r, c))) << campo << r;
        // The caption is measured with the header's own font, which may differ from the font of
        // the cells.
        EXPECT_GE(v->columnWidth(c), v->horizontalHeader()->fontMetrics().horizontalAdvance(grid->column(c).caption));
    }
    EXPECT_GT(v->columnWidth(col("NOME")), v->columnWidth(col("NUMERO")));
    EXPECT_LT(v->columnWidth(col("NUMERO")), 100) << "a short column stays narrow";

    // Sized to the grid: the columns fill the grid's width, also after a resize.
    grid->setColumnsSizedToGrid(true);
    // Adds up the columns on show. The total is compared with the viewport, which leaves out the
    // frame and any scroll bar, and must match to the pixel: no remainder of the division may be
    // lost.
    auto soma = [&] {
        int t = 0;
        for (int c = 0; c < grid->columnCount(); ++c)
            t += v->isColumnHidden(c) ? 0 : v->columnWidth(c);
        return t;
    };
    EXPECT_EQ(soma(), v->viewport()->width());
    grid->resize(1300, 300);
    QApplication::processEvents();
    EXPECT_EQ(soma(), v->viewport()->width());
    EXPECT_GT(v->columnWidth(col("NOME")), v->columnWidth(col("NUMERO")));
    grid->setQuery(nullptr);
}

TEST_F(GridConjunto, ABatchShowsItsRowsTogetherAndSizesTheColumnsOnceWhenItCloses)
{
    db::RowSet tabela({QStringLiteral("NUMERO"), QStringLiteral("NOME"), QStringLiteral("SITUACAO")});
    // One row before the batch, so that the rows added later start at 1 and not at 0.
    tabela.appendRow({1, QStringLiteral("Zé")});
    grid->setRowSet(&tabela);
    grid->resize(900, 300);
    grid->show();
    QApplication::processEvents();
    ModeloVerificado modelo(grid->model());
    ModeloVerificado filtro(grid->proxy());
    QSignalSpy inseridas(grid->proxy(), &QAbstractItemModel::rowsInserted);
    QTableView* v = grid->view();
    const int larguraAntes = v->columnWidth(col("NOME"));
    const QString longo = QStringLiteral("Distribuidora de Alimentos Ação & Cia (Filial)");
    {
        // The view takes the appended rows when the batch's interval ends, not
        // one by one: with a long interval, only when the batch closes.
        grid->setIntervaloLote(60 * 60 * 1000);
        // The batch lasts as long as this object. The interval set above is one hour in
        // milliseconds, so it cannot run out during the test.
        const ui::Grid::Lote lote(grid.get());
        for (int i = 0; i < 5; ++i) {
            tabela.appendRow({10 + i, i == 3 ? longo : QStringLiteral("Loja")});
            // Gives any queued update or timer the chance to run after each row; the counts below
            // then prove that the rows are really being held back.
            QApplication::processEvents();
        }
        EXPECT_EQ(grid->visibleRowCount(), 1);
        EXPECT_EQ(inseridas.count(), 0);
        EXPECT_EQ(v->columnWidth(col("NOME")), larguraAntes) << "no measuring inside the batch";
        // A value changed on a row the view does not know yet is shown with it.
        tabela.setValue(4, QStringLiteral("SITUACAO"), QStringLiteral("Bloqueado"));
        {
            const ui::Grid::Lote dentro(grid.get());
            tabela.appendRow({20, QStringLiteral("Loja")});
        }
        EXPECT_EQ(grid->visibleRowCount(), 1) << "an inner batch does not end the outer one";
    }
    // The five rows of the loop and the one of the inner batch arrive as a single insertion, rows
    // 1 to 6; with row 0 that makes 7.
    ASSERT_EQ(inseridas.count(), 1);
    EXPECT_EQ(inseridas.at(0).at(1).toInt(), 1);
    EXPECT_EQ(inseridas.at(0).at(2).toInt(), 6);
    EXPECT_EQ(grid->visibleRowCount(), 7);
    // Row 4 is the one appended with i == 3, since row 0 was there before. Its situation was set
    // while the view did not have it yet.
    EXPECT_EQ(grid->model()->index(4, col("SITUACAO")).data().toString(), QStringLiteral("Bloqueado"));
    EXPECT_GE(v->columnWidth(col("NOME")), v->fontMetrics().horizontalAdvance(longo));

    // With a short interval the view takes the rows while the batch is open.
    grid->setIntervaloLote(1);
    {
        const ui::Grid::Lote lote(grid.get());
        tabela.appendRow({30, QStringLiteral("Loja")});
        // Far longer than the 1 ms interval, so the new row joins the 7 already shown before the
        // batch closes.
        QTest::qWait(20);
        EXPECT_EQ(grid->visibleRowCount(), 8);
        // Rows replaced inside a batch are all shown at once.
        tabela.clearRows();
        // The view still knows 8 rows at this point; on closing it must end with this one alone,
        // through changes the checkers accept.
        tabela.appendRow({40, QStringLiteral("Loja")});
    }
    EXPECT_EQ(grid->visibleRowCount(), 1);
    EXPECT_EQ(ModeloVerificado::achados(), QStringList());
    grid->setRowSet(nullptr);
}

TEST_F(GridConjunto, RowsAppendedToAHiddenGridAreMeasuredWhenItShows)
{
    db::RowSet tabela({QStringLiteral("NUMERO"), QStringLiteral("NOME"), QStringLiteral("SITUACAO")});
    grid->setRowSet(&tabela);
    QTableView* v = grid->view();
    // The fixture never shows the grid, so this is the width of a column not yet measured against
    // any row.
    const int larguraAntes = v->columnWidth(col("NOME"));
    const QString longo = QStringLiteral("Distribuidora de Alimentos Ação & Cia (Filial)");
    tabela.appendRow({1, longo});
    QApplication::processEvents();
    EXPECT_EQ(v->columnWidth(col("NOME")), larguraAntes);
    grid->show();
    // Checked straight after show(), with no events processed in between: the measuring has to
    // happen as part of showing.
    EXPECT_GE(v->columnWidth(col("NOME")), v->fontMetrics().horizontalAdvance(longo));
    grid->setRowSet(nullptr);
}

TEST_F(GridConjunto, AFormatOrCaptionSetAgainAsItIsRebuildsNothing)
{
    db::Query q(dataBase());
    q.setSql(kConsulta);
    q.open();
    grid->setQuery(&q);
    // A rebuild is seen as a reset of the source model.
    QSignalSpy reconstrucoes(grid->model(), &QAbstractItemModel::modelReset);
    const int numero = col("NUMERO");
    // The order matters: each "same" case repeats the value that the case before it has just set.
    const struct {
        const char* caso;
        std::function<void()> muda;
        int reconstrucoes;
    } casos[] = {
        {"new format", [&] { grid->setColumnFormat(numero, QStringLiteral("#,##0.00")); }, 1},
        {"the same format", [&] { grid->setColumnFormat(numero, QStringLiteral("#,##0.00")); }, 0},
        {"new caption", [&] { grid->setColumnCaption(numero, QStringLiteral("Nº")); }, 1},
        {"the same caption", [&] { grid->setColumnCaption(numero, QStringLiteral("Nº")); }, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Starts the count again, so each case is judged by its own resets only.
        reconstrucoes.clear();
        c.muda();
        EXPECT_EQ(reconstrucoes.count(), c.reconstrucoes);
    }
    EXPECT_EQ(grid->model()->displayText(0, numero), QStringLiteral("1,00"));
    EXPECT_EQ(grid->model()->headerData(numero, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Nº"));
    grid->setQuery(nullptr);
}

// Reopening a list (closed and opened again before the window returns to its
// events, as "Localizar" does) paints the list once, laid out with the new
// rows and column widths; a list left closed is laid out on the next turn.
TEST_F(GridConjunto, AListReopenedIsPaintedOnceWithItsNewLayout)
{
    // Makes 300 numbered rows, far more than a grid 300 pixels high can show, so that the vertical
    // scroll bar has a range.
    const auto consulta = [](const char* nome) {
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                              "SELECT i AS NUMERO, '%1 ' || i AS NOME, 'A' AS SITUACAO FROM n")
            .arg(QString::fromLatin1(nome));
    };
    db::Query q(dataBase());
    q.setSql(consulta("Zé"));
    q.open();
    grid->resize(600, 300);
    grid->setQuery(&q);
    grid->show();
    // Lets the first paint happen before counting starts.
    QTest::qWait(20);
    QTableView* v = grid->view();

    // Counts the paint events of the object it watches. Returning false lets each event go on to
    // the view, which paints as usual.
    struct ContaPinturas : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            n += e->type() == QEvent::Paint;
            return false;
        }
    } pinturas;
    v->viewport()->installEventFilter(&pinturas);

    // No events run between close and open, so the closed state must not be painted on its own;
    // the single paint comes during the wait below.
    q.close();
    q.setSql(consulta("Mercado Ação & Cia (Filial) da Avenida Brasil"));
    q.open();
    QTest::qWait(20);
    EXPECT_EQ(pinturas.n, 1);
    const int nome = col("NOME");
    // Row 299 is the last one, far below the visible part, and its name ends in "300": the width
    // must fit rows that are not on screen too.
    EXPECT_GE(v->columnWidth(nome), v->fontMetrics().horizontalAdvance(grid->model()->displayText(299, nome)));
    EXPECT_EQ(v->horizontalScrollBar()->maximum(),
              std::max(0, v->horizontalHeader()->length() - v->viewport()->width()))
        << "the scroll range follows the new widths";
    EXPECT_GT(v->verticalScrollBar()->maximum(), 0);

    q.close();
    QTest::qWait(20);
    EXPECT_EQ(v->verticalScrollBar()->maximum(), 0) << "a closed list is laid out without rows";
    grid->setQuery(nullptr);
}

} // namespace
