// The postal-code lookup against the vendor's service as the installation
// reaches it: the endpoint and the authentication value from the settings,
// rpc requests checked by a loopback peer of the service (action, envelope,
// parameters and their types), its CepStructArray answers read into the
// window; a fault, an unreachable or unconfigured service give the window's
// failure, and the authentication value never shows in an error text.
#include "contracts/cep/ws_cep_registro.h"
#include "contracts/cep/ws_cep_servico.h"
#include "fakes/cep/peer_cep.h"
#include "host_bridge/biblioteca.h"
#include "host_bridge/tf_erro.h"
#include "platform/http/configuracao.h"
#include "platform/http/servidor_local.h"
#include "platform/ui/grid.h"
#include "routing/cep/servico_cep.h"
#include "routing/cep/tf_cep.h"
#include "tabelas_cep.h"
#include "support/utf8.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>

using namespace rot;

namespace {

const QString kAutenticacao = QStringLiteral("a3f9c0de41b7");

// Drives TF_CEP through the real SOAP client to a loopback peer, with the settings source replaced
// so that the endpoint and the authentication value are the test's own. The tests compare what the
// peer received with what the window and the host's tables hold afterwards, and most of them end
// by asking the peer whether any request was malformed.
class ServicoCepSoap : public rot::test::TabelasCepTest {
protected:
    void SetUp() override
    {
        TabelasCepTest::SetUp();
        contracts::cep::ws::RegistraWSCep();
        // The peer is a member and so already exists here, which is why its address can be handed
        // to the settings.
        configura(peer.endereco(), kAutenticacao);
    }
    void TearDown() override
    {
        // The source installed by configura names this fixture's peer, which ends with the test;
        // leaving it would point later tests at a dead endpoint.
        http::definirFonteConfiguracao(nullptr);
        TabelasCepTest::TearDown();
    }
    // The installation's settings of the service (an empty endpoint: none).
    void configura(const QString& endereco, const QString& autenticacao)
    {
        // Both values are captured by copy because the source is asked long after configura has
        // returned. Any other key yields a null string, as an unset entry would.
        http::definirFonteConfiguracao([endereco, autenticacao](const QString& chave) {
            if (chave == QLatin1StringView("Cep/EnderecoCep"))
                return endereco;
            return chave == QLatin1StringView("Cep/Autenticacao") ? autenticacao : QString();
        });
    }
    // The error dialog's raw message and shown text after a guarded click.
    QString erroDoClique(QToolButton* b)
    {
        // F_Erro is shared and may still carry the text of an earlier click, which could satisfy
        // the next case by mistake. It may also not exist yet, hence the check.
        if (F_Erro) {
            F_Erro->Memo1->clear();
            F_Erro->sMensagemTecnica.clear();
        }
        ui->dialogosExecutados.clear();
        b->click();
        // No executed dialog gives an empty text, so a caller looking for a message fails instead
        // of reading an old one.
        if (ui->dialogosExecutados.isEmpty() || !F_Erro)
            return {};
        // Both texts are joined so that one search covers the technical message as well as what
        // the user sees.
        return F_Erro->sMensagemTecnica + QLatin1Char('|') + F_Erro->Memo1->toPlainText();
    }

