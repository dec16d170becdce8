// ApisulLog risk-management plans through the operations panel, against the
// loopback plan service: the plan as it reaches the service, the shipment's
// reference and status after insertion, query and cancellation, the answers
// that refuse or carry less than expected, and a service that fails, answers
// garbage, stalls or closes: each leaves its red line and row, the shipment as
// it was, and no secret readable.
#include "contracts/registra_unidades.h"
#include "fakes/apisullog/peer_smp.h"
#include "host/demo_data.h"
#include "host/demo_romaneio_apisul.h"
#include "monitoring/fixture_monitoramento.h"
#include "platform/http/servidor_local.h"
#include "platform/soap/configuracao.h"
#include "support/utf8.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rot;
using namespace rot::test;

namespace {

using Janela = TF_IntegracaoMonitoramentoViagens;
using Modo = fakes::PeerSmp::Modo;

const QString kSenha = QStringLiteral("Ap1sul-s3nh@");
// The peer that checks the token, the integration row the panel takes it from and the search for
// readable secrets must all use this same number.
constexpr qint32 kToken = 987654321;

// Each test presses the panel's buttons for shipment 505 of company 5 and then compares what the
// peer received, what the panel and the log rows say, and the two columns of the shipment that
// hold its plan.
class Apisul : public MonitoramentoTest {
protected:
    // The base goes first because `host` exists only after it. The configuration source, the rows
    // and the integration entry are all in place before the window opens.
    void SetUp() override
    {
        MonitoramentoTest::SetUp();
        par.token = kToken;
        // Only the address key can be redirected, and only while `endereco` is filled; the other
        // keys come from the peer. The lambda reads `endereco` at each call, so a test may change
        // it after SetUp.
        soap::definirFonteConfiguracao([this](const QString& chave) { return endereco.isEmpty() || chave != u("ApisulLog/EnderecoSMP") ? par.configuracao(chave) : endereco; });
        contracts::registraUnidades();
        // The rows are chosen to reach different branches of the plan. Customer 502 receives at
        // local 70 in Canela instead of its own address in Gramado, and its order 5002 has no
        // invoice. Orders 5003 and 5004 share customer 503 and loading position 1, with invoices
        // of 640 and 1234.5. Order 5005 has an invoice of 99, but its customer's UF is 'ex', so it
        // must not become a delivery point. The loading positions run against the order numbers,
        // so sorting by the wrong column shows.
        host->exec(u(
            "INSERT INTO VORKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CNPJ, ENDERECO, NUMERO, CIDADE, UF, CEP) "
            "VALUES (5, 'Empório Gaúcho Alimentos Ltda', '56789012000131', 'Avenida Industrial', '285', "
            "'Porto Alegre', 'RS', '90200-000');"
            "INSERT INTO VORKA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, LAYOUT_INTEGRACAO, "
            "ID_API_APISUL, CNPJ_EMBARCADOR_APISULLOG) VALUES (5, 1, 'A', 5, '56789012000131');"
            "INSERT INTO VORKA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC) "
            "VALUES (2, 'Rodoviário Serra Verde Ltda', '72345678000190');"
            "INSERT INTO VORKA_FRO.TIPO_FROTA (CODIGO_TIPO, DESCRICAO) VALUES (4, 'Carreta');"
            "INSERT INTO VORKA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO, UF_PLACA, CODIGO_TIPO, "
            "RASTREADOR, ID_FABRICANTE, ID_TIPO_COMUNICACAO) VALUES (20, 'GTR6J21', 'A', 'RS', 4, 'OMN-448812', 12, 3);"
            "INSERT INTO VORKA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE) "
            "VALUES (900, 'Paulo Roberto Machado', '52998224725', 'F');"
            "INSERT INTO VORKA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) "
            "VALUES (90, 'Paulo Roberto Machado', 900);"
            "INSERT INTO VORKA_VEN.TIPO_OPERACAO_TRANSP (ID_TIPO_OPERACAO_TRANSP, DESCRICAO, "
            "CODIGO_INTEGRACAO_APISULLOG) VALUES (1, 'Distribuição', 3);"
            "INSERT INTO VORKA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, "
            "CEP, LATITUDE, LONGITUDE) VALUES "
            "(501, 'SUPERMERCADO CONCEIÇÃO LTDA', '87.654.321/0001-09', 'Avenida Assis Brasil', '4320', "
            "'São Sebastião', 'Porto Alegre', 'RS', '91010-004', '-29.991842', '-51.141773'), "
            "(502, 'RESTAURANTE SERRA GAÚCHA LTDA', '11.444.777/0001-61', 'Rua Coberta', '85', 'Centro', 'Gramado', "
            "'RS', '95670-000', NULL, NULL), "
            "(503, 'PADARIA BOM FIM LTDA', '22.333.444/0001-05', 'Rua Fernandes Vieira', '512', 'Bom Fim', "
            "'Porto Alegre', 'RS', '90035-091', NULL, NULL), "
            "(504, 'IMPORTADORA DEL PLATA SA', NULL, 'Avenida 18 de Julio', '1200', 'Centro', 'Montevideo', 'ex', "
            "NULL, NULL, NULL);"
            "INSERT INTO VORKA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, NUMERO, BAIRRO, "
            "CIDADE, UF, CEP) VALUES (70, 502, 'Avenida das Hortênsias', '1740', 'Planalto', 'Canela', 'RS', "
            "'95680-000');"
            "INSERT INTO VORKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA_SAIDA, HORA_SAIDA, "
            "CODIGO_VEICULO, PLACA_VEICULO, SEQUENCIAL_TRANSPORTADORA, CODIGO_MOTORISTA, PLACA_CARRETA, PLACA_CARRETA2, "
            "OBSERVACOES, ID_TIPO_OPERACAO_TRANSP) VALUES (505, 5, '2026-12-15 00:00:00', '07:30:00', 20, 'GTR6J21', "
            "2, 90, 'MTR-4410', 'MTR 4C11', 'Carga paletizada', 1);"
            "INSERT INTO VORKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_LOCAL_ENTREGA, "
            "SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO) VALUES "
            "(5001, 5, 501, NULL, 505, 3), (5002, 5, 502, 70, 505, 2), (5003, 5, 503, NULL, 505, 1), "
            "(5004, 5, 503, NULL, 505, 1), (5005, 5, 504, NULL, 505, 4);"
            "INSERT INTO VORKA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, VALOR_TOTAL) "
            "VALUES (1, 5, 5001, 1850.4), (2, 5, 5003, 640), (3, 5, 5004, 1234.5), (4, 5, 5005, 99);"));
        // Integration entry 5 is the one ID_API_APISUL names in the parameters row above; a test
        // that spoils the token updates this same entry.
        host::registraApiApisul(host->handle(), 5, par.endereco(), u("emporio.gaucho"), kSenha, kToken);
        abreApisul();
    }
    // The peer's stalled connections are released first, then the window goes while its
    // configuration source and database still exist. The source captures this fixture, so it must
    // be removed before the fixture is destroyed.
    void TearDown() override
    {
        par.liberarTravadas();
        janela.reset();
        soap::definirFonteConfiguracao(nullptr);
        MonitoramentoTest::TearDown();
    }

