// The Ravex vehicle export against the loopback Ravex: the fleet type first,
// the owner looked up as a carrier, the vehicle sent once, one action per
// ticked vehicle on the same window.
#include "monitoring/fixture_monitoramento.h"
#include "support/utf8.h"

#include <gtest/gtest.h>

using namespace rot;
using namespace rot::test;

namespace {

// Moves the cursor of the host's vehicle list to a row and presses the send button, once per
// vehicle on one window, then checks the fake's calls, the stored ids and the log. Stored ids
// decide what a later press still sends: a fleet type or vehicle that has one is not sent again,
// while the carrier is looked up each time its owner has a document. A failed fleet type ends the
// press before the vehicle is sent, but a carrier that is not found does not.
class Veiculos : public MonitoramentoTest {
protected:
    void SetUp() override
    {
        MonitoramentoTest::SetUp();
        abreVeiculos();
    }
    // The actions as the routing window runs them: one per vehicle on the list's row.
    void enviaVeiculos(TF_IntegracaoMonitoramentoViagens& j, const std::vector<int>& codigos)
    {
        db::Query& q = roteirizacao->qryVeiculos;
        for (int codigo : codigos) {
            // The press works on the row under the cursor. A code that is not in the list leaves
            // the cursor where it was, so the click would repeat the vehicle before it.
            for (int linha = 0; linha < q.rowCount(); ++linha)
                if (q.value(linha, QStringLiteral("CODIGO")).toInt() == codigo)
                    q.setRecNo(linha);
            j.btnEnviaCargaClick();
        }
    }
    QString idVeiculo(int codigo) const
    {
        // A NULL id becomes an empty string, which the tests read as "not exported".
        return valor(u("SELECT ID_INTEGRACAO_RAVEX FROM VORKA_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = ?1"), {codigo})
            .toString();
    }
};

TEST_F(Veiculos, ThreeVehiclesTheSecondFailsAndTheThirdStillGoes)
{
    // Two answers are scripted for three vehicles; the third gets the fake's normal one.
    ravex.roteiro("enviarVeiculo", {fakes::RavexFake::normal(), fakes::RavexFake::status(500, "erro no servidor")});
    TF_IntegracaoMonitoramentoViagens& j = abreJanela();
    enviaVeiculos(j, {1, 2, 3});

    // The type once, the carrier looked up for the two vehicles whose owner has a document.
    EXPECT_EQ(ravex.chamadas("Authenticate"), 1);
    // The first press stores the type's id, so the other two presses find it and send no type.
    EXPECT_EQ(ravex.chamadas("enviarTipoVeiculo"), 1);
    EXPECT_EQ(ravex.chamadas("localizarTransportadora"), 2);
    EXPECT_EQ(ravex.chamadas("enviarVeiculo"), 3);
    EXPECT_FALSE(idVeiculo(1).isEmpty());
    EXPECT_TRUE(idVeiculo(2).isEmpty());
    EXPECT_FALSE(idVeiculo(3).isEmpty());
    EXPECT_TRUE(temLinha(u("Atenção! Falha no Envio do Veículo - erro no servidor, verifique no console de integração"),
                         TF_IntegracaoMonitoramentoViagens::corVermelha()));
    const QStringList t = textos();
    EXPECT_EQ(t.count(u("Veículo enviado com sucesso...")), 2);
    // Vehicles 1 and 2 get this line, yet both go on to be sent; the first body below carries an
    // empty "transportadoraId".
    EXPECT_EQ(t.count(u("Transportadora não localizada")), 2);

    // The failed vehicle's row: the resource it ended on, its answer.
    const auto rows = logs();
    // The failed row is searched for by its identifier because vehicle 3 was logged after it, so
    // the last row is not the one wanted.
    const auto falha = std::find_if(rows.begin(), rows.end(), [](const LinhaIntegracao& l) {
        return l.identificador.startsWith(u("Envio de Veículo Pendente"));
    });
    // Reading through the end iterator is undefined, so a missing row must stop the test here.
    ASSERT_NE(falha, rows.end());
    EXPECT_EQ(falha->recurso, QStringLiteral("enviarVeiculo"));
    EXPECT_EQ(falha->situacao, u("Integração Pendente (Servidor)"));

    // The bodies: capacities as the host writes them, "peso" and "tara" with a point.
    const auto corpos = ravex.aceitos("enviarVeiculo");
    // Three were sent but the one answered 500 is not among the accepted, so the bodies are those
    // of vehicles 1 and 3.
    ASSERT_EQ(corpos.size(), 2u);
    // The fake hands out the type's id, so the expected text takes it from the table instead of
    // fixing a number.
    EXPECT_EQ(QString::fromStdString(corpos[0]),
              u(R"({"transportadoraId":"","tipoVeiculoId":")")
                  + valor(u("SELECT ID_INTEGRACAO_RAVEX FROM VORKA_FRO.TIPO_FROTA")).toString()
                  + u(R"(","frota":"FR-001","placa":"KNE-2044","peso":"12.5","cubagem":"5000","tara":"3200",)"
                      R"("eixos":"3","spot":false,"estrangeiro":false})"));
    // The type's body keeps the decimal comma: its "peso" is "12,5" where the vehicle's is "12.5".
    EXPECT_EQ(QString::fromStdString(ravex.aceitos("enviarTipoVeiculo")[0]),
              u(R"({"nome":"Transportes Boa Viagem Ltda","peso":"12,5","cubagem":"5000","tara":"3350,5",)"
                R"("descricao":"","ehCavalo":false})"));
}

