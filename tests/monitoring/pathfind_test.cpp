// PathFind trip release from the operations panel, against the loopback
// PathFind: the buttons pressed on a shipment at each status, with the
// service answering each way it can, leave the status, the pane's lines and
// the integration log rows the user and the integration console rely on; what
// reaches PathFind is what the service reads; no secret stays readable.
#include "fakes/pathfind/pathfind_fake.h"
#include "host/demo_monitoramento.h"
#include "host/demo_romaneio_pathfind.h"
#include "monitoring/fixture_monitoramento.h"
#include "platform/http/servidor_local.h"
#include "support/locale_virgula.h"
#include "support/utf8.h"

#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace rot;
using namespace rot::test;

namespace {

using Pf = fakes::PathfindFake;
using Janela = TF_IntegracaoMonitoramentoViagens;

// The same number is written into the set-up SQL as ID_API_CARGA_PATHFIND, so the company's
// parameter and the registered API agree only while both are changed together.
constexpr int kApi = 7;
// Seven digits: a key written through a locale would come out grouped.
constexpr int kRomaneio = 1234567;
// The set-up SQL and the expected bodies and addresses repeat this route, and the shipment number
// above, as literals; a new value has to be put there too.
const char* const kRota = "784501";

// Fixture for the PathFind flow: it adds to the monitoring fixture a company set to PathFind, one
// shipment and a loopback peer. GoogleTest builds a new fixture for each test, so peer, counters
// and tokens start afresh there, while the cases of the table in the first test share them and
// need preparaStatus between one another.
class PathfindTest : public MonitoramentoTest {
protected:
    void SetUp() override
    {
        // Has to come first, as the statements below run on the host. The last UPDATE of
        // VORKA_VEN.PEDIDO has no WHERE: the orders present at that moment, 103 included, all move
        // to the shipment, so a test that inserts orders later keeps them out of it. Its CASE
        // gives 800237 to order 102 and 800100 to the others, which makes two distinct points out
        // of three orders.
        MonitoramentoTest::SetUp();
        // Company 1 monitors with PathFind; shipment 1234567 holds orders 101
        // to 103 on PathFind's route, 101 and 103 at the same point.
        host->exec(u("UPDATE VORKA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'P', ID_API_CARGA_PATHFIND = 7 "
                     "WHERE CODIGO_EMPRESA = 1;"
                     "INSERT INTO VORKA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE) "
                     "VALUES (5011, 'Marcos Antônio Ferreira', '52998224725', 'F');"
                     "INSERT INTO VORKA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) "
                     "VALUES (5011, 'Marcos Antônio Ferreira', 5011);"
                     "INSERT INTO VORKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, CODIGO_VEICULO, "
                     "PLACA_VEICULO, CODIGO_MOTORISTA) VALUES (1234567, 1, 1, 'KNE-2044', 5011);"
                     "INSERT INTO VORKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, FECHADO, SITUACAO) "
                     "VALUES (103, 1, 10, 1, 'L');"
                     "UPDATE VORKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 1234567, ROTA_MONITORAMENTO_ID = '784501', "
                     "ROTA_MONITORAMENTO_POI = CASE SEQUENCIAL_PEDIDO WHEN 102 THEN '800237' ELSE '800100' END;"
                     "INSERT OR IGNORE INTO VORKA.SEQUENCIA (NOME, VALOR, INCREMENTO) "
                     "VALUES ('VORKA_MAT.SQ_INTEGRACAO_LOG', 0, 1);"));
        // Address and credentials are taken from the peer itself, so what the window reads from
        // the registry is what the peer checks against.
        host::registraApiPathfind(host->handle(), kApi, pathfind.url(), QString::fromStdString(pathfind.operador),
                                  QString::fromStdString(pathfind.usuario), QString::fromStdString(pathfind.uuid));
        // Ten times the 500 that abreRomaneio gives the window, so in the stalled case it is the
        // window that gives up first and not the peer that ends the wait.
        pathfind.limiteParadaMs = 5000;
    }
    void TearDown() override
    {
        // A stalled call is over for the window; the peer lets go of it too.
        pathfind.liberaParadas();
        MonitoramentoTest::TearDown();
    }

    // The shipment at `status`, PathFind knowing its route as it then would,
    // no log and no token yet.
    void preparaStatus(int status)
    {
        // With the log emptied, the rows read after a press are that press's own. With token and
        // resource pointers set to NULL, the next press that gets past its guard has to
        // authenticate again, which the token count of the table relies on.
        host->exec(u("DELETE FROM VORKA_MAT.INTEGRACAO_LOG; UPDATE VORKA_MAT.INTEGRACAO_API SET TOKEN = NULL; "
                     "UPDATE VORKA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = NULL"));
        // Status 0 is stored as NULL, the state of a shipment not sent yet; status() turns it back
        // into 0.
        host->exec(u("UPDATE VORKA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = ?1 WHERE SEQUENCIAL_ROMANEIO = ?2"),
                   {status == 0 ? QVariant() : QVariant(status), kRomaneio});
        // Drops what an earlier case left at the peer, such as a route already released, before
        // the route is added in the state that fits the new status.
        pathfind.esqueceRotas();
        // Indexed by the shipment's status: 1 gives Confirmada, 2 EmLiberacao, 3 Liberada. Entry 0
        // only fills the place, because at status 0 no route is added and it is the loading call
        // that makes it known. A status above 3 would read past the end.
        const Pf::EstadoRota estados[] = {Pf::EstadoRota::Confirmada, Pf::EstadoRota::Confirmada,
                                          Pf::EstadoRota::EmLiberacao, Pf::EstadoRota::Liberada};
        if (status > 0)
            pathfind.adicionaRota(kRota, estados[status], {"800100", "800237"});
    }

