// The import windows: their captions, the list of refusals the Pathfind and
// Roadnet windows keep in memory (messages cut at 250 characters, emptied at
// each import) and its export.
#include "routing/import/fixture_importacao.h"

#include "platform/ui/grid.h"
#include "routing/import/tf_importacao_pathfind_rotas.h"
#include "routing/import/tf_importacao_roadnet_rotas.h"
#include "support/utf8.h"

#include <QFileInfo>
#include <QToolButton>

using namespace rot;
using rot::test::ImportacaoTest;

namespace {

} // namespace

// Imports small return files through both windows and reads the refusals back from the grid and
// the in-memory set. A trigger makes the database itself refuse the toll expense, so the first
// Pathfind import meets a message of known length. The same window then runs a second import,
// since the emptying shows only on a grid that already has rows.
TEST_F(ImportacaoTest, FileImportWindowsListTheRefusalsAndExportThem)
{
    const QString longa = QString(300, QLatin1Char('x'));
    // The toll of 2.5 in the route header leads to an insert in this table, which the trigger
    // aborts with 300 characters, 50 more than the list keeps.
    host->exec(QStringLiteral("CREATE TEMP TRIGGER FALHA_ITEM BEFORE INSERT ON VORKA_FRO.ITEM_LANCAMENTO_DESPESA "
                              "BEGIN SELECT RAISE(ABORT, '%1'); END")
                   .arg(longa));
    TF_ImportacaoPathFindRotas pathfind;
    EXPECT_EQ(pathfind.windowTitle(), s("Importação Pathfind Inconsistências"));
    EXPECT_EQ(F_ImportacaoPathFindRotas.data(), &pathfind);
    pathfind.idTipoDespesaPedagio = 7;
    const QString cab = cabecalhoPathfind("ABC-1234", "01", "5", "2.5");
    const QString arquivoPathfind = arquivo(QStringLiteral("p.txt"), {cab, pedidoPathfind("ABC-1234", "1", "101", "5004")});

    EXPECT_EQ(pathfind.processaRetorno(arquivoPathfind, 1), 0);

    ui::Grid* grade = pathfind.cxGridPendentes;
    // Row 0 is the toll's refusal, row 1 that of order 5004; the reads below need both rows, hence
    // the ASSERT.
    ASSERT_EQ(grade->visibleRowCount(), 2);
    EXPECT_EQ(grade->model()->displayText(0, grade->columnIndex(QStringLiteral("DESCRICAO_INCONSISTENCIA"))),
              longa.left(250));
    EXPECT_EQ(grade->model()->displayText(1, grade->columnIndex(QStringLiteral("SEQUENCIAL_PEDIDO"))), s("5004"));
    EXPECT_EQ(grade->model()->displayText(1, grade->columnIndex(QStringLiteral("PLACA"))), s("ABC-1234"));

    const QString planilha = QDir(pasta->path()).filePath(QStringLiteral("inconsistencias.xlsx"));
    ui->arquivosSalvar = {planilha};
    EXPECT_EQ(pathfind.btnExportarExcel->toolTip(), s("Exportar"));
    pathfind.btnExportarExcel->click();
    EXPECT_GT(QFileInfo(planilha).size(), 0);
    EXPECT_EQ(ui->mensagens.last().texto, s("Exportação do grid concluída."));

    // Each import starts from an empty list.
    host->exec(QStringLiteral("DROP TRIGGER FALHA_ITEM"));
    // A header cut to 89 characters ends in -1, not 0, and adds no row; the two earlier rows would
    // still show if a failed import did not empty the list.
    EXPECT_EQ(pathfind.processaRetorno14_6(arquivo(QStringLiteral("q.txt"), {cab.left(89)}), 1), -1);
    EXPECT_EQ(grade->visibleRowCount(), 0);

    TF_ImportacaoRoadnetRotas roadnet;
    EXPECT_EQ(roadnet.windowTitle(), s("Importação Roadnet Inconsistências"));
    EXPECT_EQ(roadnet.processaRetorno(arquivo(QStringLiteral("r.txt"), {s("ABC-1234;1;1;2026-12-15;5006;1")}), 1), 0);
    ASSERT_EQ(roadnet.cxGridPendentes->visibleRowCount(), 1);
    EXPECT_EQ(roadnet.inconsistencias.value(0, QStringLiteral("DESCRICAO_INCONSISTENCIA")).toString(),
              s("O pedido está cancelado ou reprovado."));
}
