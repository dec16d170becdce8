// Taking back and correcting what Ravex has: "Cancela" of an invoiced trip,
// "Cancelar Rotas", the updates of a reference point and of a vehicle (run
// directly: no button offers them), and every call of the invoiced trip
// against a Ravex that fails, answers garbage, stalls or closes.
#include "monitoring/ravex/ravex.h"
#include "monitoring/ravex_viagem_fixture.h"
#include "platform/core/errors.h"
#include "support/utf8.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace rot;
using namespace rot::test;

namespace {

using Json = nlohmann::ordered_json;
using Janela = TF_IntegracaoMonitoramentoViagens;
using Resposta = fakes::RavexFake::Resposta;

// Drives cancellations, updates and failing calls of the monitoring window against a loopback
// Ravex, and checks that the ids stored in the host change only when Ravex has agreed. Most tests
// begin by sending the shipment so that there is something to cancel, script the next answer of
// one resource, open the window again and press a button. They then compare the stored ids with
// those taken before, and read the red lines and the last log rows. The updates have no button, so
// those tests authenticate and open the queries themselves. The closing parameterised test crosses
// five calls with four kinds of failure.
class Cancelamento : public RavexViagemTest {
protected:
    // The shipment sent whole, its ids stored.
    QStringList enviaTudo()
    {
        abreRomaneio().btn_EnviaClick();
        const QStringList ids = idsRavex();
        // Position 0 is the trip's own id. This is an EXPECT because the ASSERT macros return
        // without a value and so cannot be used in a function that returns a list.
        EXPECT_FALSE(ids[0].isEmpty());
        return ids;
    }
    void cancela(Janela& j)
    {
        // The button asks for confirmation, so the answer has to be waiting before the click. The
        // list is replaced on each call, which leaves no old answer behind.
        ui->respostas = {ui::Yes};
        j.btnCancelaClick();
    }
};

TEST_F(Cancelamento, CancelClearsEveryIdAndTheNextSendSendsTheWholeTripAgain)
{
    const QStringList ids = enviaTudo();
    Janela& j = abreRomaneio();
    cancela(j);

    const auto pedidos = ravex.recebidos("cancelarViagemFaturada");
    // An ASSERT, because the lines below read the first element. It also shows that one request
    // cancels the whole trip, with none for its deliveries or invoices.
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].metodo, "PUT");
    EXPECT_EQ(pedidos[0].corpo, R"({"motivoId":20020})");
    EXPECT_EQ(pedidos[0].alvo, "/api/viagens-faturadas/" + ids[0].toStdString() + "/cancelamento");
    for (const QString& id : idsRavex())
        EXPECT_TRUE(id.isEmpty()) << id.toStdString();
    EXPECT_TRUE(temLinha(u("Viagem Faturada cancelada com sucesso"), Janela::corVerde()));
    const LinhaIntegracao linha = logs().back();
    EXPECT_EQ(linha.identificador, u("Cancelamento Viagem Faturada Concluído INCLUSÃO"));
    EXPECT_EQ(linha.chave, QString());
    EXPECT_EQ(linha.envio, u(R"({"motivoId":20020})"));
    EXPECT_EQ(linha.situacao, u("Integração Concluida"));

    // The same window sends again without being reopened, so the send must look at the cleared
    // rows and not at ids remembered from before the cancellation.
    j.btn_EnviaClick();
    const QStringList novos = idsRavex();
    EXPECT_NE(novos[0], ids[0]);
    // The accepted requests add up over both sends: 1 + 1 trips, 2 + 2 deliveries, 2 + 2 invoices
    // and 3 + 3 items. A level whose ids had not been cleared would be skipped the second time and
    // show only half.
    EXPECT_EQ(ravex.aceitos("enviarViagemFaturada").size(), 2u);
    EXPECT_EQ(ravex.aceitos("enviarEntregas").size(), 4u);
    EXPECT_EQ(ravex.aceitos("enviarNotasFiscais").size(), 4u);
    EXPECT_EQ(ravex.aceitos("enviarItensNotasFiscais").size(), 6u);
    semSegredos();
}

