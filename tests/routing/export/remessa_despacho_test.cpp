// The export operations: the dispatch over layouts with their refusals, the
// recording of the exported orders and customers, a failing writer, and the
// Visilog workbooks read back.
#include "fixture_remessa.h"
#include "leitor_xlsx.h"

#include "host_bridge/data_module.h"
#include "host_bridge/rotinas.h"
#include "routing/export/arquivo_remessa.h"
#include "routing/export/integracao_remessa.h"

#include <QDir>
#include <QFile>

using namespace rot;
using rot::test::RemessaTest;

namespace {

const QString kSemPedido =
    QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um pedido. Por favor verifique.");
const QString kSemDiretorio = QStringLiteral(
    "OPERAÇÃO NÃO PERMITIDA! É necessário configurar o \"Caminho Arquivo Exportação\" nos Parâmetros Venda aba "
    "\"Roteirização\". Por favor verifique.");

// One row of the dispatch table: the first four fields set the scene and the others are the
// expected outcome. A refusal may end in EAbort or in a plain return, so aborta is kept apart from
// mensagem.
struct CasoDespacho {
    int layout;
    bool marca;       // rows ticked
    bool comDiretorio;
    int resposta;     // answer to the first question
    bool aborta;      // ends with the silent abort
    const char* mensagem; // the message after the question ("" none)
    int arquivos;     // files written
    int gravados;     // orders recorded
};

class DespachoTabela : public RemessaTest, public ::testing::WithParamInterface<CasoDespacho> {};

// Runs the export once per table row and checks everything it may touch: the messages, the files,
// the recorded orders, key list 1 and the panel.
TEST_P(DespachoTabela, LayoutsAndRefusals)
{
    const CasoDespacho& caso = GetParam();
    // The case without a directory stores three spaces, so the export has to treat a blank path as
    // not configured. An empty string would have been stored as NULL instead.
    parametros(caso.layout, caso.comDiretorio ? diretorio : QStringLiteral("   "));
    // The folder exists in every case, so a count of zero files comes from the refusal and not
    // from a missing folder.
    QDir().mkpath(diretorio);
    servidorNoDia();
    // Key list 1 holds something from before: a refusal ahead of the list leaves it.
    LimpaClausulaIn(1);
    InsereClausulaIn(1, 42);
    db::Query lista(dataBase());
    abreLista(lista, false, caso.marca);
    ContextoRemessa c = contexto(lista);
    // Replaces the default answer for the question that opens the export.
    ui->respostas = {caso.resposta};

    bool abortou = false;
    // One body serves the aborting and the returning cases, so the exception is noted and compared
    // afterwards. Any other exception escapes and fails the test.
    try {
        geraRemessaPendentes(c);
    } catch (const EAbort&) {
        abortou = true;
    }

    EXPECT_EQ(abortou, caso.aborta);
    const QStringList textos = ui->textos();
    // The question comes first even when the export is then refused, so at least one text is
    // expected in each case.
    ASSERT_GE(textos.size(), 1);
    // Taking the second text through mid gives an empty string when there is none, which is what
    // an empty mensagem in the table stands for.
    EXPECT_EQ(textos.mid(1, 1).value(0), QString::fromUtf8(caso.mensagem));
    EXPECT_EQ(arquivos().size(), caso.arquivos) << arquivos().join(u' ').toStdString();
    EXPECT_EQ(pedidosEnviados(*host), caso.gravados);
    // Checked only for the missing directory, the refusal that comes before the key list is
    // rebuilt.
    if (!caso.comDiretorio) {
        EXPECT_EQ(host->valor(QStringLiteral("SELECT NUMERO FROM VORKA.CLAUSULA_IN WHERE CHAVE = 1")).toInt(), 42);
    }
    // The fixture showed the panel, so an abort must hide it again on its way out.
    if (caso.aborta) {
        EXPECT_FALSE(painel->isVisibleTo(janela.get()));
    }
}

const char* const kPathfindOk = "Arquivos gerados com sucesso!";
// With nothing ticked, the generic and Visilog layouts end silently, while Pathfind and Roadnet
// show a refusal and abort. Layout 0 gives the same outcome as Pathfind. Pathfind and Roadnet
// write customers, products and orders, hence 3 files, and the other two write only customers and
// orders, hence 2. Roadnet shows a further success text, but the table holds only the first one
// after the question.
INSTANTIATE_TEST_SUITE_P(
    Casos, DespachoTabela,
    ::testing::Values(
        // layout, ticked, directory, answer, abort, message, files, recorded
        CasoDespacho{LayoutGenerico, true, true, ui::No, false, "", 0, 0},
        CasoDespacho{LayoutGenerico, false, true, ui::Yes, false, "", 0, 0},
        CasoDespacho{LayoutVisilog, false, true, ui::Yes, false, "", 0, 0},
        CasoDespacho{LayoutPathfind, false, true, ui::Yes, true, "OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um pedido. Por favor verifique.", 0, 0},
        CasoDespacho{LayoutRoadnet, false, true, ui::Yes, true, "OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um pedido. Por favor verifique.", 0, 0},
        CasoDespacho{LayoutGenerico, true, false, ui::Yes, true, "OPERAÇÃO NÃO PERMITIDA! É necessário configurar o \"Caminho Arquivo Exportação\" nos Parâmetros Venda aba \"Roteirização\". Por favor verifique.", 0, 0},
        CasoDespacho{LayoutRoadnet, true, false, ui::Yes, true, "OPERAÇÃO NÃO PERMITIDA! É necessário configurar o \"Caminho Arquivo Exportação\" nos Parâmetros Venda aba \"Roteirização\". Por favor verifique.", 0, 0},
        CasoDespacho{0, true, true, ui::Yes, false, kPathfindOk, 3, 3},
        CasoDespacho{LayoutPathfind, true, true, ui::Yes, false, kPathfindOk, 3, 3},
        CasoDespacho{LayoutRoadnet, true, true, ui::Yes, false, "Arquivo gerado com sucesso!", 3, 3},
        CasoDespacho{LayoutGenerico, true, true, ui::Yes, false, "Arquivo gerado com sucesso!", 2, 3},
        CasoDespacho{LayoutVisilog, true, true, ui::Yes, false, "Arquivo gerado com sucesso!", 2, 3}));

// Rows the grid does not show are neither written nor recorded.
TEST_F(RemessaTest, OnlyTheTickedRowsTheGridShowsAreWrittenAndRecorded)
{
    parametros(LayoutPathfind, diretorio);
    servidorNoDia();
    db::Query lista(dataBase());
    abreLista(lista, false);
    ContextoRemessa c = contexto(lista);
    // Replaces the full row list from contexto with one that skips row 1 and runs backwards, like
    // a filtered and re-sorted grid. The tick on 5002 stays set, so visibility alone has to keep
    // it out.
    c.linhasVisiveis = {2, 0}; // 5003 and 5001 shown; 5002 filtered out while ticked

    geraRemessaPendentes(c);

    EXPECT_EQ(host->valor(QStringLiteral("SELECT GROUP_CONCAT(SEQUENCIAL_PEDIDO) FROM (SELECT SEQUENCIAL_PEDIDO FROM "
                                         "VORKA_VEN.PEDIDO_INTEGRACAO ORDER BY 1)"))
                  .toString(),
              QStringLiteral("5001,5003"));
    const QByteArray pedidos = conteudo(QDir(diretorio).filePath(QStringLiteral("REMESSA_PEDIDO-14-12-2026.txt")));
    // The order number is searched with its zero padding to 15 digits, so that a short number
    // elsewhere in a line cannot match by chance.
    EXPECT_TRUE(pedidos.contains("000000000005001"));
    EXPECT_FALSE(pedidos.contains("000000000005002"));
}

// Each row provokes one failure, either a value too wide for its field or a folder that cannot be
// used.
struct CasoFalha {
    const char* nome;
    int layout;
    bool pesoLongo;        // the weight of the last order's item does not fit its field
    bool diretorioArquivo; // the export directory is a file
    const char* trecho;    // part of the orders writer's message
};

class FalhaPedidos : public RemessaTest, public ::testing::WithParamInterface<CasoFalha> {};

// A failure while writing the orders file must end in a message, with no order recorded and no
// list reopened. Here geraRemessaPendentes returns normally instead of throwing.
TEST_P(FalhaPedidos, AFailingOrdersWriterLeavesTheOrdersPending)
{
    const CasoFalha& caso = GetParam();
    // Item 3 is the only item of order 5002. As that order comes last, the earlier lines are
    // already formed when the failure strikes, which is what could leave half a file behind.
    if (caso.pesoLongo) // order 5002 is the file's last line
        host->exec(QStringLiteral("UPDATE VORKA_VEN.ITEM_PEDIDO SET QUANTIDADE = 1e13 WHERE SEQUENCIAL_ITEM_PEDIDO = 3"));
    // Creates only the parent folder and then puts a file at the export path itself, so no export
    // file can be created below it.
    if (caso.diretorioArquivo) {
        QFile f(diretorio);
        QDir().mkpath(QFileInfo(diretorio).path());
        f.open(QIODevice::WriteOnly);
    }
    parametros(caso.layout, diretorio);
    servidorNoDia();
    db::Query lista(dataBase());
    abreLista(lista, false);
    ContextoRemessa c = contexto(lista);

    geraRemessaPendentes(c);

    // The last text is taken because the files written before the orders may have reported their
    // own results.
    const QString ultima = ui->textos().constLast();
    EXPECT_TRUE(ultima.startsWith(
        QStringLiteral("Não foi possível gerar o arquivo de remessa para pedidos! \rOcorreu o seguinte erro: ")))
        << ultima.toStdString();
    // Only a part is compared, since the offending value or the system's own wording follows it.
    EXPECT_TRUE(ultima.contains(QString::fromUtf8(caso.trecho))) << ultima.toStdString();
    EXPECT_EQ(pedidosEnviados(*host), 0);
    // Nothing was recorded, so there is no reason to search the lists again.
    EXPECT_EQ(localizacoes, 0);
    // No half file for a planner polling the folder, no temporary file either.
    for (const QString& nome : QDir(diretorio).entryList(QDir::Files | QDir::Hidden)) {
        EXPECT_FALSE(nome.startsWith(QLatin1String("REMESSA_PEDIDO")) || nome.startsWith(QLatin1String("Pedido")) ||
                     nome.startsWith(QLatin1String("Produto")) || nome.startsWith(u'.'))
            << nome.toStdString();
    }
}

// The last argument builds the test names from nome, which must therefore be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Casos, FalhaPedidos,
    ::testing::Values(CasoFalha{"pesoPathfind", LayoutPathfind, true, false,
                                "Atenção! O pedido 5002 não pode ser exportado: o valor \""},
                      CasoFalha{"diretorioPathfind", LayoutPathfind, false, true, "Erro de E/S no arquivo"},
                      CasoFalha{"diretorioRoadnet", LayoutRoadnet, false, true, "Erro de E/S no arquivo"}),
    [](const auto& info) { return std::string(info.param.nome); });

