// The routing window's return processing and its "Roteirizados" tab: the
// confirmation, the refusals before any import, the file dialog, the import
// window shown only when orders were refused, the list of returns of the
// company and period, details, viewing the stored file and undoing a return.
#include "routing/import/fixture_importacao.h"

#include "host_bridge/data_module.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "routing/import/tf_roteirizados_detalhes.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"
#include "support/utf8.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QToolButton>

using namespace rot;
using rot::test::ImportacaoTest;

namespace {

// Processing asks this before anything else, even where it goes on to refuse. The tests compare
// the whole list of shown texts, so an extra message, or a refusal without the question, makes
// them fail.
const char* const kConfirma = "Deseja Confirmar o Processo de Retorno?";

// Drives the window as a user would: abre() sets the planner layout and builds the window,
// processa() scripts the answers and starts a return, and retornosListados() reads back what the
// tab shows. Lists that processa() does not empty, such as the dialogs' folders and the opened
// files, keep growing until a test clears them.
class AbaRoteirizados : public ImportacaoTest {
protected:
    void SetUp() override
    {
        ImportacaoTest::SetUp();
        host->exec(QStringLiteral("INSERT INTO VORKA.USUARIO (CODIGO_USUARIO, LOGIN, NOME) VALUES (2, 'MARIA.SOUZA', 'Maria');"
                                  "INSERT INTO VORKA.USUARIO_EMPRESA (CODIGO_USUARIO, CODIGO_EMPRESA) VALUES (2, 1), (2, 2)"));
    }
    void TearDown() override
    {
        // The window goes before the base fixture takes its own things down. Left to the member's
        // destructor, it would outlive them, with its queries still on the host's database.
        janela.reset();
        ImportacaoTest::TearDown();
    }
    TF_IntegracaoPedidosRoteirizacao& abre(int layout)
    {
        // The layout has to be in company 1's row before the window is built. A test that changes
        // it afterwards must call cmbEmpresaCloseUp, as the Ravex case does.
        host->exec(QStringLiteral("UPDATE VORKA_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = ?1 WHERE CODIGO_EMPRESA = 1"),
                   {layout});
        // Replaces the window of an earlier call, so a reference returned by that call is dangling
        // from here on. The new window is built before the old one is destroyed.
        janela = std::make_unique<TF_IntegracaoPedidosRoteirizacao>();
        // The test never shows the window itself, so FormShow is called directly.
        janela->FormShow();
        janela->pgPedidos->setCurrentWidget(janela->tabPedidoRoteirizado);
        return *janela;
    }
    // Processes a return: the confirmation answered, then the file chosen.
    void processa(int resposta, const QString& escolhido = {})
    {
        // Emptied so that the texts and dialogs a test compares are those of this run alone.
        ui->mensagens.clear();
        ui->dialogosExecutados.clear();
        ui->respostas = {resposta};
        // An empty name stands for a cancelled file dialog. The list always starts with one entry,
        // so a size of 1 after the run means that no file was asked for.
        ui->arquivosAbrir = {escolhido};
        ui::guard([this] { janela->B_ProcessarRetornoClick(); });
    }
    QString roadnet(const QStringList& linhas) { return arquivo(QStringLiteral("roadnet.txt"), linhas); }
    QStringList retornosListados() const
    {
        // Goes by the rows the grid shows, not by all rows of the query, so the expectations hold
        // for what the user sees.
        QStringList l;
        for (int r : janela->cxGridRota->visibleRows())
            l << janela->qryRetorno.value(r, QStringLiteral("ID_RETORNO_ROTEIRIZADOR")).toString();
        return l;
    }