TEST_F(Cancelamento, ACancellationRavexDoesNotTakeShowsItsAnswerAndKeepsTheIds)
{
    const QStringList ids = enviaTudo();
    // Three ways of not agreeing: a plain refusal, a 200 whose success is null, and a 404. Only a
    // success of true may clear the ids, so the null case must end like a refusal.
    const struct {
        const char* nome;
        Resposta resposta;
        const char* texto; // in the red line
    } casos[] = {
        {"success false", fakes::RavexFake::naoAceita(), "Registro recusado pela Ravex"},
        {"success neither true nor false", fakes::RavexFake::status(200, R"({"success":null,"message":"Em análise"})"),
         "Em análise"},
        {"not found", fakes::RavexFake::status(404, R"({"success":false,"message":"Viagem não encontrada"})"),
         "Viagem não encontrada"},
    };
    // One shipment serves all the cases, because each must leave the ids as they were. If one case
    // cleared them, the next would have no trip to cancel.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ravex.roteiro("cancelarViagemFaturada", {caso.resposta});
        Janela& j = abreRomaneio();
        cancela(j);
        EXPECT_EQ(idsRavex(), ids);
        const QStringList vermelhas = linhasDaCor(Janela::corVermelha());
        // Exactly one red line is expected for each newly opened window, so the answer is neither
        // swallowed nor reported twice.
        ASSERT_EQ(vermelhas.size(), 1);
        EXPECT_TRUE(vermelhas[0].contains(u(caso.texto))) << vermelhas[0].toStdString();
        EXPECT_EQ(logs().back().identificador, u("Cancelamento Viagem Faturada Pendente INCLUSÃO"));
        EXPECT_EQ(logs().back().resolve, 1);
        EXPECT_NE(logs().back().situacao, u("Integração Concluida"));
    }
}

TEST_F(Cancelamento, IdsAreClearedTogetherInsideTheHostsTransactionWithoutEndingIt)
{
    const QStringList ids = enviaTudo();

    // The last item cannot be written: nothing of the shipment is cleared.
    host->exec(u("CREATE TEMP TRIGGER item_preso BEFORE UPDATE OF ID_INTEGRACAO_MONITORAMENTO ON VORKA_NFE.ITEM_NOTA "
                 "WHEN OLD.ID_ITEM_NOTA = 23 BEGIN SELECT RAISE(ABORT, 'item bloqueado'); END"));
    Janela& j = abreRomaneio();
    cancela(j);
    EXPECT_EQ(idsRavex(), ids);
    const QStringList vermelhas = linhasDaCor(Janela::corVermelha());
    ASSERT_EQ(vermelhas.size(), 1);
    EXPECT_TRUE(vermelhas[0].startsWith(u("Atenção! Falha no Cancelamento da Viagem Faturada - ")));
    EXPECT_TRUE(vermelhas[0].contains(u("item bloqueado")));
    // The trigger has to go before the second half, where the same item must be writable.
    host->exec(u("DROP TRIGGER item_preso"));

    // Inside a transaction of the host the cancellation clears the ids and
    // leaves the transaction open: the host may still undo it all.
    host->exec(u("BEGIN"));
    // The success is scripted so that this step does not depend on how the loopback treats a
    // second cancellation of the same trip.
    ravex.roteiro("cancelarViagemFaturada", {fakes::RavexFake::status(200, R"({"success":true,"data":1})")});
    cancela(abreRomaneio());
    for (const QString& id : idsRavex())
        EXPECT_TRUE(id.isEmpty());
    // If the cancellation had committed, this rollback would have nothing to undo and the ids
    // would stay empty in the check that follows.
    host->exec(u("ROLLBACK"));
    EXPECT_FALSE(idsRavex()[0].isEmpty());
}

TEST_F(Cancelamento, NothingSentNothingCancelled)
{
    Janela& j = abreRomaneio();
    // The confirmation is answered with Yes, so the missing request is not the result of the user
    // declining.
    cancela(j);
    EXPECT_EQ(ravex.chamadas("cancelarViagemFaturada"), 0);
    const QStringList vermelhas = linhasDaCor(Janela::corVermelha());
    ASSERT_EQ(vermelhas.size(), 1);
    EXPECT_TRUE(vermelhas[0].startsWith(u("Atenção! Romaneio 504 ")));
}

