// The Ravex route return against the loopback Ravex: each route a return
// record and a loading list, its orders bound one by one, refusals in the pane
// and the log, the route list's pointer moved only after a complete import.
#include "monitoring/fixture_monitoramento.h"

#include "host_bridge/data_module.h"
#include "platform/db/database.h"
#include "support/utf8.h"

#include <gtest/gtest.h>

using namespace rot;
using namespace rot::test;

namespace {

using Rota = fakes::RavexFake::Rota;

// Each test scripts the loopback peer and the database, runs importa(), then compares the tables,
// the pane lines, the log rows and the route list's pointer.
class Rotas : public MonitoramentoTest {
protected:
    void SetUp() override
    {
        // An override replaces the base's SetUp, so it has to be called here, before the lines
        // below use what it prepares.
        MonitoramentoTest::SetUp();
        host->sessao().relogioFixo = QDateTime(QDate(2026, 12, 14), QTime(9, 0, 0));
        // The pointer starts a month before the test's day, so a moved pointer (14/12/2026) can't
        // be mistaken for a kept one (14/11/2026).
        definePonteiro(QStringLiteral("obterRotas"), QDateTime(QDate(2026, 11, 14), QTime(10, 0, 0)));
    }
    // Presses the button as a user would and returns the window, so a test can also read the
    // failure fields left on it.
    TF_IntegracaoMonitoramentoViagens& importa()
    {
        TF_IntegracaoMonitoramentoViagens& j = abreJanela();
        j.btnProcessaRetornoClick();
        return j;
    }
    // The table name is joined into the text because SQL can't bind an identifier as a parameter;
    // pass only literal names.
    int conta(const char* tabela) const
    {
        return valor(u("SELECT COUNT(*) FROM ") + QString::fromLatin1(tabela)).toInt();
    }
    // Returns the QVariant, not an int, so a test can tell an order without a loading list (NULL)
    // from a number; toInt() would turn NULL into 0.
    QVariant romaneioDoPedido(int pedido) const
    {
        return valor(u("SELECT SEQUENCIAL_ROMANEIO FROM VORKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = ?1"), {pedido});
    }
    static QColor vermelha() { return TF_IntegracaoMonitoramentoViagens::corVermelha(); }
};

TEST_F(Rotas, NothingPlannedWritesOneRowAndKeepsThePointer)
{
    importa();
    EXPECT_TRUE(temLinha(u("Nenhuma Roteirização Disponível..."), TF_IntegracaoMonitoramentoViagens::corDestaque()));
    EXPECT_EQ(conta("VORKA_VEN.ROMANEIO"), 0);
    const auto rows = logs();
    ASSERT_EQ(rows.size(), 2u); // the token and the route list
    EXPECT_EQ(rows[1].recurso, QStringLiteral("obterRotas"));
    // The two spaces in a row are where a route's number would stand; with no route it is empty.
    EXPECT_EQ(rows[1].identificador, u("Roteirização id:  concluída... INCLUSÃO"));
    // An empty answer doesn't count as an import, so the next press asks again from the same
    // start.
    EXPECT_EQ(ponteiro(QStringLiteral("obterRotas")), QStringLiteral("14/11/2026 10:00:00"));
    // The period asked: from the pointer to the day after the database's date.
    EXPECT_EQ(ravex.recebidos("obterRotas")[0].alvo,
              "/api/rotas?pDataInicial=2026-11-14T10%3A00%3A00.000Z&pDataFinal=2026-12-15T00%3A00%3A00.000Z");
}

TEST_F(Rotas, TwoRoutesBecomeTwoLoadingListsAndMoveThePointer)
{
    // The fields are the route's id, the plate, the distance and the items, each item an order
    // with its loading order. The distance is stored divided by 1000: 12345 becomes 12.345.
    ravex.adicionaRota({"9001", "KNE-2044", "12345", {{"101", "1"}}});
    // A plate written with a dash finds the vehicle stored with a blank; a
    // loading order given as null leaves the order without one.
    ravex.adicionaRota({"9002", "PEA-9C12", "8000.5", {{"\"102\"", "null"}}});
    importa();

    EXPECT_EQ(conta("VORKA_VEN.RETORNO_ROTEIRIZADOR"), 2);
    // The column name goes in through %1, which arg() replaces, while ?1 stays in the text for the
    // bound route id. The id is bound as a string.
    const auto coluna = [this](const char* c, int rota) {
        return valor(u("SELECT %1 FROM VORKA_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX = ?1").arg(QString::fromLatin1(c)),
                     {QString::number(rota)});
    };
    EXPECT_EQ(coluna("SEQUENCIAL_ROMANEIO", 9001).toInt(), 1001);
    EXPECT_EQ(coluna("SEQUENCIAL_ROMANEIO", 9002).toInt(), 1002);
    EXPECT_DOUBLE_EQ(coluna("KM_FINAL", 9001).toDouble(), 12.345);
    EXPECT_DOUBLE_EQ(coluna("KM_TOTAL_VIAGEM_ROTEIRIZACAO", 9001).toDouble(), 12.345);
    // 8000.5 / 1000 = 8.0005, so the fraction must survive the conversion; reading the distance as
    // an integer would give 8.
    EXPECT_DOUBLE_EQ(coluna("KM_FINAL", 9002).toDouble(), 8.0005);
    EXPECT_EQ(coluna("CODIGO_VEICULO", 9001).toInt(), 1);
    EXPECT_EQ(coluna("CODIGO_VEICULO", 9002).toInt(), 2);
    EXPECT_EQ(coluna("CODIGO_MODALIDADE_FRETE", 9001).toString(), QStringLiteral("2"));
    EXPECT_EQ(coluna("TIPO_TRANSPORTE", 9001).toString(), QStringLiteral("PR"));
    EXPECT_EQ(coluna("DATA", 9001).toString(), QStringLiteral("2026-12-14 09:00:00"));
    EXPECT_EQ(valor(u("SELECT R.NOME_ARQUIVO || '|' || R.SITUACAO FROM VORKA_VEN.RETORNO_ROTEIRIZADOR R JOIN "
                      "VORKA_VEN.ROMANEIO M ON M.ID_RETORNO_ROTEIRIZADOR = R.ID_RETORNO_ROTEIRIZADOR "
                      "WHERE M.ID_INTEGRACAO_RAVEX = '9001'")).toString(),
              u("Retorno Integração RAVEX|F"));

    EXPECT_EQ(romaneioDoPedido(101).toInt(), 1001);
    EXPECT_EQ(romaneioDoPedido(102).toInt(), 1002);
    // Order 102 came as a quoted string and is still found. Its null loading order is stored as 0,
    // and the plate is kept as the route wrote it. A NULL in either column would make the whole
    // joined text NULL and fail the comparison.
    EXPECT_EQ(valor(u("SELECT PLACA || '|' || ORDEM_CARREGAMENTO FROM VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO "
                      "WHERE SEQUENCIAL_PEDIDO = 102")).toString(),
              QStringLiteral("PEA-9C12|0"));
    EXPECT_TRUE(temLinha(u("Roteirização id: 9001 concluída..."), TF_IntegracaoMonitoramentoViagens::corVerde()));
    EXPECT_TRUE(temLinha(u("Roteirização id: 9002 concluída..."), TF_IntegracaoMonitoramentoViagens::corVerde()));
    const auto rows = logs();
    EXPECT_EQ(rows.back().identificador, u("Roteirização id: 9002 concluída... INCLUSÃO"));
    // One row for each route. The match is on the start of the text because the log adds a suffix
    // to it.
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const LinhaIntegracao& l) { return l.identificador.startsWith(u("Atualização de Ítens Rotas Concluído")); }),
              2);
    // The pointer takes the moment of the import, not the end of the period asked, which was
    // midnight of the 15th.
    EXPECT_EQ(ponteiro(QStringLiteral("obterRotas")), QStringLiteral("14/12/2026 09:00:00"));
    EXPECT_EQ(ravex.recebidos("obterItensRota")[0].alvo, "/api/rotas/9001/itens");
}

