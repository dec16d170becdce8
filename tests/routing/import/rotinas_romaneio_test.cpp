// The host's loading-list package as the imports and the routed tab rely on
// it: the loading order adjusted after an import, and the undo of a return,
// either done whole or refused with its reason.
#include "routing/import/fixture_importacao.h"

#include "routing/import/importa_pathfind.h"

#include <sqlite3.h>

using namespace rot;
using rot::test::ColunaEsperada;
using rot::test::ImportacaoTest;

namespace {

// Checks two package routines, ajusta_sequencia_pedidos and desfazer_roteirizados, by running them
// as SQL functions on the host's connection and reading the tables afterwards. This fixture writes
// an imported return straight into the tables, and its undo tests compare estado(), a one-line
// digest of them. The second fixture gets its return from a real Pathfind import instead, so its
// undo meets the lists and expenses the import itself makes. Ids are fixed in the expected
// strings, so a change in the rows of either fixture can change those strings too.
class RotinasRomaneio : public ImportacaoTest {
protected:
    // Return 10 put 5001 and 5002 on loading list 100 (with a toll expense)
    // and 5003 on loading list 101.
    void SetUp() override
    {
        ImportacaoTest::SetUp();
        // Expense 41 hangs on list 555, outside the return, so that an undo that removes too much
        // shows. Item 1 belongs to 5001 and so to list 100, which the case of loading already
        // begun relies on.
        const char* sql[] = {
            "INSERT INTO VORKA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, DATA_IMPORTACAO, "
            " NOME_ARQUIVO, SITUACAO) VALUES (10, 1, '2026-12-14 10:00:00', 'rotas.txt', 'F')",
            "INSERT INTO VORKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, EXPEDIDO) VALUES (100, 1, 0), "
            "(101, 1, 0)",
            "INSERT INTO VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
            " ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO, SEQUENCIAL_PEDIDO) VALUES "
            "(1, 10, 1, 'ABC 1234', 2, 5001), (2, 10, 1, 'ABC 1234', 1, 5002), (3, 10, 1, 'XYZ-9876', 1, 5003)",
            "UPDATE VORKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 100, USUARIO_INCLUSAO_ROMANEIO = 'MARIA', "
            " DATA_INCLUSAO_ROMANEIO = '2026-12-14 10:00:00', ORDEM_CARREGAMENTO = 2, ORDEM_ENTREGA = 2, "
            " ROTA_MONITORAMENTO_ID = 'R1' WHERE SEQUENCIAL_PEDIDO IN (5001, 5002)",
            "UPDATE VORKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 101 WHERE SEQUENCIAL_PEDIDO = 5003",
            "INSERT INTO VORKA_FRO.LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE, CODIGO_PROPRIETARIO, SEQUENCIAL_ROMANEIO) "
            "VALUES (40, 3, 100), (41, 3, 555)",
            "INSERT INTO VORKA_FRO.ITEM_LANCAMENTO_DESPESA (SEQUENCIAL_ITEM_LANCAMENTO, SEQUENCIAL_CONTROLE, "
            " SEQUENCIAL_TIPO_DESPESA) VALUES (50, 40, 7), (51, 41, 7)",
            "INSERT INTO VORKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (1, 5001), (2, 5003)",
        };
        for (const char* s : sql)
            host->exec(QString::fromUtf8(s));
    }

    void desfaz(qlonglong retorno)
    {
        host->valor(QStringLiteral("SELECT \"vorka_ven.pkg_romaneio.desfazer_roteirizados\"(?1) FROM DUAL"),
                    {retorno});
    }
    // Reads, in order: returns, lists, links, expenses, expense items, then the orders up to 5003
    // with their lists. The counts take whole tables, so list 77 and expense 41 are in them: after
    // SetUp the text is 1/3/3/2/2/5001:100 5002:100 5003:101. NVL matters because || with a NULL
    // gives NULL, and GROUP_CONCAT would then drop the freed order.
    QString estado() const
    {
        return host
            ->valor(QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM VORKA_VEN.RETORNO_ROTEIRIZADOR) || '/' || "
                "(SELECT COUNT(*) FROM VORKA_VEN.ROMANEIO) || '/' || "
                "(SELECT COUNT(*) FROM VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO) || '/' || "
                "(SELECT COUNT(*) FROM VORKA_FRO.LANCAMENTO_DESPESA) || '/' || "
                "(SELECT COUNT(*) FROM VORKA_FRO.ITEM_LANCAMENTO_DESPESA) || '/' || "
                "(SELECT GROUP_CONCAT(SEQUENCIAL_PEDIDO || ':' || NVL(SEQUENCIAL_ROMANEIO, '-'), ' ') "
                " FROM (SELECT * FROM VORKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO <= 5003 ORDER BY 1))"))
            .toString();
    }
};