    // The window on the shipment, its panels shown, as an opener that hands
    // it a shipment shows it.
    Janela& abreRomaneio(int romaneio = kRomaneio)
    {
        Janela& j = abreJanela();
        // Shipment, panels and time limit are set before FormShow, so that the form finds them in
        // place when it runs.
        j.vSequencialRomaneio = romaneio;
        j.pnlRomaneio->show();
        j.pnlOperacoes->show();
        // Short, so that the case of the stalled answer ends in about half a second instead of
        // holding up the run.
        j.tempoLimiteMs = 500;
        j.FormShow();
        return j;
    }

    // Presses the operation's button; "Cancela" is confirmed.
    void pressiona(Janela& j, const QString& operacao)
    {
        // The texts are the operation names of the case table. Any text other than "Envia" and
        // "Resolve" ends in the last branch, so a misspelt operation would press the cancel
        // button.
        if (operacao == QLatin1String("Envia")) {
            j.btn_Envia->click();
        } else if (operacao == QLatin1String("Resolve")) {
            j.btnCorrige->click();
        } else {
            // Queued before the click, because the confirmation is asked while the click is being
            // handled and takes its answer from this list.
            ui->respostas.push_back(ui::Yes);
            j.btnCancela->click();
        }
        // A press may have left an answer stalled at the peer; letting it go here keeps it from
        // reaching into the next press.
        pathfind.liberaParadas();
    }

    // Reads the status from the database and not from the window, so a change that was only shown
    // and not saved does not count.
    int status(int romaneio = kRomaneio) const
    {
        return valor(u("SELECT NVL(STATUS_MONITORAMENTO, 0) FROM VORKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = ?1"),
                     {romaneio})
            .toInt();
    }

    // The peer's counters keep growing over the cases of a test, so a caller takes this before and
    // after a press and compares the difference. The map has an entry for each name in
    // Pf::operacoes(), also for those with no call, which lets the caller look them up with at().
    std::map<std::string, int> chamadasPorOperacao() const
    {
        std::map<std::string, int> n;
        for (const std::string& op : Pf::operacoes())
            n[op] = pathfind.chamadas(op);
        return n;
    }

    // The uuid and every token PathFind issued.
    QStringList segredosPathfind() const
    {
        QStringList s{QString::fromStdString(pathfind.uuid)};
        for (const std::string& t : pathfind.tokensEmitidos())
            s << QString::fromStdString(t);
        return s;
    }

    // Searches the places a user or the integration console can read: the pane, five columns of
    // the log rows, the request box and the window's own text members. The secrets are collected
    // at the time of the call, so it has to run after the press whose token it should look for.
    void semSegredos(const Janela& j) const
    {
        for (const QString& segredo : segredosPathfind()) {
            SCOPED_TRACE(segredo.toStdString());
            for (const LinhaLog& l : linhas())
                EXPECT_FALSE(l.texto.contains(segredo)) << l.texto.toStdString();
            for (const LinhaIntegracao& l : logs())
                EXPECT_FALSE(l.identificador.contains(segredo) || l.chave.contains(segredo) || l.envio.contains(segredo)
                             || l.retorno.contains(segredo) || l.mensagem.contains(segredo))
                    << l.identificador.toStdString() << " " << l.envio.toStdString() << " " << l.retorno.toStdString();
            EXPECT_FALSE(j.mmRequest->toPlainText().contains(segredo));
            for (const QString& campo : {j.vJsonEnvio, j.vJsonRetorno, j.vIdentificador, j.vRecurso})
                EXPECT_FALSE(campo.contains(segredo));
        }
    }