    fakes::PeerCep peer{kAutenticacao};
};

TEST_F(ServicoCepSoap, ConsultaAsksTheServiceAndStoresTheFirstAddress)
{
    // Unlike a scripted answer, the addresses here come from the peer's own data, so the expected
    // streets and cities must match what it serves. The code without a dash and the unknown code
    // both give -1, but only the second one reaches the peer.
    const struct {
        const char* nome;
        const char* entrada;
        int resultado;
        const char* enviado; // the code the peer received ("": no call)
        const char* cep;     // Dados.CEP
        const char* endereco;
        double idCidade;
        const char* cidades; // the city table afterwards
        const char* ceps;    // the postal-code table afterwards
    } casos[] = {
        {"known city, dash", "01310-100", 0, "01310100", "01310-100", "AVENIDA PAULISTA", 1, "1|1|SAO PAULO|SP|3550308",
         "01310-100|AVENIDA PAULISTA|1|BELA VISTA"},
        {"no dash", "01310100", -1, "", "", "", 0, "1|1|SAO PAULO|SP|3550308", ""},
        {"new city, three elements", "36570-000", 0, "36570000", "36570-000", "AVENIDA PETER HENRY ROLFS", 41,
         "1|1|SAO PAULO|SP|3550308;41|41|VICOSA|MG|3171303", "36570-000|AVENIDA PETER HENRY ROLFS|41|CENTRO"},
        {"unknown to the service", "99999-999", -1, "99999999", "", "", 0, "1|1|SAO PAULO|SP|3550308", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        reiniciaTabelasCep();
        // The peer keeps its calls across the rows, so each row counts from the number already
        // there.
        const std::size_t antes = peer.chamadas().size();
        TF_CEP cep;
        EXPECT_EQ(cep.Consulta(s(c.entrada)), c.resultado);
        const auto chamadas = peer.chamadas();
        if (*c.enviado) {
            // This must hold before back() is read, since on an empty list that would be
            // undefined. A failed assertion also ends the remaining rows.
            ASSERT_EQ(chamadas.size(), antes + 1);
            EXPECT_EQ(chamadas.back().operacao, QStringLiteral("ConsultaCep"));
            // Names, order and values are compared together: for 36570-000 the second argument is
            // cep=36570000, between the authentication value and the session description.
            EXPECT_EQ(chamadas.back().argumentos,
                      (QStringList{QStringLiteral("pHashAut=") + kAutenticacao, QStringLiteral("cep=") + s(c.enviado),
                                   QStringLiteral("pInfo=") + InformacaoSessao()}));
        } else {
            EXPECT_EQ(chamadas.size(), antes);
        }
        // These are compared even when no call was made: TF_CEP is new in each row, so a refused
        // code has to leave its fields empty and the city id at 0.
        EXPECT_EQ(cep.Dados.CEP, s(c.cep));
        EXPECT_EQ(cep.Dados.Endereco, s(c.endereco));
        EXPECT_EQ(cep.Dados.IDCidade, c.idCidade);
        EXPECT_EQ(cidades(), s(c.cidades));
        EXPECT_EQ(ceps(), s(c.ceps));
    }
    // The peer gathers what it finds wrong in the requests instead of failing at once, so one
    // check at the end covers all the rows.
    EXPECT_TRUE(peer.problemas().isEmpty()) << peer.problemas().join(u'\n').toStdString();
}

TEST_F(ServicoCepSoap, SearchListsTheServicesAddressesAndConfirmsTheChosenOne)
{
    TF_CEP cep;
    // The order of the steps matters: the search must fill the grid before a row can be chosen,
    // and B_OK acts on the chosen row. Row 1 is the second address, as rows count from 0.
    ui->aoExecutar = [&cep](QDialog*) {
        cep.edtEnd->setText(QStringLiteral("GUSMOES"));
        cep.edtMunic->setText(QStringLiteral("BELO HORIZONTE"));
        cep.edtUf->setText(QStringLiteral("MG"));
        cep.spnLimite->setValue(2);
        cep.B_Localiza->click();
        cep.cxGrid1->setCurrentRow(1);
        cep.B_OK->click();
        return cep.result();
    };
    EXPECT_EQ(cep.Pesquisa(), 0);
    EXPECT_TRUE(peer.problemas().isEmpty()) << peer.problemas().join(u'\n').toStdString();
    const auto chamadas = peer.chamadas();
    ASSERT_EQ(chamadas.size(), 2u);
    EXPECT_EQ(chamadas[0].operacao, QStringLiteral("ConsultaEndereco"));
    // The district left blank is still sent, as an empty bairro, and the limit comes from the spin
    // box.
    EXPECT_EQ(chamadas[0].argumentos,
              (QStringList{QStringLiteral("pHashAut=") + kAutenticacao, s("endereco=GUSMOES"), s("bairro="),
                           s("nome_munic=BELO HORIZONTE"), s("uf=MG"), s("limit=2"),
                           QStringLiteral("pInfo=") + InformacaoSessao()}));
    // The limit holds: the third address of the street is not listed.
    ASSERT_EQ(cep.CDS.rowCount(), 2);
    EXPECT_EQ(cep.CDS.value(0, QStringLiteral("Cep")).toString(), s("30110-001"));
    EXPECT_EQ(cep.CDS.value(1, QStringLiteral("Cep")).toString(), s("30110-002"));
    EXPECT_EQ(cep.CDS.value(1, QStringLiteral("Endereco")).toString(), s("RUA DOS GUSMOES"));
    EXPECT_EQ(cep.CDS.value(1, QStringLiteral("Bairro")).toString(), s("CENTRO"));
    EXPECT_EQ(cep.CDS.value(1, QStringLiteral("Municipio")).toString(), s("BELO HORIZONTE"));
    EXPECT_EQ(cep.CDS.value(1, QStringLiteral("Uf")).toString(), s("MG"));
    // The code is the second argument, after the authentication value. value(1) gives an empty
    // string if it is missing, so the comparison fails without an out-of-range access.
    EXPECT_EQ(chamadas[1].argumentos.value(1), s("cep=30110002"));
    EXPECT_EQ(cep.Dados.CEP, s("30110-002"));
    // BELO HORIZONTE is not among the starting cities, so it takes the next id, 40 + 1 = 41, and
    // the postal code's row refers to it.
    EXPECT_EQ(ceps(), s("30110-002|RUA DOS GUSMOES|41|CENTRO"));
}

TEST_F(ServicoCepSoap, FailuresGiveTheWindowsErrorWithoutTheAuthenticationValue)
{
    // Nothing listens on this port, so the connection is refused at once instead of waiting for a
    // timeout.
    const QString fechado = QStringLiteral("http://127.0.0.1:%1/WS/ConsultaCepWS.dll/soap/IZQJCep").arg(portaFechada());
    const struct {
        const char* nome;
        QString endereco;
        // This must not be empty in any row: the test requires that the error text does not
        // contain it, and each string contains the empty one.
        QString autenticacao;
        const char* falha; // the peer's fault for every call
        QByteArray bruta;  // or its answer to every call
        const char* texto; // in the error text of the search
    } casos[] = {
        {"fault of the service", peer.endereco(), kAutenticacao, "Base de CEPs em manutenção", {},
         "Base de CEPs em manutenção"},
        // The peer quotes the value it refuses; the value sent is masked.
        {"authentication refused", peer.endereco(), QStringLiteral("senha-errada-77"), "", {}, "Autenticação inválida: ***"},
        {"service unreachable", fechado, kAutenticacao, "", {}, "Conexão recusada"},
        {"not configured", QString(), kAutenticacao, "", {}, "Serviço de consulta de CEP não configurado."},
        // A nil address is no address: nothing of it may reach the tables.
        {"nil address", peer.endereco(), kAutenticacao, "",
         "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\">"
         "<SOAP-ENV:Body><NS1:ConsultaCepResponse xmlns:NS1=\"urn:U_ZQJ-IZQJCep\"><return xsi:type=\"SOAP-ENC:Array\" "
         "SOAP-ENC:arrayType=\"NS2:CepStruct[1]\" xmlns:NS2=\"urn:ActionWebService\"><item xsi:nil=\"true\"/></return>"
         "</NS1:ConsultaCepResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>",
         "traz um endereço vazio"},
        {"answer that is no XML", peer.endereco(), kAutenticacao, "", "Service Unavailable", "não é um XML válido"},
    };
    // The tables are not reset between the rows because none of these failures may write to them;
    // a postal code stored by one case would also show up in the next.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        configura(c.endereco, c.autenticacao);
        // Both overrides are set in every row, including to empty, so that the fault or raw answer
        // of the previous case does not carry over.
        peer.falha = s(c.falha);
        peer.respostaBruta = c.bruta;
        TF_CEP cep;
        // Consulta reports each of these failures as 9 and shows no text here; the message is
        // checked through the search below, which meets the same failure.
        EXPECT_EQ(cep.Consulta(QStringLiteral("01310-100")), 9);
        EXPECT_TRUE(cep.Dados.CEP.isEmpty());
        EXPECT_EQ(ceps(), QString());

        cep.edtEnd->setText(QStringLiteral("PAULISTA"));
        const QString erro = erroDoClique(cep.B_Localiza);
        // A click that opened no dialog returns an empty text and fails here, so the next check
        // cannot pass merely because nothing was shown.
        EXPECT_TRUE(erro.contains(s(c.texto))) << erro.toStdString();
        EXPECT_FALSE(erro.contains(c.autenticacao)) << erro.toStdString();
        EXPECT_EQ(cep.CDS.rowCount(), 0);
    }
    // The refused value and the forced faults are expected outcomes, so the peer must not have
    // listed them as malformed requests.
    EXPECT_TRUE(peer.problemas().isEmpty()) << peer.problemas().join(u'\n').toStdString();
}

TEST_F(ServicoCepSoap, TheContractsGetterReachesTheSameConfiguredEndpoint)
{
    // The generated getter reads the endpoint from the same setting.
    const contracts::cep::ws::CepStructArray r =
        contracts::cep::ws::GetIZQJCep()->ConsultaCep(kAutenticacao, QStringLiteral("36570000"), QString());
    // The whole array arrives here, whereas the window stores just its first address; reading the
    // third element shows that the decoding goes to the end.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0]->endereco(), s("AVENIDA PETER HENRY ROLFS"));
    EXPECT_EQ(r[2]->endereco(), s("RUA DOS ESTUDANTES"));
    EXPECT_EQ(r[2]->cod_munic(), s("3171303"));
    EXPECT_TRUE(peer.problemas().isEmpty()) << peer.problemas().join(u'\n').toStdString();
}

} // namespace