TEST_F(RotinasRomaneio, AdjustmentNumbersTheLoadingOrderWithoutGapsAndFillsMissingDeliveryOrder)
{
    // 5001 keeps its own 7; 5002 has none and takes 1 from its link; 5003 has neither.
    host->exec(QStringLiteral("UPDATE VORKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 100, ORDEM_CARREGAMENTO = NULL, "
                              "ORDEM_ENTREGA = NULL WHERE SEQUENCIAL_PEDIDO IN (5001, 5002, 5003)"));
    // 9 lies outside 1 to 3, so finding it afterwards shows that a delivery order already set is
    // kept.
    host->exec(QStringLiteral("UPDATE VORKA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = 7, ORDEM_ENTREGA = 9 "
                              "WHERE SEQUENCIAL_PEDIDO = 5001"));
    // An older link of 5002 says 8; the latest says 1. 5003 loses its link.
    host->exec(QStringLiteral("DELETE FROM VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO WHERE SEQUENCIAL_PEDIDO = 5003"));
    // Link 0 of return 9 is inserted last but has the lower ids, so the latest link is not the
    // last one written. Taking its 8 would put 5002 behind the 7 of 5001.
    host->exec(QStringLiteral("INSERT INTO VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
                              "ID_RETORNO_ROTEIRIZADOR, ORDEM_CARREGAMENTO, SEQUENCIAL_PEDIDO) VALUES (0, 9, 8, 5002)"));

    host->valor(QStringLiteral("SELECT \"vorka_ven.pkg_romaneio.ajusta_sequencia_pedidos\"(100) FROM DUAL"));

    // Loading orders 1, 7 and none become 1, 2 and 3. A missing delivery order is the position
    // reversed: 3 - 1 + 1 = 3 for 5002 and 3 - 3 + 1 = 1 for 5003.
    EXPECT_EQ(host->valor(QStringLiteral("SELECT GROUP_CONCAT(SEQUENCIAL_PEDIDO || '=' || ORDEM_CARREGAMENTO || '/' || "
                                         "ORDEM_ENTREGA, ' ') FROM (SELECT * FROM VORKA_VEN.PEDIDO WHERE "
                                         "SEQUENCIAL_ROMANEIO = 100 ORDER BY ORDEM_CARREGAMENTO)"))
                  .toString(),
              QStringLiteral("5002=1/3 5001=2/9 5003=3/1"));
}

TEST_F(RotinasRomaneio, AdjustmentOfAListIsOneWriteWhateverItsNumberOfOrders)
{
    // 40 orders on list 100, each with a loading order of its own, backwards.
    host->exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
        "INSERT INTO VORKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO, SEQUENCIAL_ROMANEIO, "
        " ORDEM_CARREGAMENTO) SELECT 6000 + i, 1, 'L', 100, 100 - i FROM n"));
    // SetUp left 5001 and 5002 on list 100; with them the list would have 42 orders, not 40.
    host->exec(QStringLiteral("UPDATE VORKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO < 6000"));
    int escritas = 0;
    // SQLite takes a plain function pointer, which only a lambda without captures converts to, so
    // the counter comes in through the context pointer.
    const auto conta = [](unsigned, void* n, void* instrucao, void*) {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(instrucao));
        if (sql && QByteArrayView(sql).startsWith("UPDATE VORKA_VEN.PEDIDO"))
            ++*static_cast<int*>(n);
        return 0;
    };
    // Tracing starts after the test's own UPDATE of PEDIDO, which would otherwise be counted.
    sqlite3_trace_v2(host->handle(), SQLITE_TRACE_STMT, conta, &escritas);
    host->valor(QStringLiteral("SELECT \"vorka_ven.pkg_romaneio.ajusta_sequencia_pedidos\"(100) FROM DUAL"));
    // A mask of 0 removes the callback, so the connection no longer points at escritas when that
    // goes out of scope.
    sqlite3_trace_v2(host->handle(), 0, nullptr, nullptr);

    EXPECT_EQ(escritas, 1);
    // The last order (the lowest loading order) is loaded first and delivered last.
    EXPECT_EQ(host->valor(QStringLiteral("SELECT ORDEM_CARREGAMENTO || '/' || ORDEM_ENTREGA FROM VORKA_VEN.PEDIDO "
                                         "WHERE SEQUENCIAL_PEDIDO = 6040")).toString(),
              QStringLiteral("1/40"));
    EXPECT_EQ(host->valor(QStringLiteral("SELECT ORDEM_CARREGAMENTO || '/' || ORDEM_ENTREGA FROM VORKA_VEN.PEDIDO "
                                         "WHERE SEQUENCIAL_PEDIDO = 6001")).toString(),
              QStringLiteral("40/1"));
    EXPECT_EQ(host->valor(QStringLiteral("SELECT COUNT(DISTINCT ORDEM_CARREGAMENTO) || '/' || MIN(ORDEM_CARREGAMENTO) "
                                         "|| '/' || MAX(ORDEM_CARREGAMENTO) FROM VORKA_VEN.PEDIDO "
                                         "WHERE SEQUENCIAL_ROMANEIO = 100")).toString(),
              QStringLiteral("40/1/40"));
}

