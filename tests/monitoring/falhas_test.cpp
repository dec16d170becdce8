// A service that fails, answers garbage or stalls: every flow ends with its
// red line and a row in the integration log, within the call's deadline, and
// no secret of the run is readable in the pane or the log afterwards.
#include "monitoring/fixture_monitoramento.h"
#include "support/utf8.h"

#include <gtest/gtest.h>

using namespace rot;
using namespace rot::test;

namespace {

using Resposta = fakes::RavexFake::Resposta;

// Runs on the base fixture's host, windows and fake service. The data seeded here is put in once
// per test, so the loop below has to reset what each pass changes.
class Falhas : public MonitoramentoTest {
protected:
    void SetUp() override
    {
        MonitoramentoTest::SetUp();
        // The base SetUp has to come first, since this line and the ones after it already use its
        // host and fake service.
        host->exec(u("INSERT INTO VORKA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 101)"));
        abreVeiculos();
        roteirizacao->qryVeiculos.setRecNo(0);
        ravex.adicionaRota({"9001", "KNE-2044", "1000", {{"101", "1"}}});
    }
    void TearDown() override
    {
        // A stalled call is over for the window; the peer lets go of it too.
        ravex.liberaParados();
        // Goes last, after the stalled calls are released, because the fake is still used just
        // above.
        MonitoramentoTest::TearDown();
    }
};

// One row per flow: what to break, what to click and what must be seen afterwards. The name only
// labels the trace.
struct Fluxo {
    const char* nome;
    const char* recurso; // the operation that fails
    // Two rows may share a button; then the failing operation alone tells them apart, as with
    // "rotas" and "itens da rota".
    void (TF_IntegracaoMonitoramentoViagens::*acao)();
    const char* inicioVermelho; // how the flow's red line begins
    const char* identificador;  // of the failure row
};

// Crosses 5 flows with 3 kinds of failure, 15 passes in one test body, each with its own window
// call.
TEST_F(Falhas, ServerErrorGarbageAndStallEndInARedLineAndALogRow)
{
    const Fluxo fluxos[] = {
        {"pedido", "enviarPedido", &TF_IntegracaoMonitoramentoViagens::btnEnviaPedidosClick,
         "Atenção! Falha no Envio do Pedido - ", "Envio de Pedido Pendente INCLUSÃO"},
        {"veículo", "enviarVeiculo", &TF_IntegracaoMonitoramentoViagens::btnEnviaCargaClick,
         "Atenção! Falha no Envio do Veículo - ", "Envio de Veículo Pendente INCLUSÃO"},
        {"rotas", "obterRotas", &TF_IntegracaoMonitoramentoViagens::btnProcessaRetornoClick,
         "Atenção! Falha na Atualização de Rotas", "Atualização de Rotas Pendente INCLUSÃO"},
        {"itens da rota", "obterItensRota", &TF_IntegracaoMonitoramentoViagens::btnProcessaRetornoClick,
         "Atenção! Falha na Atualização de Ítens Rotas - ", "Atualização de Rotas Pendente INCLUSÃO"},
        {"token", "Authenticate", &TF_IntegracaoMonitoramentoViagens::btnEnviaPedidosClick, "Erro ao executar ",
         "Atualização Token Falha INCLUSÃO"},
    };
    const struct {
        const char* nome;
        Resposta resposta;
    } falhas[] = {
        {"5xx", fakes::RavexFake::status(503, R"({"success":false,"message":"manutenção"})")},
        {"lixo", fakes::RavexFake::lixo()},
        {"parado", fakes::RavexFake::parado()},
    };
    for (const Fluxo& f : fluxos) {
        for (const auto& falha : falhas) {
            SCOPED_TRACE(std::string(f.nome) + " / " + falha.nome);
            // Empties the log so that the last row read below comes from this pass, and clears the
            // token and integration ids that an earlier pass may have left.
            host->exec(u("DELETE FROM VORKA_MAT.INTEGRACAO_LOG; UPDATE VORKA_MAT.INTEGRACAO_API SET TOKEN = NULL; "
                         "UPDATE VORKA_VEN.PEDIDO SET ID_INTEGRACAO_RAVEX = NULL, SEQUENCIAL_ROMANEIO = NULL; "
                         "DELETE FROM VORKA_VEN.ROMANEIO; UPDATE VORKA_FRO.EQUIPAMENTO SET ID_INTEGRACAO_RAVEX = NULL"));
            ravex.roteiro(f.recurso, {falha.resposta});
            TF_IntegracaoMonitoramentoViagens& j = abreJanela();
            // Set before the click so that the stalled answer runs out after 300 ms.
            j.tempoLimiteMs = 300;
            (j.*f.acao)();
            // TearDown runs only after all 15 passes, so a stalled call is released here before
            // the next one begins.
            ravex.liberaParados();

            QStringList vermelhas;
            for (const LinhaLog& l : linhas())
                if (l.cor == TF_IntegracaoMonitoramentoViagens::corVermelha())
                    vermelhas << l.texto;
            // A failed ASSERT leaves the whole test body, so the remaining combinations are not
            // run.
            ASSERT_FALSE(vermelhas.isEmpty());
            // One matching red line is enough; the flow may write others before or after it.
            EXPECT_TRUE(std::any_of(vermelhas.begin(), vermelhas.end(),
                                    [&](const QString& t) { return t.startsWith(u(f.inicioVermelho)); }))
                << vermelhas.join(QLatin1Char('\n')).toStdString();
            // Compared as QLatin1String because == on two char pointers would compare addresses,
            // not text.
            if (QLatin1String(falha.nome) == QLatin1String("parado")) {
                EXPECT_TRUE(textos().join(QLatin1Char(' ')).contains(u("Tempo limite esgotado")))
                    << textos().join(QLatin1Char('\n')).toStdString();
            }
            const auto rows = logs();
            // Guards the back() calls below, which are undefined on an empty container.
            ASSERT_FALSE(rows.empty());
            EXPECT_EQ(rows.back().identificador, u(f.identificador));
            // 1 marks the row as still to be resolved; a 503, for example, falls in the 500 to 511
            // band of the outcome table, which gives 1.
            EXPECT_EQ(rows.back().resolve, 1);
            // Runs for every combination, over all pane lines and three text columns of each row.
            // An empty string among the secrets would fail every check, as contains() is true for
            // it.
            for (const QString& segredo : segredos()) {
                for (const LinhaLog& l : linhas()) {
                    EXPECT_FALSE(l.texto.contains(segredo)) << l.texto.toStdString();
                }
                for (const LinhaIntegracao& l : rows) {
                    EXPECT_FALSE(l.envio.contains(segredo) || l.retorno.contains(segredo) || l.mensagem.contains(segredo));
                }
            }
        }
    }
}

} // namespace
