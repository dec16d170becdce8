// The Visilog return: accepted orders kept and refusals stored, loading order
// counted from the last stop, routes without plate or vehicle, answers that
// are not what the import reads, and what counts as "no routes".
#include "routing/import/fixture_importacao.h"

#include "host_bridge/data_module.h"
#include "platform/ui/grid.h"
#include "platform/core/errors.h"
#include "routing/import/credencial_visilog.h"
#include "routing/import/importa_visilog.h"
#include "routing/import/rotas_visilog.h"
#include "routing/import/tf_importacao_visilog_rotas.h"
#include "support/utf8.h"

using namespace rot;
using rot::test::ImportacaoTest;

namespace {

// Hands the answer to importaRetornoVisilog as text, with no file in between, and takes the
// fixture's context as it comes, default freight included. The query helper reads a single value,
// so the tests fold several rows into one text with GROUP_CONCAT.
class VisilogTest : public ImportacaoTest {
protected:
    ResultadoImportacao importa(const char* json) { return importaRetornoVisilog(contexto(), s(json)); }
    QString ultimaMensagem() const { return ui->mensagens.isEmpty() ? QString() : ui->mensagens.last().texto; }
    QString linhas(const QString& sql) const { return valor(sql).toString(); }
};

TEST_F(VisilogTest, CleanAnswerWritesTheReturnModel)
{
    // Numbers may arrive as JSON numbers or as digits in a text, as with order "5002" and stop
    // "3", and a key the import does not know, such as "OUTRO", is passed over.
    const ResultadoImportacao r = importa(R"([
        {"ROT_CODROTA": 31, "ROT_PLACA": "ABC-1234", "OUTRO": true, "ROT_LISTPED": [
            {"PED_DOC": 5001, "PED_ROTA_SEQ": 1, "PED_ROTA": 17},
            {"PED_DOC": "5002", "PED_ROTA_SEQ": 2, "PED_ROTA": 17},
            {"PED_DOC": 5003, "PED_ROTA_SEQ": "3", "PED_ROTA": 17}]}])");