// --- route cancellation ------------------------------------------------------------------

TEST_F(Cancelamento, RoutePlanAndItsOrdersAreCancelledAndLoggedUnderThePlan)
{
    ravex.adicionaRota({"9001", "KNE-2044", "1000", {{"101", "1"}}});
    Janela& j = abreRomaneio();
    // The button takes the plan from this field of the window. A newly opened window has none,
    // which the end of the failure test below relies on.
    j.vidRetornoRoteirizador = 9001;
    j.btnCancelaRotaClick();

    const auto rota = ravex.recebidos("cancelarRota");
    const auto pedidos = ravex.recebidos("cancelarPedido");
    ASSERT_EQ(rota.size(), 1u);
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(rota[0].metodo, "PUT");
    EXPECT_EQ(rota[0].alvo, "/api/rotas/9001/cancelamento");
    EXPECT_EQ(rota[0].corpo, "{}");
    // The path names the plan and no order, so a single request covers all the orders of the plan.
    EXPECT_EQ(pedidos[0].alvo, "/api/rotas/9001/pedidos/cancelamento");
    EXPECT_TRUE(temLinha(u("Roteirização Cancelada com sucesso..."), Janela::corVerde()));
    EXPECT_TRUE(linhasDaCor(Janela::corVermelha()).isEmpty());
    QStringList linhasRota;
    for (const LinhaIntegracao& l : logs())
        if (l.recurso != u("Authenticate"))
            linhasRota << l.identificador + u(" | ") + l.chave;
    // The orders are cancelled before the plan that holds them, and both rows carry the plan's
    // number as their key. Swapping the two calls would change this list.
    const QStringList esperadas = {u("Pedidos da rota 9001 cancelados INCLUSÃO | 9001"),
                                   u("Rota 9001 cancelada INCLUSÃO | 9001")};
    EXPECT_EQ(linhasRota.join(u("\n")).toStdString(), esperadas.join(u("\n")).toStdString());
}

TEST_F(Cancelamento, RouteCancellationFailures)
{
    ravex.adicionaRota({"9001", "KNE-2044", "1000", {{"101", "1"}}});
    const struct {
        const char* nome;
        const char* recurso;
        Resposta resposta;
        // The number of red lines differs from the number of log rows: a refused order
        // cancellation writes two lines but is still logged once.
        int vermelhas;
    } casos[] = {
        // A refused order cancellation shows its line and then the plan's.
        {"orders refused", "cancelarPedido", fakes::RavexFake::naoAceita(), 2},
        {"plan unknown", "cancelarRota", fakes::RavexFake::status(404, R"({"success":false,"message":"Rota?"})"), 1},
        {"plan garbage", "cancelarRota", fakes::RavexFake::lixo(), 1},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The log is emptied for each case so that the single row expected below can only come
        // from this run.
        host->exec(u("DELETE FROM VORKA_MAT.INTEGRACAO_LOG"));
        ravex.roteiro(caso.recurso, {caso.resposta});
        Janela& j = abreRomaneio();
        j.vidRetornoRoteirizador = 9001;
        j.btnCancelaRotaClick();
        const QStringList vermelhas = linhasDaCor(Janela::corVermelha());
        ASSERT_EQ(vermelhas.size(), caso.vermelhas);
        for (const QString& l : vermelhas)
            EXPECT_TRUE(l.startsWith(u("Atenção! Falha no Cancelamento da Roteirização - "))) << l.toStdString();
        EXPECT_EQ(textos().last(), u("Operation aborted"));
        // The failure is filed under the plan's resource even when the orders' request was the one
        // refused, so this name does not tell which of the two calls failed.
        EXPECT_EQ(j.vRecurso, u("cancelarRota"));
        std::vector<LinhaIntegracao> rows;
        for (const LinhaIntegracao& l : logs())
            if (l.recurso != u("Authenticate"))
                rows.push_back(l);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows.back().identificador, u("Cancelamento da Roteirização Pendente INCLUSÃO"));
        EXPECT_EQ(rows.back().resolve, 1);
    }

    // No plan named: no call.
    const int antes = ravex.chamadas("cancelarRota");
    abreRomaneio().btnCancelaRotaClick();
    EXPECT_EQ(ravex.chamadas("cancelarRota"), antes);
    // value(0) gives an empty string when there is no red line, so the check fails cleanly where
    // an index would run past the end of the list.
    EXPECT_TRUE(linhasDaCor(Janela::corVermelha()).value(0).startsWith(u("Atenção!")));
}

