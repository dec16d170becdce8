// A Trafegus shipment through the operations panel against the loopback
// Trafegus: "Envia" 0 -> 1 -> 2, "Resolve" at 1, "Cancela" at 1 or 2 -> 3,
// the cancelled trip, the missing application key, and the failures of the
// service (5xx, garbage, a stall, a dropped connection, a closed port), each
// leaving a red line, a log row and the status where it was.
#include "monitoring/trafegus_fixture.h"

#include "host/demo_romaneio_trafegus.h"
#include "platform/ui/ui.h"

#include "platform/http/servidor_local.h"

#include <gtest/gtest.h>

using namespace rot;
using namespace rot::test;

namespace {

// Drives whole presses of the panel's three buttons and compares the traces each one leaves: the
// shipment's row, the calls the fake received, the pane's lines and the integration log. The
// vehicle and the carrier are registered with the fake but neither the driver nor the helper, so a
// full "Envia" also goes through the two registrations. The host's status and the fake's status
// are separate stores, and a test that starts with an existing trip has to set both before it
// opens the window. Scripted answers and dialog replies are queued before the click that uses
// them.
class TrafegusPainel : public TrafegusTest {
protected:
    void SetUp() override
    {
        TrafegusTest::SetUp();
        // The lookup should hand back 8812, which the first test then finds stored on the host
        // through codigoVeiculo().
        trafegus.adicionaVeiculo("SAZ4E21", "8812");
        trafegus.adicionaTransportador("72.345.678/0001-90", "3307");
    }
    // A trip Trafegus already holds, at this status on both sides.
    void viagemNoStatus(int status)
    {
        trafegus.adicionaViagem(90777, status == 3 ? 3 : status);
        // Without a WHERE the update reaches every shipment in the host's table, not only 502. The
        // code 90777 has to be the one given to the fake, because the status calls address the
        // trip by it.
        host->exec(u("UPDATE VORKA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = ?1, ID_VIAGEM_TRAFEGUS = 90777"), {status});
    }
    void cancela(Janela& j)
    {
        // The reply must be waiting before the click: the cancellation asks first, and a No ends
        // it without a call.
        ui->respostas.push_back(ui::Yes);
        j.btnCancelaClick();
    }
    std::vector<std::string> recursosChamados() const
    {
        // Arrival order is kept and repeats are not merged, so comparing the whole list also
        // catches an extra, missing or swapped call.
        std::vector<std::string> r;
        for (const auto& c : trafegus.recebidos())
            r.push_back(c.recurso);
        return r;
    }
};

TEST_F(TrafegusPainel, EnviaThenCancelaThenNothingMore)
{
    Janela& j = abreJanelaTrafegus();
    // The call list below counts on the helper's two calls, so a trip without one stops the test
    // here.
    ASSERT_TRUE(j.trafegus().possuiEntregador());
    j.btn_EnviaClick();

    // The vehicle and the carrier are known; the driver and the helper get registered.
    EXPECT_EQ(recursosChamados(),
              (std::vector<std::string>{"BuscarVeiculo", "BuscarMotorista", "EnviarMotorista", "BuscarAjudante",
                                        "EnviarAjudante", "BuscarTransportador", "InserirViagem", "AtualizarViagem"}));
    // One press makes both moves: InserirViagem stores 1 with the trip code, then AtualizarViagem
    // takes it to 2.
    EXPECT_EQ(statusRomaneio(), 2);
    EXPECT_EQ(viagemRomaneio(), u("90401"));
    EXPECT_EQ(trafegus.statusViagem(90401), 2);
    EXPECT_EQ(codigoVeiculo(), u("8812"));
    // Codes follow the order of registration: the driver, 9031, gets 7001 and the helper, 9032,
    // gets 7002.
    EXPECT_EQ(codigoFuncionario(9031), u("7001"));
    EXPECT_EQ(codigoFuncionario(9032), u("7002"));
    EXPECT_EQ(trafegus.recebidos("AtualizarViagem")[0].alvo, "/viagens/90401/status");
    // The number sent is one lower than the status it leads to: 1 here makes the trip 2 on both
    // sides, and the cancellation below sends 2 and ends at 3.
    EXPECT_EQ(trafegus.recebidos("AtualizarViagem")[0].corpo, R"({"status_viagem":{"id_novo_status":1}})");
    EXPECT_TRUE(temLinha(u("Viagem enviado com sucesso!"), Janela::corVerde()));
    EXPECT_TRUE(temLinha(u("Viagem Efetivada com sucesso!"), Janela::corVerde()));
    // The lookups that did not find the driver and the helper count as concluded too; a person
    // still to be registered is no failure.
    for (const LinhaIntegracao& l : logs())
        EXPECT_EQ(l.situacao, u("Integração Concluida")) << qPrintable(l.identificador);
    EXPECT_EQ(logs().back().identificador, u("Efetivando viagem INCLUSÃO"));
    EXPECT_EQ(logs().back().mensagem, u("Sucesso"));

    // A second press is refused before any call.
    const int chamadas = trafegus.chamadas("");
    j.btn_EnviaClick();
    EXPECT_EQ(linhas().back().texto, u("Atenção Viagem Enviada!"));
    EXPECT_EQ(trafegus.chamadas(""), chamadas);

    // Cancelled at 2.
    cancela(j);
    EXPECT_EQ(statusRomaneio(), 3);
    EXPECT_EQ(trafegus.statusViagem(90401), 3);
    EXPECT_TRUE(temLinha(u("Viagem Cancelada com sucesso!"), Janela::corVerde()));
    EXPECT_EQ(trafegus.recebidos("CancelarViagem")[0].corpo, R"({"status_viagem":{"id_novo_status":2}})");
    EXPECT_EQ(logs().back().identificador, u("Cancelamento viagem INCLUSÃO"));

    // The cancelled trip: every operation is refused.
    const struct {
        void (Janela::*botao)();
        // "Cancela" words its refusal with a comma after "Atenção", so each button carries its own
        // text.
        const char* linha;
    } depois[] = {
        {&Janela::btn_EnviaClick, "Atenção Viagem Cancelada"},
        {&Janela::btnCorrigeClick, "Atenção Viagem Cancelada"},
        {&Janela::btnCancelaClick, "Atenção, Viagem Cancelada"},
    };
    const int finais = trafegus.chamadas("");
    for (const auto& d : depois) {
        // With a Yes ready for every press, the refusal has to come from the stored status 3 and
        // not from a dialog answered No.
        ui->respostas.push_back(ui::Yes);
        (j.*d.botao)();
        EXPECT_EQ(linhas().back().texto, u(d.linha));
    }
    EXPECT_EQ(trafegus.chamadas(""), finais);
    semSegredosLegiveis();
}

TEST_F(TrafegusPainel, ResolveAndCancelaFromTheStoredStatus)
{
    const struct {
        const char* nome;
        int de;
        bool resolve; // else "Cancela"
        int para;
        // Calls expected at the fake. It is 0 where the panel refuses by itself: at 2 the trip is
        // already effective, at 0 there is none to resolve.
        int chamadas;
    } casos[] = {
        {"resolve em 1", 1, true, 2, 1},
        {"resolve em 2", 2, true, 2, 0},
        {"resolve em 0", 0, true, 0, 0},
        {"cancela em 1", 1, false, 3, 1},
        {"cancela em 2", 2, false, 3, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new fake for each case starts its call count at 0 and holds 90777 only in the status
        // this case needs.
        fakes::TrafegusFake peer;
        // Points API 12 at this round's fake; otherwise the calls would go to the fixture's own
        // one and the counts below would stay at 0.
        host::registraApiTrafegus(host->handle(), 12, peer.url(), QString::fromStdString(peer.usuario),
                                  QString::fromStdString(peer.senha));
        peer.adicionaViagem(90777, c.de == 0 ? 1 : c.de);
        // At status 0 the empty QVariant binds NULL, so the shipment has no trip code even though
        // the fake holds a trip.
        host->exec(u("UPDATE VORKA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = ?1, ID_VIAGEM_TRAFEGUS = ?2"),
                   {c.de, c.de == 0 ? QVariant() : QVariant(90777)});
        Janela& j = abreJanelaTrafegus();
        if (c.resolve)
            j.btnCorrigeClick();
        else
            cancela(j);
        EXPECT_EQ(statusRomaneio(), c.para);
        EXPECT_EQ(peer.chamadas(""), c.chamadas);
        // Cases that expect 0 calls have no first request to look at.
        if (c.chamadas) {
            EXPECT_EQ(peer.recebidos()[0].alvo, "/viagens/90777/status");
        }
    }
}

TEST_F(TrafegusPainel, CancelaAnsweredNoDoesNothing)
{
    // From status 1 a Yes would cancel, as the table above shows, so only the No can explain that
    // nothing changes here.
    viagemNoStatus(1);
    Janela& j = abreJanelaTrafegus();
    ui->respostas.push_back(ui::No);
    j.btnCancelaClick();
    EXPECT_EQ(statusRomaneio(), 1);
    EXPECT_EQ(trafegus.chamadas(""), 0);
    // No line at all: the empty pane holds one empty block.
    EXPECT_TRUE(textos().join(QString()).isEmpty());
    EXPECT_TRUE(logs().empty());
}

TEST_F(TrafegusPainel, TripUpdateAnswered200IsNoSuccess)
{
    // One refusal is queued, for the second half of the press only; the insertion before it gets
    // the fake's normal answer.
    trafegus.roteiro("AtualizarViagem", {Fake::recusa()});
    Janela& j = abreJanelaTrafegus();
    j.btn_EnviaClick();
    // The inserted trip is kept: the shipment stays at 1, the status from which "Resolve" can
    // repeat the missing step alone.
    EXPECT_EQ(statusRomaneio(), 1);
    EXPECT_EQ(linhas().back().texto, u(R"({"mensagem":"Status da viagem não alterado"})"));
    EXPECT_EQ(linhas().back().cor, Janela::corVermelha());
    // Taken as a copy, so the row does not depend on how long the list returned by logs() lives.
    const LinhaIntegracao row = logs().back();
    EXPECT_EQ(row.recurso, u("AtualizarViagem"));
    EXPECT_EQ(row.identificador, u("Efetivando viagem INCLUSÃO"));
    EXPECT_EQ(row.situacao, u("Integração Pendente (Falha)"));
    EXPECT_EQ(row.mensagem, u("Falha"));

    // The next "Resolve" makes it effective.
    j.btnCorrigeClick();
    // The single scripted refusal is used up, so this update is answered normally and the status
    // goes from 1 to 2.
    EXPECT_EQ(statusRomaneio(), 2);
}

TEST_F(TrafegusPainel, MissingApplicationKeyEndsThePressBeforeAnyCall)
{
    defineChaveApp(QString());
    Janela& j = abreJanelaTrafegus();
    j.btn_EnviaClick();
    EXPECT_EQ(trafegus.chamadas(""), 0);
    EXPECT_EQ(statusRomaneio(), 0);
    EXPECT_TRUE(temLinha(u("Atenção, chave de aplicativo X-App-Trafegus não configurada: informe "
                           "Trafegus/X-App-Trafegus em roteirizacao.ini."),
                         Janela::corVermelha()));
    // No call left the host, yet the failure is logged under the first step of the chain, the
    // vehicle lookup.
    const LinhaIntegracao row = logs().back();
    EXPECT_EQ(row.recurso, u("BuscarVeiculo"));
    EXPECT_EQ(row.situacao, u("Integração Pendente (Falha)"));
    EXPECT_EQ(row.mensagem, u("Falha"));

    // With the key set, the next press goes.
    defineChaveApp(QString::fromStdString(trafegus.chaveApp));
    // The window is still the one opened without a key, so the key has to be read at the press and
    // not kept from the opening.
    j.btn_EnviaClick();
    EXPECT_EQ(statusRomaneio(), 2);
}

TEST_F(TrafegusPainel, ApplicationKeyWithALineBreakNeverReachesTrafegus)
{
    // The key would end its header and add one of its own to every call: the
    // call fails before anything is sent, naming the header, never the key.
    defineChaveApp(u("chave-app\r\nX-Injetado: 1"));
    Janela& j = abreJanelaTrafegus();
    j.btn_EnviaClick();
    EXPECT_EQ(trafegus.chamadas(""), 0);
    EXPECT_EQ(statusRomaneio(), 0);
    bool nomeada = false;
    for (const QString& l : textos()) {
        EXPECT_FALSE(l.contains(u("Injetado"))) << l.toStdString();
        // The step's prefix and the header's name must stand in the same line; two separate lines
        // would not tell the user which setting broke the lookup.
        nomeada = nomeada || (l.startsWith(u("Atenção! Falha na Busca de Veículo - ")) && l.contains(u("X-App-Trafegus")));
    }
    EXPECT_TRUE(nomeada) << textos().join(QLatin1Char('\n')).toStdString();
    const LinhaIntegracao row = logs().back();
    EXPECT_EQ(row.recurso, u("BuscarVeiculo"));
    // The failure also ends up in the log row, so its two text columns are searched for the
    // injected part as well.
    EXPECT_FALSE(row.retorno.contains(u("Injetado")) || row.mensagem.contains(u("Injetado")));
}

TEST_F(TrafegusPainel, ServiceFailuresLeaveARedLineARowAndTheStatus)
{
    const struct {
        const char* nome;
        int de;                    // the status before; 0 "Envia", 1 "Resolve", 2 "Cancela"
        const char* recurso;
        Fake::Resposta resposta;
        const char* linha;         // a red line that begins so
        // Differs from the scripted resource in one case: garbage in answer to EnviarMotorista is
        // logged under BuscarMotorista, the lookup that precedes it.
        const char* recursoLog;    // the row's resource
        // Follows the kind of failure: 500, 502 and 503 give "Servidor", garbage gives "Falha",
        // and a call that gets no answer (the stall, the dropped connection) gives "ERRO
        // DESCONHECIDO".
        const char* situacao;
    } casos[] = {
        {"busca 500", 0, "BuscarVeiculo", Fake::status(500, R"({"error":["indisponível"]})"),
         R"(Atenção! Falha na Busca de Veículo - {"error":["indisponível"]})", "BuscarVeiculo",
         "Integração Pendente (Servidor)"},
        {"motorista lixo", 0, "EnviarMotorista", Fake::lixo(), "Atenção! Falha no Envio do Motorista - <html>",
         "BuscarMotorista", "Integração Pendente (Falha)"},
        {"viagem lixo", 0, "InserirViagem", Fake::lixo(), "Atenção! Falha no Envio de Viagem - <html>erro interno{",
         "InserirViagem", "Integração Pendente (Falha)"},
        {"viagem 502", 0, "InserirViagem", Fake::status(502, R"({"mensagem":["fora do ar"]})"),
         R"(Atenção! Falha no Envio de Viagem - {"mensagem":["fora do ar"]})", "InserirViagem",
         "Integração Pendente (Servidor)"},
        {"transportador parado", 0, "BuscarTransportador", Fake::parado(), "Atenção! Falha na Busca do Transportador - ",
         "BuscarTransportador", "ERRO DESCONHECIDO"},
        {"efetivação fechada", 1, "AtualizarViagem", Fake::fecha(), "Atenção! Falha na efetivação da viagem - ",
         "AtualizarViagem", "ERRO DESCONHECIDO"},
        {"cancelamento 503", 2, "CancelarViagem", Fake::status(503, R"({"error":["manutenção"]})"),
         R"(Atenção! Falha no cancelamento da viagem - {"error":["manutenção"]}, verique no console de integração)",
         "CancelarViagem", "Integração Pendente (Servidor)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Empties the log so that its last row belongs to this case, and drops the codes of
        // drivers and helpers that an earlier round may have stored.
        host->exec(u("DELETE FROM VORKA_MAT.INTEGRACAO_LOG; UPDATE VORKA_RH.FUNCIONARIO SET ID_MOTORISTA_TRAFEGUS = NULL"));
        // Rows with status 0 rely on standing first in the table. Nothing sets the status back, so
        // a 0 row placed after "efetivação fechada" would start at 1.
        if (c.de > 0)
            viagemNoStatus(c.de);
        trafegus.roteiro(c.recurso, {c.resposta});
        Janela& j = abreJanelaTrafegus();
        // The stalled carrier lookup ends only through this limit, which keeps the wait to about
        // 300 ms.
        j.tempoLimiteMs = 300;
        if (c.de == 0)
            j.btn_EnviaClick();
        else if (c.de == 1)
            j.btnCorrigeClick();
        else
            cancela(j);
        // The client has given up by now, but the fake may still hold the stalled request; it is
        // let go before the next round.
        trafegus.liberaParados();

        EXPECT_EQ(statusRomaneio(), c.de);
        bool achou = false;
        // Searches all lines instead of the last one, since the failure need not be the closing
        // line; colour and beginning must match on the same line.
        for (const LinhaLog& l : linhas())
            achou = achou || (l.cor == Janela::corVermelha() && l.texto.startsWith(u(c.linha)));
        EXPECT_TRUE(achou) << qPrintable(textos().join(u("\n")));
        // back() on an empty list is undefined, so this has to stop the test first; it also skips
        // the remaining cases.
        ASSERT_FALSE(logs().empty());
        const LinhaIntegracao row = logs().back();
        EXPECT_EQ(row.recurso, u(c.recursoLog));
        EXPECT_EQ(row.situacao, u(c.situacao));
        EXPECT_EQ(row.resolve, 1);
        semSegredosLegiveis();
    }
}

TEST_F(TrafegusPainel, ClosedPortIsAFailureOfTheFirstStep)
{
    host->exec(u("UPDATE VORKA_MAT.INTEGRACAO_API SET URL = ?1 WHERE ID_INTEGRACAO_API = 12"),
               {QStringLiteral("http://127.0.0.1:%1").arg(portaFechada())});
    Janela& j = abreJanelaTrafegus();
    j.btn_EnviaClick();
    EXPECT_EQ(statusRomaneio(), 0);
    const auto l = linhas();
    bool achou = false;
    for (const LinhaLog& linha : l)
        achou = achou || (linha.cor == Janela::corVermelha() && linha.texto.startsWith(u("Atenção! Falha na Busca de Veículo - ")));
    EXPECT_TRUE(achou);
    const LinhaIntegracao row = logs().back();
    EXPECT_EQ(row.recurso, u("BuscarVeiculo"));
    // No HTTP status came back, so the row reads like the stall and the dropped connection, not
    // like a 5xx answer.
    EXPECT_EQ(row.situacao, u("ERRO DESCONHECIDO"));
    EXPECT_EQ(row.mensagem, u("Falha"));
    semSegredosLegiveis();
}

TEST_F(TrafegusPainel, AServiceTextThatReadsLikeTheSilentAbortIsShownAsTheFailure)
{
    // Only the silent abort itself leaves the press's line empty: a failing
    // service whose answer happens to read "operation aborted" is reported.
    trafegus.roteiro("BuscarVeiculo", {Fake::status(500, "operation aborted")});
    Janela& j = abreJanelaTrafegus();
    j.btn_EnviaClick();
    // The chain stops at the failed vehicle lookup: one call, and the people, the carrier and the
    // trip are not tried.
    EXPECT_EQ(trafegus.chamadas(""), 1);
    EXPECT_EQ(statusRomaneio(), 0);
    // The closing line is the service's text alone, without the step's prefix that the "busca 500"
    // case looks for among all lines.
    EXPECT_EQ(linhas().back().texto, u("operation aborted"));
    EXPECT_EQ(linhas().back().cor, Janela::corVermelha());
    const LinhaIntegracao row = logs().back();
    EXPECT_EQ(row.recurso, u("BuscarVeiculo"));
    EXPECT_EQ(row.retorno, u("operation aborted"));
}

} // namespace