    // As a member of the derived class it is destroyed before the base fixture, and TearDown has
    // released its stalled calls by then.
    Pf pathfind;
};

// An expected line of the pane. Whether it is bold is not stored, as the check derives that from
// the colour.
struct Linha {
    QString texto;
    QColor cor;
    // For failures without an HTTP answer, where the tail is an error text the test does not fix;
    // the check still wants something after the prefix.
    bool prefixo = false; // the line begins with the text
};

// An expected row of the integration log. The key and the resolve flag are left out, because the
// check works them out: the key is the shipment's number and the flag follows from `situacao`.
struct Registro {
    const char* recurso;
    const char* identificador;
    const char* situacao;
    const char* envio = nullptr;   // "{url}" stands for the peer's address; null: not checked
    const char* retorno = nullptr; // null: not checked
};

// The colours come from the window's own functions, so the expectations follow a change of shade
// there and still tell the four kinds of line apart.
Linha preta(const char* t) { return {u(t), Janela::corPreta()}; }
Linha vermelha(const char* t, bool prefixo = false) { return {u(t), Janela::corVermelha(), prefixo}; }
Linha verde(const char* t) { return {u(t), Janela::corVerde()}; }
Linha destaque(const char* t) { return {u(t), Janela::corDestaque()}; }

// Orders 101 and 103 share point 800100, so three orders give two points. The row is compared as
// text, which makes the order of keys and points part of the expectation.
const char* const kCorpoCarregamento = R"([{"idRoute":"784501","pois":["800100","800237"]}])";
// A finished release or query row holds this bare address; the rows of failed ones have "Apenas
// url: " in front and are written out in the table.
const char* const kUrlLiberacao = "{url}/api/v1/rotas/784501/liberacao";
const char* const kLiberacaoEnviada = "Liberação de Viagem enviada, utilize o botão Resolve para verificar se a Viagem "
                                      "foi Liberada pelo sistema de monitoramento";

// GCC 12 at -O3 takes the cleanup path of the case table for one that may
// leave an answer's body unconstructed (-Wmaybe-uninitialized); every case
// value-initialises its answer. The warning is off for this test only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
TEST_F(PathfindTest, EachOperationFromEachStatusWithEachAnswer)
{
    // Also the mark of a press that got past its guard: a case whose first line has this text is
    // expected to leave one token row, any other case none.
    const Linha autenticacao = preta("Executando Autenticação");
    const Linha integracao = preta("Integração Monitoramento de Viagens..");
    const Linha enviandoCarga = preta("Enviando Carregamento dos Pedidos");
    const Linha cargaConfirmada = verde("Carregamento de Pedidos confirmado");
    const Linha enviandoLiberacao = preta("Enviando Liberação de Viagem");
    const Linha liberacaoEnviada = destaque(kLiberacaoEnviada);
    const Linha consultando = preta("Consultando Liberação de Viagem");
    const Linha cancelando = preta("Cancelando Liberação de Viagem");
    const Linha abortoEnvia = vermelha("");        // the silent abort in "Envia"
    const Linha abortado = preta("Operation aborted"); // in "Resolve" and "Cancela"
    // Shared by the cases in which the loading succeeds. Identifier and situation are compared
    // letter for letter, so the spelling here has to stay as the log writes it.
    const Registro cargaConcluida{"confirmarCarregamento", "Confirmação de Careregamento Concluído INCLUSÃO",
                                  "Integração Concluida", kCorpoCarregamento, R"({"idRoute":"784501","pois":2,"message":"Carregamento confirmado"})"};
    const char* const consultaPendente = "Processo de Liberação de Viagem Pendente INCLUSÃO";

    // One press: the status it starts from, the scripted answer if there is one, and what it must
    // leave in the status, the pane, the log and the peer's counters.
    struct Caso {
        const char* nome;
        const char* operacao;
        int de;
        const char* recurso; // the operation whose answer is scripted; null: every answer as the service gives it
        // Used only when `recurso` is set; the other cases leave it value-initialised.
        Pf::Resposta resposta;
        bool liberada;       // PathFind released the trip before the press
        int para;
        std::vector<Linha> linhas;
        std::vector<Registro> registros; // the rows of the press but the token's
        // Only the operations listed are compared. To demand that an operation is not called, it
        // has to be listed with 0, as the refused token does for the loading and the release.
        std::map<std::string, int> chamadas;
    };
    // From 0, "Envia" authenticates, confirms the loading (status 1) and asks for the release
    // (status 2). If the release is answered 200 instead of 202, the shipment stops at 1, and
    // "Resolve" from there repeats the release call alone. The resource name in the log depends on
    // the path: a release finished within "Envia" is logged as consultarliberacaoViagem, a failed
    // one, or one sent by "Resolve", as liberarViagem. A 401 is logged as (Cliente), 500 and 503
    // as (Servidor), and 422 or no answer at all as ERRO DESCONHECIDO.
    const Caso casos[] = {
        {"envia: confirmação e pedido de liberação", "Envia", 0, nullptr, {}, false, 2,
         {autenticacao, integracao, enviandoCarga, cargaConfirmada, enviandoLiberacao, liberacaoEnviada},
         {cargaConcluida,
          {"consultarliberacaoViagem", "Liberação de Viagem Concluído INCLUSÃO", "Integração Concluida", kUrlLiberacao,
           R"({"idRoute":"784501","status":"PENDING","message":"Liberação solicitada"})"}},
         {{"confirmarCarregamento", 1}, {"liberarViagem", 1}}},
        {"envia de novo com o carregamento confirmado", "Envia", 1, nullptr, {}, false, 2,
         {autenticacao, integracao, enviandoCarga, cargaConfirmada, enviandoLiberacao, liberacaoEnviada},
         {cargaConcluida, {"consultarliberacaoViagem", "Liberação de Viagem Concluído INCLUSÃO", "Integração Concluida"}},
         {{"confirmarCarregamento", 1}, {"liberarViagem", 1}}},
        {"token recusado: nenhuma chamada", "Envia", 0, "Authenticate", Pf::recusa(), false, 0,
         {autenticacao, vermelha("Erro ao executar {\"message\":\"Credenciais inválidas\"}")},
         {},
         {{"Authenticate", 1}, {"confirmarCarregamento", 0}, {"liberarViagem", 0}}},
        {"token de um servidor em falha: nenhuma chamada", "Envia", 0, "Authenticate",
         Pf::status(500, R"({"token":"pf-token-do-500"})"), false, 0,
         {autenticacao, vermelha("Erro ao executar {\"token\":\"****\"}")},
         {},
         {{"Authenticate", 1}, {"confirmarCarregamento", 0}, {"liberarViagem", 0}}},
        {"token com quebra de linha: nenhuma chamada", "Envia", 0, "Authenticate",
         Pf::status(200, R"({"token":"pf-token\r\nX-Injetado: 1"})"), false, 0,
         {autenticacao, vermelha("Erro ao executar {\"token\":\"****\"}")},
         {},
         {{"Authenticate", 1}, {"confirmarCarregamento", 0}, {"liberarViagem", 0}}},
        {"confirmação recusada: nada gravado, nenhum pedido de liberação", "Envia", 0, "confirmarCarregamento",
         Pf::status(422, R"({"message":"Rota sem pontos"})"), false, 0,
         {autenticacao, integracao, enviandoCarga,
          vermelha("Atenção! Falha na Confirmação do Carregamento de Pedidos - {\"message\":\"Rota sem pontos\"}, "
                   "verique no console de integração"),
          abortoEnvia},
         {{"confirmarCarregamento", "Confirmação de Careregamento Pendente INCLUSÃO", "ERRO DESCONHECIDO",
           kCorpoCarregamento, ""}},
         {{"confirmarCarregamento", 1}, {"liberarViagem", 0}}},
        {"confirmação respondida com lixo", "Envia", 0, "confirmarCarregamento", Pf::lixo(), false, 0,
         {autenticacao, integracao, enviandoCarga,
          vermelha("Atenção! Falha na Confirmação do Carregamento de Pedidos - <html><body>Erro interno{, "
                   "verique no console de integração"),
          abortoEnvia},
         {{"confirmarCarregamento", "Confirmação de Careregamento Pendente INCLUSÃO", "Integração Pendente (Falha)"}},
         {{"confirmarCarregamento", 1}, {"liberarViagem", 0}}},
        {"confirmação sem autorização: a mensagem das credenciais", "Envia", 0, "confirmarCarregamento",
         Pf::status(401, R"({"message":"Token inválido ou expirado"})"), false, 0,
         {autenticacao, integracao, enviandoCarga,
          vermelha("Atenção! Falha na Confirmação do Carregamento de Pedidos - {\"message\":\"Token inválido ou "
                   "expirado\"}, verique no console de integração"),
          vermelha("Acesso não Autorizado, verifique as Credenciais no Cadastro de API")},
         {{"confirmarCarregamento", "Confirmação de Careregamento Pendente INCLUSÃO", "Integração Pendente (Cliente)",
           kCorpoCarregamento, "Acesso não Autorizado, verifique as Credenciais no Cadastro de API"}},
         {{"confirmarCarregamento", 1}, {"liberarViagem", 0}}},
        {"pedido de liberação respondido com 200: só 202 libera", "Envia", 0, "liberarViagem",
         Pf::status(200, R"({"idRoute":"784501","status":"PENDING"})"), false, 1,
         {autenticacao, integracao, enviandoCarga, cargaConfirmada, enviandoLiberacao,
          vermelha("Atenção! Falha na Liberação da Viagem - {\"idRoute\":\"784501\",\"status\":\"PENDING\"}"),
          abortoEnvia},
         {cargaConcluida,
          {"liberarViagem", "Liberação de Viagem Pendente INCLUSÃO", "Integração Pendente (Falha)",
           "Apenas url: {url}/api/v1/rotas/784501/liberacao", ""}},
         {{"confirmarCarregamento", 1}, {"liberarViagem", 1}}},
        {"resolve em 1: só o pedido de liberação", "Resolve", 1, nullptr, {}, false, 2,
         {autenticacao, enviandoLiberacao, liberacaoEnviada},
         {{"liberarViagem", "Liberação de Viagem Concluído INCLUSÃO", "Integração Concluida", kUrlLiberacao}},
         {{"liberarViagem", 1}, {"consultaliberacaoViagem", 0}}},
        {"consulta pendente: nada gravado", "Resolve", 2, nullptr, {}, false, 2,
         {autenticacao, consultando, destaque("Processo de Liberação Viagem pendente no Pathfind")},
         {},
         {{"consultaliberacaoViagem", 1}}},
        {"consulta liberada", "Resolve", 2, nullptr, {}, true, 3,
         {autenticacao, consultando, verde("Processo de Liberação de Viagem Concluído")},
         {{"consultaliberacaoViagem", "Processo de Liberação de Viagem Concluído INCLUSÃO", "Integração Concluida",
           kUrlLiberacao, R"({"idRoute":"784501","status":"DONE"})"}},
         {{"consultaliberacaoViagem", 1}}},
        {"consulta com falha do servidor", "Resolve", 2, "consultaliberacaoViagem",
         Pf::status(503, R"({"message":"manutenção"})"), true, 2,
         {autenticacao, consultando, vermelha("Atenção! Falha na Liberação da Viagem - {\"message\":\"manutenção\"}"),
          abortado},
         {{"consultaliberacaoViagem", consultaPendente, "Integração Pendente (Servidor)",
           "Apenas url: {url}/api/v1/rotas/784501/liberacao", "Operation aborted"}},
         {{"consultaliberacaoViagem", 1}}},
        {"consulta respondida com lixo", "Resolve", 2, "consultaliberacaoViagem", Pf::lixo(), true, 2,
         {autenticacao, consultando, vermelha("Atenção! Falha na Liberação da Viagem - <html><body>Erro interno{"),
          abortado},
         {{"consultaliberacaoViagem", consultaPendente, "Integração Pendente (Falha)"}},
         {{"consultaliberacaoViagem", 1}}},
        {"consulta sem \"status\" no alto da resposta", "Resolve", 2, "consultaliberacaoViagem",
         Pf::status(200, R"({"data":{"status":"DONE"}})"), true, 2,
         {autenticacao, consultando, vermelha("Atenção! Falha na Liberação da Viagem - {\"data\":{\"status\":\"DONE\"}}"),
          abortado},
         {{"consultaliberacaoViagem", consultaPendente, "Integração Pendente (Falha)"}},
         {{"consultaliberacaoViagem", 1}}},
        {"consulta parada", "Resolve", 2, "consultaliberacaoViagem", Pf::parada(), true, 2,
         {autenticacao, consultando, vermelha("Atenção! Falha na Liberação da Viagem - ", true), abortado},
         {{"consultaliberacaoViagem", consultaPendente, "ERRO DESCONHECIDO"}},
         {{"consultaliberacaoViagem", 1}}},
        {"consulta com a conexão fechada", "Resolve", 2, "consultaliberacaoViagem", Pf::fechada(), true, 2,
         {autenticacao, consultando, vermelha("Atenção! Falha na Liberação da Viagem - ", true), abortado},
         {{"consultaliberacaoViagem", consultaPendente, "ERRO DESCONHECIDO"}},
         {{"consultaliberacaoViagem", 1}}},
        {"reversão", "Cancela", 3, nullptr, {}, false, 0,
         {autenticacao, cancelando, verde("Liberação de Viagem Cancelada")},
         {{"reverterliberacaoViagem", "Processo de Cancelamento da Liberação de Viagem Concluído INCLUSÃO",
           "Integração Concluida", "{url}/api/v1/rotas/784501/liberacao/reversao",
           R"({"idRoute":"784501","status":"REVERTED"})"}},
         {{"reverterliberacaoViagem", 1}}},
        {"reversão recusada", "Cancela", 3, "reverterliberacaoViagem", Pf::recusa(), false, 3,
         {autenticacao, cancelando,
          vermelha("statuscode: 200 error: {\"idRoute\":\"784501\",\"status\":\"REFUSED\",\"message\":\"Viagem em "
                   "andamento, a liberação não pode ser revertida\"}")},
         {},
         {{"reverterliberacaoViagem", 1}}},
        {"reversão com falha do servidor: a linha e a linha do log, sem aborto", "Cancela", 3,
         "reverterliberacaoViagem", Pf::status(500, R"({"message":"erro"})"), false, 3,
         {autenticacao, cancelando,
          vermelha("Atenção! Falha no Cancelamento da Liberação da Viagem - {\"message\":\"erro\"}")},
         {{"reverterliberacaoViagem", "Processo de Cancelamento da Liberação de Viagem Pendente INCLUSÃO",
           "Integração Pendente (Servidor)", "Apenas url: {url}/api/v1/rotas/784501/liberacao/reversao",
           R"({"message":"erro"})"}},
         {{"reverterliberacaoViagem", 1}}},
        {"envia em liberação: a guarda recusa antes de qualquer chamada", "Envia", 2, nullptr, {}, false, 2,
         {vermelha("Viagem em Liberação, utilize a opção Resolve")},
         {},
         {{"Authenticate", 0}, {"confirmarCarregamento", 0}, {"liberarViagem", 0}}},
    };

    const QString url = pathfind.url();
    // The peer's address is known only at run time, so the table carries "{url}" and it is filled
    // in here.
    const auto comUrl = [&url](const char* t) { return u(t).replace(u("{url}"), url); };
    for (const Caso& c : casos) {
        // The cases share the same assertions, so the name is what tells which one failed.
        SCOPED_TRACE(c.nome);
        preparaStatus(c.de);
        // Has to follow preparaStatus, which resets the routes. The failing queries also start
        // from a released trip: had the window read the peer's real state they would end at 3, so
        // staying at 2 shows that the bad answer was not taken for a release.
        if (c.liberada)
            pathfind.libera(kRota);
        // One answer is enough, as a case with a script expects exactly one call to that
        // operation.
        if (c.recurso)
            pathfind.roteiro(c.recurso, {c.resposta});
        // Taken before the window opens, so a call made while opening would count against the case
        // as well.
        const std::map<std::string, int> antes = chamadasPorOperacao();
        Janela& j = abreRomaneio();
        pressiona(j, u(c.operacao));

        EXPECT_EQ(status(), c.para);

        const std::vector<LinhaLog> pane = linhas();
        // The loop below indexes both lists with the same i, so the sizes must match first. A
        // failed ASSERT leaves the whole test and the remaining cases do not run; the pane's text
        // is printed to show which line is extra or absent.
        ASSERT_EQ(pane.size(), c.linhas.size()) << textos().join(QLatin1Char('\n')).toStdString();
        for (std::size_t i = 0; i < pane.size(); ++i) {
            const Linha& esperada = c.linhas[i];
            if (esperada.prefixo) {
                // The text must go on after the prefix: a line that ended at "Viagem - " would
                // give the user no reason for the failure.
                EXPECT_TRUE(pane[i].texto.startsWith(esperada.texto) && pane[i].texto.size() > esperada.texto.size())
                    << pane[i].texto.toStdString();
            } else {
                EXPECT_EQ(pane[i].texto, esperada.texto);
            }
            EXPECT_EQ(pane[i].cor, esperada.cor) << pane[i].texto.toStdString();
            // Black lines report progress and are plain; red, green and highlighted ones carry a
            // result and are bold.
            EXPECT_EQ(pane[i].negrito, esperada.cor != Janela::corPreta()) << pane[i].texto.toStdString();
        }

        std::vector<LinhaIntegracao> rows;
        // Token rows are counted apart, so that the table lists just the rows of the operations. A
        // refused token leaves its row too, which is why those cases expect 1 here and no other
        // row.
        int tokens = 0;
        for (const LinhaIntegracao& l : logs()) {
            if (l.recurso == QLatin1String("Authenticate"))
                ++tokens;
            else
                rows.push_back(l);
        }
        // Every press that passed the guard asked for a token of its own.
        EXPECT_EQ(tokens, c.linhas.front().texto == autenticacao.texto ? 1 : 0);
        // Stops before rows[i] and c.registros[i] could run past the shorter list.
        ASSERT_EQ(rows.size(), c.registros.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Registro& r = c.registros[i];
            EXPECT_EQ(rows[i].recurso, u(r.recurso));
            EXPECT_EQ(rows[i].identificador, u(r.identificador));
            EXPECT_EQ(rows[i].situacao, u(r.situacao));
            // Plain digits: a key written with grouping, such as 1.234.567, would not be found
            // again by the shipment's number.
            EXPECT_EQ(rows[i].chave, u("1234567"));
            // A finished row has nothing left to resolve and carries 0; each of the pending or
            // unknown situations carries 1.
            EXPECT_EQ(rows[i].resolve, rows[i].situacao == u("Integração Concluida") ? 0 : 1);
            if (r.envio) {
                EXPECT_EQ(rows[i].envio, comUrl(r.envio));
            }
            if (r.retorno) {
                EXPECT_EQ(rows[i].retorno, u(r.retorno));
            }
        }

        // Only a token PathFind issued is ever kept.
        const QString guardado = valor(u("SELECT TOKEN FROM VORKA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = ?1"), {kApi}).toString();
        // Empty is right when the token was refused, as preparaStatus had set the column to NULL.
        // The scripted 500 and the answer with a line break carry a token as well, and storing
        // either of them would fail here.
        EXPECT_TRUE(guardado.isEmpty() || segredosPathfind().contains(guardado)) << guardado.toStdString();

        const std::map<std::string, int> depois = chamadasPorOperacao();
        // The counters are totals over the cases so far, hence the difference. A name that
        // Pf::operacoes() does not know makes at() throw instead of passing unnoticed.
        for (const auto& [operacao, n] : c.chamadas)
            EXPECT_EQ(depois.at(operacao) - antes.at(operacao), n) << operacao;
        semSegredos(j);
    }
}
#pragma GCC diagnostic pop

// A shipment taken through every step in one window, as a user presses on,
// under a comma locale: what PathFind received, one token for the whole run,
// keys written without grouping, and nothing secret left readable.
TEST_F(PathfindTest, OneShipmentSentResolvedReleasedAndCancelledInOneWindow)
{
    // Qt keeps a default locale of its own, so QLocale is set as well; with Brazilian Portuguese
    // it would write the shipment as 1.234.567.
    LocaleVirgula virgula;
    // A default-constructed QLocale copies the default of that moment, so it has to be made before
    // setDefault for the old one to be put back.
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The only reset in this test. The presses that follow share one log and one stored token,
    // which the counts further down depend on.
    preparaStatus(0);
    Janela& j = abreRomaneio();

    pressiona(j, u("Envia"));
    EXPECT_EQ(status(), 2);
    // The trip is still pending at the peer, so this query changes nothing and writes no log row;
    // after libera() the same press takes the shipment to 3.
    pressiona(j, u("Resolve"));
    EXPECT_EQ(status(), 2);
    pathfind.libera(kRota);
    pressiona(j, u("Resolve"));
    EXPECT_EQ(status(), 3);
    pressiona(j, u("Cancela"));
    EXPECT_EQ(status(), 0);
    // The two sides go back to different points: the shipment returns to 0, not sent, while
    // PathFind keeps the route with its loading confirmed.
    EXPECT_EQ(pathfind.estado(kRota), Pf::EstadoRota::Confirmada);
    // Put back before the first ASSERT below, since a failed ASSERT leaves the function and the
    // Brazilian default would stay on for the tests that follow.
    QLocale::setDefault(anterior);

    // The token went once; the later presses reused it.
    ASSERT_EQ(pathfind.chamadas("Authenticate"), 1);
    const auto token = pathfind.recebidos("Authenticate").front();
    // ordered_json keeps the keys in the order they arrived, so comparing the dumps checks the
    // order of the three keys besides their values.
    const nlohmann::ordered_json credenciais = nlohmann::ordered_json::parse(token.corpo);
    EXPECT_EQ(credenciais.dump(), nlohmann::ordered_json({{"operationCode", pathfind.operador},
                                                          {"userCode", pathfind.usuario},
                                                          {"uuid", pathfind.uuid}})
                                      .dump());

    const auto recebidos = pathfind.recebidos();
    // One token, one loading, one release, two queries and one reversal. The loop below indexes
    // the table of six with this list's positions, so a different count must stop the test here.
    ASSERT_EQ(recebidos.size(), 6u);
    const struct {
        const char* operacao;
        const char* metodo;
        const char* alvo;
    } esperados[] = {
        {"Authenticate", "POST", "/api/v1/autenticacao"},
        {"confirmarCarregamento", "POST", "/api/v1/carregamentos"},
        {"liberarViagem", "POST", "/api/v1/rotas/784501/liberacao"},
        {"consultaliberacaoViagem", "GET", "/api/v1/rotas/784501/liberacao"},
        {"consultaliberacaoViagem", "GET", "/api/v1/rotas/784501/liberacao"},
        {"reverterliberacaoViagem", "POST", "/api/v1/rotas/784501/liberacao/reversao"},
    };
    const std::string bearer = "Bearer " + pathfind.tokensEmitidos().front();
    for (std::size_t i = 0; i < recebidos.size(); ++i) {
        SCOPED_TRACE(i);
        const Pf::Recebido& r = recebidos[i];
        EXPECT_EQ(r.operacao, esperados[i].operacao);
        EXPECT_EQ(r.metodo, esperados[i].metodo);
        EXPECT_EQ(r.alvo, esperados[i].alvo);
        EXPECT_EQ(r.tipoConteudo, "application/json");
        // rfind with position 0 tests only the start of the text, so further accepted types after
        // application/json are allowed.
        EXPECT_EQ(r.aceita.rfind("application/json", 0), 0u) << r.aceita;
        // Call 0 is the one that fetches the token, so the bearer is expected from the second call
        // on.
        if (i > 0) {
            EXPECT_EQ(r.autorizacao, bearer);
        }
    }
    // The points of the shipment's orders once each; the release calls send
    // the empty JSON object (the query too, which the server cannot read).
    const auto carga = nlohmann::ordered_json::parse(recebidos[1].corpo);
    // Must hold before carga[0] is read below.
    ASSERT_TRUE(carga.is_array() && carga.size() == 1);
    EXPECT_EQ(carga[0]["idRoute"], kRota);
    EXPECT_EQ(carga[0]["pois"].get<std::set<std::string>>(), (std::set<std::string>{"800100", "800237"}));
    // The set above would hide a repeated point: 800100, 800237, 800100 gives the same set. The
    // size of 2 shows that the point shared by orders 101 and 103 was sent once.
    EXPECT_EQ(carga[0]["pois"].size(), 2u);
    EXPECT_EQ(recebidos[2].corpo, "{}");
    // The query is a GET, so its body is checked through the declared length: "{}" is two
    // characters.
    EXPECT_EQ(recebidos[3].tamanhoCorpo, "2");
    EXPECT_EQ(recebidos[5].corpo, "{}");

    QStringList identificadores;
    for (const LinhaIntegracao& l : logs()) {
        identificadores << l.identificador;
        EXPECT_EQ(l.chave, u("1234567"));
    }
    // Five rows for six calls, in the order of the presses: the first query found the trip pending
    // and left no row.
    EXPECT_EQ(identificadores, QStringList({u("Atualização Token INCLUSÃO"),
                                            u("Confirmação de Careregamento Concluído INCLUSÃO"),
                                            u("Liberação de Viagem Concluído INCLUSÃO"),
                                            u("Processo de Liberação de Viagem Concluído INCLUSÃO"),
                                            u("Processo de Cancelamento da Liberação de Viagem Concluído INCLUSÃO")}));
    // The token row shows the request and the answer with their secrets hidden.
    const LinhaIntegracao tokenRow = logs().front();
    // The key stays and its value alone is masked, so the row still shows what was sent.
    EXPECT_TRUE(tokenRow.envio.contains(u("\"uuid\":\"****\""))) << tokenRow.envio.toStdString();
    EXPECT_TRUE(tokenRow.retorno.contains(u("\"token\":\"****\""))) << tokenRow.retorno.toStdString();
    semSegredos(j);
}

// The route goes into the address as one path segment wherever the
// registry's path names it, in that letter case only; the loading body takes
// the route of the first route and point pair and the points of all orders.
TEST_F(PathfindTest, RouteIdGoesIntoTheAddressAsOneSegment)
{
    // The space and the slash in 'RT 7/1' are what a path segment has to encode. The path is
    // changed under consultarliberacaoViagem because that is the registry entry "Envia" takes the
    // release address from. The placeholder appears in the path, in the query and once in
    // capitals, to cover the three ways it can be met.
    host->exec(u("UPDATE VORKA_VEN.PEDIDO SET ROTA_MONITORAMENTO_ID = CASE SEQUENCIAL_PEDIDO WHEN 101 THEN 'RT 7/1' "
                 "ELSE 'RT 9' END;"
                 "UPDATE VORKA_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = "
                 "'/api/v1/rotas/:idRoute/liberacao?conferir=:idRoute&outro=:IDROUTE' "
                 "WHERE NOME_RECURSO = 'consultarliberacaoViagem'"));
    preparaStatus(0);
    // Whichever pair the points query gives first, PathFind knows both routes.
    pathfind.adicionaRota("RT 7/1", Pf::EstadoRota::Confirmada);
    // Both are added after preparaStatus, which clears the peer's routes and, at status 0, adds
    // none itself.
    pathfind.adicionaRota("RT 9", Pf::EstadoRota::Confirmada);
    Janela& j = abreRomaneio();
    pressiona(j, u("Envia"));
    EXPECT_EQ(status(), 2) << textos().join(QLatin1Char('\n')).toStdString();

    const auto carga = nlohmann::ordered_json::parse(pathfind.recebidos("confirmarCarregamento").at(0).corpo);
    // Moves the window's own query back to its first pair, so the body is compared with the pair
    // the window really started from, whichever of the two routes that is.
    j.Q_ValidaRotaMonitoramentoPOI.first();
    EXPECT_EQ(QString::fromStdString(carga[0]["idRoute"].get<std::string>()),
              j.Q_ValidaRotaMonitoramentoPOI.fieldByName(u("ROTA_MONITORAMENTO_ID")).asString());
    EXPECT_EQ(carga[0]["pois"].get<std::set<std::string>>(), (std::set<std::string>{"800100", "800237"}));
    // The pairs are RT 7/1 with 800100, RT 9 with 800237 and RT 9 with 800100: three entries,
    // though the set above holds two points.
    EXPECT_EQ(carga[0]["pois"].size(), 3u); // the same point under two routes counts twice

    // The release goes to the first order's route.
    const auto liberacao = pathfind.recebidos("liberarViagem").at(0);
    // The space becomes %20 and the slash %2F, in the path and in the query alike. An unencoded
    // slash would split the route into two segments. The name in capitals is left as it stands.
    EXPECT_EQ(liberacao.alvo, "/api/v1/rotas/RT%207%2F1/liberacao?conferir=RT%207%2F1&outro=:IDROUTE");
    // The peer gets the original id back from the encoded segment.
    EXPECT_EQ(liberacao.rota, "RT 7/1");
    EXPECT_EQ(logs().back().envio, pathfind.url() + u("/api/v1/rotas/RT%207%2F1/liberacao?conferir=RT%207%2F1&outro=:IDROUTE"));
}

// Nothing listens at the registry's address: the stored token is reused, the
// call fails at once with its red line and log row, the status stays, and the
// token is readable nowhere.
TEST_F(PathfindTest, ClosedPortEndsTheCallWithItsLineAndRow)
{
    // From status 1 "Resolve" makes the release call alone, so the one failure seen below belongs
    // to it.
    preparaStatus(1);
    const QString tokenGuardado = u("pf.token-guardado-0123456789abcdef");
    // Comes after preparaStatus, which would clear the token again.
    host->exec(u("UPDATE VORKA_MAT.INTEGRACAO_API SET TOKEN = ?1, URL = ?2 WHERE ID_INTEGRACAO_API = ?3"),
               {tokenGuardado, QStringLiteral("http://127.0.0.1:%1").arg(portaFechada()), kApi});
    // Dates the token half an hour before the test's clock, recent enough to be reused;
    // preparaStatus has just emptied this pointer, so it has to be set afterwards.
    definePonteiro(u("Authenticate"), relogio.addSecs(-30 * 60));
    Janela& j = abreRomaneio();
    pressiona(j, u("Resolve"));

    EXPECT_EQ(status(), 1);
    const QStringList pane = textos();
    // Two progress lines, the red line and the abort; the checks on pane[2] and pane[3] need all
    // four.
    ASSERT_EQ(pane.size(), 4) << pane.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(pane[2].startsWith(u("Atenção! Falha na Liberação da Viagem - "))) << pane[2].toStdString();
    EXPECT_EQ(pane[3], u("Operation aborted"));
    const auto rows = logs();
    // A single row also shows that no token was asked for, as a request for one would have left an
    // Authenticate row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].recurso, u("liberarViagem"));
    EXPECT_EQ(rows[0].identificador, u("Liberação de Viagem Pendente INCLUSÃO"));
    EXPECT_EQ(rows[0].situacao, u("ERRO DESCONHECIDO"));
    EXPECT_TRUE(rows[0].envio.startsWith(u("Apenas url: http://127.0.0.1:"))) << rows[0].envio.toStdString();
    // Searched for directly, because semSegredos only knows the tokens the peer issued and this
    // one was written into the registry by the test.
    for (const LinhaLog& l : linhas())
        EXPECT_FALSE(l.texto.contains(tokenGuardado));
    EXPECT_FALSE(rows[0].envio.contains(tokenGuardado) || rows[0].retorno.contains(tokenGuardado));
    EXPECT_EQ(pathfind.chamadas("Authenticate"), 0);
}

// The demo's PathFind shipments hold what the flow reads: with the demo's peer
// taking the company's API, 501 goes from not sent to released and back, and
// 511, released already, is cancelled.
TEST_F(PathfindTest, DemoShipmentsGoThroughTheFlowAgainstTheDemoPeer)
{
    // Orders the company handed to the planner, and its own vehicles.
    host->exec(u("INSERT INTO VORKA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO, CODIGO_PROPRIETARIO, "
                 "TIPO_RODADO) VALUES (11, 'HMG-4821', 'A', 1, '01'), (12, 'HMG-4822', 'A', 1, '01')"));
    // These come after the set-up's UPDATE of all orders, so they are not on shipment 1234567.
    // Vehicles and orders go in before geraRomaneioPathfindDemo builds the demo shipments, and the
    // first plate is the one the window is expected to show.
    for (int pedido = 201; pedido <= 208; ++pedido) {
        host->exec(u("INSERT INTO VORKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, FECHADO, SITUACAO) "
                     "VALUES (?1, 1, 10, 1, 'L')"),
                   {pedido});
        host->exec(u("INSERT INTO VORKA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO, "
                     "SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES (?1, ?1, 'L', 'E', 'pathfind.txt')"),
                   {pedido});
    }
    host::geraRomaneioPathfindDemo(host->handle());
    // The first query finds the trip pending and the next one released, so no call to libera() is
    // needed between the two "Resolve" presses.
    pathfind.liberaAposConsultas(1);
    // The peer takes over the API the company uses for the demo; the id it returns must be the one
    // the company's parameters name, or the window would call another address.
    const int api = pathfind.assumeDemo(host->handle());
    EXPECT_EQ(valor(u("SELECT ID_API_CARGA_PATHFIND FROM VORKA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1")).toInt(), api);
    // Shipment 511 is cancelled without being sent first, so the peer must already hold its route
    // as released.
    EXPECT_EQ(pathfind.estado("784511"), Pf::EstadoRota::Liberada);

    // No preparaStatus here: the starting status is the one the demo data gives the shipment,
    // which is part of what is tested.
    Janela& j = abreRomaneio(host::kRomaneioPathfindDemo);
    EXPECT_EQ(j.dbPlaca->text(), u("HMG-4821"));
    EXPECT_EQ(j.dbTransportador->text(), u("Marcos Antônio Ferreira"));
    // The status expected after the press at the same position in `operacoes`: sent 2, still
    // pending 2, released 3, cancelled 0.
    const int esperado[] = {2, 2, 3, 0};
    const char* operacoes[] = {"Envia", "Resolve", "Resolve", "Cancela"};
    for (int i = 0; i < 4; ++i) {
        pressiona(j, u(operacoes[i]));
        EXPECT_EQ(status(host::kRomaneioPathfindDemo), esperado[i]) << operacoes[i] << "\n"
                                                                    << textos().join(QLatin1Char('\n')).toStdString();
    }
    // Every order is of customer 10: one point.
    EXPECT_EQ(pathfind.pois("784501"), std::vector<std::string>{"800010"});

    // Opened on the shipment released from the start; a single cancel has to take it back to 0
    // with none of the earlier steps pressed.
    Janela& liberado = abreRomaneio(host::kRomaneioPathfindLiberadoDemo);
    pressiona(liberado, u("Cancela"));
    EXPECT_EQ(status(host::kRomaneioPathfindLiberadoDemo), 0) << textos().join(QLatin1Char('\n')).toStdString();
    semSegredos(liberado);
}

} // namespace
