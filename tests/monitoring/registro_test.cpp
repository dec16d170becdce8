// The window's shared machinery against the loopback Ravex: what the window
// shows for each service, the guard, the authentication with the token's 120
// minutes, the integration log rows and the communication messages.
#include "monitoring/fixture_monitoramento.h"

#include "platform/core/errors.h"
#include "support/utf8.h"

#include <QTextEdit>

#include <gtest/gtest.h>

using namespace rot;
using namespace rot::test;

namespace {

// Held in one place because the Ravex and the PathFind cases without an API expect the same text.
const QString kMensagemApi = u("Atenção, API para comunicação com sistema de monitoramento não parametrizada. "
                               "Verifique nos Parâmetros Comerciais, aba Sistema Monitoramento");

class Registro : public MonitoramentoTest {};

TEST_F(Registro, ShowingTheWindowNamesTheServiceAndItsApi)
{
    // The last layout, "Z", stands for a code the window does not know: the title then carries no
    // service name and the API id is 0 instead of one left from another service.
    const struct {
        const char* layout;
        const char* titulo;
        int idApi;
    } casos[] = {
        {"X", "Integração Monioramento de Viagem - Ravex", 1},
        {"P", "Integração Monioramento de Viagem - PathFind", 11},
        {"T", "Integração Monioramento de Viagem - Trafegus", 12},
        {"A", "Integração Monioramento de Viagem - ApisulLog", 13},
        {"Z", "Integração Monioramento de Viagem", 0},
    };
    host->exec(u("UPDATE VORKA_VEN.PARAMETROS SET ID_API_CARGA_PATHFIND = 11, ID_API_CARGA_TRAFEGUS = 12, "
                 "ID_API_APISUL = 13"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.layout);
        host->exec(u("UPDATE VORKA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = ?1"), {QString::fromLatin1(c.layout)});
        // The title and the API id are read when a window is shown, so each layout is stored first
        // and then gets a window opened after it.
        TF_IntegracaoMonitoramentoViagens& j = abreJanela();
        EXPECT_EQ(j.windowTitle(), u(c.titulo));
        EXPECT_EQ(j.vIdApi, c.idApi);
    }
}

TEST_F(Registro, GuardRefusesByServiceStatusAndOperation)
{
    // Shipment 77 of company 1 with both orders, each with its route id and point.
    host->exec(u("INSERT INTO VORKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, STATUS_MONITORAMENTO) "
                 "VALUES (77, 1, NULL);"
                 "UPDATE VORKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 77, ROTA_MONITORAMENTO_ID = 'R1', "
                 "ROTA_MONITORAMENTO_POI = 'P' || SEQUENCIAL_PEDIDO;"
                 "UPDATE VORKA_VEN.PARAMETROS SET ID_API_CARGA_PATHFIND = 11, ID_API_CARGA_TRAFEGUS = 12, "
                 "CODIGO_PGR_PADRAO = 'PGR1', ID_API_APISUL = 13"));
    struct Caso {
        const char* nome;
        const char* layout;
        // An empty text means that no adjustment is run.
        const char* ajuste; // SQL run before the guard
        // The same number has another meaning in each service: with 3, PathFind reports the trip
        // as released while Trafegus reports it as cancelled.
        int status;         // of the shipment (-1: null)
        const char* acao;
        bool aceita;
        QStringList linhas; // red lines, in order
        const char* recurso;
        // When this is empty and no red line is expected, the recorded status, resource and
        // identifier are not compared. An accepted case may still fill it, as the first ApisulLog
        // case does with "77".
        const char* identificador;
    };
    const QString viagemNaoEnviada = u("Atenção, viagem não enviada, utilize o botão Envia");
    // The PathFind case without an API expects two red lines: the guard goes on to the shipment's
    // status after the missing API, and the identifier of the later check is the one that remains.
    // In the cases without a route id or point both orders lack the value, but order 101 alone is
    // named, so that check ends at its first finding. The Ravex case with status 0 accepts
    // "Resolve", where ApisulLog refuses it with the same status.
    const Caso casos[] = {
        {"ravex sem api", "X", "UPDATE VORKA_VEN.PARAMETROS SET ID_API_RAVEX = NULL", -1, "Envia Pedido", false,
         {kMensagemApi}, "Parametrização", "API não encontrada"},
        {"ravex", "X", "", 3, "Envia Pedido", true, {}, "", ""},
        {"ravex ignora status", "X", "", 0, "Resolve", true, {}, "", ""},
        {"pathfind sem api", "P", "UPDATE VORKA_VEN.PARAMETROS SET ID_API_CARGA_PATHFIND = NULL", 3, "Envia", false,
         {kMensagemApi, u("Viagem Liberada")}, "Validação Romaneio Pathfind", "77"},
        {"pathfind cancela não liberada", "P", "", 2, "Cancela", false, {u("Atenção viagem não liberada!")},
         "Validação Romaneio ", "Viagem não liberada"},
        {"pathfind em liberação", "P", "", 2, "Envia", false, {u("Viagem em Liberação, utilize a opção Resolve")},
         "Validação Romaneio Pathfind", "77"},
        {"pathfind resolve sem envio", "P", "", -1, "Resolve", false, {viagemNaoEnviada}, "Validação Romaneio Pathfind",
         "77"},
        {"pathfind liberada cancela", "P", "", 3, "Cancela", true, {}, "", ""},
        {"pathfind pedidos sem id", "P",
         "UPDATE VORKA_VEN.PEDIDO SET ROTA_MONITORAMENTO_ID = NULL", 0, "Envia", false,
         {u("Atenção, pedido 101 não possui id de monitoramento informado ")}, "Validação Romaneio",
         "Pedido sem id de monitoramento"},
        {"pathfind sem poi", "P", "UPDATE VORKA_VEN.PEDIDO SET ROTA_MONITORAMENTO_POI = NULL", 0, "Envia", false,
         {u("Atenção, pedido 101 não possui poi de monitoramento informado ")}, "Validação Romaneio",
         "Pedido sem poi de monitoramento"},
        {"trafegus sem pgr", "T", "UPDATE VORKA_VEN.PARAMETROS SET CODIGO_PGR_PADRAO = NULL", 0, "Envia", false,
         {u("Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não parametrizada. "
            "Verifique nos Parâmetros Comerciais, aba Sistema Monitoramento")},
         "Parametrização", "Código PGR Padrão não encontrada"},
        {"trafegus agendada", "T", "", 1, "Envia", false, {u("Atenção Viagem Agendada, utilize a opção resolve!")},
         "Validação Romaneio Trafegus", "77"},
        {"trafegus enviada", "T", "", 2, "Envia", false, {u("Atenção Viagem Enviada!")}, "Validação Romaneio Trafegus",
         "77"},
        {"trafegus cancelada", "T", "", 3, "Cancela", false, {u("Atenção, Viagem Cancelada")},
         "Validação Romaneio Trafegus", "77"},
        {"trafegus cancelada resolve", "T", "", 3, "Resolve", false, {u("Atenção Viagem Cancelada")},
         "Validação Romaneio Trafegus", "77"},
        {"apisul só preenche", "A", "", 2, "Envia", true, {}, "", "77"},
        {"apisul resolve sem envio", "A", "", 0, "Resolve", false, {viagemNaoEnviada}, "", "77"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The settings that some case clears are restored before every case, and the adjustment
        // runs after this. Reversing the two would undo the adjustment and the guard would find
        // nothing to refuse.
        host->exec(u("UPDATE VORKA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = ?1, ID_API_RAVEX = 1, "
                     "ID_API_CARGA_PATHFIND = 11, CODIGO_PGR_PADRAO = 'PGR1'"),
                   {QString::fromLatin1(c.layout)});
        host->exec(u("UPDATE VORKA_VEN.PEDIDO SET ROTA_MONITORAMENTO_ID = 'R1', ROTA_MONITORAMENTO_POI = 'P' || "
                     "SEQUENCIAL_PEDIDO"));
        // The invalid QVariant is bound as SQL NULL, so -1 in the table stands for a shipment
        // without a status and never reaches the database as a number.
        host->exec(u("UPDATE VORKA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = ?1"),
                   {c.status < 0 ? QVariant() : QVariant(c.status)});
        if (*c.ajuste)
            host->exec(QString::fromLatin1(c.ajuste));
        TF_IntegracaoMonitoramentoViagens& j = abreJanela();
        j.vSequencialRomaneio = 77;
        j.actionButton = u(c.acao);
        // The guard is called directly, without a button, so authentication and service calls
        // cannot influence the result. It reads the shipment and the action from the window, which
        // is why both are set first.
        EXPECT_EQ(j.ValidaParametrizacao(j.vIdApi, j.layoutIntegracao()), c.aceita);
        QStringList vermelhas;
        for (const LinhaLog& l : linhas())
            if (l.cor == TF_IntegracaoMonitoramentoViagens::corVermelha())
                vermelhas << l.texto;
        EXPECT_EQ(vermelhas, c.linhas);
        // The error flag has to agree with the red lines in both directions: set when there is at
        // least one, and clear when there is none.
        EXPECT_EQ(j.vErro, !c.linhas.isEmpty());
        // Status 999 is recorded by the guard itself, as no HTTP request has been made at this
        // point.
        if (!c.linhas.isEmpty() || *c.identificador) {
            EXPECT_EQ(j.vStatusCode, 999);
            EXPECT_EQ(j.vRecurso, u(c.recurso));
            EXPECT_EQ(j.vIdentificador, u(c.identificador));
        }
    }
}

TEST_F(Registro, ShipmentWithoutRowReadsAsNotSent)
{
    host->exec(u("UPDATE VORKA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'P', ID_API_CARGA_PATHFIND = 11"));
    TF_IntegracaoMonitoramentoViagens& j = abreJanela();
    // No shipment has this number, so the status lookup finds no row. The guard must treat that
    // like the NULL status of an existing shipment and point to the send button.
    j.vSequencialRomaneio = 4242;
    j.actionButton = QStringLiteral("Resolve");
    EXPECT_FALSE(j.ValidaParametrizacao(0, QStringLiteral("P")));
    EXPECT_TRUE(temLinha(u("Atenção, viagem não enviada, utilize o botão Envia"),
                         TF_IntegracaoMonitoramentoViagens::corVermelha()));
}

TEST_F(Registro, StoredTokenIsReusedUpToTheLastSecondOfItsTwoHours)
{
    // The pointer is set to the clock minus 7200 seconds minus this offset. With -3600 the token
    // is one hour old, with 0 exactly two hours, and both are reused. With 1 it is 7201 seconds
    // old and a new one is requested, so the limit itself still counts as valid.
    const struct {
        int segundosDepois; // the clock against the pointer + 120 minutes
        bool novoToken;
    } casos[] = {{-3600, false}, {0, false}, {1, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.segundosDepois);
        host->exec(u("UPDATE VORKA_MAT.INTEGRACAO_API SET TOKEN = 'token-guardado-123'"));
        definePonteiro(QStringLiteral("Authenticate"), relogio.addSecs(-120 * 60 - c.segundosDepois));
        // The fake's counter runs on through the three cases, so the number before the call is
        // subtracted.
        const int antes = ravex.chamadas("Authenticate");
        TF_IntegracaoMonitoramentoViagens& j = abreJanela();
        EXPECT_TRUE(j.Autenticacao(1, QStringLiteral("Authenticate")));
        EXPECT_EQ(ravex.chamadas("Authenticate") - antes, c.novoToken ? 1 : 0);
        if (!c.novoToken) {
            EXPECT_EQ(j.accessToken, QStringLiteral("token-guardado-123"));
            continue;
        }
        // The new token is stored, its clock starts now and the call is logged
        // without the token readable.
        EXPECT_EQ(j.accessToken, QString::fromStdString(ravex.ultimoToken()));
        // The database receives the same token the window holds in memory, so a window opened
        // later can reuse it.
        EXPECT_EQ(valor(u("SELECT TOKEN FROM VORKA_MAT.INTEGRACAO_API")).toString(), j.accessToken);
        // The pointer takes the fixed clock of the tests, 09:00:00, and from there a new period of
        // 120 minutes runs.
        EXPECT_EQ(ponteiro(QStringLiteral("Authenticate")), QStringLiteral("14/12/2026 09:00:00"));
        const LinhaIntegracao l = logs().back();
        EXPECT_EQ(l.identificador, u("Atualização Token INCLUSÃO"));
        EXPECT_EQ(l.situacao, u("Integração Concluida"));
        EXPECT_EQ(l.envio, QStringLiteral("{}"));
        // The field name stays in the logged answer and its value is masked, so the row still
        // shows what kind of answer came back.
        EXPECT_TRUE(l.retorno.contains(QStringLiteral("\"access_token\":\"****\""))) << l.retorno.toStdString();
        EXPECT_FALSE(l.retorno.contains(j.accessToken));
        // The form went with the account's credentials and the password grant.
        const auto pedido = ravex.recebidos("Authenticate").back();
        EXPECT_EQ(pedido.tipoConteudo, "application/x-www-form-urlencoded");
        EXPECT_NE(pedido.corpo.find("grant_type=password"), std::string::npos);
    }
}

TEST_F(Registro, RefusedTokenRequestLogsItsFailureAndKeepsTheOldTokenAndClock)
{
    host->exec(u("UPDATE VORKA_MAT.INTEGRACAO_API SET TOKEN = 'token-velho-456'"));
    definePonteiro(QStringLiteral("Authenticate"), relogio.addDays(-1));
    const QString ponteiroAntes = ponteiro(QStringLiteral("Authenticate"));
    // The 401 applies to every token request of this test, so a silent second attempt could not
    // succeed and hide the failure. The single request counted below also shows that no such
    // attempt is made.
    ravex.sempre("Authenticate", fakes::RavexFake::status(401, R"({"error":"invalid_grant"})"));
    TF_IntegracaoMonitoramentoViagens& j = abreJanela();
    j.btnEnviaPedidosClick();

    EXPECT_TRUE(temLinha(u(R"(Erro ao executar {"error":"invalid_grant"})"), TF_IntegracaoMonitoramentoViagens::corVermelha()));
    EXPECT_TRUE(j.vErro);
    EXPECT_EQ(j.vStatusCode, 401);
    EXPECT_EQ(j.vIdentificador, u("Validação Token Pendente"));
    // Nothing after the authentication ran, and the action logged nothing more.
    EXPECT_EQ(ravex.recebidos().size(), 1u);
    const auto rows = logs();
    // One row for the whole press: the failed authentication logs itself, and the button's own
    // error handling must not file the same failure again.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].identificador, u("Atualização Token Falha INCLUSÃO"));
    EXPECT_EQ(rows[0].situacao, u("Integração Pendente (Falha)"));
    // The row is marked for resolving, like the failed trip sends of the shipment tests.
    EXPECT_EQ(rows[0].resolve, 1);
    EXPECT_EQ(valor(u("SELECT TOKEN FROM VORKA_MAT.INTEGRACAO_API")).toString(), QStringLiteral("token-velho-456"));
    // The failed request does not start a new two hours for the old token.
    EXPECT_EQ(ponteiro(QStringLiteral("Authenticate")), ponteiroAntes);
}

// A token answered by a failing service (status 500 and above) is a failure
// whatever the answer holds, like any other step's; so is a token that holds a
// character no header can carry, whether the service sends it or the registry
// keeps it. The failure line and row, no operation, nothing stored, the old
// token's clock not moved.
TEST_F(Registro, TokenOfAFailingServiceOrWithControlCharactersIsRefused)
{
    // The first four cases have an expired token and receive the scripted answer. The last has a
    // valid age, so the stored token itself is examined and no request is made, which is why its
    // status stays 0. A status of 200 does not save an answer whose token is unusable.
    const struct {
        const char* caso;
        const char* guardado;  // the registry's token
        bool vencido;          // the stored token's two hours are over, so a new one is asked for
        fakes::RavexFake::Resposta resposta;
        int status;            // vStatusCode
        const char* linha;     // the red line
    } casos[] = {
        {"500 com token", "token-velho-456", true,
         fakes::RavexFake::status(500, R"({"access_token":"tok-do-500","token_type":"bearer"})"), 500,
         R"(Erro ao executar {"access_token":"****","token_type":"bearer"})"},
        {"503 com token", "token-velho-456", true, fakes::RavexFake::status(503, R"({"access_token":"tok-do-503"})"), 503,
         R"(Erro ao executar {"access_token":"****"})"},
        {"token com CR LF", "token-velho-456", true,
         fakes::RavexFake::status(200, R"({"access_token":"tok\r\nX-Injetado: 1","token_type":"bearer"})"), 200,
         R"(Erro ao executar {"access_token":"****","token_type":"bearer"})"},
        {"token com NUL", "token-velho-456", true, fakes::RavexFake::status(200, R"({"access_token":"tok\u0000X-Injetado"})"),
         200, R"(Erro ao executar {"access_token":"****"})"},
        {"token guardado com LF", "token-guardado\nX-Injetado: 1", false, {}, 0,
         "Erro ao executar O token de acesso guardado no Cadastro de API tem caracteres de controle e não pode ser enviado."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        host->exec(u("DELETE FROM VORKA_MAT.INTEGRACAO_LOG"));
        host->exec(u("UPDATE VORKA_MAT.INTEGRACAO_API SET TOKEN = ?1"), {u(c.guardado)});
        // One day is well past the two hours and forces a request, while 60 seconds keeps the
        // stored token within its time.
        definePonteiro(QStringLiteral("Authenticate"), c.vencido ? relogio.addDays(-1) : relogio.addSecs(-60));
        const QString ponteiroAntes = ponteiro(QStringLiteral("Authenticate"));
        // An answer is scripted for the cases that do ask for a token. In the last case it would
        // remain unused.
        if (c.vencido)
            ravex.roteiro("Authenticate", {c.resposta});
        const std::size_t antes = ravex.recebidos().size();
        TF_IntegracaoMonitoramentoViagens& j = abreJanela();
        j.btnEnviaPedidosClick();

        EXPECT_TRUE(temLinha(u(c.linha), TF_IntegracaoMonitoramentoViagens::corVermelha())) << textos().join('\n').toStdString();
        EXPECT_TRUE(j.vErro);
        EXPECT_EQ(j.vStatusCode, c.status);
        EXPECT_EQ(j.vIdentificador, u("Validação Token Pendente"));
        // The token request at most; no operation ran with the token.
        EXPECT_EQ(ravex.recebidos().size() - antes, c.vencido ? 1u : 0u);
        const auto rows = logs();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].identificador, u("Atualização Token Falha INCLUSÃO"));
        EXPECT_EQ(rows[0].situacao, u("Integração Pendente (Falha)"));
        // The stored text has to survive unchanged, even the one with the line feed: a refusal
        // reports the token but does not clear it.
        EXPECT_EQ(valor(u("SELECT TOKEN FROM VORKA_MAT.INTEGRACAO_API")).toString(), u(c.guardado));
        EXPECT_EQ(ponteiro(QStringLiteral("Authenticate")), ponteiroAntes);
        // The word follows the control character in the prepared tokens, so finding it would mean
        // that the tail of a token escaped the masking, either in the pane or in the log row.
        for (const QString& t : textos())
            EXPECT_FALSE(t.contains(QStringLiteral("Injetado"))) << t.toStdString();
        EXPECT_FALSE(rows[0].retorno.contains(QStringLiteral("Injetado")) || rows[0].mensagem.contains(QStringLiteral("Injetado")));
    }
}

TEST_F(Registro, MissingRegistryRowsRefuseBeforeAnyCall)
{
    host->exec(u("DELETE FROM VORKA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'Authenticate'"));
    TF_IntegracaoMonitoramentoViagens& j = abreJanela();
    // A missing resource row ends the step with an exception instead of a false result, so the
    // caller cannot carry on by ignoring the return value. The pane has been filled by then and is
    // checked afterwards.
    EXPECT_THROW(j.Autenticacao(1, QStringLiteral("Authenticate")), EAbort);
    EXPECT_EQ(textos(), (QStringList{u("Executando Autenticação"),
                                     u("Atenção, recurso login não parametrizado no Console de Integração"),
                                     u("Atenção, recurso Authenticate não parametrizado na API 1, verifique no console "
                                       "de Integração.")}));
    EXPECT_EQ(j.vRecurso, QStringLiteral("Authenticate"));
    EXPECT_EQ(j.vIdentificador, QStringLiteral("Recurso Pendente"));
    // The refusal comes from the local registry alone, so not even the token request leaves.
    EXPECT_EQ(ravex.recebidos().size(), 0u);

    // A resource registered in capitals is found for the step's name in any case.
    host->exec(u("UPDATE VORKA_MAT.INTEGRACAO_RECURSO SET NOME_RECURSO = 'ENVIARPEDIDO' WHERE NOME_RECURSO = 'enviarPedido'"));
    EXPECT_TRUE(j.passos().registroDoPasso(1, QStringLiteral("enviarPedido"), QStringLiteral("enviarPedido")));
    // The current address is the base address of the API followed by the path of the resource,
    // here the one for orders.
    EXPECT_EQ(j.passos().recursoAtual(), ravex.url() + QStringLiteral("/api/pedidos"));
}

TEST_F(Registro, LogRowsWordTheKindCutTheAnswerAndMoveThePointers)
{
    TF_IntegracaoMonitoramentoViagens& j = abreJanela();
    j.passos().mascara().adiciona(QStringLiteral("segredo-do-servico"));
    // The text is 2400 letters followed by the secret, so the cut at 2000 characters removes the
    // secret completely. The stored answer is then exactly 2000 letters, without a mask.
    const QString longo = QString(2400, QLatin1Char('a')) + QStringLiteral("segredo-do-servico");
    j.RegistrarLogIntegracao(QStringLiteral("enviarProdutos"), 0, 1, 200, QStringLiteral("1001"), QStringLiteral("{}"),
                             longo, u("Envio de Produto Concluído"));
    // The second argument selects the word at the end of the identifier: 0 gives INCLUSÃO, 2 gives
    // CONSULTA and 3 gives EXCLUSÃO. With an empty identifier text that word stands alone, without
    // a leading space. The resource name is given in capitals here to show that the special
    // treatment of the route list does not depend on case.
    j.RegistrarLogIntegracao(QStringLiteral("OBTERROTAS"), 3, 1, 999, QString(), QString(), QStringLiteral("x"), QString());
    j.RegistrarLogIntegracao(QStringLiteral("obterItensRota"), 2, 1, 415, QString(), QString(), QStringLiteral("y"),
                             QString());
    j.RegistrarLogIntegracao(QStringLiteral("semRegistro"), 0, 1, 200, QString(), QString(), QString(), QString());
    const auto rows = logs();
    // Four calls leave three rows, because a resource the registry does not have is skipped
    // without an error.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].identificador, u("Envio de Produto Concluído INCLUSÃO"));
    EXPECT_EQ(rows[0].recurso, QStringLiteral("enviarProdutos"));
    EXPECT_EQ(rows[0].retorno, QString(2000, QLatin1Char('a')));
    EXPECT_EQ(rows[0].mensagem, rows[0].retorno);
    EXPECT_EQ(rows[0].momento, QStringLiteral("14/12/2026 09:00:00"));
    EXPECT_EQ(rows[1].identificador, u("EXCLUSÃO"));
    EXPECT_EQ(rows[1].situacao, u("Integração Pendente (Falha)"));
    EXPECT_EQ(rows[2].identificador, u("CONSULTA"));
    // Status 415 falls outside the situations that have their own wording, while 200 counts as
    // concluded and 999 as a failure.
    EXPECT_EQ(rows[2].situacao, u("ERRO DESCONHECIDO"));
    // The route list keeps its pointer; every other resource gets the time of its call.
    EXPECT_EQ(ponteiro(QStringLiteral("enviarProdutos")), QStringLiteral("14/12/2026 09:00:00"));
    EXPECT_EQ(ponteiro(QStringLiteral("obterRotas")), QString());
    EXPECT_EQ(ponteiro(QStringLiteral("obterItensRota")), QStringLiteral("14/12/2026 09:00:00"));

    // A secret is hidden where the cut leaves it whole.
    j.RegistrarLogIntegracao(QStringLiteral("enviarPedido"), 0, 1, 200, QString(), QString(),
                             QStringLiteral("eco segredo-do-servico"), QString());
    EXPECT_EQ(logs().back().retorno, QStringLiteral("eco ****"));
}

TEST_F(Registro, AFailureIsFiledUnderTheResourceTheRegistryCursorHolds)
{
    // Logging moves the registry cursor: a failure filed after a log row goes
    // under that row's resource, and after a row of a resource the registry
    // lacks it is not filed at all.
    struct Caso {
        const char* nome;
        const char* linhaAntes; // the resource of a row written after the step's opening; null: none
        const char* arquivada;  // the resource the failure is filed under; null: not filed
    };
    const Caso casos[] = {
        {"after the step's opening", nullptr, "enviarPedido"},
        {"after a row of another resource", "enviarProdutos", "enviarProdutos"},
        {"after a row the registry lacks", "semRegistro", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TF_IntegracaoMonitoramentoViagens& j = abreJanela();
        // Opening the step places the registry cursor on enviarPedido. The cases differ in whether
        // something moves it before the failure is filed.
        ASSERT_TRUE(j.passos().registroDoPasso(j.vIdApi, QStringLiteral("enviarPedido"), QStringLiteral("enviarPedido")));
        if (c.linhaAntes)
            j.RegistrarLogIntegracao(QString::fromLatin1(c.linhaAntes), 0, j.vIdApi, 200, QString(), QString(), QString(),
                                     QString());
        // The failure is built from the status and identifier held by the window, so they are set
        // by hand. Status 500 gives the server wording, in contrast to the plain failure wording
        // of 999.
        j.vStatusCode = 500;
        j.vIdentificador = QStringLiteral("Falha registrada");
        // Counted after the optional earlier row has been written, so that the difference covers
        // the failure alone.
        const std::size_t antes = logs().size();
        j.passos().registraFalha();
        if (!c.arquivada) {
            EXPECT_EQ(logs().size(), antes);
            continue;
        }
        ASSERT_EQ(logs().size(), antes + 1);
        EXPECT_EQ(logs().back().recurso, QString::fromLatin1(c.arquivada));
        EXPECT_EQ(logs().back().identificador, u("Falha registrada INCLUSÃO"));
        EXPECT_EQ(logs().back().situacao, u("Integração Pendente (Servidor)"));
    }
}

TEST_F(Registro, PaneLinesAreBoldUnlessBlack)
{
    TF_IntegracaoMonitoramentoViagens& j = abreJanela();
    j.exibirLog(QStringLiteral("preta"), TF_IntegracaoMonitoramentoViagens::corPreta());
    j.exibirLog(QStringLiteral("vermelha"), TF_IntegracaoMonitoramentoViagens::corVermelha());
    j.exibirLog(QStringLiteral("verde"), TF_IntegracaoMonitoramentoViagens::corVerde());
    j.exibirLog(QStringLiteral("destaque"), TF_IntegracaoMonitoramentoViagens::corDestaque());
    const auto l = linhas();
    ASSERT_EQ(l.size(), 4u);
    // Black is used for ordinary progress, and the three other colours are set in bold so that
    // results stand out from it.
    EXPECT_FALSE(l[0].negrito);
    EXPECT_TRUE(l[1].negrito && l[2].negrito && l[3].negrito);
    EXPECT_EQ(l[1].cor, TF_IntegracaoMonitoramentoViagens::corVermelha());
}

// The function is called on the class without a window, so a plain TEST is enough and no database
// or fake peer is needed.
TEST(VerificarStatusHttp, CommunicationMessagesFor4xx)
{
    // The codes 400, 401, 403 and 404 have specific advice, and 422 and 499 show the general text
    // for the rest of the range. The values 399 and 500 lie just outside it and must not raise an
    // error, so a status of 500 or above has to be dealt with by the caller.
    const struct {
        int status;
        const char* mensagem; // null: no error
    } casos[] = {
        {400, "Falha de Comunicação, verifique a URL no Cadastro de API"},
        {404, "Falha de Comunicação, verifique a URL no Cadastro de API"},
        {401, "Acesso não Autorizado, verifique as Credenciais no Cadastro de API"},
        {403, "Falha de Comunicação, verifique as regras de Acesso a Internet"},
        {422, "Falha de Comunicação"},
        {499, "Falha de Comunicação"},
        {200, nullptr},
        {399, nullptr},
        {500, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.status);
        try {
            TF_IntegracaoMonitoramentoViagens::VerificarStatusHttp(c.status);
            // Reached when nothing was thrown, which is right just for the cases without a
            // message.
            EXPECT_EQ(c.mensagem, nullptr);
        } catch (const Erro& e) {
            // This has to stop the test at once, because a null message would otherwise be
            // converted to text on the following line.
            ASSERT_NE(c.mensagem, nullptr);
            EXPECT_EQ(e.message(), u(c.mensagem));
        }
    }
}

} // namespace