// --- updates -------------------------------------------------------------------------------

TEST_F(Cancelamento, VehicleUpdateGoesUnderTheVehiclesOwnRavexIdWithItsTypesId)
{
    ravex.adicionaCadastro("enviarVeiculo", 7301);
    Janela& j = abreRomaneio();
    // The buttons authenticate on their own, but a direct call does not, so the token has to be
    // obtained first.
    ASSERT_TRUE(j.Autenticacao(j.vIdApi, u("Authenticate")));
    // The update reads the vehicle from this query. It is closed, given its parameter and opened
    // again so that the current row is the wanted one.
    j.ravex().Q_Veiculo.close();
    j.ravex().Q_Veiculo.param(u("CODIGO_EQUIPAMENTO"), 1);
    j.ravex().Q_Veiculo.open();
    EXPECT_TRUE(j.alterarVeiculoRavex(j.vIdApi, u("alterarVeiculo")));

    const auto recebidos = ravex.recebidos("alterarVeiculo");
    ASSERT_EQ(recebidos.size(), 1u);
    EXPECT_EQ(recebidos[0].metodo, "PUT");
    EXPECT_EQ(recebidos[0].alvo, "/api/veiculos/7301");
    EXPECT_EQ(recebidos[0].tipoConteudo, "application/json");
    // Numbers go as quoted text, the weight with a decimal comma, and only spot is a real boolean.
    // The comparison is on the raw text, so these forms and the field order are fixed.
    EXPECT_EQ(recebidos[0].corpo,
              R"({"tipoVeiculoId":"4401","frota":"FR-001","peso":"12,5","cubagem":"5000","tara":"3200","spot":true})");
    EXPECT_EQ(valor(u("SELECT ID_INTEGRACAO_RAVEX FROM VORKA_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = 1")).toString(),
              u("7301"));
    EXPECT_TRUE(temLinha(u("Veículo enviado com sucesso..."), Janela::corVerde()));
    // The log identifies the vehicle by its Ravex id, while the key is the host's own code, 1.
    EXPECT_EQ(logs().back().identificador, u("7301 INCLUSÃO"));
    EXPECT_EQ(logs().back().chave, u("1"));

    // A vehicle Ravex does not know: the red line, the failure record, the
    // silent abort; its id stays.
    host->exec(u("UPDATE VORKA_FRO.EQUIPAMENTO SET ID_INTEGRACAO_RAVEX = '7399' WHERE CODIGO_EQUIPAMENTO = 1"));
    // Reopening keeps the parameter, vehicle 1, and fetches the changed id. Without it the update
    // would still go out under 7301 and succeed.
    j.ravex().Q_Veiculo.close();
    j.ravex().Q_Veiculo.open();
    EXPECT_THROW(j.alterarVeiculoRavex(j.vIdApi, u("alterarVeiculo")), EAbort);
    EXPECT_TRUE(linhasDaCor(Janela::corVermelha()).value(0).startsWith(u("Atenção! Falha na Atualização do Veículo - ")));
    EXPECT_EQ(j.vIdentificador, u("Atualização de Veículo Pendente"));
    EXPECT_EQ(j.vRecurso, u("alterarVeiculo"));
    EXPECT_EQ(j.vStatusCode, 404);
    EXPECT_EQ(valor(u("SELECT ID_INTEGRACAO_RAVEX FROM VORKA_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = 1")).toString(),
              u("7399"));

    // A vehicle Ravex never had: nothing to update, no call.
    j.ravex().Q_Veiculo.close();
    j.ravex().Q_Veiculo.param(u("CODIGO_EQUIPAMENTO"), 3);
    j.ravex().Q_Veiculo.open();
    EXPECT_FALSE(j.alterarVeiculoRavex(j.vIdApi, u("alterarVeiculo")));
    // One accepted update and one answered with 404. The vehicle without an id returned false and
    // added none.
    EXPECT_EQ(ravex.chamadas("alterarVeiculo"), 2);
}