// A negative quantity makes the text one character too long. Item 4 is product 30 with net weight
// 0.9, so -5 gives -4.5. Nine whole digits, the comma and six decimals fill the 16 positions, and
// the minus sign is the 17th. A positive 4.5 would fit.
TEST_F(RemessaTest, GenericLayoutRefusesAWeightWiderThanItsField)
{
    parametros(LayoutGenerico, diretorio);
    QDir().mkpath(diretorio);
    host->exec(QStringLiteral("UPDATE VORKA_VEN.ITEM_PEDIDO SET QUANTIDADE = -5 WHERE SEQUENCIAL_ITEM_PEDIDO = 4"));
    db::Query lista(dataBase());
    abreLista(lista, false);
    ContextoRemessa c = contexto(lista);

    // This layout aborts on the bad value, unlike the Pathfind case above, which reports it and
    // returns.
    EXPECT_THROW(geraRemessaPendentes(c), EAbort);

    EXPECT_EQ(ui->textos().value(1),
              QStringLiteral("Atenção! O pedido 5003 não pode ser exportado: o valor \"-000000004,500000\" do campo "
                             "\"peso\" não cabe nas 16 posições do arquivo. Por favor verifique."));
    // Order 5003 comes after two good orders, so this also shows that neither file is left behind
    // in part.
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(pedidosEnviados(*host), 0);
}