    // The window as an opener that shows the panel sets it up: company 5,
    // shipment 505.
    Janela& abreApisul()
    {
        // May be called again within a test: the new window replaces the old one, which is
        // destroyed only after the new one is built. Tests do this after changing rows or the
        // address.
        janela = std::make_unique<Janela>();
        janela->vCodigoEmpresa = 5;
        janela->vSequencialRomaneio = 505;
        // The window asks the fixture for the time at each call instead of getting a fixed value
        // here.
        janela->setRelogio([this] { return relogio; });
        // Long enough for the peer to answer normally; the stalled service case lowers it to 300
        // for its own window.
        janela->tempoLimiteMs = 5000;
        janela->FormShow();
        return *janela;
    }

    // The column has three states in these tests: null while no plan was ever recorded, 7 with a
    // plan, and 0 once a query or a cancellation freed the shipment. Converting null with toInt
    // also gives 0, so isNull is needed to tell the first state from the last.
    QVariant status() const { return valor(u("SELECT STATUS_MONITORAMENTO FROM VORKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 505")); }
    QVariant referencia() const { return valor(u("SELECT ID_INTEGRACAO_APISUL FROM VORKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 505")); }
    // Puts the shipment in a state without going through the panel, so the peer knows nothing of a
    // reference written here. Null values are bound as NULL: `defineReferencia({}, {})` gives back
    // a shipment that was never sent.
    void defineReferencia(const QVariant& ref, const QVariant& st) const
    {
        host->exec(u("UPDATE VORKA_VEN.ROMANEIO SET ID_INTEGRACAO_APISUL = ?1, STATUS_MONITORAMENTO = ?2 "
                     "WHERE SEQUENCIAL_ROMANEIO = 505"),
                   {ref, st});
    }
    // Lines from the first one with this text on.
    QStringList textosDesde(const QString& primeira) const
    {
        const QStringList t = textos();
        // Searched from the end, so when an operation ran more than once on the same window only
        // its latest run is returned. A text that is not there gives an empty list, and the
        // comparison fails instead of reading out of range.
        const qsizetype i = t.lastIndexOf(primeira);
        return i < 0 ? QStringList() : t.mid(i);
    }
    // Names only, in the order the peer lists its calls, so a test can check which operations ran
    // and that no other came between them.
    QStringList operacoesRecebidas() const
    {
        QStringList o;
        for (const auto& c : par.chamadas())
            o << c.operacao;
        return o;
    }
    // Neither the token nor the password anywhere the user or the console reads.
    void semSegredosLegiveis() const
    {
        const QString token = QString::number(kToken);
        // EXPECT rather than ASSERT, so one run reports every line and field that shows a secret
        // instead of stopping at the first.
        for (const QString& l : textos()) {
            EXPECT_FALSE(l.contains(token)) << l.toStdString();
            EXPECT_FALSE(l.contains(kSenha)) << l.toStdString();
        }
        for (const LinhaIntegracao& r : logs())
            for (const QString& campo : {r.identificador, r.chave, r.envio, r.retorno, r.mensagem}) {
                EXPECT_FALSE(campo.contains(token)) << campo.toStdString();
                EXPECT_FALSE(campo.contains(kSenha)) << campo.toStdString();
            }
        EXPECT_FALSE(janela->mmRequest->toPlainText().contains(token));
    }