TEST_F(Rotas, OrderOnAnotherLoadingListEndsTheImportAfterItsRoute)
{
    // Order 101 already belongs to list 55. Orders 103 and 104 are added so that one follows the
    // refusal in the same route and one sits in the next route.
    host->exec(u("INSERT INTO VORKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (55, 1);"
                 "UPDATE VORKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 55 WHERE SEQUENCIAL_PEDIDO = 101;"
                 "INSERT INTO VORKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO) "
                 "VALUES (103, 1, 10, 'L'), (104, 1, 10, 'L')"));
    ravex.adicionaRota({"9001", "KNE-2044", "1000", {{"101", "1"}, {"102", "2"}, {"103", "3"}}});
    ravex.adicionaRota({"9002", "KNE-2044", "1000", {{"104", "1"}}});
    importa();

    EXPECT_TRUE(temLinha(u("Pedido já está vinculado a um romaneio"), vermelha()));
    EXPECT_EQ(romaneioDoPedido(101).toInt(), 55);
    EXPECT_EQ(romaneioDoPedido(102).toInt(), 1001);
    // The refusal of 101 doesn't cut its route short: the orders after it are still bound, and
    // only then does the import end.
    EXPECT_EQ(romaneioDoPedido(103).toInt(), 1001);
    EXPECT_TRUE(romaneioDoPedido(104).isNull()); // the next route waits for the next import
    // The two lists are 55, inserted above, and 1001 for route 9001; route 9002 would have made a
    // third.
    EXPECT_EQ(conta("VORKA_VEN.ROMANEIO"), 2);
    EXPECT_FALSE(textos().contains(u("Roteirização id: 9001 concluída...")));
    EXPECT_EQ(ponteiro(QStringLiteral("obterRotas")), QStringLiteral("14/11/2026 10:00:00"));
    // The refusal is pending in the log; no final row for the route list.
    const auto rows = logs();
    const auto pendente = std::find_if(rows.begin(), rows.end(), [](const LinhaIntegracao& l) {
        return l.identificador == u("Atualização de Ítens Rotas Pendente INCLUSÃO");
    });
    // An ASSERT, since the next line dereferences the iterator and must not run on end().
    ASSERT_NE(pendente, rows.end());
    EXPECT_EQ(pendente->resolve, 1);
    EXPECT_EQ(rows.back().recurso, QStringLiteral("obterItensRota"));
    EXPECT_FALSE(dataBase().inTransaction());
}