// Exports the same orders twice and follows the row of 5002. The first run draws keys 101, 102 and
// 103, so 5002 gets 102.
TEST_F(RemessaTest, FirstExportInsertsTheRowAndASecondUpdatesIt)
{
    parametros(LayoutPathfind, diretorio);
    servidorNoDia();
    db::Query pendentes(dataBase());
    abreLista(pendentes, false);
    ContextoRemessa c = contexto(pendentes);
    geraRemessaPendentes(c);
    const QString primeiro = QDir(diretorio).filePath(QStringLiteral("REMESSA_PEDIDO-14-12-2026.txt"));
    EXPECT_EQ(host->valor(QStringLiteral("SELECT ID_PEDIDO_INTEGRACAO || '|' || SITUACAO_PEDIDO || '|' || "
                                         "SITUACAO_INTEGRACAO || '|' || NOME_ARQUIVO FROM VORKA_VEN.PEDIDO_INTEGRACAO "
                                         "WHERE SEQUENCIAL_PEDIDO = 5002"))
                  .toString(),
              QStringLiteral("102|L|E|") + primeiro);

    // Sent again from the sent list: the same row, the new file, one more key drawn per order.
    db::Query enviados(dataBase());
    // Opened only now, because the sent list depends on the rows the first export recorded.
    abreLista(enviados, true);
    ASSERT_EQ(enviados.rowCount(), 3);
    ContextoRemessa c2 = contexto(enviados);
    ui->respostas = {ui::Yes};
    geraRemessaEnviados(c2);

    // Texts pile up over both runs: index 0 and 1 are the first run's question and success, so the
    // second question is at index 2.
    EXPECT_EQ(ui->textos().value(2), QStringLiteral("Confima a geração dos Arquivos de Remessa para os pedidos selecionados?"));
    EXPECT_EQ(pedidosEnviados(*host), 3);
    // The row keeps its key 102 and only the file changes. The first file still exists, so the
    // second one gets the suffix _1.
    EXPECT_EQ(host->valor(QStringLiteral("SELECT ID_PEDIDO_INTEGRACAO || '|' || NOME_ARQUIVO FROM "
                                         "VORKA_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = 5002"))
                  .toString(),
              QStringLiteral("102|") + QDir(diretorio).filePath(QStringLiteral("REMESSA_PEDIDO-14-12-2026_1.txt")));
    // A key is drawn for an update too, even though it is not used: 100 plus 3 for the first run
    // and 3 for the second.
    EXPECT_EQ(host->valor(QStringLiteral("SELECT VALOR FROM VORKA.SEQUENCIA WHERE NOME = 'VORKA_VEN.SQ_PEDIDO_INTEGRACAO'"))
                  .toInt(),
              106);
    EXPECT_EQ(localizacoes, 2); // once per recording, not once per order
}