    // The first argument is the service namespace, on which the SOAP action checked in the main
    // test is built; other peers made in this fixture take it from here through nsServico.
    fakes::PeerSmp par{QStringLiteral("http://smp.teste/"), QStringLiteral("http://schemas.smp.teste")};
    QString endereco; // another address of the service than the peer's
};

// A file that cannot be opened gives an empty array. The comparison with a real request then
// fails, so a missing fixture cannot pass unnoticed.
QByteArray fixture(const char* nome)
{
    QFile f(QStringLiteral(ROT_FIXTURES_DIR "/") + QString::fromLatin1(nome));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// --- the main path --------------------------------------------------------------------

TEST_F(Apisul, PlanoEnviadoConsultadoECanceladoPeloPainel)
{
    // The steps below depend on each other: plan 1001 is inserted, a second insertion is turned
    // away, the plan is queried and cancelled, and only then can plan 1002 be made. Moving one of
    // them changes what the later ones find.
    janela->btn_EnviaClick();

    // The request as the service received it, byte for byte: the vehicle with
    // its tracker and its two trailers (1, 2, 2), the driver, the company's
    // site first with its number, then the delivery points last loaded first
    // (the bakery's two orders merged, the point without invoice without a
    // value, the place abroad left out).
    const auto chamadas = par.chamadas();
    // ASSERT, because the lines below index the first call.
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(chamadas[0].acao, u("\"http://smp.teste/ISMP/InsereSMP\""));
    EXPECT_EQ(chamadas[0].token, QString::number(kToken));
    EXPECT_EQ(chamadas[0].corpo, fixture("apisul_InsereSMP.xml"));
    EXPECT_TRUE(par.problemas().isEmpty()) << par.problemas().join(u'\n').toStdString();

    // The plan is the shipment's now.
    EXPECT_EQ(status().toInt(), 7);
    // The reference is the plan's number and year joined by a slash. The query and the
    // cancellation need both parts, as the test of a reference without a slash shows.
    EXPECT_EQ(referencia().toString(), u("1001/2025"));
    // One list checks two places: the panel's lines from the start of the operation, and further
    // down the same lines joined by line breaks as the `retorno` of the log row.
    const QStringList operacao{u("Enviando Romaneio:505"), u("1001"), u("2025"), u("Código: 1 - SMP 1001/2025 incluída."),
                               u("SMP Inserido")};
    EXPECT_EQ(textosDesde(operacao.first()), operacao);
    EXPECT_TRUE(temLinha(u("1001"), Janela::corAzul()));
    EXPECT_TRUE(temLinha(u("SMP Inserido"), Janela::corVerde()));
    // The request kept and logged is the one sent with its token emptied.
    QByteArray semToken = chamadas[0].corpo;
    semToken.replace("<token>" + QByteArray::number(kToken) + "</token>", "<token></token>");
    // Guards the comparisons below. If the tag were written in another way, replace would change
    // nothing and they would accept a request that still has its token.
    ASSERT_NE(semToken, chamadas[0].corpo);
    EXPECT_EQ(janela->mmRequest->toPlainText(), QString::fromUtf8(semToken));
    auto rows = logs();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].recurso, u("SMP"));
    EXPECT_EQ(rows[0].identificador, u("InsereSMP INCLUSÃO"));
    EXPECT_EQ(rows[0].chave, u("505"));
    EXPECT_EQ(rows[0].situacao, u("Integração Concluida"));
    EXPECT_EQ(rows[0].envio, QString::fromUtf8(semToken));
    EXPECT_EQ(rows[0].retorno, operacao.join(u'\n'));

    // A second "Envia" finds the plan and calls nothing.
    janela->btn_EnviaClick();
    EXPECT_TRUE(temLinha(u("Romaneio já possui SMP"), Janela::corVerde()));
    // Still the single call of the first insertion: the reference on the shipment stops the second
    // one before it reaches the service.
    EXPECT_EQ(par.chamadas().size(), 1u);

