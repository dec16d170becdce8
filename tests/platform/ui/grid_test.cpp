// The list grid over a query's rows: ticks, the user's filters, colours,
// footer, formats, printing and the exports read back.
#include "host_bridge/data_module.h"
#include "host_support/host_fixture.h"
#include "leitores_planilha.h"
#include "platform/db/database.h"
#include "platform/text/float_picture.h"
#include "platform/ui/grid.h"
#include "support/locale_virgula.h"

#include <QBrush>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

using namespace rot;
using rot::test::Celulas;

namespace {

// Sets up a grid over three rows picked for their edge cases: a name with quotes, a text that
// looks like a formula, dates with and without a time, and a missing date. Rows 1 and 2 have
// situation 'A' and row 0 has 'C', so filtering on 'A' leaves two rows. OCULTA is added as a
// column that is not visible.
class GridTest : public rot::test::LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        q = std::make_unique<db::Query>(dataBase());
        q->setSql(QStringLiteral(
            "SELECT 1 AS NUMERO, 'Ação \"teste\"' AS NOME, 1234.5 AS PESO, '2024-03-05 00:00:00' AS EMISSAO, "
            "'C' AS SITUACAO, 'x' AS OCULTA "
            "UNION ALL SELECT 2, '=SUM(A1:A2)', 10, '2024-03-06 10:20:30', 'A', 'y' "
            "UNION ALL SELECT 3, 'Zé', 0.25, NULL, 'A', 'z'"));
        q->open();
        grid = std::make_unique<ui::Grid>();
        grid->addTickColumn(QStringLiteral("SEL"));
        grid->addColumn(QStringLiteral("NUMERO"), QStringLiteral("Pedido"));
        grid->addColumn(QStringLiteral("NOME"), QStringLiteral("Razão Social"));
        grid->addColumn(QStringLiteral("PESO"), QStringLiteral("Peso"), QStringLiteral("##,##0.00"));
        grid->addColumn(QStringLiteral("EMISSAO"), QStringLiteral("Emissão"));
        grid->addColumn(QStringLiteral("SITUACAO"), QStringLiteral("Situação"));
        grid->addColumn(QStringLiteral("OCULTA"), QStringLiteral("Oculta"), {}, false);
        grid->setQuery(q.get());
        grid->refresh();
    }
    void TearDown() override
    {
        // The grid reads from the query, and the query was made on the base fixture's database, so
        // they go in that order.
        grid.reset();
        q.reset();
        LibraryTest::TearDown();
    }
    int col(const char* campo) const { return grid->columnIndex(QString::fromLatin1(campo)); }

    std::unique_ptr<db::Query> q;
    std::unique_ptr<ui::Grid> grid;
    QTemporaryDir dir;
};

TEST_F(GridTest, MostraTextosFormatadosEMarcaNaConsulta)
{
    auto* m = grid->model();
    // The column's picture decides the grouping and the two decimals; the separators come out in
    // the Brazilian manner.
    EXPECT_EQ(m->displayText(0, col("PESO")), QStringLiteral("1.234,50"));
    // A time of midnight is left out of the text, while any other time is shown after the date, as
    // in the next row.
    EXPECT_EQ(m->displayText(0, col("EMISSAO")), QStringLiteral("05/03/2024"));
    EXPECT_EQ(m->displayText(1, col("EMISSAO")), QStringLiteral("06/03/2024 10:20:30"));
    EXPECT_EQ(m->displayText(2, col("EMISSAO")), QString());
    EXPECT_EQ(q->value(0, QStringLiteral("SEL")).toInt(), 0); // the tick column joined the rows
    grid->setTicked(1, true);
    EXPECT_TRUE(grid->isTicked(1));
    EXPECT_EQ(q->value(1, QStringLiteral("SEL")).toInt(), 1);
    // The tick survives a refresh but a reopen starts unticked.
    grid->refresh();
    EXPECT_TRUE(grid->isTicked(1));
    // Opening again without closing runs the query afresh, so the tick stored in its rows is lost,
    // unlike with refresh() alone.
    q->open();
    grid->refresh();
    EXPECT_FALSE(grid->isTicked(1));
}

TEST_F(GridTest, FiltroDoUsuarioDefineAsLinhasVisiveisERodape)
{
    // The picture mixes literal text with a number format: "Total:" is kept and ",0" formats the
    // count. The count covers only the rows on show, so it falls from 3 to 2 once the filter is
    // set.
    grid->addFooterSummary(QStringLiteral("NUMERO"), ui::Grid::Count, QStringLiteral("Total:,0"));
    EXPECT_EQ(grid->footerText(col("NUMERO")), QStringLiteral("Total:3"));
    grid->setColumnFilter(col("SITUACAO"), {QStringLiteral("A")});
    EXPECT_EQ(grid->visibleRows(), (QList<int>{1, 2}));
    EXPECT_EQ(grid->footerText(col("NUMERO")), QStringLiteral("Total:2"));
    // Inverting the ticks of what the grid shows leaves the hidden row alone.
    for (int r : grid->visibleRows())
        grid->setTicked(r, !grid->isTicked(r));
    EXPECT_FALSE(grid->isTicked(0));
    EXPECT_TRUE(grid->isTicked(1));
    EXPECT_TRUE(grid->isTicked(2));
    grid->clearFilters();
    EXPECT_EQ(grid->visibleRowCount(), 3);
}

