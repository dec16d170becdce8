// The Roadnet route return: runs of one route become loading lists, the stop
// sequence becomes loading and delivery order, "12,5" kilometres read as
// 12.5, refusals roll everything back, and lines that do not read fail the
// import naming what is wrong.
#include "routing/import/fixture_importacao.h"

#include "host_bridge/data_module.h"
#include "platform/core/errors.h"
#include "routing/import/importa_roadnet.h"
#include "support/utf8.h"

using namespace rot;
using rot::test::ImportacaoTest;

namespace {

// Feeds importaRetornoRoadnet a text file built from lines of plate; kilometres; stop; date;
// order; route, then judges the outcome by the return value, the last message shown and the rows
// left in the tables.
class RoadnetTest : public ImportacaoTest {
protected:
    ResultadoImportacao importa(const QStringList& linhas)
    {
        // The context is a local copy, so emptying fretePadrao touches no other call. The freight
        // values expected of list 101 below, "E" and "0", are what the import writes without a
        // default freight.
        ContextoImportacao c = contexto();
        c.fretePadrao.clear();
        return importaRetornoRoadnet(c, arquivo(QStringLiteral("Retorno_Roadnet.txt"), linhas));
    }
    // Gives an empty text when no message was shown, so a missing message fails the comparison
    // instead of calling last() on an empty list.
    QString ultimaMensagem() const { return ui->mensagens.isEmpty() ? QString() : ui->mensagens.last().texto; }
    QString pedidosDoRomaneio(int romaneio) const
    {
        // The inner SELECT sorts by order number, which keeps the joined text stable. The result
        // therefore proves which orders are on the list, not their stop order. A list without
        // orders gives NULL, read here as an empty text.
        return valor(QStringLiteral("SELECT GROUP_CONCAT(SEQUENCIAL_PEDIDO, ' ') FROM (SELECT SEQUENCIAL_PEDIDO FROM "
                                    "VORKA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = ?1 ORDER BY 1)"),
                     {romaneio})
            .toString();
    }
};

TEST_F(RoadnetTest, RunsOfARouteBecomeLoadingListsWithTheStopsAsLoadingAndDeliveryOrder)
{
    // The route column reads 7, 7, 8, 7 and gives three lists, since a list ends where the route
    // number changes. The second line stays in the first run although its plate is spelled
    // differently and its kilometres say 99. Blanks around fields and fields after the sixth do no
    // harm.
    const ResultadoImportacao r = importa({
        s("ABC-1234;12,5;1;2026-12-15;5001;7"),
        s(" ABC 1234 ; 99 ;2;2026-12-15;5002; 7 ;extra;fields"),
        s("XYZ9876;30.25;1;2026-12-15;5003;8"),
        s("ABC-1234;4;1;2026-12-16;5008;7"), // route 7 again: a loading list of its own
    });

    // On success the result is the key of the stored return, the same 11 the table checks below
    // look up.
    EXPECT_EQ(r.resultado, 11);
    EXPECT_EQ(ultimaMensagem(), s("Arquivo importado com sucesso!"));
    EXPECT_EQ(pedidosDoRomaneio(101), s("5001 5002"));
    EXPECT_EQ(pedidosDoRomaneio(102), s("5003"));
    EXPECT_EQ(pedidosDoRomaneio(103), s("5008"));
    // Each row names a table, a condition, a column or expression and the value expected there,
    // and an empty answer means that nothing differed. The last row also pins key list 2, which
    // must end up with the three new loading lists 101 to 103.
    EXPECT_EQ(rot::test::confere(*host, {
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR", "ID_RETORNO_ROTEIRIZADOR = 11", "NOME_ARQUIVO", s("Retorno_Roadnet.txt")},
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR", "ID_RETORNO_ROTEIRIZADOR = 11", "SITUACAO", s("F")},
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR", "ID_RETORNO_ROTEIRIZADOR = 11", "CAST(SUBSTR(ARQUIVO, 1, 8) AS TEXT)", s("ABC-1234")},
        // The list takes plate and kilometres from the first line of its run.
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "TIPO_TRANSPORTE", s("PR")},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "CODIGO_MODALIDADE_FRETE", s("0")},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "FRETE", s("E")},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "KM_FINAL", 12.5},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "KM_TOTAL_VIAGEM_ROTEIRIZACAO", 12.5},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "KM_INICIAL", 0},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "VALOR_PEDAGIO", 0},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "LIBERADO", 1},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "USUARIO_VISTO", s("MARIA.SOUZA")},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "DATA_SAIDA", s("2026-12-14 10:30:00")},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "CODIGO_VEICULO", 1},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "POLYLINE_ROTEIRIZADOR", {}},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "PLACA_VEICULO", {}},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 102", "CODIGO_VEICULO", 2}, // "XYZ9876" matches "XYZ-9876"
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 102", "KM_FINAL", 30.25},
        // Each link keeps its own line's plate.
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO", "SEQUENCIAL_PEDIDO = 5002", "PLACA", s("ABC 1234")},
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO", "SEQUENCIAL_PEDIDO = 5002", "ORDEM_CARREGAMENTO", 2},
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO", "SEQUENCIAL_PEDIDO = 5002", "ID_RETORNO_ROTEIRIZADOR", 11},
        {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5002", "ORDEM_CARREGAMENTO", 2},
        {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5002", "ORDEM_ENTREGA", 2},
        {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5002", "USUARIO_INCLUSAO_ROMANEIO", s("MARIA.SOUZA")},
        {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5002", "DATA_INCLUSAO_ROMANEIO", s("2026-12-14 10:30:00")},
        {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5001", "ORDEM_ENTREGA", 1},
        // Roadnet corrects no coordinates and books no toll.
        {"VORKA_FIN.LOCAL_ENTREGA", "SEQUENCIAL_LOCAL_ENTREGA = 900", "LATITUDE", s("-19.5")},
        {"VORKA.CLAUSULA_IN", "CHAVE = 2", "GROUP_CONCAT(NUMERO)", s("101,102,103")},
    }), QString());
    EXPECT_EQ(conta(QStringLiteral("VORKA_FRO.LANCAMENTO_DESPESA")), 0);
}

TEST_F(RoadnetTest, RefusalsRollEverythingBack)
{
    // An older refusal for an order that is refused again below. It must outlive the import, which
    // shows that the rollback removes only the import's own work.
    host->exec(QStringLiteral("INSERT INTO VORKA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS (ID_INCONSISTENCIA, "
                              "SEQUENCIAL_PEDIDO, DESCRICAO_INCONSISTENCIA) VALUES (1, 5004, 'antiga')"));
    // Order 5001 is accepted on list 101, so its second appearance is refused because of the link
    // this same import has just made. The unknown plate opens list 102 and is reported with order
    // 0, as the refusal concerns the vehicle and not order 5002.
    const ResultadoImportacao r = importa({
        s("ABC-1234;10;1;2026-12-15;5001;7"),
        s("ABC-1234;10;2;2026-12-15;5004;7"),
        s("ABC-1234;10;3;2026-12-15;5001;7"),
        s("QQQ-1111;10;1;2026-12-15;5002;9"),
    });
    // Zero means refused, unlike -1 for a failed import. The refusals come back in the result, all
    // three of them, because reading goes on after the first.
    EXPECT_EQ(r.resultado, 0);
    QStringList l;
    // Plate and description go into one arg() call, which fills %3 and %4 together, so a percent
    // sign inside the plate cannot be taken for a marker.
    for (const Inconsistencia& i : r.inconsistencias)
        l << QStringLiteral("%1|%2|%3|%4").arg(i.romaneio).arg(i.pedido).arg(i.placa, i.descricao);
    EXPECT_EQ(l, (QStringList{s("101|5004|ABC-1234|O pedido está cancelado ou reprovado."),
                              s("101|5001|ABC-1234|O pedido já está vinculado ao romaneio 101."),
                              s("102|0|QQQ-1111|Veículo não cadastrado.")}));
    EXPECT_EQ(ultimaMensagem(), s("Os pedidos listados não foram importados, existe(m) inconsistência(s) nos dados! "
                                  "Favor verique."));
    // The one ROMANEIO is the list present before the import, and the one refusal is the older row
    // inserted above. The new refusals are not stored, only returned.
    EXPECT_EQ(rastroDasTabelas(), s("VORKA_VEN.RETORNO_ROTEIRIZADOR=0 VORKA_VEN.ROMANEIO=1 "
                                    "VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO=0 VORKA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS=1 "
                                    "VORKA_FRO.LANCAMENTO_DESPESA=0 VORKA_FRO.ITEM_LANCAMENTO_DESPESA=0 "
                                    "VORKA.CLAUSULA_IN=0 pedidos no romaneio=0"));
}

TEST_F(RoadnetTest, LinesThatDoNotReadFailTheImport)
{
    // The label goes to the trace, the line is the second of the file, and the last text is the
    // end of the message expected.
    struct Caso {
        const char* nome;
        const char* linha;
        const char* erro; // "" : refused (counted), not failed
    };
    // An empty line still splits into one empty field, hence the count of 1. The dates need the
    // form year-month-day and a day that exists: February 2024 ends on the 29th. A comma is
    // accepted as decimal sign in the kilometres only, so even "7,0" is no route number.
    const Caso casos[] = {
        {"cinco campos", "ABC-1234;10;1;2026-12-15;5001", "A linha 2 do arquivo tem 5 campo(s); são esperados 6."},
        {"linha vazia", "", "A linha 2 do arquivo tem 1 campo(s); são esperados 6."},
        {"30 de fevereiro", "ABC-1234;10;1;2024-02-30;5001;7", "'2024-02-30' não é uma data válida."},
        {"data com barras", "ABC-1234;10;1;15/12/2026;5001;7", "'15/12/2026' não é uma data válida."},
        {"vírgula na sequência", "ABC-1234;10;1,5;2026-12-15;5001;7", "'1,5' não é um valor numérico válido."},
        {"vírgula no pedido", "ABC-1234;10;1;2026-12-15;5,001;7", "'5,001' não é um valor numérico válido."},
        {"vírgula na rota", "ABC-1234;10;1;2026-12-15;5001;7,0", "'7,0' não é um valor numérico válido."},
        {"quilometragem vazia", "ABC-1234;;1;2026-12-15;5001;7", "'' não é um valor numérico válido."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases share one fixture, and without this a case that shows nothing would be judged
        // by the message of the one before.
        ui->mensagens.clear();
        // A good line for another route comes first, so the failure strikes with work already
        // begun, and the count of zero below shows that it was undone.
        const ResultadoImportacao r = importa({s("XYZ-9876;5;1;2026-12-15;5003;3"), s(c.linha)});
        EXPECT_EQ(r.resultado, -1);
        EXPECT_EQ(ultimaMensagem(), s("Não foi possível importar o arquivo. Ocorreu o seguinte erro: ") + s(c.erro));
        EXPECT_EQ(conta(QStringLiteral("VORKA_VEN.RETORNO_ROTEIRIZADOR")), 0);
    }
    // A value of any length fails as soon as it is read, and the message
    // names its start only.
    const QString longo = QString(200000, u'7') + u'x';
    ui->mensagens.clear();
    EXPECT_EQ(importa({s("ABC-1234;") + longo + s(";1;2026-12-15;5001;7")}).resultado, -1);
    // Of the 200001 characters in the kilometres field the message quotes the first 40, followed
    // by an ellipsis.
    EXPECT_EQ(ultimaMensagem(), s("Não foi possível importar o arquivo. Ocorreu o seguinte erro: '") + QString(40, u'7')
                                    + s("…' não é um valor numérico válido."));
}

TEST_F(RoadnetTest, RouteZeroOnTheFirstLineStartsNoLoadingListAndStoresNothing)
{
    // The second line is sound and has a route of its own, yet it is not imported either. Since 0
    // is also the result of a refused import, the empty list of refusals is what tells the two
    // apart.
    const ResultadoImportacao r = importa({s("ABC-1234;10;1;2026-12-15;5001;0"), s("ABC-1234;10;1;2026-12-15;5002;4")});
    EXPECT_EQ(r.resultado, 0);
    EXPECT_TRUE(r.inconsistencias.isEmpty());
    EXPECT_EQ(conta(QStringLiteral("VORKA_VEN.ROMANEIO")), 1);
}

TEST_F(RoadnetTest, AFileThatCannotBeReadFailsTheImportAsAnyFailure)
{
    // Keys 1 and 2 are the import's own lists and are emptied even though the file never opens.
    // Key 4 stands for somebody else's rows, which must stay.
    host->exec(QStringLiteral("INSERT INTO VORKA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 5), (2, 6), (4, 7)"));
    const QString caminho = QDir(pasta->path()).filePath(QStringLiteral("nao_existe.txt"));
    ResultadoImportacao r;
    EXPECT_NO_THROW(r = importaRetornoRoadnet(contexto(), caminho));
    EXPECT_EQ(r.resultado, -1);
    EXPECT_EQ(valor(QStringLiteral("SELECT GROUP_CONCAT(CHAVE) FROM VORKA.CLAUSULA_IN")).toString(), s("4"));
    // Only the start is compared, up to and including the path, so whatever the message adds after
    // it may vary.
    EXPECT_TRUE(ultimaMensagem().startsWith(s("Não foi possível importar o arquivo. Ocorreu o seguinte erro: "
                                              "Não foi possível abrir o arquivo ") + caminho))
        << qPrintable(ultimaMensagem());
    EXPECT_EQ(conta(QStringLiteral("VORKA_VEN.RETORNO_ROTEIRIZADOR")), 0);
}

} // namespace