    EXPECT_EQ(r.resultado, 11);
    EXPECT_EQ(ultimaMensagem(), s("Arquivo importado com sucesso!"));
    // With three stops the loading order is 3 - stop + 1, so stop 1 gets 3 and stop 3 gets 1. The
    // delivery order stays empty. There is no file behind this return, so NOME_ARQUIVO is a fixed
    // name and ARQUIVO holds nothing.
    EXPECT_EQ(rot::test::confere(*host, {
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR", "ID_RETORNO_ROTEIRIZADOR = 11", "NOME_ARQUIVO", s("WSVisilog.txt")},
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR", "ID_RETORNO_ROTEIRIZADOR = 11", "SITUACAO", s("F")},
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR", "ID_RETORNO_ROTEIRIZADOR = 11", "DATA_IMPORTACAO", s("2026-12-14 10:30:00")},
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR", "ID_RETORNO_ROTEIRIZADOR = 11", "ARQUIVO", {}},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "TIPO_TRANSPORTE", s("TE")},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "CODIGO_MODALIDADE_FRETE", s("2")},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "FRETE", {}},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "KM_FINAL", 0},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "KM_INICIAL", 0},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "LIBERADO", 1},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "EXPEDIDO", 0},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "LOCAL_EXPEDICAO", s("L")},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "USUARIO_VISTO", s("MARIA.SOUZA")},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "DATA", s("2026-12-14 10:30:00")},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "CODIGO_VEICULO", 1},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "PLACA_VEICULO", s("ABC-1234")},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "SEQUENCIAL_TRANSPORTADORA", 5},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "VALOR_PEDAGIO", {}},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "KM_TOTAL_VIAGEM_ROTEIRIZACAO", {}},
        // The last stop is loaded first.
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO", "SEQUENCIAL_PEDIDO = 5001", "ORDEM_CARREGAMENTO", 3},
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO", "SEQUENCIAL_PEDIDO = 5003", "ORDEM_CARREGAMENTO", 1},
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO", "SEQUENCIAL_PEDIDO = 5002", "CODIGO_ROTA_VISILOG", 17},
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO", "SEQUENCIAL_PEDIDO = 5002", "PLACA", s("ABC-1234")},
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO", "SEQUENCIAL_PEDIDO = 5002", "ID_RETORNO_ROTEIRIZADOR", 11},
        {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5001", "SEQUENCIAL_ROMANEIO", 101},
        {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5001", "ORDEM_CARREGAMENTO", 3},
        {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5001", "ORDEM_ENTREGA", {}},
        {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5001", "USUARIO_INCLUSAO_ROMANEIO", s("MARIA.SOUZA")},
        {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5001", "DATA_INCLUSAO_ROMANEIO", s("2026-12-14 10:30:00")},
    }), QString());
    // Visilog asks for no adjustment of the loading order.
    EXPECT_FALSE(host->sessao().rastro.join(u' ').contains(QStringLiteral("AJUSTA_SEQUENCIA_PEDIDOS")));
}

TEST_F(VisilogTest, RefusalsAreStoredAndAcceptedOrdersKept)
{
    // One leftover row in each key list: 42 must be gone afterwards, which tells replacing the
    // list from adding to it, and 43 must still be there.
    ImportacaoTest::host->exec(QStringLiteral("INSERT INTO VORKA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 42), (2, 43)"));
    // The route without plate is refused before its orders are read, otherwise the "x" in
    // "PED_DOC" would fail the whole import. The plate 1234567 comes as a JSON number and is taken
    // as text.
    const ResultadoImportacao r = importa(R"([
        {"ROT_PLACA": "ABC 1234", "ROT_CODROTA": 1, "ROT_LISTPED": [
            {"PED_DOC": 5004, "PED_ROTA_SEQ": 1},
            {"PED_DOC": 5001, "PED_ROTA_SEQ": 2, "PED_ROTA": 1},
            {"PED_DOC": 5005, "PED_ROTA_SEQ": 3},
            {"PED_DOC": 5003, "PED_ROTA_SEQ": 4, "PED_ROTA": 1}]},
        {"ROT_PLACA": "", "ROT_CODROTA": 88, "ROT_LISTPED": [{"PED_DOC": "x"}]},
        {"ROT_PLACA": 1234567, "ROT_CODROTA": 2, "ROT_LISTPED": [{"PED_DOC": 5002, "PED_ROTA_SEQ": 1, "PED_ROTA": 2}]},
        {"ROT_PLACA": "XYZ9876", "ROT_CODROTA": 3, "ROT_LISTPED": [{"PED_DOC": 5007, "PED_ROTA_SEQ": 1}]},
        {"ROT_PLACA": "XYZ9876", "ROT_CODROTA": 4, "ROT_LISTPED": []}])");

    // Zero does not mean that nothing was stored here: the accepted orders below remain although
    // others were refused.
    EXPECT_EQ(r.resultado, 0);
    EXPECT_EQ(ultimaMensagem(), s(kRecusa));
    EXPECT_EQ(ui->mensagens.last().icone, ui::Icone::Erro);
    // Loading lists 101 (first route) and 103 (unknown vehicle) stay; 102 was drawn for
    // the route without plate, 104 deleted (no order accepted), 105 never got an order.
    EXPECT_EQ(linhas(QStringLiteral("SELECT GROUP_CONCAT(SEQUENCIAL_ROMANEIO || ':' || CODIGO_VEICULO, ' ') FROM "
                                    "(SELECT * FROM VORKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO > 100 ORDER BY 1)")),
              s("101:1 103:0"));
    // The first route has four stops and the refused ones still count: 5001 at stop 2 gets 4 - 2 +
    // 1 = 3, and 5003 at stop 4 gets 1. Numbering only the two accepted orders would have given 2
    // and 1.
    EXPECT_EQ(linhas(QStringLiteral("SELECT GROUP_CONCAT(SEQUENCIAL_PEDIDO || '=' || ORDEM_CARREGAMENTO, ' ') FROM "
                                    "(SELECT * FROM VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO ORDER BY 1)")),
              s("5001=3 5003=1 5002=1"));
    // An unknown vehicle does not stop the route. Its list is kept with vehicle 0, and the plate
    // as sent is the only trace of which vehicle was meant.
    EXPECT_EQ(linhas(QStringLiteral("SELECT PLACA_VEICULO FROM VORKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 103")),
              s("1234567"));
    // NVL matters because joining a NULL plate makes the whole row NULL, and GROUP_CONCAT would
    // then drop it silently. Order 0 marks a refusal that concerns the route, not an order. The
    // date is stored without its time, unlike that of the return itself. The last row still names
    // list 104, which has been deleted by then.
    EXPECT_EQ(linhas(QStringLiteral(
                  "SELECT GROUP_CONCAT(SEQUENCIAL_ROMANEIO || '|' || SEQUENCIAL_PEDIDO || '|' || NVL(PLACA, '') || '|' || "
                  "DESCRICAO_INCONSISTENCIA || '|' || CODIGO_EMPRESA || '|' || DATA_IMPORTACAO, '\n') FROM "
                  "(SELECT * FROM VORKA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS ORDER BY ID_INCONSISTENCIA)")),
              s("101|5004|ABC 1234|O pedido está cancelado ou reprovado.|1|2026-12-14 00:00:00\n"
                "101|5005|ABC 1234|O pedido não é da empresa selecionada.|1|2026-12-14 00:00:00\n"
                "102|0||Placa não Cadastrada para a Rota: 88|1|2026-12-14 00:00:00\n"
                "103|0|1234567|Veículo não cadastrado.|1|2026-12-14 00:00:00\n"
                "104|5007|XYZ9876|O pedido já está vinculado ao romaneio 77.|1|2026-12-14 00:00:00"));
    // Key list 1 holds exactly this import's rows; key list 2 is not touched.
    EXPECT_EQ(linhas(QStringLiteral("SELECT GROUP_CONCAT(CHAVE || ':' || NUMERO) FROM (SELECT * FROM VORKA.CLAUSULA_IN ORDER BY CHAVE, NUMERO)")),
              s("1:301,1:302,1:303,1:304,1:305,2:43"));
    // Ending with refusals must close the transaction too, or later statements on this connection
    // would run inside it.
    EXPECT_FALSE(dataBase().inTransaction());
}

TEST_F(VisilogTest, UnknownVehicleAloneIsNoRefusal)
{
    // The order itself is accepted, so the import counts as a success and returns the key of the
    // return.
    const ResultadoImportacao r =
        importa(R"([{"ROT_PLACA": "QQQ-0000", "ROT_LISTPED": [{"PED_DOC": 5001, "PED_ROTA_SEQ": 1, "PED_ROTA": 9}]}])");
    EXPECT_EQ(r.resultado, 11);
    EXPECT_EQ(ultimaMensagem(), s("Arquivo importado com sucesso!"));
    // The unknown vehicle is still recorded, so the table can hold a row after an import that
    // reported success.
    EXPECT_EQ(conta(QStringLiteral("VORKA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS")), 1);
}

TEST_F(VisilogTest, AnswersTheImportCannotReadFailAndUndoEverything)
{
    // Opens the list with one good route and stops after the comma. A case adds its faulty route
    // and the closing bracket, so there is always something written before the failure that has to
    // be undone.
    const char* const inicio = R"([{"ROT_PLACA": "ABC-1234", "ROT_LISTPED": [{"PED_DOC": 5001, "PED_ROTA_SEQ": 1, "PED_ROTA": 9}]}, )";
    struct Caso {
        QString json;
        const char* erro;
    };
    // The checks go from the outside in: first valid JSON, then a list, then the keys of a route
    // and of its orders. A route that lacks the key "ROT_PLACA" fails the import, whereas one with
    // a blank plate is only refused. A null stop has its key but no number, so it gets a message
    // of its own. The last case fails because order 5003 is acceptable and its link needs
    // "PED_ROTA".
    const Caso casos[] = {
        {QString(), "A resposta do Visilog não é um texto JSON."},
        {s("<html>erro</html>"), "A resposta do Visilog não é um texto JSON."},
        {s("[{\"ROT_PLACA\": \"A\""), "A resposta do Visilog não é um texto JSON."},
        {s("{\"ROT_PLACA\": \"ABC-1234\"}"), "A resposta do Visilog não é uma lista de rotas."},
        {s(inicio) + s(R"({"ROT_CODROTA": 5}])"), "A resposta do Visilog tem uma rota sem \"ROT_PLACA\"."},
        {s(inicio) + s(R"({"ROT_PLACA": "ABC-1234", "ROT_LISTPED": [{"PED_ROTA_SEQ": 1}]}])"),
         "A resposta do Visilog tem um pedido sem \"PED_DOC\" ou \"PED_ROTA_SEQ\"."},
        {s(inicio) + s(R"({"ROT_PLACA": "ABC-1234", "ROT_LISTPED": [{"PED_DOC": 5003, "PED_ROTA_SEQ": null}]}])"),
         "O campo \"PED_ROTA_SEQ\" da resposta do Visilog não tem um número."},
        {s(inicio) + s(R"({"ROT_PLACA": "ABC-1234", "ROT_LISTPED": [{"PED_DOC": 5003, "PED_ROTA_SEQ": 1}]}])"),
         "A resposta do Visilog tem um pedido sem \"PED_ROTA\"."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.json.toStdString());
        // Clears what the previous case showed, so that the message compared below belongs to this
        // one.
        ui->mensagens.clear();
        EXPECT_EQ(importaRetornoVisilog(contexto(), c.json).resultado, -1);
        EXPECT_EQ(ultimaMensagem(), s("Não foi possível importar o arquivo. Ocorreu o seguinte erro: ") + s(c.erro));
        // The one ROMANEIO was there before the import. Refusals and key lists are at zero as
        // well, so a failure leaves nothing behind, unlike an import that ends with refusals.
        EXPECT_EQ(rastroDasTabelas(), s("VORKA_VEN.RETORNO_ROTEIRIZADOR=0 VORKA_VEN.ROMANEIO=1 "
                                        "VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO=0 VORKA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS=0 "
                                        "VORKA_FRO.LANCAMENTO_DESPESA=0 VORKA_FRO.ITEM_LANCAMENTO_DESPESA=0 "
                                        "VORKA.CLAUSULA_IN=0 pedidos no romaneio=0"));
    }
    // A refused order needs no "PED_ROTA".
    EXPECT_EQ(importa(R"([{"ROT_PLACA": "ABC-1234", "ROT_LISTPED": [{"PED_DOC": 5004, "PED_ROTA_SEQ": 1}]}])").resultado, 0);
}

// Emptying key list 1 comes before the unit: when it fails (a full disk) the
// import ends as any failure does instead of escaping to the window.
TEST_F(VisilogTest, KeyListThatCannotBeEmptiedFailsTheImport)
{
    // The trigger fires once for each row about to be deleted, so the row under key 1 is needed:
    // with an empty list the DELETE would succeed and the import would go through.
    host->exec(QStringLiteral("INSERT INTO VORKA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 300);"
                              "CREATE TEMP TRIGGER LISTA_CHEIA BEFORE DELETE ON VORKA.CLAUSULA_IN "
                              "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    ResultadoImportacao r;
    // The result is declared outside the macro so that it can still be checked after the call.
    EXPECT_NO_THROW(
        r = importa(R"([{"ROT_PLACA": "ABC-1234", "ROT_LISTPED": [{"PED_DOC": 5001, "PED_ROTA_SEQ": 1, "PED_ROTA": 9}]}])"));
    EXPECT_EQ(r.resultado, -1);
    // The text raised by the database follows the usual opening unchanged.
    EXPECT_EQ(ultimaMensagem(), s("Não foi possível importar o arquivo. Ocorreu o seguinte erro: database or disk is full"));
    EXPECT_EQ(conta(QStringLiteral("VORKA_VEN.RETORNO_ROTEIRIZADOR")), 0);
    EXPECT_EQ(conta(QStringLiteral("VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO")), 0);
}

TEST_F(VisilogTest, AnyEmptyListMeansNoRoutes)
{
    // Blanks and line breaks between the brackets do not count, so the answer has to be parsed and
    // not compared with "[]".
    for (const char* vazia : {"[]", "[ ]", " [\r\n] "})
        EXPECT_TRUE(respostaSemRotas(s(vazia))) << vazia;
    // An empty text is not the same as an empty list. Neither is a list holding an empty object or
    // an empty list, since it does have an element.
    for (const char* outra : {"", "x", "{}", "[{}]", "[[]]"})
        EXPECT_FALSE(respostaSemRotas(s(outra))) << outra;
}

TEST_F(VisilogTest, WindowListsTheStoredRefusalsByOrderNumber)
{
    TF_ImportacaoVisilogRotas janela;
    janela.codigoEmpresa = 1;
    EXPECT_EQ(janela.windowTitle(), s("Importação de Rotas Visilog"));
    // Order 5006 is refused before 5004, so the rows below appear in the expected order only if
    // the window sorts them by order number. The accepted 5001 must not be listed.
    const double r = janela.processaRetorno(s(R"([{"ROT_PLACA": "ABC-1234", "ROT_LISTPED": [
        {"PED_DOC": 5006, "PED_ROTA_SEQ": 1}, {"PED_DOC": 5004, "PED_ROTA_SEQ": 2}, {"PED_DOC": 5001, "PED_ROTA_SEQ": 3,
         "PED_ROTA": 4}]}])"));
    EXPECT_EQ(r, 0);
    // ASSERT ends the test here if the count is wrong, as the next lines read rows 0 and 1.
    ASSERT_EQ(janela.qryInconsistencias.rowCount(), 2);
    EXPECT_EQ(janela.qryInconsistencias.value(0, QStringLiteral("SEQUENCIAL_PEDIDO")).toInt(), 5004);
    EXPECT_EQ(janela.qryInconsistencias.value(1, QStringLiteral("SEQUENCIAL_PEDIDO")).toInt(), 5006);
    EXPECT_EQ(janela.cxGridPendentes->visibleRowCount(), 2);
    // Importing again lists only the new import's refusals.
    janela.processaRetorno(s(R"([{"ROT_PLACA": "", "ROT_CODROTA": "R9"}])"));
    // One row and not three: the two refusals of the first import are no longer shown. The route
    // has no "ROT_LISTPED" and its code is the text "R9", and both are fine for a route refused
    // for its plate.
    ASSERT_EQ(janela.qryInconsistencias.rowCount(), 1);
    EXPECT_EQ(janela.qryInconsistencias.value(0, QStringLiteral("DESCRICAO_INCONSISTENCIA")).toString(),
              s("Placa não Cadastrada para a Rota: R9"));
}

TEST(CredencialVisilog, WrittenAsAJsonListWithTheAccountAsANumberAndTextsEscaped)
{
    // The password holds a quote and a backslash, which must come out escaped, and a letter
    // outside ASCII, which stays as it is. The "001" keeps its zeros because it is written as
    // text, while the account is written without quotes.
    CredencialVisilog c{QStringLiteral("4711"), QStringLiteral("001"), s("se\"n\\ha ç"), QStringLiteral("demo")};
    EXPECT_EQ(textoCredencialVisilog(c),
              s(R"([{"AUT_CONTA":4711,"AUT_LOCAL":"001","AUT_SENHA":"se\"n\\ha ç","AUT_USUARIO":"demo"}])"));
    // Beyond 64 bits a number is no account the service can hold, and no
    // length of the setting takes the host down.
    for (const QString& conta : {s(""), s("12a"), s("0123"), s("-1"), s("9223372036854775808"), QString(30000, u'9')}) {
        // As the account goes into the JSON as a bare number, "0123" would not even be valid
        // there. The value 9223372036854775808 is one more than a signed 64-bit integer can hold.
        c.conta = conta;
        try {
            textoCredencialVisilog(c);
            // Reached only when nothing was thrown. The account is cut to 40 characters so that
            // the one with 30000 digits does not flood the output.
            ADD_FAILURE() << conta.left(40).toStdString();
        } catch (const Erro& e) {
            EXPECT_EQ(e.message(), s("A conta do Visilog não está configurada (Visilog/Conta em roteirizacao.ini)."));
            // The message may name the setting but must not give away the password held in the
            // same structure.
            EXPECT_FALSE(e.message().contains(c.senha));
        }
    }
    // The largest signed 64-bit value is still accepted and must appear digit for digit. Passing
    // through a double would round it to a number ending in 808.
    c.conta = s("9223372036854775807");
    EXPECT_TRUE(textoCredencialVisilog(c).startsWith(s(R"([{"AUT_CONTA":9223372036854775807,)")));
}

} // namespace