TEST_F(Cancelamento, ReferencePointUpdate)
{
    ravex.adicionaCadastro("enviarPontoReferencia", 5410);
    Janela& j = abreRomaneio();
    ASSERT_TRUE(j.Autenticacao(j.vIdApi, u("Authenticate")));
    // The customer is reached through an order: the queries opened next start from order 102 and
    // lead to customer 10.
    j.vSequencialPedido = 102;
    j.openQuerys(u("EnviaPedidoRavex"));
    EXPECT_TRUE(j.alterarPontoReferencia(j.vIdApi, u("AlterarPontoReferencia")));

    const auto recebidos = ravex.recebidos("AlterarPontoReferencia");
    ASSERT_EQ(recebidos.size(), 1u);
    EXPECT_EQ(recebidos[0].metodo, "PUT");
    EXPECT_EQ(recebidos[0].alvo, "/api/pontos-referencia/5410");
    const Json corpo = Json::parse(recebidos[0].corpo);
    EXPECT_FALSE(corpo.contains("cidadeId"));
    // Together with the check above, the exact count catches a field that is added or lost without
    // spelling out the whole body.
    EXPECT_EQ(corpo.size(), 15u);
    EXPECT_EQ(corpo["endereco"], "Avenida Norte, 455");
    EXPECT_EQ(corpo["tipoPessoa"], "F");
    EXPECT_EQ(valor(u("SELECT ID_INTEGRACAO_RAVEX FROM VORKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 10")).toString(), u("5410"));
    EXPECT_TRUE(temLinha(u("Ponto de Referência alterado com sucesso..."), Janela::corVerde()));
    EXPECT_EQ(logs().back().identificador, u("Update de Ponto de Referência Concluído INCLUSÃO"));
    EXPECT_EQ(logs().back().chave, u("5410"));

    // A key with a slash and a blank goes as one path segment; a failure is
    // logged under the shipment.
    host->exec(u("UPDATE VORKA_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = '54/10 A' WHERE CODIGO_CLIENTE = 10"));
    j.openQuerys(u("EnviaPedidoRavex"));
    // The loopback knows only 5410, so the changed key is refused. The request is still recorded,
    // which lets the next line check its encoding: an unescaped slash would have split "54/10 A"
    // into two segments.
    EXPECT_THROW(j.alterarPontoReferencia(j.vIdApi, u("AlterarPontoReferencia")), EAbort);
    EXPECT_EQ(ravex.recebidos("AlterarPontoReferencia").back().alvo, "/api/pontos-referencia/54%2F10%20A");
    EXPECT_EQ(j.vIdentificador, u("504"));
    EXPECT_TRUE(linhasDaCor(Janela::corVermelha()).value(0).startsWith(u("Atenção! Falha na Alteração do Ponto de Referência - ")));
    EXPECT_EQ(valor(u("SELECT ID_INTEGRACAO_RAVEX FROM VORKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 10")).toString(),
              u("54/10 A"));
}

// --- a Ravex that fails -----------------------------------------------------------------------

struct Chamada {
    const char* nome;
    const char* recurso;
    const char* inicioVermelho; // the failure's red line
    const char* identificador;  // of the failure's row
    int id;                     // the id (idsRavex) the failing call would have stored; -1: the cancellation
};

// The first four rows follow the order of the send. Only the named resource is scripted to fail,
// so the calls before it succeed and the run really reaches the one under test. The positions 0,
// 2, 3 and 6 point at the first trip, delivery, invoice and item in the list of ids.
const Chamada kChamadas[] = {
    {"trip lookup", "localizarViagemFaturadaIdentificador", "Atenção! Falha no Localiza Viagem Faturada - ",
     "Localiza Viagem Faturada Pendente INCLUSÃO", 0},
    {"delivery send", "enviarEntregas", "Atenção! Falha no Envio de Entrega - ", "Envio de Entrega Pendente INCLUSÃO", 2},
    {"invoice send", "enviarNotasFiscais", "Atenção! Falha no Envio de Notas Fiscais - ",
     "Envio de Notas Fiscais Pendente INCLUSÃO", 3},
    {"item send", "enviarItensNotasFiscais", "Atenção! Falha no Envio de Itens da Nota Fiscal - ",
     "Envio de Itens da Nota Fiscal Pendente INCLUSÃO", 6},
    {"cancellation", "cancelarViagemFaturada", "Atenção! Falha no Cancelamento da Viagem Faturada - ",
     "Cancelamento Viagem Faturada Pendente INCLUSÃO", -1},
};