    // "Resolve" reads the plan's status by its number and year; an approved
    // plan stays on the shipment. Neither query nor cancellation touches mmRequest.
    const QString capturado = janela->mmRequest->toPlainText();
    janela->btnCorrigeClick();
    ASSERT_EQ(operacoesRecebidas(), QStringList({u("InsereSMP"), u("BuscaSMP")}));
    const auto busca = fakes::xml::corpo(fakes::xml::ler(par.chamadas().back().corpo));
    EXPECT_EQ(busca.filhos.at(1).textoDe(u"NumeroSMP"), u("1001"));
    EXPECT_EQ(busca.filhos.at(1).textoDe(u"AnoSMP"), u("2025"));
    // The plan is asked for by number and year alone; the IdSMP element is left out, not sent
    // empty.
    EXPECT_EQ(busca.filhos.at(1).filho(u"IdSMP"), nullptr);
    EXPECT_EQ(textosDesde(u("Iniciando Busca Romaneio:505")), QStringList({u("Iniciando Busca Romaneio:505"), u("Aprovada")}));
    EXPECT_EQ(status().toInt(), 7);
    rows = logs();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].identificador, u("BuscaSMP INCLUSÃO"));
    EXPECT_EQ(rows[1].situacao, u("Integração Concluida"));
    // Only the insertion logs its request; the row of a query has an empty `envio`.
    EXPECT_EQ(rows[1].envio, QString());
    // The row takes only the lines of its own operation, although those of the insertion are still
    // on the panel.
    EXPECT_EQ(rows[1].retorno, u("Iniciando Busca Romaneio:505\nAprovada"));

    // "Cancela", confirmed: the plan is cancelled and the shipment freed.
    ui->respostas = {ui::Yes};
    janela->btnCancelaClick();
    EXPECT_EQ(ui->textos().back(), u("Atenção! Confirma o cancelamento?!"));
    EXPECT_EQ(operacoesRecebidas().back(), u("CancelaSMP"));
    // Freeing writes 0 to the status but NULL to the reference, and it is the null reference that
    // lets a new plan in.
    EXPECT_EQ(status().toInt(), 0);
    EXPECT_TRUE(referencia().isNull());
    EXPECT_TRUE(temLinha(u("Cancelamento SMP Concluído"), Janela::corVerde()));
    rows = logs();
    ASSERT_EQ(rows.size(), 3u);
    // The row says CancelamentoSMP while the operation called is CancelaSMP, and the INCLUSÃO
    // ending is the same for all three operations.
    EXPECT_EQ(rows[2].identificador, u("CancelamentoSMP INCLUSÃO"));
    EXPECT_EQ(rows[2].situacao, u("Integração Concluida"));
    // The closing green line is on the panel but not in the row, unlike the insertion, whose row
    // ends with its own "SMP Inserido".
    EXPECT_EQ(rows[2].retorno, u("Cancelando Romaneio:505"));
    EXPECT_EQ(janela->mmRequest->toPlainText(), capturado);
    // The peer keeps a cancelled plan and only marks it, so the next insertion gets number 1002
    // instead of 1001 again.
    EXPECT_EQ(par.planos().at(0).status, u("Cancelada"));

    // Freed, the shipment takes a new plan.
    janela->btn_EnviaClick();
    EXPECT_EQ(referencia().toString(), u("1002/2025"));
    EXPECT_TRUE(par.problemas().isEmpty()) << par.problemas().join(u'\n').toStdString();
    semSegredosLegiveis();
}

// --- the query and the cancellation ---------------------------------------------------

TEST_F(Apisul, ConsultaLiberaORomaneioSoDePlanoEncerrado)
{
    // Three statuses end a plan and free the shipment. The text must match exactly: "Cancelada"
    // frees it and "cancelada" does not. A status outside the three, such as "Em viagem", leaves
    // the plan where it is.
    const struct {
        const char* status;
        bool libera;
    } casos[] = {
        {"Cancelada", true}, {"Não aprovada", true}, {"Recusada", true}, {"cancelada", false}, {"Em viagem", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.status);
        // The rounds share one shipment, and a round that does not free it leaves its plan there.
        // Without this reset the "Envia" of "Em viagem" would find the plan of "cancelada" and
        // send nothing.
        defineReferencia({}, {});
        janela->btn_EnviaClick();
        const auto plano = par.planos().back();
        // The number comes from the peer because each round inserts a new plan. ASSERT, since the
        // rest of the round makes no sense if the shipment carries another one.
        ASSERT_EQ(referencia().toString(), QStringLiteral("%1/2025").arg(plano.numero));
        par.definirStatus(plano.numero, plano.ano, u(c.status));
        const std::size_t antes = logs().size();
        janela->btnCorrigeClick();
        EXPECT_TRUE(temLinha(u(c.status), Janela::corVerde()));
        EXPECT_EQ(status().toInt(), c.libera ? 0 : 7);
        EXPECT_EQ(referencia().isNull(), c.libera);
        // Looks only at the lines of this round's query: the window is not reopened between
        // rounds, so an "Update concluído" from an earlier one is still on the panel.
        EXPECT_EQ(textosDesde(u("Iniciando Busca Romaneio:505")).contains(u("Update concluído")), c.libera);
        ASSERT_EQ(logs().size(), antes + 1);
        // The query counts as concluded whether or not it freed the shipment.
        EXPECT_EQ(logs().back().situacao, u("Integração Concluida"));
    }
}

TEST_F(Apisul, CancelamentoRecusadoOuNaoConfirmadoNaoMudaORomaneio)
{
    janela->btn_EnviaClick();
    ASSERT_EQ(status().toInt(), 7);
    // Taken once, after the insertion, and compared at the end, so it covers both attempts:
    // neither the "No" nor the answer that nothing was cancelled may add a row.
    const std::size_t linhasLog = logs().size();

    // "Cancela" answered No: no authentication, no call, no line.
    const qsizetype linhasPainel = textos().size();
    ui->respostas = {ui::No};
    janela->btnCancelaClick();
    EXPECT_EQ(textos().size(), linhasPainel);
    // The one call is the insertion above.
    EXPECT_EQ(par.chamadas().size(), 1u);

    // The service answers the plan was not cancelled: nothing is written.
    par.definirStatus(1001, 2025, u("Cancelada"));
    ui->respostas = {ui::Yes};
    janela->btnCancelaClick();
    EXPECT_EQ(operacoesRecebidas().back(), u("CancelaSMP"));
    // The opening line is also the last one. An answer that nothing was cancelled adds neither a
    // green nor a red line, while a refusal with a message gives a red line and a row, as in
    // "cancelamento recusado" below.
    EXPECT_EQ(textos().back(), u("Cancelando Romaneio:505"));
    EXPECT_EQ(logs().size(), linhasLog);
    EXPECT_EQ(status().toInt(), 7);
    EXPECT_EQ(referencia().toString(), u("1001/2025"));
}