// Calls the recording directly with a list built by hand, so that a database refusal can be placed
// on one chosen order.
TEST_F(RemessaTest, RecordingStopsAtAFailingOrderAndReopensTheListsOnce)
{
    ListaExportacao<TPedidoRoteirizador> pedidos;
    for (const char* id : {"           5001", "  5002", "           5003"}) {
        auto p = std::make_unique<TPedidoRoteirizador>();
        p->numeroPedido = QString::fromLatin1(id);
        // The order number arrives padded with spaces to differing widths, so it is trimmed before
        // conversion, while the key keeps the padding.
        p->sequencial = p->numeroPedido.trimmed().toLongLong();
        p->situacaoPedido = QStringLiteral("L");
        p->situacaoIntegracao = QStringLiteral("E");
        // Copied before the call because p is moved in the same argument list, where the order of
        // evaluation is not fixed.
        const QString chave = p->numeroPedido;
        pedidos.adiciona(chave, std::move(p));
    }
    // The second order's row cannot be written: a trigger stands for any database refusal.
    host->exec(QStringLiteral("CREATE TEMP TRIGGER recusa BEFORE INSERT ON PEDIDO_INTEGRACAO "
                              "WHEN NEW.SEQUENCIAL_PEDIDO = 5002 BEGIN SELECT RAISE(ABORT, 'pedido recusado'); END"));
    int reaberturas = 0;
    // Longer than the 100 characters that are stored, so the check below also covers the
    // shortening of the name.
    const QString nome = QString(120, u'x');
    // The database error has to reach the caller, yet the lists must still be reopened once on the
    // way out.
    EXPECT_THROW(atualizaPedidoIntegracao(pedidos, nome, [&] { ++reaberturas; }), db::DbError);
    EXPECT_EQ(reaberturas, 1);
    // Order 5001 was written before the failure and stays recorded, so the recording is not undone
    // as a whole.
    EXPECT_EQ(host->valor(QStringLiteral("SELECT SEQUENCIAL_PEDIDO || '|' || LENGTH(NOME_ARQUIVO) FROM "
                                         "VORKA_VEN.PEDIDO_INTEGRACAO"))
                  .toString(),
              QStringLiteral("5001|100"));

    // Without the sequence nothing is recorded.
    host->exec(QStringLiteral("DELETE FROM VORKA.SEQUENCIA"));
    // A key is drawn for each order, even one already recorded, so the missing sequence is met at
    // the first order. The callback is empty here, and the try block is used so that the message
    // can be compared.
    try {
        atualizaPedidoIntegracao(pedidos, nome, {});
        ADD_FAILURE() << "no failure";
    } catch (const Erro& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Sequence VORKA_VEN.SQ_PEDIDO_INTEGRACAO não existe!"));
    }
}