TEST_F(GridTest, CorDaLinhaVemDaFuncao)
{
    // The function gets the row number of the row set, so it can ask the query directly. A default
    // QColor is invalid and stands for no colour of its own: the model then gives no foreground at
    // all, and the view keeps its usual one.
    grid->setRowColor([this](int row) {
        return q->value(row, QStringLiteral("SITUACAO")).toString() == QLatin1String("C") ? QColor(Qt::red)
                                                                                          : QColor();
    });
    const auto cor = [this](int row) {
        return grid->model()->index(row, col("NOME")).data(Qt::ForegroundRole);
    };
    EXPECT_EQ(cor(0).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_FALSE(cor(1).isValid());
}

TEST(FormatoNumero, Figuras)
{
    struct Caso {
        double valor;
        const char* figura;
        const char* esperado;
    };
    // Some cases worth tracing: 0.5 under "#.##" gives ",5", as # shows neither a leading nor a
    // trailing zero; 1234567.891 under "#,##0.0" rounds to "1.234.567,9"; -3 under "0;(0)" uses
    // the second section, whose parentheses replace the minus sign.
    const Caso casos[] = {
        {1234.5, "##,##0.00", "1.234,50"}, {1234, "##,##0", "1.234"},      {5, "Total:,0", "Total:5"},
        {12345, "Total:,0", "Total:12.345"}, {-1234.5, "##,##0.00", "-1.234,50"}, {0.5, "#.##", ",5"},
        {0, "0.00", "0,00"},                {1234567.891, "#,##0.0", "1.234.567,9"}, {-3, "0;(0)", "(3)"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(formatFloatPicture(c.valor, QString::fromUtf8(c.figura)), QString::fromUtf8(c.esperado))
            << c.figura << " " << c.valor;
}

// What both exports must hold when the user filtered on situation "A".
void confereExportacao(const Celulas& c)
{
    // Heads of the visible columns only; the tick column leads.
    EXPECT_EQ(c.value({0, 1}).toString(), QStringLiteral("Pedido"));
    // Keys are row and column, both from zero. Row 0 holds the heads and column 0 the ticks, so
    // the captions run from 1 (Pedido) to 5 (Situação), and the hidden column would have been 6.
    EXPECT_EQ(c.value({0, 2}).toString(), QStringLiteral("Razão Social"));
    EXPECT_EQ(c.value({0, 5}).toString(), QStringLiteral("Situação"));
    EXPECT_FALSE(c.contains({0, 6})); // the hidden column is not exported
    // Only the rows the grid shows: orders 2 and 3.
    EXPECT_EQ(c.value({1, 1}).toDouble(), 2.0);
    EXPECT_EQ(c.value({2, 1}).toDouble(), 3.0);
    EXPECT_FALSE(c.contains({3, 1}));
    // A text that looks like a formula stays a text.
    EXPECT_EQ(c.value({1, 2}).typeId(), QMetaType::QString);
    EXPECT_EQ(c.value({1, 2}).toString(), QStringLiteral("=SUM(A1:A2)"));
    EXPECT_EQ(c.value({2, 2}).toString(), QStringLiteral("Zé"));
    // The stored number is compared, not the text the grid shows for it: "0,25" would not convert.
    EXPECT_DOUBLE_EQ(c.value({2, 3}).toDouble(), 0.25);
    // 2024-03-06 10:20:30 as a spreadsheet date.
    EXPECT_NEAR(c.value({1, 4}).toDouble(), 45357.0 + (10 * 3600 + 20 * 60 + 30) / 86400.0, 1e-6);
    EXPECT_FALSE(c.contains({2, 4})); // no date: an empty cell
}

TEST_F(GridTest, ExportaXlsxSoOQueOGridMostra)
{
    grid->setColumnFilter(col("SITUACAO"), {QStringLiteral("A")});
    const QString arq = dir.filePath(QStringLiteral("g.xlsx"));
    grid->exportXlsx(arq);
    confereExportacao(rot::test::leXlsx(arq));
    // Asked separately because leXlsx reads only values and texts and would not notice a formula
    // in the cell.
    EXPECT_FALSE(rot::test::xlsxTemFormula(arq));
}

// The host on a Brazilian installation runs with a decimal comma: the
// workbook's numbers and dates are written as the format wants them all the same.
TEST_F(GridTest, ExportaXlsxSobLocaleComVirgulaDecimal)
{
    // Stays in place until the test ends, so the workbook is both written and read back under this
    // locale.
    rot::test::LocaleVirgula virgula;
    if (!virgula.disponivel())
        GTEST_SKIP() << "no decimal-comma locale on this machine (scripts/install-deps generates pt_BR.UTF-8)";
    grid->setColumnFilter(col("SITUACAO"), {QStringLiteral("A")});
    const QString arq = dir.filePath(QStringLiteral("g.xlsx"));
    grid->exportXlsx(arq);
    confereExportacao(rot::test::leXlsx(arq));
}

TEST_F(GridTest, ExportaXlsComoPastaBiff8)
{
    grid->setColumnFilter(col("SITUACAO"), {QStringLiteral("A")});
    const QString arq = dir.filePath(QStringLiteral("g.xls"));
    grid->exportXls(arq);
    // The same expectations as for the other format, so the two exports cannot drift apart.
    confereExportacao(rot::test::leXls(arq));
}

TEST_F(GridTest, ImprimeEmPdf)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString arq = dir.filePath(QStringLiteral("g.pdf"));
    printer.setOutputFileName(arq);
    ui::GridPrintSettings s;
    s.paisagem = true;
    s.titulo = QStringLiteral("Pedidos");
    // print() applies the settings to the printer itself, which is why the orientation and the
    // margin are read back from it below. The test sets no margin: 12.7 mm, half an inch, is the
    // default.
    grid->print(&printer, s);
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_NEAR(printer.pageLayout().margins(QPageLayout::Millimeter).left(), 12.7, 0.01);
}

} // namespace