TEST_F(RotinasRomaneio, UndoRemovesTheListsLinksExpensesAndReturnAndFreesTheOrders)
{
    desfaz(10);

    EXPECT_EQ(estado(), QStringLiteral("0/1/0/1/1/5001:- 5002:- 5003:-")); // list 77 and expense 41 are not the return's
    // SetUp gave 5001 a value in each of the five columns checked here, so finding them empty is
    // the undo's doing. Order 5007 on list 77 shows that other lists are left alone.
    EXPECT_EQ(rot::test::confere(*host, {
                  {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5001", "USUARIO_INCLUSAO_ROMANEIO", {}},
                  {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5001", "DATA_INCLUSAO_ROMANEIO", {}},
                  {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5001", "ORDEM_CARREGAMENTO", {}},
                  {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5001", "ORDEM_ENTREGA", {}},
                  {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5001", "ROTA_MONITORAMENTO_ID", {}},
                  {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5007", "SEQUENCIAL_ROMANEIO", 77},
              }),
              QString());
    EXPECT_TRUE(host->sessao().rastro.contains(QStringLiteral("DESFAZER_ROTEIRIZADOS 10")));
}

TEST_F(RotinasRomaneio, UndoKeepsTheReturnAndSaysWhyWhenAListCannotBeUndone)
{
    struct Caso {
        const char* nome;
        const char* preparo;
        const char* motivo;
    };
    // Each case blocks one list only, yet the whole return has to stay, the other list included.
    const Caso casos[] = {
        {"expedido", "UPDATE VORKA_VEN.ROMANEIO SET EXPEDIDO = 1 WHERE SEQUENCIAL_ROMANEIO = 101",
         "O romaneio 101 já foi expedido."},
        {"carregamento iniciado", "INSERT INTO VORKA_VEN.ITEM_PEDIDO_LOTE (SEQUENCIAL_ITEM_PEDIDO, LOTE) VALUES (1, 'L1')",
         "O romaneio 100 já iniciou o carregamento."},
        {"pedido de outro lugar", "UPDATE VORKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 101 WHERE SEQUENCIAL_PEDIDO = 5008",
         "O romaneio 101 tem pedidos que não vieram deste retorno."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The savepoint takes back both the preparation and the reason the undo writes, so the
        // next case starts from SetUp's rows.
        host->exec(QStringLiteral("SAVEPOINT CASO"));
        host->exec(QString::fromUtf8(c.preparo));
        const QString antes = estado();

        desfaz(10);

        EXPECT_EQ(estado(), antes);
        EXPECT_EQ(valor(QStringLiteral("SELECT INCONSISTENCIAS FROM VORKA_VEN.RETORNO_ROTEIRIZADOR")).toString(),
                  QString::fromUtf8(c.motivo));
        host->exec(QStringLiteral("ROLLBACK TO SAVEPOINT CASO"));
        // ROLLBACK TO undoes the work but keeps the savepoint on the stack; RELEASE removes it.
        host->exec(QStringLiteral("RELEASE SAVEPOINT CASO"));
    }
}

TEST_F(RotinasRomaneio, UndoInsideTheHostsTransactionLeavesItOpenWithItsPendingWork)
{
    // A COMMIT inside the undo would keep client 777 and make the ROLLBACK below fail.
    host->exec(QStringLiteral("BEGIN"));
    host->exec(QStringLiteral("INSERT INTO VORKA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (777, 'Pendente')"));

    desfaz(10);
    desfaz(4242); // an unknown return changes nothing

    EXPECT_EQ(estado(), QStringLiteral("0/1/0/1/1/5001:- 5002:- 5003:-"));
    host->exec(QStringLiteral("ROLLBACK")); // the host is still in its transaction and may undo it all
    EXPECT_EQ(conta(QStringLiteral("VORKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 777")), 0);
    EXPECT_EQ(conta(QStringLiteral("VORKA_VEN.RETORNO_ROTEIRIZADOR")), 1);
}

// A Pathfind return with a route that brought no orders, imported, then undone.
struct RotaSemPedidos {
    // Also the suffix of the test's name, so it must be unique in the suite and made of letters
    // and digits.
    const char* nome;
    const char* placa;      // the route without orders
    const char* pedagio;    // its toll
    const char* preparo;    // run between the import and the undo
    const char* motivo;     // empty: the undo goes through
};
// GoogleTest finds this through the namespace of the type and prints the name where it would
// otherwise dump the struct's bytes.
void PrintTo(const RotaSemPedidos& r, std::ostream* os) { *os << r.nome; }

// Return 10 and its lists are absent here, as this derives from ImportacaoTest directly; only list
// 77 stands before the import.
class DesfazRotaSemPedidos : public ImportacaoTest, public ::testing::WithParamInterface<RotaSemPedidos> {
protected:
    // Names the loading lists instead of counting them, so the text shows which survived. List 77
    // also keeps GROUP_CONCAT from giving NULL, which would turn the whole text into NULL.
    QString estado() const
    {
        return host
            ->valor(QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM VORKA_VEN.RETORNO_ROTEIRIZADOR) || '/' || "
                "(SELECT GROUP_CONCAT(SEQUENCIAL_ROMANEIO, ' ') FROM (SELECT SEQUENCIAL_ROMANEIO FROM VORKA_VEN.ROMANEIO "
                " ORDER BY 1)) || '/' || "
                "(SELECT COUNT(*) FROM VORKA_FRO.LANCAMENTO_DESPESA) || '/' || "
                "(SELECT COUNT(*) FROM VORKA_FRO.ITEM_LANCAMENTO_DESPESA) || '/' || "
                "NVL((SELECT SEQUENCIAL_ROMANEIO FROM VORKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 5001), '-')"))
            .toString();
    }
};

TEST_P(DesfazRotaSemPedidos, UndoTakesEveryListAndExpenseTheReturnMadeOrKeepsThemAllWithTheReason)
{
    const RotaSemPedidos& c = GetParam();
    // The empty route comes first and takes list 101; the route with order 5001 takes 102.
    const QString retorno =
        arquivo(QStringLiteral("rotas.txt"), {cabecalhoPathfind(c.placa, "00", "30", c.pedagio),
                                              cabecalhoPathfind("XYZ-9876", "01", "5", "0"),
                                              pedidoPathfind("XYZ-9876", "1", "101", "5001")});
    // The id 11 is written into the undo call below, so a different result must stop the test
    // here.
    ASSERT_EQ(importaRetornoPathfind(contexto(), retorno, VariantePathfind::Padrao).resultado, 11)
        << qPrintable(ui->textos().join(u'\n'));
    // A toll of 0 books nothing; 12.50 books one expense with one item.
    const QString despesas = QString::fromUtf8(qstrcmp(c.pedagio, "0") == 0 ? "0/0" : "1/1");
    ASSERT_EQ(estado(), QStringLiteral("1/77 101 102/%1/102").arg(despesas));
    if (*c.preparo)
        host->exec(QString::fromUtf8(c.preparo));

    host->valor(QStringLiteral("SELECT \"VORKA_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS\"(11) FROM DUAL"));

    if (!*c.motivo) {
        // List 101 has no order that leads to it, yet it must go as well; just list 77 remains.
        EXPECT_EQ(estado(), QStringLiteral("0/77/0/0/-"));
    } else {
        // Only list 101 was shipped, yet 5001 stays on 102.
        EXPECT_EQ(estado(), QStringLiteral("1/77 101 102/%1/102").arg(despesas));
        EXPECT_EQ(valor(QStringLiteral("SELECT INCONSISTENCIAS FROM VORKA_VEN.RETORNO_ROTEIRIZADOR")).toString(),
                  QString::fromUtf8(c.motivo));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rotas, DesfazRotaSemPedidos,
    ::testing::Values(RotaSemPedidos{"UnknownVehicle", "QQQ-0000", "0", "", ""},
                      RotaSemPedidos{"TollBooked", "ABC-1234", "12.50", "", ""},
                      RotaSemPedidos{"ListShipped", "QQQ-0000", "0",
                                     "UPDATE VORKA_VEN.ROMANEIO SET EXPEDIDO = 1 WHERE SEQUENCIAL_ROMANEIO = 101",
                                     "O romaneio 101 já foi expedido."}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