TEST_F(Apisul, ReferenciaSemBarraOuSemPlano)
{
    // A reference without "/" is a plan for the insertion and none for the others.
    defineReferencia(u("1234"), 7);
    janela->btn_EnviaClick();
    EXPECT_TRUE(temLinha(u("Romaneio já possui SMP"), Janela::corVerde()));
    janela->btnCorrigeClick();
    ui->respostas = {ui::Yes};
    janela->btnCancelaClick();
    const QStringList t = textos();
    // Two, one from the query and one from the cancellation; temLinha alone could not show that
    // both said it.
    EXPECT_EQ(t.count(u("Romaneio não possui SMP, necessita ser enviado")), 2);
    EXPECT_TRUE(temLinha(u("Romaneio não possui SMP, necessita ser enviado"), Janela::corAzul()));
    EXPECT_TRUE(par.chamadas().empty());
    EXPECT_TRUE(logs().empty());
    // None of the three buttons repairs or clears such a reference.
    EXPECT_EQ(referencia().toString(), u("1234"));
}

// --- answers that refuse or carry less ------------------------------------------------------

TEST_F(Apisul, RespostasDoServico)
{
    // One answer of the service and what it must leave behind. The row says "Pendente (Cliente)"
    // when the service did answer but gave no usable plan, and an empty QVariant in the last two
    // fields means the column stays NULL.
    struct Caso {
        const char* nome;
        std::function<void(fakes::PeerSmp&)> prepara;
        // A pointer to the button's method, so one loop can drive the insertion, the query and the
        // cancellation alike.
        void (Janela::*botao)();
        bool comPlano;               // the shipment carries plan 1001/2025 at the service
        QStringList linhas;          // the red, green and blue lines the operation ends with
        const char* situacao;        // of its row
        QVariant statusDepois;
        QVariant referenciaDepois;
    };
    const Caso casos[] = {
        // A plan with its number is recorded whatever messages came with it.
        {"inserido sem mensagem de sucesso", [](fakes::PeerSmp& p) { p.semMensagemSucesso = true; }, &Janela::btn_EnviaClick,
         false, {u("1001"), u("2025"), u("SMP Inserido")}, "Integração Concluida", 7, u("1001/2025")},
        {"inserido com avisos", [](fakes::PeerSmp& p) { p.avisos = {u("Rota sem ponto de apoio.")}; },
         &Janela::btn_EnviaClick, false,
         {u("1001"), u("2025"), u("Código: 1 - SMP 1001/2025 incluída."), u("Código: 10 - Rota sem ponto de apoio."),
          u("SMP Inserido")},
         "Integração Concluida", 7, u("1001/2025")},
        // Without a number there is no plan to record.
        {"inserido sem número", [](fakes::PeerSmp& p) { p.semNumero = true; }, &Janela::btn_EnviaClick, false,
         {u("Código: 1 - SMP 1001/2025 incluída."),
          u("A ApisulLog não informou o número do SMP; o romaneio não foi atualizado.")},
         "Integração Pendente (Cliente)", {}, {}},
        {"inserção recusada", [](fakes::PeerSmp& p) { p.definirModo(Modo::Recusa); }, &Janela::btn_EnviaClick, false,
         {u("Código: 77 - Mensagem: Viagem fora da janela de monitoramento.")}, "Integração Pendente (Cliente)", {}, {}},
        {"token recusado", [](fakes::PeerSmp& p) { p.token = 1; }, &Janela::btn_EnviaClick, false,
         {u("Código: 401 - Mensagem: Token inválido.")}, "Integração Pendente (Cliente)", {}, {}},
        {"consulta recusada", [](fakes::PeerSmp& p) { p.definirModo(Modo::Recusa); }, &Janela::btnCorrigeClick, true,
         {u("Código: 77 - Mensagem: Viagem fora da janela de monitoramento.")}, "Integração Pendente (Cliente)", 7,
         u("1001/2025")},
        {"consulta sem plano", [](fakes::PeerSmp& p) { p.buscaSemPlano = true; }, &Janela::btnCorrigeClick, true,
         {u("A ApisulLog não retornou o SMP 1001/2025.")}, "Integração Pendente (Cliente)", 7, u("1001/2025")},
        {"cancelamento recusado", [](fakes::PeerSmp& p) { p.definirModo(Modo::Recusa); }, &Janela::btnCancelaClick, true,
         {u("Código: 77 - Mensagem: Viagem fora da janela de monitoramento.")}, "Integração Pendente (Cliente)", 7,
         u("1001/2025")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case gets a peer of its own, so a setting from one case does not reach the next and
        // the numbering starts over. That is why the table can always expect 1001/2025.
        fakes::PeerSmp outro{par.nsServico(), u("http://schemas.smp.teste")};
        outro.token = kToken;
        // From here on the window's calls go to this peer instead of `par`.
        endereco = outro.endereco();
        defineReferencia({}, {});
        abreApisul();
        if (c.comPlano) {
            // The plan is inserted while the peer still answers normally. The case's setting comes
            // after it, so only the operation under test meets the changed answer.
            janela->btn_EnviaClick();
            ASSERT_EQ(referencia().toString(), u("1001/2025"));
        }
        c.prepara(outro);
        const std::size_t antes = logs().size();
        // Needed by the cancellation cases; set again in each round, so an answer left unused does
        // not pile up.
        ui->respostas = {ui::Yes};
        (janela.get()->*c.botao)();
        const QStringList t = textos();
        // Only the end of the panel is compared, since the cases with a plan also have the lines
        // of its insertion above.
        EXPECT_EQ(t.mid(t.size() - c.linhas.size()), c.linhas);
        const auto rows = logs();
        ASSERT_EQ(rows.size(), antes + 1);
        EXPECT_EQ(rows.back().situacao, u(c.situacao));
        // The row also holds the operation's opening line, which the table leaves out, hence one
        // line more: for a case with three lines, the last four of the panel joined.
        EXPECT_EQ(rows.back().retorno, t.mid(t.size() - c.linhas.size() - 1).join(u'\n'));
        EXPECT_EQ(status(), c.statusDepois);
        EXPECT_EQ(referencia(), c.referenciaDepois);
        EXPECT_TRUE(outro.problemas().isEmpty()) << outro.problemas().join(u'\n').toStdString();
    }
    // The last case's peer is gone with the loop, so the address goes back to that of `par`.
    endereco.clear();
}

// --- the plan from the shipment ----------------------------------------------------------

TEST_F(Apisul, PlanoDoRomaneioSemCarretasMotoristaOuEntregas)
{
    // A plate of ' - ' must count as no trailer, just like NULL. The only order left on the
    // shipment is 5005, which goes abroad and is left out, so no delivery point remains.
    host->exec(u("UPDATE VORKA_VEN.ROMANEIO SET PLACA_CARRETA = ' - ', PLACA_CARRETA2 = NULL, CODIGO_MOTORISTA = NULL;"
                 "UPDATE VORKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO <> 5005;"));
    janela->btn_EnviaClick();
    const auto planos = par.planos();
    ASSERT_EQ(planos.size(), 1u);
    // Refers into the local `planos`, as do the pointers below, so that copy has to live until the
    // last of them is read.
    const fakes::xml::No& smp = planos[0].smp;
    // One vehicle with its tracker, no drivers, the company's site alone.
    const fakes::xml::No* veiculos = smp.filho(u"Veiculos");
    ASSERT_NE(veiculos, nullptr);
    ASSERT_EQ(veiculos->filhos.size(), 1u);
    // Class 1 is the vehicle itself; trailers go as class 2.
    EXPECT_EQ(veiculos->filhos[0].textoDe(u"IdTipoClassificacao"), u("1"));
    ASSERT_NE(veiculos->filhos[0].filho(u"Rastreadores"), nullptr);
    EXPECT_EQ(veiculos->filhos[0].filho(u"Rastreadores")->filhos.size(), 1u);
    // With no driver the whole element is missing, not present and empty.
    EXPECT_EQ(smp.filho(u"Motoristas"), nullptr);
    const fakes::xml::No* pontos = smp.filho(u"Pontos");
    ASSERT_NE(pontos, nullptr);
    ASSERT_EQ(pontos->filhos.size(), 1u);
    EXPECT_EQ(pontos->filhos[0].textoDe(u"IdTipoPontoSMP"), u("1"));
    // The company's site, point type 1, carries no load.
    EXPECT_EQ(pontos->filhos[0].filho(u"Cargas"), nullptr);

    // Without its fleet type the vehicle is not sent at all.
    host->exec(u("UPDATE VORKA_FRO.EQUIPAMENTO SET CODIGO_TIPO = NULL; UPDATE VORKA_VEN.ROMANEIO SET "
                 "ID_INTEGRACAO_APISUL = NULL"));
    // Clearing the reference is enough for a second insertion, even though the status is still 7
    // from the first: the check for an existing plan goes by the reference.
    janela->btn_EnviaClick();
    ASSERT_EQ(par.planos().size(), 2u);
    EXPECT_EQ(par.planos()[1].smp.filho(u"Veiculos"), nullptr);
}

TEST_F(Apisul, RomaneioIncompletoOuTokenInvalidoNaoChegaAoServico)
{
    // Each case spoils one thing with `sql` and puts it back with `desfaz`, so the next one meets
    // a single fault. The updates of the shipment need no WHERE because 505 is the only one in
    // this fixture.
    const struct {
        const char* nome;
        const char* sql;
        const char* desfaz;
        const char* erro;
    } casos[] = {
        {"sem transportadora", "UPDATE VORKA_VEN.ROMANEIO SET SEQUENCIAL_TRANSPORTADORA = NULL",
         "UPDATE VORKA_VEN.ROMANEIO SET SEQUENCIAL_TRANSPORTADORA = 2",
         "Erro: Romaneio 505 sem transportadora informada, verifique o romaneio."},
        {"sem data de saída", "UPDATE VORKA_VEN.ROMANEIO SET DATA_SAIDA = NULL",
         "UPDATE VORKA_VEN.ROMANEIO SET DATA_SAIDA = '2026-12-15 00:00:00'",
         "Erro: Romaneio 505 sem data de saída informada, verifique o romaneio."},
        {"token que não é número", "UPDATE VORKA_MAT.INTEGRACAO_API SET TOKEN = '98765x4321' WHERE ID_INTEGRACAO_API = 5",
         "UPDATE VORKA_MAT.INTEGRACAO_API SET TOKEN = '987654321' WHERE ID_INTEGRACAO_API = 5",
         "Erro: O token da ApisulLog no Console de Integração não é um número inteiro."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        host->exec(u(c.sql));
        abreApisul();
        // An earlier run's request is not this run's.
        janela->mmRequest->setPlainText(u("<anterior/>"));
        const std::size_t antes = logs().size();
        janela->btn_EnviaClick();
        EXPECT_TRUE(temLinha(u(c.erro), Janela::corVermelha()));
        const auto rows = logs();
        // An attempt that stops before any call is still logged, with the same identifier as a
        // real insertion.
        ASSERT_EQ(rows.size(), antes + 1);
        EXPECT_EQ(rows.back().identificador, u("InsereSMP INCLUSÃO"));
        // Marked as pending on the server side although nothing was sent, the same mark a failed
        // insertion call gets.
        EXPECT_EQ(rows.back().situacao, u("Integração Pendente (Servidor)"));
        EXPECT_EQ(rows.back().retorno, u(c.erro));
        // Empty, so the text left in mmRequest above did not pass into the row.
        EXPECT_EQ(rows.back().envio, QString());
        EXPECT_TRUE(par.chamadas().empty());
        // isNull and not toInt, which would give 0 for a freed shipment as well.
        EXPECT_TRUE(status().isNull());
        host->exec(u(c.desfaz));
    }
    // Everything in order again, the plan goes out.
    abreApisul();
    // Also shows that the refused attempts left nothing on the shipment that blocks a later
    // insertion.
    janela->btn_EnviaClick();
    EXPECT_EQ(status().toInt(), 7);
}

// --- a service that fails -------------------------------------------------------------------

TEST_F(Apisul, ServicoQueFalhaNaoMudaORomaneio)
{
    // `linha` holds only the beginning of the red line. Where the message comes from the
    // connection itself, its wording is not fixed here and just "Erro: " is required.
    struct Falha {
        const char* nome;
        std::function<void()> prepara;
        const char* linha; // how the red line begins
    };
    // Six failures, each run with the three operations below, which makes 18 rounds. The functions
    // work on `par`, `endereco` or the current window, so they have to be called after the window
    // of the round is open.
    const Falha falhas[] = {
        {"503", [this] { par.definirModo(Modo::Erro503); },
         "Erro: O serviço ISMP respondeu com o código HTTP 503 (Service Unavailable): Service Unavailable"},
        {"resposta que não é SOAP", [this] { par.definirModo(Modo::Lixo); }, "Erro: "},
        // A fault that quotes the token shows it masked.
        {"falha SOAP", [this] { par.falha = u("Token 987654321 expirado"); }, "Erro: Token **** expirado"},
        {"serviço parado", [this] {
             par.definirModo(Modo::Trava);
             janela->tempoLimiteMs = 300;
         }, "Erro: "},
        {"conexão fechada sem resposta", [this] { par.definirModo(Modo::Fecha); }, "Erro: "},
        {"porta fechada", [this] {
             endereco = QStringLiteral("http://127.0.0.1:%1/ApisulLog.Integracao.SMP.svc").arg(portaFechada());
         }, "Erro: "},
    };
    // The situation differs by operation for the same failure: the insertion and the query log it
    // as pending on the server, the cancellation as pending on the client.
    const struct {
        const char* nome;
        void (Janela::*botao)();
        bool comPlano;
        const char* identificador;
        const char* situacao;
    } operacoes[] = {
        {"Envia", &Janela::btn_EnviaClick, false, "InsereSMP INCLUSÃO", "Integração Pendente (Servidor)"},
        {"Resolve", &Janela::btnCorrigeClick, true, "BuscaSMP INCLUSÃO", "Integração Pendente (Servidor)"},
        {"Cancela", &Janela::btnCancelaClick, true, "CancelamentoSMP INCLUSÃO", "Integração Pendente (Cliente)"},
    };
    for (const Falha& f : falhas) {
        for (const auto& o : operacoes) {
            SCOPED_TRACE(std::string(f.nome) + " / " + o.nome);
            // Undoes what the previous round set: the mode, the fault text and the closed port's
            // address. The 300 ms limit goes with the old window when abreApisul makes a new one.
            par.definirModo(Modo::Normal);
            par.falha.clear();
            endereco.clear();
            abreApisul();
            // Written straight to the table. The peer needs no such plan, because the call fails
            // before it could be looked up.
            defineReferencia(o.comPlano ? QVariant(u("1001/2025")) : QVariant(), o.comPlano ? QVariant(7) : QVariant());
            f.prepara();
            const std::size_t antes = logs().size();
            ui->respostas = {ui::Yes};
            (janela.get()->*o.botao)();
            // Lets go of the connections the stalled mode holds before the next round uses the
            // same peer.
            par.liberarTravadas();

            // Ends up with the last red line that begins with "Erro: ". If there is none it stays
            // empty, and the check below fails.
            QString vermelha;
            for (const LinhaLog& l : linhas())
                if (l.cor == Janela::corVermelha() && l.texto.startsWith(u("Erro: ")))
                    vermelha = l.texto;
            EXPECT_TRUE(vermelha.startsWith(u(f.linha))) << vermelha.toStdString();
            const auto rows = logs();
            // More than one row may be added; the operation's own is the first new one, at index
            // `antes`.
            ASSERT_GT(rows.size(), antes);
            EXPECT_EQ(rows[antes].identificador, u(o.identificador));
            EXPECT_EQ(rows[antes].situacao, u(o.situacao));
            EXPECT_EQ(rows[antes].retorno, vermelha);
            // The insertion logs the request it tried, its token emptied.
            if (o.comPlano)
                EXPECT_EQ(rows[antes].envio, QString());
            else
                EXPECT_TRUE(rows[antes].envio.contains(u("<token></token>"))) << rows[antes].envio.toStdString();
            // Goes over all the rows, not just the new ones: no operation of this test succeeds,
            // so none may be marked as concluded.
            for (const LinhaIntegracao& r : rows)
                EXPECT_NE(r.situacao, u("Integração Concluida"));
            // A failure leaves both columns exactly as they were set before the click: 7 and the
            // reference for the query and the cancellation, null for the insertion.
            EXPECT_EQ(status(), o.comPlano ? QVariant(7LL) : QVariant());
            EXPECT_EQ(referencia(), o.comPlano ? QVariant(u("1001/2025")) : QVariant());
        }
    }
    // Runs after the fault that quoted the token, so it also covers a secret sent back by the
    // service.
    semSegredosLegiveis();
}

// --- the demo ------------------------------------------------------------------------------

class ApisulDemo : public LibraryTest {
protected:
    // Uses the generated demo data instead of the rows above. The data come first, and then the
    // demo's integration entry is pointed at the peer with the peer's own token, so both sides
    // agree on it.
    void SetUp() override
    {
        LibraryTest::SetUp();
        soap::definirFonteConfiguracao([this](const QString& chave) { return par.configuracao(chave); });
        contracts::registraUnidades();
        host::OpcoesDemo opcoes;
        // Exports go to a temporary folder that is removed with the fixture.
        opcoes.pastaExportacao = dir.path();
        host::geraDadosDemo(host->handle(), opcoes);
        host::apontaApiApisul(host->handle(), host::kApiApisulDemo, par.endereco(), u("emporio.gaucho"), u("demo-s3nh@"),
                              par.token);
    }
    void TearDown() override
    {
        // The source captures this fixture and must not outlive it.
        soap::definirFonteConfiguracao(nullptr);
        LibraryTest::TearDown();
    }

    QTemporaryDir dir;
    fakes::PeerSmp par;
};

TEST_F(ApisulDemo, Romaneio505VaiComoPlanoEVolta)
{
    // A local window, destroyed at the end of the test and so before TearDown takes away the
    // configuration source and the database.
    Janela janela;
    janela.vCodigoEmpresa = host::kEmpresaApisulDemo;
    janela.vSequencialRomaneio = host::kRomaneioApisulDemo;
    janela.FormShow();
    EXPECT_EQ(janela.windowTitle(), u("Integração Monioramento de Viagem - ApisulLog"));
    janela.btn_EnviaClick();
    const auto planos = par.planos();
    ASSERT_EQ(planos.size(), 1u);
    // Joins both columns in one text. In SQL a NULL on either side makes the whole result NULL, so
    // a missing reference or status fails the comparison.
    EXPECT_EQ(host->valor(u("SELECT ID_INTEGRACAO_APISUL || ' ' || STATUS_MONITORAMENTO FROM VORKA_VEN.ROMANEIO "
                            "WHERE SEQUENCIAL_ROMANEIO = 505")).toString(),
              u("1001/2025 7"));

    // The tractor with its tracker and its two trailers; the company's site
    // first, then the three customers, one of them without an invoice yet.
    const fakes::xml::No& smp = planos[0].smp;
    QStringList classes;
    QList<bool> rastreadores;
    for (const auto& v : smp.filho(u"Veiculos")->filhos) {
        // Class and plate in one text, so a single comparison checks the pairs and their order.
        classes << v.textoDe(u"IdTipoClassificacao") + u':' + v.textoDe(u"Placa");
        rastreadores << (v.filho(u"Rastreadores") != nullptr);
    }
    EXPECT_EQ(classes, QStringList({u("1:GTR6J21"), u("2:MTR4410"), u("2:MTR4C11")}));
    EXPECT_EQ(rastreadores, QList<bool>({true, false, false}));
    EXPECT_EQ(smp.filho(u"Motoristas")->filhos.size(), 1u);
    const auto& pontos = smp.filho(u"Pontos")->filhos;
    ASSERT_EQ(pontos.size(), 4u);
    EXPECT_EQ(pontos[0].textoDe(u"IdTipoPontoSMP"), u("1"));
    EXPECT_EQ(pontos[0].textoDe(u"Identificador"), u("5 - Empório Gaúcho Alimentos Ltda"));
    // Counts the deliveries without a ValorCarga element, each comparison adding 0 or 1. The loop
    // starts at 1 because point 0 is the company's site. Every delivery must still have its Cargas
    // with a first load in it; only the value may be missing.
    int semValor = 0;
    for (std::size_t i = 1; i < pontos.size(); ++i) {
        EXPECT_EQ(pontos[i].textoDe(u"IdTipoPontoSMP"), u("2"));
        semValor += pontos[i].filho(u"Cargas")->filhos.at(0).filho(u"ValorCarga") == nullptr;
    }
    EXPECT_EQ(semValor, 1);

    ui->respostas = {ui::Yes};
    janela.btnCancelaClick();
    // The cancellation sets the reference to NULL, which would make the joined text NULL; COALESCE
    // turns it into '-', and with status 0 the result is "- 0".
    EXPECT_EQ(host->valor(u("SELECT COALESCE(ID_INTEGRACAO_APISUL, '-') || ' ' || STATUS_MONITORAMENTO FROM "
                            "VORKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 505")).toString(),
              u("- 0"));
    EXPECT_TRUE(par.problemas().isEmpty()) << par.problemas().join(u'\n').toStdString();
}

} // namespace