TEST_F(Veiculos, CarrierFoundIsStoredAndSentWithTheVehicle)
{
    // A document written with its "/" goes as one path segment.
    host->exec(u("UPDATE VORKA_FRO.PROPRIETARIO SET CNPJ_CPF = '61.234.567/0001-08' WHERE CODIGO_PROPRIETARIO = 1"));
    // Registered with the same punctuation as the owner's document, so this time the lookup finds
    // the carrier.
    ravex.adicionaTransportadora("61.234.567/0001-08", 777);
    TF_IntegracaoMonitoramentoViagens& j = abreJanela();
    enviaVeiculos(j, {1});
    EXPECT_EQ(valor(u("SELECT ID_INTEGRACAO_RAVEX FROM VORKA_FRO.PROPRIETARIO WHERE CODIGO_PROPRIETARIO = 1")).toString(),
              QStringLiteral("777"));
    EXPECT_TRUE(temLinha(u("Atualização Transportadora enviado com sucesso..."), TF_IntegracaoMonitoramentoViagens::corVerde()));
    ASSERT_EQ(ravex.aceitos("enviarVeiculo").size(), 1u);
    EXPECT_NE(ravex.aceitos("enviarVeiculo")[0].find(R"("transportadoraId":"777")"), std::string::npos);
    // Only the "/" is escaped, as %2F; the dots and the hyphen stay as they are.
    EXPECT_EQ(ravex.recebidos("localizarTransportadora")[0].alvo, "/api/transportadoras/61.234.567%2F0001-08");

    // Everything has its id: the carrier is looked up again, nothing is sent.
    enviaVeiculos(j, {1});
    EXPECT_EQ(ravex.chamadas("localizarTransportadora"), 2);
    EXPECT_EQ(ravex.chamadas("enviarVeiculo"), 1);
    EXPECT_EQ(ravex.chamadas("enviarTipoVeiculo"), 1);
}

TEST_F(Veiculos, OwnerWithoutDocumentIsNotLookedUp)
{
    TF_IntegracaoMonitoramentoViagens& j = abreJanela();
    enviaVeiculos(j, {3});
    // Vehicle 3 is the one whose owner has no document, which is why three vehicles made only two
    // lookups in the first test.
    EXPECT_EQ(ravex.chamadas("localizarTransportadora"), 0);
    EXPECT_FALSE(textos().contains(u("Transportadora não localizada")));
    EXPECT_FALSE(idVeiculo(3).isEmpty());
}

TEST_F(Veiculos, FailuresEndTheVehicleWithTheStatusMessageOrAnEmptyLine)
{
    const struct {
        const char* nome;
        fakes::RavexFake::Resposta resposta;
        // Empty for the answer that is not accepted; for 400, 401 and 403 a fixed text stands in
        // place of the body "{}".
        const char* linha; // the action's red line
    } casos[] = {
        {"não aceito", fakes::RavexFake::naoAceita(), ""},
        {"400", fakes::RavexFake::status(400, "{}"), "Falha de Comunicação, verifique a URL no Cadastro de API"},
        {"401", fakes::RavexFake::status(401, "{}"), "Acesso não Autorizado, verifique as Credenciais no Cadastro de API"},
        {"403", fakes::RavexFake::status(403, "{}"), "Falha de Comunicação, verifique as regras de Acesso a Internet"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A type that already had its id would not be sent, and the scripted answer would wait
        // unused for a later call.
        host->exec(u("UPDATE VORKA_FRO.TIPO_FROTA SET ID_INTEGRACAO_RAVEX = NULL; DELETE FROM VORKA_MAT.INTEGRACAO_LOG"));
        ravex.roteiro("enviarTipoVeiculo", {c.resposta});
        TF_IntegracaoMonitoramentoViagens& j = abreJanela();
        enviaVeiculos(j, {1});
        const auto l = linhas();
        // The last line is read next, so an empty pane has to end the test first.
        ASSERT_FALSE(l.empty());
        EXPECT_EQ(l.back().texto, u(c.linha));
        EXPECT_EQ(l.back().cor, TF_IntegracaoMonitoramentoViagens::corVermelha());
        const LinhaIntegracao row = logs().back();
        EXPECT_EQ(row.recurso, QStringLiteral("enviarTipoVeiculo"));
        EXPECT_EQ(row.retorno, u(c.linha));
        EXPECT_EQ(row.identificador, u("Envio de Tipo Veículo Pendente INCLUSÃO"));
        EXPECT_EQ(row.resolve, 1);
        // The fake is shared by all the cases, so 0 here also covers the rounds before this one.
        EXPECT_EQ(ravex.chamadas("enviarVeiculo"), 0);
    }
}

} // namespace