TEST_F(Rotas, CancelledOrderIsReportedAndTheImportGoesOn)
{
    host->exec(u("UPDATE VORKA_VEN.PEDIDO SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 101"));
    ravex.adicionaRota({"9001", "KNE-2044", "1000", {{"101", "1"}, {"102", "2"}}});
    importa();
    // The text names list 1001, so the loading list has its number before the route's orders are
    // bound.
    const QString texto = u("O Pedido 101 está cancelado e não será vinculado ao Romaneio 1001");
    EXPECT_TRUE(temLinha(texto, vermelha()));
    EXPECT_TRUE(romaneioDoPedido(101).isNull());
    EXPECT_EQ(romaneioDoPedido(102).toInt(), 1001);
    const auto rows = logs();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                            [&](const LinhaIntegracao& l) { return l.identificador == texto + u(" INCLUSÃO"); }));
    // Unlike an order held by another list, a cancelled one leaves the import complete, so the
    // pointer moves.
    EXPECT_EQ(ponteiro(QStringLiteral("obterRotas")), QStringLiteral("14/12/2026 09:00:00"));
}

TEST_F(Rotas, UnknownVehicleStopsBeforeItsRouteAndKeepsTheRoutesBefore)
{
    host->exec(u("UPDATE VORKA_VEN.PARAMETROS SET FRETE_PADRAO = NULL"));
    // Shown again after the parameter changes; route 9001's list then gets freight mode 0, where
    // the default setup gives 2.
    roteirizacao->FormShow();
    ravex.adicionaRota({"9001", "KNE-2044", "1000", {{"101", "1"}}});
    ravex.adicionaRota({"9002", "ZZZ-0000", "1000", {{"102", "1"}}});
    TF_IntegracaoMonitoramentoViagens& j = importa();

    EXPECT_EQ(conta("VORKA_VEN.ROMANEIO"), 1);
    EXPECT_EQ(valor(u("SELECT CODIGO_MODALIDADE_FRETE FROM VORKA_VEN.ROMANEIO")).toString(), QStringLiteral("0"));
    // The inconsistency row keeps 1002, the number meant for the refused route, though no such
    // list remains. Its order is 0 because the failure comes before any order is handled.
    EXPECT_EQ(valor(u("SELECT DESCRICAO_INCONSISTENCIA || '|' || SEQUENCIAL_ROMANEIO || '|' || PLACA || '|' || "
                      "SEQUENCIAL_PEDIDO FROM VORKA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS")).toString(),
              u("Veículo não cadastrado.|1002|ZZZ-0000|0"));
    const QStringList t = textos();
    // Only the last three lines matter, in order: the specific cause, the general failure, then
    // the abort's own text.
    const QStringList fim = t.mid(t.size() - 3);
    EXPECT_EQ(fim, (QStringList{u("Atenção! Veículo não cadastrado, verifique no console de integração"),
                                u("Atenção! Falha na Atualização de Rotas"), QStringLiteral("Operation aborted")}));
    EXPECT_EQ(j.vRecurso, QStringLiteral("obterRotas"));
    EXPECT_EQ(j.vIdentificador, u("Atualização de Rotas Pendente"));
    EXPECT_EQ(ponteiro(QStringLiteral("obterRotas")), QStringLiteral("14/11/2026 10:00:00"));
    const LinhaIntegracao row = logs().back();
    // The log row carries the window's vIdentificador with " INCLUSÃO" added.
    EXPECT_EQ(row.identificador, u("Atualização de Rotas Pendente INCLUSÃO"));
    EXPECT_EQ(row.retorno, QStringLiteral("Operation aborted"));
    EXPECT_EQ(row.situacao, u("Integração Pendente (Falha)"));
    EXPECT_FALSE(dataBase().inTransaction());
}