// The Visilog workbooks, read back cell by cell.
TEST_F(RemessaTest, VisilogWorkbooksAndCustomerSelection)
{
    parametros(LayoutVisilog, diretorio);
    // Needed beforehand, since this layout reports a save error for a missing folder instead of
    // creating it.
    QDir().mkpath(diretorio);
    host->exec(QStringLiteral("UPDATE VORKA_FIN.CLIENTE SET NOME_FANTAZIA = '=1+1' WHERE CODIGO_CLIENTE = 101"));
    // Customer 2024 was sent and marked to go again.
    host->exec(QStringLiteral("INSERT INTO VORKA_VEN.CLIENTE_INTEGRACAO VALUES (1, '2024', 'P', 'antigo.xls')"));
    db::Query lista(dataBase());
    abreLista(lista, false);
    ContextoRemessa c = contexto(lista);

    geraRemessaPendentes(c);

    const QString pedidos = arquivoUnico(QStringLiteral("PED\\d{8}(_\\d{6})?\\.xls"));
    const QString clientes = arquivoUnico(QStringLiteral("CLI\\d{8}(_\\d{6})?\\.xls"));
    ASSERT_FALSE(pedidos.isEmpty());
    ASSERT_FALSE(clientes.isEmpty());

    // The files are named .xls, but their content is a zipped XML workbook, which is what the
    // reader expects.
    const test::Planilha p = test::lePlanilha(pedidos);
    EXPECT_EQ(p.nomeFolha, QStringLiteral("Pedidos_xls"));
    EXPECT_EQ(p.celulas.value(QStringLiteral("A1")).valor, QStringLiteral("Documento"));
    EXPECT_EQ(p.celulas.value(QStringLiteral("E1")).valor, QStringLiteral("Dt Prevista de Operacao"));
    // X is column 24 and the last one. The absence of Y1 proves that the header stops there.
    EXPECT_EQ(p.celulas.value(QStringLiteral("X1")).valor, QStringLiteral("Tipo Operacao"));
    EXPECT_FALSE(p.celulas.contains(QStringLiteral("Y1")));
    // Widths in characters, converted back from the stored form. A width of 12 is stored as about
    // 12.71, which is 89 pixels, and 89 less 5 over 7 gives 12 again.
    const int larguras[] = {12, 15, 7, 15, 26, 7, 9, 8, 16, 16, 13, 11, 9, 9, 9, 14, 6, 14, 13, 12, 11, 7, 19, 16};
    for (int col = 1; col <= 24; ++col)
        EXPECT_DOUBLE_EQ(test::caracteres(p.larguras.value(col)), larguras[col - 1]) << "column " << col;
    // Row 2 is order 5001: text as strings (also "=1+1"), numbers as numbers, the date with its format.
    const auto a2 = p.celulas.value(QStringLiteral("A2"));
    EXPECT_EQ(a2.valor, QStringLiteral("5001"));
    // A number cell has an empty type, so this shows that the order number was written as text.
    EXPECT_NE(a2.tipo, QString());
    const auto c2 = p.celulas.value(QStringLiteral("C2"));
    EXPECT_EQ(c2.valor, QStringLiteral("=1+1"));
    // The customer name looks like a formula and must stay plain text, or the spreadsheet would
    // show 2 in its place.
    EXPECT_FALSE(c2.formula);
    EXPECT_NE(c2.tipo, QString());
    const auto e2 = p.celulas.value(QStringLiteral("E2"));
    // Spreadsheet dates count days from 30/12/1899, so 15/12/2026 is stored as 46371. The format
    // is what makes it show as a date.
    EXPECT_EQ(e2.valor.toDouble(), QDate(1899, 12, 30).daysTo(QDate(2026, 12, 15)));
    EXPECT_EQ(e2.formato, QStringLiteral("dd/mm/yyyy"));
    const auto f2 = p.celulas.value(QStringLiteral("F2"));
    EXPECT_EQ(f2.tipo, QString());
    // Ten units of product 10 at net weight 5 make 50, and item 2 adds its recorded weight of 4.1.
    EXPECT_DOUBLE_EQ(f2.valor.toDouble(), 54.1);
    EXPECT_EQ(p.celulas.value(QStringLiteral("J2")).valor, QStringLiteral("0")); // "Inicio Janela"
    EXPECT_EQ(p.celulas.value(QStringLiteral("L2")).valor, QStringLiteral("Rua das Acácias, 45"));
    // Order 5002 has no delivery date: column 5 stays empty.
    EXPECT_FALSE(p.celulas.contains(QStringLiteral("E3")));

    const test::Planilha cli = test::lePlanilha(clientes);
    EXPECT_EQ(cli.nomeFolha, QStringLiteral("Clientes_xls"));
    EXPECT_EQ(cli.celulas.value(QStringLiteral("A1")).valor, QStringLiteral("ID_Entrada"));
    EXPECT_EQ(cli.celulas.value(QStringLiteral("AJ1")).valor, QStringLiteral("Longitude Transp"));
    // Column 36 is AJ, the last header checked above.
    EXPECT_DOUBLE_EQ(test::caracteres(cli.larguras.value(36)), 19);
    // 101 was never sent ("I"), 2024 was marked to go again ("A").
    EXPECT_EQ(cli.celulas.value(QStringLiteral("A2")).valor, QStringLiteral("I"));
    EXPECT_EQ(cli.celulas.value(QStringLiteral("B2")).valor, QStringLiteral("101"));
    EXPECT_EQ(cli.celulas.value(QStringLiteral("A3")).valor, QStringLiteral("A"));
    EXPECT_EQ(cli.celulas.value(QStringLiteral("X2")).valor, QStringLiteral("3"));
    // The region's name is cut at 30 characters, counted as characters and not as UTF-8 bytes.
    EXPECT_EQ(cli.celulas.value(QStringLiteral("Y2")).valor, QStringLiteral("Região Metropolitana de São Pa"));
    // Three orders give two customer rows, because 101 appears in two of them.
    EXPECT_FALSE(cli.celulas.contains(QStringLiteral("A4")));

    // 101 gets a new row and 2024 changes from 'P' to 'E' with the new file. Only the file name is
    // recorded, without the folder.
    EXPECT_EQ(host->valor(QStringLiteral("SELECT GROUP_CONCAT(CODIGO_CLIENTE || SITUACAO_INTEGRACAO || NOME_ARQUIVO) "
                                         "FROM (SELECT * FROM VORKA_VEN.CLIENTE_INTEGRACAO ORDER BY CODIGO_CLIENTE)"))
                  .toString(),
              QStringLiteral("101E") + QFileInfo(clientes).fileName() + QStringLiteral(",2024E") +
                  QFileInfo(clientes).fileName());
    EXPECT_EQ(pedidosEnviados(*host), 3);
}