struct Falha {
    const char* nome;
    Resposta resposta;
};

// An error status, an unreadable body, no answer at all and a dropped connection. The last two
// give the window no answer to quote, yet must end in the same kind of red line and row.
const Falha kFalhas[] = {
    {"5xx", fakes::RavexFake::status(503, R"({"success":false,"message":"manutenção"})")},
    {"garbage", fakes::RavexFake::lixo()},
    {"stall", fakes::RavexFake::parado()},
    {"closed", fakes::RavexFake::fecha()},
};

class RavexFalhando : public Cancelamento, public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    void TearDown() override
    {
        // Stalled requests are released before the base class takes the fixture down, also when
        // the test body ended early, so that nothing is left waiting in the loopback.
        ravex.liberaParados();
        Cancelamento::TearDown();
    }
};

TEST_P(RavexFalhando, EndsInARedLineAndAPendingRowAndStoresNothing)
{
    const Chamada& c = kChamadas[std::get<0>(GetParam())];
    const Falha& f = kFalhas[std::get<1>(GetParam())];
    const bool cancelamento = c.id < 0;
    // A cancellation needs a trip that was sent, so its ids are stored first. The sends must start
    // from a shipment without ids, or the call under test would be skipped.
    const QStringList antes = cancelamento ? enviaTudo() : idsRavex();

    ravex.roteiro(c.recurso, {f.resposta});
    Janela& j = abreRomaneio();
    // A short limit, so that the stalled case runs into the timeout after 300 ms. It belongs to
    // the window and has to be set before the click.
    j.tempoLimiteMs = 300;
    if (cancelamento)
        cancela(j);
    else
        j.btn_EnviaClick();
    ravex.liberaParados();

    const QStringList vermelhas = linhasDaCor(Janela::corVermelha());
    // Other red lines may accompany the expected one, so it is searched for and not taken by
    // position.
    EXPECT_TRUE(std::any_of(vermelhas.begin(), vermelhas.end(), [&](const QString& l) { return l.startsWith(u(c.inicioVermelho)); }))
        << vermelhas.join(u("\n")).toStdString();
    const auto rows = logs();
    // The row is found by its identifier because rows of the successful calls stand beside it. The
    // list is kept in a variable so that the iterator stays valid for the checks below.
    const auto falha = std::find_if(rows.begin(), rows.end(),
                                    [&](const LinhaIntegracao& l) { return l.identificador == u(c.identificador); });
    ASSERT_NE(falha, rows.end());
    EXPECT_EQ(falha->resolve, 1);
    EXPECT_NE(falha->situacao, u("Integração Concluida"));
    // A failed cancellation must leave the whole list untouched. After a failed send only the id
    // of the failing call has to be empty: when the item send fails, position 6 is checked, while
    // the trip, delivery and invoice may already have theirs.
    if (cancelamento)
        EXPECT_EQ(idsRavex(), antes);
    else
        EXPECT_TRUE(idsRavex()[c.id].isEmpty());
    semSegredos();
}

// Five calls by four failures give 20 tests. The ranges come from the table sizes, so a new row in
// either table is picked up by itself.
INSTANTIATE_TEST_SUITE_P(Chamadas, RavexFalhando,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kChamadas))),
                                            ::testing::Range(0, static_cast<int>(std::size(kFalhas)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             std::string nome = std::string(kChamadas[std::get<0>(info.param)].nome) + "_"
                                                + kFalhas[std::get<1>(info.param)].nome;
                             // Test names may hold only letters, digits and underscores, so "trip
                             // lookup" with "5xx" becomes "trip_lookup_5xx". Names in both tables
                             // have to keep to these characters and blanks, and each pair must
                             // stay unique.
                             std::replace(nome.begin(), nome.end(), ' ', '_');
                             return nome;
                         });

} // namespace