TEST_F(Rotas, RouteAnsweredAgainIsNotImportedTwice)
{
    ravex.adicionaRota({"9001", "KNE-2044", "1000", {{"101", "1"}}});
    importa();
    ASSERT_EQ(conta("VORKA_VEN.ROMANEIO"), 1);
    // A minute later, so the second import's pointer (09:01:00) differs from the first's
    // (09:00:00).
    relogio = relogio.addSecs(60);
    importa();
    EXPECT_EQ(conta("VORKA_VEN.ROMANEIO"), 1);
    EXPECT_EQ(conta("VORKA_VEN.RETORNO_ROTEIRIZADOR"), 1);
    // One call over two presses: the repeated route is recognised before its items are requested.
    EXPECT_EQ(ravex.chamadas("obterItensRota"), 1);
    const QString aviso = u("Roteirização id: 9001 já importada no Romaneio 1001, não será importada novamente.");
    EXPECT_TRUE(temLinha(aviso, TF_IntegracaoMonitoramentoViagens::corDestaque()));
    const auto rows = logs();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                            [&](const LinhaIntegracao& l) { return l.identificador == aviso + u(" INCLUSÃO"); }));
    EXPECT_EQ(ponteiro(QStringLiteral("obterRotas")), QStringLiteral("14/12/2026 09:01:00"));
}

TEST_F(Rotas, OrderOfAnotherCompanyIsRefused)
{
    host->exec(u("UPDATE VORKA_VEN.PEDIDO SET CODIGO_EMPRESA = 2 WHERE SEQUENCIAL_PEDIDO = 102"));
    ravex.adicionaRota({"9001", "KNE-2044", "1000", {{"101", "1"}, {"102", "2"}}});
    importa();
    EXPECT_TRUE(temLinha(u("Pedido não é da empresa corrente"), vermelha()));
    // The refusal touches only the foreign order; 101, in the same route, stays bound.
    EXPECT_EQ(romaneioDoPedido(101).toInt(), 1001);
    EXPECT_TRUE(romaneioDoPedido(102).isNull());
}

TEST_F(Rotas, InsideTheHostsTransactionTheImportLeavesItOpen)
{
    ravex.adicionaRota({"9001", "KNE-2044", "1000", {{"101", "1"}, {"102", "2"}}});
    dataBase().startTransaction();
    importa();
    // An import that finds a transaction open must neither commit nor roll it back.
    EXPECT_TRUE(dataBase().inTransaction());
    EXPECT_EQ(romaneioDoPedido(102).toInt(), 1001);
    // The host decides: its rollback takes our work with it.
    dataBase().rollback();
    // Zero proves that nothing was committed on the way; a commit inside the import would leave
    // list 1001 behind.
    EXPECT_EQ(conta("VORKA_VEN.ROMANEIO"), 0);
}

} // namespace