    // Owned by the fixture, so one test can open the window several times and TearDown can release
    // it at a chosen moment.
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> janela;
};

// The runs share one window and one database, and their order matters: the first two store
// nothing, the third stores return 11, and the refused orders after it must leave the list at 11
// alone.
TEST_F(AbaRoteirizados, ProcessingAskesChecksAndShowsTheImportWindowOnlyWhenOrdersWereRefused)
{
    TF_IntegracaoPedidosRoteirizacao& j = abre(5);
    const QString limpo = roadnet({s("ABC-1234;10;1;2026-12-15;5001;7")});

    // No: nothing at all.
    processa(ui::No, limpo);
    EXPECT_EQ(ui->textos(), QStringList{s(kConfirma)});
    EXPECT_EQ(ui->arquivosAbrir.size(), 1u) << "no file dialog";

    // Cancelling the file dialog: nothing.
    processa(ui::Yes, QString());
    EXPECT_EQ(ui->textos(), QStringList{s(kConfirma)});
    EXPECT_EQ(conta(QStringLiteral("VORKA_VEN.RETORNO_ROTEIRIZADOR")), 0);

    // A clean return: no import window, the tab lists it.
    processa(ui::Yes, limpo);
    EXPECT_EQ(ui->textos(), (QStringList{s(kConfirma), s("Arquivo importado com sucesso!")}));
    EXPECT_TRUE(ui->dialogosExecutados.isEmpty());
    // Stored returns are numbered from 11 in this fixture; a second one in the same test would be
    // 12.
    EXPECT_EQ(retornosListados(), QStringList{s("11")});

    // Refused orders: the Roadnet window with its list.
    int listadas = -1;
    // The list is read while the import window runs, because the window is released afterwards.
    // The starting value of -1 tells a callback that never ran from a window with an empty list,
    // which would give 0.
    ui->aoExecutar = [&](QDialog* d) {
        listadas = d->findChild<ui::Grid*>(QStringLiteral("cxGridPendentes"))->visibleRowCount();
        return 0;
    };
    // Both orders, 5004 and 5006, are refused, so the window lists 2 and no return is stored.
    processa(ui::Yes, roadnet({s("ABC-1234;10;1;2026-12-15;5004;7"), s("ABC-1234;10;2;2026-12-15;5006;7")}));
    EXPECT_EQ(ui->dialogosExecutados, QStringList{s("Importação Roadnet Inconsistências")});
    EXPECT_EQ(listadas, 2);
    EXPECT_EQ(retornosListados(), QStringList{s("11")});

    // A failed import: no window either.
    processa(ui::Yes, roadnet({s("ABC-1234;10;1;2026-12-15;5003")}));
    EXPECT_TRUE(ui->dialogosExecutados.isEmpty());
    EXPECT_TRUE(ui->textos().last().startsWith(s("Não foi possível importar o arquivo.")));
    // An import window still alive as a child of the routing window would be found here by its
    // object name.
    EXPECT_EQ(j.findChildren<QDialog*>(QStringLiteral("F_ImportacaoRoadnetRotas")).size(), 0) << "released";
}

TEST_F(AbaRoteirizados, RefusalsBeforeAnyImport)
{
    // A planner without returns: the question and nothing else.
    abre(1);
    // The file has no lines because it must never be opened: layout 1 stops right after the
    // question.
    processa(ui::Yes, roadnet({}));
    EXPECT_EQ(ui->textos(), QStringList{s(kConfirma)});
    EXPECT_EQ(ui->arquivosAbrir.size(), 1u);

    // No company to choose.
    TF_IntegracaoPedidosRoteirizacao& j = abre(5);
    // Index -1 leaves the combo box without a selection. The company is checked only after the
    // user has confirmed, hence the question comes first in the expected texts.
    j.cmbEmpresa->setCurrentIndex(-1);
    processa(ui::Yes, roadnet({}));
    EXPECT_EQ(ui->textos(), (QStringList{s(kConfirma), s("Atenção! Selecione a empresa que deseja fazer a importação.")}));
    EXPECT_EQ(ui->mensagens.last().icone, ui::Icone::Informacao);
}

// The same two lines are imported under both settings, so the outcome alone tells which layout
// read them: an error under 'P', success under 'T'.
TEST_F(AbaRoteirizados, PathfindCompaniesThatMonitorTripsWithPathFindReadThe14_6Layout)
{
    // There is no WHERE, so the rows of all companies change, whichever one the window selects.
    host->exec(QStringLiteral("UPDATE VORKA_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 1, LAYOUT_INTEGRACAO = 'P'"));
    abre(3);
    // A standard order line read as 14.6 has no order number where 14.6 has it.
    processa(ui::Yes, arquivo(QStringLiteral("p.txt"), {cabecalhoPathfind("ABC-1234", "01", "5", "0"),
                                                        pedidoPathfind("ABC-1234", "1", "101", "5001")}));
    // The quoted text is what a standard line holds at the place where 14.6 expects the order
    // number. Since it is not a number, the message proves that the 14.6 reader was used.
    EXPECT_EQ(ui->textos().last(), s("Não foi possível importar o arquivo. Ocorreu o seguinte erro: '1 -46.222222' não "
                                     "é um valor numérico válido."));

    // Trip monitoring stays switched on, so the change from 'P' to 'T' is by itself enough to
    // bring back the standard layout. The window is then opened again to work with the new value.
    host->exec(QStringLiteral("UPDATE VORKA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'T'"));
    abre(3);
    processa(ui::Yes, arquivo(QStringLiteral("p.txt"), {cabecalhoPathfind("ABC-1234", "01", "5", "0"),
                                                        pedidoPathfind("ABC-1234", "1", "101", "5001")}));
    EXPECT_EQ(ui->textos().last(), s("Arquivo importado com sucesso!"));
    // The toll type of the parameters row reached the import: no toll here, so none booked.
    EXPECT_EQ(conta(QStringLiteral("VORKA_FRO.LANCAMENTO_DESPESA")), 0);
}

TEST_F(AbaRoteirizados, TheReturnFileDialogStartsInTheCompanysExportFolder)
{
    // The folder is not created here; the test only checks which path the dialogs are given.
    const QString exportacao = QDir(pasta->path()).filePath(QStringLiteral("exportacao/empresa1"));
    host->exec(QStringLiteral("UPDATE VORKA_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = ?1 WHERE CODIGO_EMPRESA = 1"),
               {exportacao});
    for (const int layout : {3, 5}) { // Pathfind, Roadnet
        SCOPED_TRACE(layout);
        abre(layout);
        // processa() does not empty this list, so without the clear the second layout would find
        // the first one's folder as well.
        ui->pastasDosDialogos.clear();
        processa(ui::Yes, QString()); // cancelled
        EXPECT_EQ(ui->pastasDosDialogos, QStringList{exportacao});
    }

    // The refused orders' window exports its list from the same folder.
    abre(5);
    // If the button were missing, the click would be skipped without a crash, and the final
    // comparison would fail for want of a second folder.
    ui->aoExecutar = [](QDialog* d) {
        if (auto* botao = d->findChild<QToolButton*>(QStringLiteral("btnExportarExcel")))
            botao->click(); // and the save dialog is cancelled
        return 0;
    };
    ui->pastasDosDialogos.clear();
    processa(ui::Yes, roadnet({s("ABC-1234;10;1;2026-12-15;5004;7")}));
    EXPECT_EQ(ui->dialogosExecutados, QStringList{s("Importação Roadnet Inconsistências")});
    // The first entry comes from choosing the return file, the second from the save dialog of the
    // refused orders' window.
    EXPECT_EQ(ui->pastasDosDialogos, (QStringList{exportacao, exportacao}));
}

TEST_F(AbaRoteirizados, ListShowsTheCompanysReturnsOfThePeriod)
{
    // The rows sit on the edges of the period 14/11 to 14/12: return 1 is one second too early, 2
    // falls on the first second, 4 on the last, and 5 is one second too late. Return 3 lies inside
    // the period but belongs to company 2.
    host->exec(QStringLiteral(
        "INSERT INTO VORKA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, DATA_IMPORTACAO, "
        "NOME_ARQUIVO, SITUACAO, INCONSISTENCIAS) VALUES "
        "(1, 1, '2026-11-13 23:59:59', 'a.txt', 'F', NULL), (2, 1, '2026-11-14 00:00:00', 'b.txt', 'P', 'motivo'), "
        "(3, 2, '2026-12-01 10:00:00', 'c.txt', 'F', NULL), (4, 1, '2026-12-14 23:59:59', 'd.txt', 'F', NULL), "
        "(5, 1, '2026-12-15 00:00:00', 'e.txt', 'F', NULL)"));
    TF_IntegracaoPedidosRoteirizacao& j = abre(5);
    j.B_LocalizarClick(); // 14/11/2026 to 14/12/2026
    EXPECT_EQ(retornosListados(), (QStringList{s("2"), s("4")}));
    // Rows 0 and 1 are returns 2 and 4, so the status 'P' reads "Pendente" and 'F' reads
    // "Finalizado".
    EXPECT_EQ(j.qryRetorno.value(0, QStringLiteral("SITUACAODESC")).toString(), s("Pendente"));
    EXPECT_EQ(j.qryRetorno.value(1, QStringLiteral("SITUACAODESC")).toString(), s("Finalizado"));
    QStringList visiveis;
    for (int c = 0; c < j.cxGridRota->columnCount(); ++c)
        if (j.cxGridRota->column(c).visible)
            visiveis << j.cxGridRota->column(c).caption;
    EXPECT_EQ(visiveis, (QStringList{s("Código"), s("Data Importação"), s("Inconsistências")}));
    // Read through the grid's model and not the query, so this is the text as the grid displays
    // it.
    EXPECT_EQ(j.cxGridRota->model()->displayText(0, j.cxGridRota->columnIndex(QStringLiteral("INCONSISTENCIAS"))),
              s("motivo"));
}

TEST_F(AbaRoteirizados, DetailsFollowTheCurrentReturn)
{
    TF_IntegracaoPedidosRoteirizacao& j = abre(5);
    processa(ui::Yes, roadnet({s("ABC-1234;10;1;2026-12-15;5001;7")}));
    processa(ui::Yes, roadnet({s("ABC-1234;10;1;2026-12-15;5002;7")}));
    ASSERT_EQ(retornosListados(), (QStringList{s("11"), s("12")}));
    ASSERT_TRUE(F_RoteirizadosDetalhes);
    // As a child of the routing window, the details dialog is deleted together with it.
    EXPECT_EQ(F_RoteirizadosDetalhes->parent(), &j);

    QString mostrado;
    ui->aoExecutar = [&](QDialog* d) {
        // The cast is unchecked and holds only while the details dialog is the one dialog this
        // test runs; the titles compared at the end confirm that.
        auto* detalhes = static_cast<TF_RoteirizadosDetalhes*>(d);
        // FormShow is called by hand before the first order is read, so that the dialog has loaded
        // the orders of the return that is current now.
        detalhes->FormShow();
        mostrado = detalhes->qryPedidos.value(0, QStringLiteral("SEQUENCIAL_PEDIDO")).toString();
        return 0;
    };
    // Row 1 is return 12 with order 5002, and row 0 is return 11 with order 5001. Going from one
    // to the other shows that the details are read anew each time, by button and by double click.
    j.cxGridRota->setCurrentRow(1);
    j.btnDetalhesRota->click();
    EXPECT_EQ(mostrado, s("5002"));
    j.cxGridRota->setCurrentRow(0);
    emit j.cxGridRota->rowDoubleClicked(0);
    EXPECT_EQ(mostrado, s("5001"));
    EXPECT_EQ(ui->dialogosExecutados, (QStringList{s("Pedidos Detalhes"), s("Pedidos Detalhes")}));
}

TEST_F(AbaRoteirizados, StoredFileIsWrittenIntoAPrivateFolderUnderItsBaseNameAndOpened)
{
    // Return 1 has no stored file. Return 2 has one, under a name with parent folders and with
    // characters that Windows does not allow in file names.
    host->exec(QStringLiteral(
        "INSERT INTO VORKA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, DATA_IMPORTACAO, "
        "NOME_ARQUIVO, SITUACAO, ARQUIVO) VALUES (1, 1, '2026-12-14 09:00:00', 'WSVisilog.txt', 'F', NULL), "
        "(2, 1, '2026-12-14 09:10:00', '../../etc/rotas:1?.txt', 'F', CAST('linha 1' || char(13, 10) AS BLOB))"));
    TF_IntegracaoPedidosRoteirizacao& j = abre(5);
    j.B_LocalizarClick();

    j.cxGridRota->setCurrentRow(0);
    EXPECT_FALSE(j.btnVisualizarArq->isEnabled());
    // A disabled button ignores click(), so the handler is called directly: it must itself do
    // nothing when the return has no file.
    j.btnVisualizarArqClick();
    EXPECT_TRUE(ui->abertosComAplicacao.isEmpty());

    j.cxGridRota->setCurrentRow(1);
    EXPECT_TRUE(j.btnVisualizarArq->isEnabled());
    j.btnVisualizarArq->click();
    j.btnVisualizarArq->click(); // again: the file is replaced
    ASSERT_EQ(ui->abertosComAplicacao.size(), 2);
    const QFileInfo aberto(ui->abertosComAplicacao.last());
    // "../../etc/rotas:1?.txt" loses its folders, which leaves "rotas:1?.txt", and then the ':'
    // and the '?', which gives "rotas1.txt".
    EXPECT_EQ(aberto.fileName(), s("rotas1.txt"));
    EXPECT_FALSE(aberto.absolutePath().contains(QStringLiteral("etc")));
    // Neither the group nor other users may read the folder that holds the file.
    EXPECT_EQ(QFileInfo(aberto.absolutePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    QFile f(aberto.absoluteFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The line appears once although the file was written twice, so the second viewing replaced
    // the content and did not append to it.
    EXPECT_EQ(f.readAll(), QByteArray("linha 1\r\n"));
}

TEST_F(AbaRoteirizados, WithoutAProgramForTheStoredFileTheUserLearnsWhereItIs)
{
    host->exec(QStringLiteral(
        "INSERT INTO VORKA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, DATA_IMPORTACAO, "
        "NOME_ARQUIVO, SITUACAO, ARQUIVO) VALUES "
        "(1, 1, '2026-12-14 09:10:00', 'rotas.txt', 'F', CAST('linha 1' || char(13, 10) AS BLOB))"));
    TF_IntegracaoPedidosRoteirizacao& j = abre(5);
    j.B_LocalizarClick();
    j.cxGridRota->setCurrentRow(0);

    // A desktop with a program for it: opened, nothing said.
    j.btnVisualizarArq->click();
    EXPECT_EQ(ui->abertosComAplicacao.size(), 1);
    EXPECT_TRUE(ui->mensagens.isEmpty()) << qPrintable(ui->textos().join(u'|'));

    // Without one: the warning names the file, which is there to open another way.
    ui->aplicacaoAbre = false;
    j.btnVisualizarArq->click();
    // The path is recorded even when no program opens it, and the list still holds the first
    // viewing, hence 2.
    ASSERT_EQ(ui->abertosComAplicacao.size(), 2);
    const QString caminho = ui->abertosComAplicacao.last();
    ASSERT_EQ(ui->mensagens.size(), 1);
    EXPECT_EQ(ui->mensagens[0].icone, ui::Icone::Aviso);
    EXPECT_EQ(ui->mensagens[0].titulo, j.windowTitle());
    EXPECT_TRUE(ui->mensagens[0].texto.endsWith(QDir::toNativeSeparators(caminho))) << qPrintable(ui->mensagens[0].texto);
    // The file must outlive the failed opening, since the warning sends the user to it.
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("linha 1\r\n"));
}

TEST_F(AbaRoteirizados, DetailsUndoAndViewAreOfferedOnlyForACurrentReturn)
{
    TF_IntegracaoPedidosRoteirizacao& j = abre(5);
    // Gathers the captions of the enabled buttons, so one comparison covers all three and a
    // failure names the button that differs.
    auto oferecidos = [&j] {
        QStringList l;
        for (QToolButton* b : {j.btnDetalhesRota, j.btnExcluirRota, j.btnVisualizarArq})
            if (b->isEnabled())
                l << b->text();
        return l;
    };
    const QStringList todos{s("Detalhes"), s("Excluir"), s("Arquivo")};

    j.B_LocalizarClick();
    ASSERT_EQ(j.qryRetorno.rowCount(), 0);
    EXPECT_EQ(oferecidos(), QStringList());

    processa(ui::Yes, roadnet({s("ABC-1234;10;1;2026-12-15;5001;7")}));
    ASSERT_EQ(retornosListados(), QStringList{s("11")});
    EXPECT_EQ(oferecidos(), todos);

    // The undo empties the list: nothing left to detail, undo or view.
    ui->respostas = {ui::Yes};
    // No row is selected first: the return just imported is already the current one.
    j.btnExcluirRota->click();
    ASSERT_EQ(retornosListados(), QStringList());
    EXPECT_EQ(oferecidos(), QStringList());

    // The next import lists a return again.
    processa(ui::Yes, roadnet({s("ABC-1234;10;1;2026-12-15;5002;7")}));
    EXPECT_EQ(oferecidos(), todos);
}

TEST_F(AbaRoteirizados, UndoAsksRefusesForRavexAndTellsWhetherTheReturnWasUndone)
{
    TF_IntegracaoPedidosRoteirizacao& j = abre(5);
    processa(ui::Yes, roadnet({s("ABC-1234;10;1;2026-12-15;5001;7")}));
    processa(ui::Yes, roadnet({s("ABC-1234;10;1;2026-12-15;5003;8")}));
    ASSERT_EQ(retornosListados(), (QStringList{s("11"), s("12")}));
    // The undo acts on the current row, so the row is set before the click. The messages are
    // cleared first, so the result holds the texts of this attempt only.
    auto desfaz = [&](int linha, int resposta) {
        j.cxGridRota->setCurrentRow(linha);
        ui->mensagens.clear();
        ui->respostas = {resposta};
        j.btnExcluirRota->click();
        return ui->textos();
    };
    const QString pergunta = s("Deseja desfazer a rota importada pelo sistema?");

    EXPECT_EQ(desfaz(1, ui::No), QStringList{pergunta});
    EXPECT_EQ(ui->mensagens[0].titulo, j.windowTitle());
    EXPECT_EQ(retornosListados().size(), 2);

    // Loading of 12's list has started: kept, with the reason in the tab.
    host->exec(QStringLiteral("INSERT INTO VORKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (9, 5003);"
                              "INSERT INTO VORKA_VEN.ITEM_PEDIDO_LOTE (SEQUENCIAL_ITEM_PEDIDO, LOTE) VALUES (9, 'L')"));
    // The lot recorded for an item of order 5003 counts as loading already begun on list 102, so
    // return 12 stays and its row shows the reason.
    EXPECT_EQ(desfaz(1, ui::Yes),
              (QStringList{pergunta, s("A rota não pode ser desfeita, verifique o motivo no campo inconsistências.")}));
    EXPECT_EQ(j.qryRetorno.value(1, QStringLiteral("INCONSISTENCIAS")).toString(),
              s("O romaneio 102 já iniciou o carregamento."));

    EXPECT_EQ(desfaz(0, ui::Yes), (QStringList{pergunta, s("Processo desfazer rota concluído.")}));
    EXPECT_EQ(ui->mensagens[1].icone, ui::Icone::Informacao);
    EXPECT_EQ(retornosListados(), QStringList{s("12")});
    // Undoing return 11 also takes its order off the loading list.
    EXPECT_TRUE(valor(QStringLiteral("SELECT SEQUENCIAL_ROMANEIO FROM VORKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 5001")).isNull());

    // A Ravex company: only the refusal.
    host->exec(QStringLiteral("UPDATE VORKA_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 4"));
    // Makes the open window take up the changed layout without being built again.
    j.cmbEmpresaCloseUp();
    // Return 12 has moved up to row 0 since 11 was undone. The question still comes before the
    // refusal, and the return stays stored.
    EXPECT_EQ(desfaz(0, ui::Yes), (QStringList{pergunta, s("Processo desfazer rota Ravex não permitido.")}));
    EXPECT_EQ(conta(QStringLiteral("VORKA_VEN.RETORNO_ROTEIRIZADOR")), 1);
}

// What fails before an import's unit begins (the file read, emptying the key
// lists) ends as any failure of an import: the general message naming the
// error, nothing written, and the tab read again.
TEST_F(AbaRoteirizados, FailuresBeforeTheImportsUnitEndAsEveryImportFailure)
{
    // No file of this name is ever written, so opening it fails.
    const QString ausente = QDir(pasta->path()).filePath(QStringLiteral("sumiu.txt"));
    struct Caso {
        const char* nome;
        int layout;
        bool listasFalham; // emptying the key lists fails (a full disk)
        bool pathfind;
        const char* erro;  // what the message names after the general text
    };
    const Caso casos[] = {
        {"Roadnet file that cannot be read", 5, false, false, "Não foi possível abrir o arquivo "},
        {"Roadnet, key lists", 5, true, false, "database or disk is full"},
        {"Pathfind, key lists", 3, true, true, "database or disk is full"},
    };
    const QString geral = s("Não foi possível importar o arquivo. Ocorreu o seguinte erro: ");
    // Serves as the number of the next stored return and as the count so far. The cases share one
    // database and each adds one return, so the tab must list exactly this many after each
    // failure.
    int retorno = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        abre(c.layout);
        // A return stored since the tab was read: reading the tab again shows it.
        host->exec(QStringLiteral("INSERT INTO VORKA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, "
                                  "DATA_IMPORTACAO, NOME_ARQUIVO, SITUACAO) VALUES (?1, 1, '2026-12-14 09:00:00', 'a.txt', 'F')"),
                   {++retorno});
        // The trigger fires once per deleted row, so the list needs a row in it; emptying an empty
        // table would never fail.
        if (c.listasFalham)
            host->exec(QStringLiteral("INSERT INTO VORKA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 300);"
                                      "CREATE TEMP TRIGGER LISTA_CHEIA BEFORE DELETE ON VORKA.CLAUSULA_IN "
                                      "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
        // The key list cases get a well-formed file for their layout, which leaves the emptying of
        // the lists as the only thing that can go wrong.
        const QString escolhido =
            !c.listasFalham ? ausente
            : c.pathfind    ? arquivo(QStringLiteral("p.txt"), {cabecalhoPathfind("ABC-1234", "01", "5", "0"),
                                                                pedidoPathfind("ABC-1234", "1", "101", "5001")})
                            : roadnet({s("ABC-1234;10;1;2026-12-15;5001;7")});
        EXPECT_NO_THROW(processa(ui::Yes, escolhido));
        ASSERT_EQ(ui->textos().size(), 2);
        EXPECT_TRUE(ui->textos().last().startsWith(geral + s(c.erro))) << qPrintable(ui->textos().last());
        EXPECT_EQ(ui->mensagens.last().icone, ui::Icone::Erro);
        EXPECT_TRUE(ui->dialogosExecutados.isEmpty()) << "result -1: no import window";
        EXPECT_EQ(retornosListados().size(), retorno) << "the tab was read again";
        EXPECT_EQ(conta(QStringLiteral("VORKA_VEN.ROMANEIO")), 1) << "only the fixture's loading list";
        EXPECT_EQ(conta(QStringLiteral("VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO")), 0);
        EXPECT_TRUE(valor(QStringLiteral("SELECT SEQUENCIAL_ROMANEIO FROM VORKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 5001")).isNull());
        // The trigger is dropped first, or it would abort this DELETE too. It must also be gone
        // before the next case creates one of the same name.
        if (c.listasFalham)
            host->exec(QStringLiteral("DROP TRIGGER LISTA_CHEIA; DELETE FROM VORKA.CLAUSULA_IN"));
    }
}

// The tab on a host database in files, where another user finds it.
using AbaRoteirizadosEmArquivo = rot::test::EmArquivos<AbaRoteirizados>;

// Another connection holds the database while the undo is clicked. The undo has to wait and then
// complete, leaving neither an error nor a return that is half undone.
TEST_F(AbaRoteirizadosEmArquivo, UndoWaitsForAnotherUsersWriteInsteadOfFailingHalfway)
{
    abre(5);
    processa(ui::Yes, roadnet({s("ABC-1234;10;1;2026-12-15;5001;7")}));
    ASSERT_EQ(retornosListados(), QStringList{s("11")});
    rot::test::OutroUsuario outro(dados.path());
    outro.travaDurante(300);

    janela->cxGridRota->setCurrentRow(0);
    ui->mensagens.clear();
    ui->respostas = {ui::Yes};
    janela->btnExcluirRota->click();
    // The other user's work must be over before its connection is used for the check below.
    outro.espera();

    EXPECT_EQ(ui->textos().last(), s("Processo desfazer rota concluído."));
    EXPECT_TRUE(retornosListados().isEmpty());
    // Asked through the other user's connection, which sees only committed data, so the undo must
    // have been committed and not merely be visible to the window's own connection.
    EXPECT_TRUE(outro.banco().valor(QStringLiteral("SELECT SEQUENCIAL_ROMANEIO FROM VORKA_VEN.PEDIDO "
                                                   "WHERE SEQUENCIAL_PEDIDO = 5001")).isNull());
}

} // namespace