// Both customers are already marked 'E', so no customers workbook is due and the only file in
// question is the orders workbook.
TEST_F(RemessaTest, VisilogLeavesOutSentCustomersAndKeepsAnExistingWorkbookOnNo)
{
    parametros(LayoutVisilog, diretorio);
    QDir().mkpath(diretorio);
    host->exec(QStringLiteral("INSERT INTO VORKA_VEN.CLIENTE_INTEGRACAO VALUES (1, '2024', 'E', 'a.xls'), (2, '101', 'E', 'a.xls')"));
    // The orders workbook's name exists whichever second the export takes.
    const QDateTime agora = DataHoraServidor();
    // The name carries the time to the second, so the names of three seconds in a row are taken
    // before the export starts.
    for (int s = 0; s < 3; ++s) {
        QFile f(QDir(diretorio).filePath(nomeArquivoRemessa(PlanilhaPedidos, agora.addSecs(s))));
        f.open(QIODevice::WriteOnly);
        f.write("antigo");
    }
    db::Query lista(dataBase());
    abreLista(lista, false);
    ContextoRemessa c = contexto(lista);
    // Yes starts the export and No refuses to overwrite the workbook.
    ui->respostas = {ui::Yes, ui::No};

    geraRemessaPendentes(c);

    EXPECT_EQ(ui->textos().value(1),
              QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?"));
    EXPECT_EQ(ui->textos().size(), 2); // no customers workbook, no success
    // Covers every file in the folder, so it also shows that no new one was added under another
    // name.
    for (const QString& nome : arquivos())
        EXPECT_EQ(conteudo(QDir(diretorio).filePath(nome)), QByteArray("antigo")) << nome.toStdString();
    EXPECT_EQ(pedidosEnviados(*host), 0);
}

// The target folder does not exist, so saving fails at the first workbook.
TEST_F(RemessaTest, VisilogWorkbookThatCannotBeSavedRecordsNothing)
{
    parametros(LayoutVisilog, QDir(diretorio).filePath(QStringLiteral("nao/existe")));
    db::Query lista(dataBase());
    abreLista(lista, false);
    ContextoRemessa c = contexto(lista);

    geraRemessaPendentes(c);

    // The path in the message begins with CLI, which shows that the customers workbook is saved
    // before the orders one. The rest of the name depends on the time and is not compared.
    EXPECT_TRUE(ui->textos().value(1).startsWith(QStringLiteral("Erro ao Salvar o arquivo no caminho ") +
                                                 QDir(diretorio).filePath(QStringLiteral("nao/existe/CLI"))));
    // The question and one error only, so the orders workbook is not attempted after the failure.
    EXPECT_EQ(ui->textos().size(), 2);
    EXPECT_EQ(host->valor(QStringLiteral("SELECT COUNT(*) FROM VORKA_VEN.CLIENTE_INTEGRACAO")).toInt(), 0);
    EXPECT_EQ(pedidosEnviados(*host), 0);
}

} // namespace
