// The Trafegus trip insertion: the body as Trafegus receives it against a
// hand-written fixture (the fixture's lines joined: no value holds a line
// break), the interstate code, and a trip Trafegus refuses.
#include "monitoring/trafegus_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace rot;
using namespace rot::test;

namespace {

// Calls InserirViagem directly on a window from autenticada(), so the insertion runs without the
// lookups before it, and builds the body alone through corpoViagemTrafegus() to read the
// interstate code. The vehicle, driver and carrier are registered with the fake beforehand. The
// expected body is read from a file and its newlines are dropped; a file that cannot be opened
// gives an empty array, which the body test rejects before it compares anything.
QByteArray fixture(const char* nome)
{
    QFile f(QStringLiteral(ROT_FIXTURES_DIR "/") + QString::fromLatin1(nome));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().replace('\n', QByteArray());
}

class TrafegusViagem : public TrafegusTest {
protected:
    void SetUp() override
    {
        TrafegusTest::SetUp();
        trafegus.adicionaVeiculo("SAZ4E21", "8812");
        trafegus.adicionaMotorista("529.982.247-25", "7311");
        trafegus.adicionaTransportador("72.345.678/0001-90", "3307");
    }
};

TEST_F(TrafegusViagem, BodyAsTrafegusReceivesIt)
{
    Janela& j = autenticada();
    EXPECT_TRUE(j.InserirViagem(12, QStringLiteral("InserirViagem")));

    const QByteArray esperado = fixture("trafegus_viagem.json");
    ASSERT_FALSE(esperado.isEmpty());
    const auto aceitos = trafegus.aceitos("InserirViagem");
    ASSERT_EQ(aceitos.size(), 1u);
    // Compared byte by byte, so the order of the members, the spacing and the number formats
    // count, not only the values.
    EXPECT_EQ(QByteArray::fromStdString(aceitos[0]), esperado);

    // The trip code and status 1 on the shipment; the row keeps the body.
    EXPECT_EQ(statusRomaneio(), 1);
    EXPECT_EQ(viagemRomaneio(), u("90401"));
    EXPECT_EQ(trafegus.statusViagem(90401), 1);
    EXPECT_TRUE(temLinha(u("Viagem enviado com sucesso!"), Janela::corVerde()));
    const LinhaIntegracao row = logs().back();
    EXPECT_EQ(row.recurso, u("InserirViagem"));
    EXPECT_EQ(row.identificador, u("InserirViagem Romaneio: 502 INCLUSÃO"));
    EXPECT_EQ(row.chave, u("502"));
    EXPECT_EQ(row.envio.toUtf8(), esperado);
    EXPECT_EQ(row.mensagem, u("Sucesso"));
    EXPECT_FALSE(j.vErro);
}

TEST_F(TrafegusViagem, TripWithinTheStateHasCode1)
{
    // Every invoice now goes to PR. With the fixture's customer across the state line left in, the
    // code would not be 1.
    host->exec(u("UPDATE VORKA_MAT.NOTA_SAIDA SET UF_DEST = 'PR'"));
    Janela& j = abreJanelaTrafegus();
    const http::json::Valor corpo = j.trafegus().corpoViagemTrafegus();
    const http::json::Valor& viagem = corpo.membro(u"viagem")->itens().at(0);
    EXPECT_EQ(viagem.membro(u"viag_ttra_codigo")->comoTexto(), u("1"));
    // An invoice without a destination state crosses no line either.
    host->exec(u("UPDATE VORKA_MAT.NOTA_SAIDA SET UF_DEST = NULL WHERE SEQUENCIAL_NOTA_SAIDA = 2003"));
    // The body is built anew from the tables at each call, so the same window sees the update.
    EXPECT_EQ(j.trafegus().corpoViagemTrafegus().membro(u"viagem")->itens().at(0).membro(u"viag_ttra_codigo")->comoTexto(), u("1"));
}

TEST_F(TrafegusViagem, RefusedTripShowsTheMessagesAndStopsTheChain)
{
    trafegus.roteiro("InserirViagem", {Fake::recusa()});
    Janela& j = autenticada();
    // True although the trip was refused: the result does not tell success. The refusal shows in
    // vErro and vMsgRetorno.
    EXPECT_TRUE(j.InserirViagem(12, QStringLiteral("InserirViagem")));
    EXPECT_EQ(linhas().back().texto, u(R"(["Viagem recusada pelo Trafegus"])"));
    EXPECT_EQ(linhas().back().cor, Janela::corVermelha());
    EXPECT_TRUE(j.vErro);
    EXPECT_EQ(j.vMsgRetorno, u("Falha"));
    EXPECT_EQ(statusRomaneio(), 0);
    EXPECT_TRUE(viagemRomaneio().isEmpty());
    const LinhaIntegracao row = logs().back();
    EXPECT_EQ(row.identificador, u("InserirViagem Romaneio: 502 INCLUSÃO"));
    EXPECT_EQ(row.situacao, u("Integração Pendente (Falha)"));
    EXPECT_EQ(row.mensagem, u("Falha"));
}

} // namespace
