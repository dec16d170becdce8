/*
 * Prepares what the Trafegus tests share: a seeded shipment 502 of company 2, a settings file in a
 * temporary folder, API 12 registered with the loopback peer, and a capture of Qt's debug
 * messages. A test usually calls autenticada(), which opens a new window on that shipment and logs
 * in, then runs steps and reads the stored status and codes back with the small query helpers. The
 * leak check gathers the window, the log rows and the captured messages in one search. The
 * settings path and the message handler reach beyond a single test, so TearDown resets both.
 */
#include "monitoring/trafegus_fixture.h"

#include "host/demo_romaneio_trafegus.h"
#include "host_bridge/configuracao.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace rot::test {

namespace {

// What the run wrote to Qt's debug log (the guard's error reports among it).
QStringList& mensagensDepuracao()
{
    // Static because Qt's message handler is a plain function that can't hold a pointer to the
    // fixture. The list therefore outlives a test and has to be emptied in SetUp.
    static QStringList mensagens;
    return mensagens;
}

// Collects the text without passing it on to the handler it replaced, so messages written during a
// test don't show up in its output.
void capturaDepuracao(QtMsgType, const QMessageLogContext&, const QString& texto) { mensagensDepuracao() << texto; }

} // namespace

void TrafegusTest::SetUp()
{
    // Goes first, as everything below works on the host.
    MonitoramentoTest::SetUp();
    mensagensDepuracao().clear();
    // Installed before the fatal check that follows: TearDown runs even when SetUp fails there,
    // and needs the former handler to be stored by then.
    m_depuracaoAnterior = qInstallMessageHandler(capturaDepuracao);
    ASSERT_TRUE(pasta.isValid());
    // Must come before defineChaveApp(), which writes to whatever file is set at that moment.
    setArquivoConfiguracao(pasta.filePath(QStringLiteral("roteirizacao.ini")));
    defineChaveApp(QString::fromStdString(trafegus.chaveApp));
    // Customer 40 shares the company's CGC, which ties its coordinates to the site. The stops
    // cover awkward data: 41 delivers to place 501 with a padded address, 43 lies in another
    // state, 44 is abroad without CGC or coordinates, 45 lacks number, district and postcode.
    // Invoices add up to 1000.25 + 200.25 + 34 = 1234.50; the third has no electronic invoice, and
    // orders 2004 and 2005 have none at all. Invoice 2001 hangs on two transport documents, 7001
    // and 7003, the latter with status 'C'. Changing a value here shifts expectations in the
    // tests.
    host->exec(u(
        "INSERT INTO VORKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, ENDERECO, NUMERO, BAIRRO, "
        "CIDADE, UF, CEP) VALUES (2, 'Comercial Serra Azul S.A.', 'Serra Azul', '23.456.789/0001-04', "
        "'Avenida Industrial', '174', 'CIC', 'Curitiba', 'PR', '81460-000');"
        "INSERT INTO VORKA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, UTILIZA_MONITORAMENTO_VIAGEM, "
        "LAYOUT_INTEGRACAO, ID_API_CARGA_TRAFEGUS, CODIGO_PGR_PADRAO) VALUES (2, 5, 1, 'T', 12, '1207');"
        "INSERT INTO VORKA_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES "
        "(5, 5, 'Curitiba', 'PR', 4106902), (6, 6, 'Londrina', 'PR', 4113700), (15, 15, 'Florianópolis', 'SC', 4205407);"
        // The company's own customer record gives the site's coordinates.
        "INSERT INTO VORKA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, LATITUDE, LONGITUDE) VALUES "
        "(40, 'Comercial Serra Azul S.A.', 'Serra Azul', '23.456.789/0001-04', '-25.5012345678', '-49.3401');"
        "INSERT INTO VORKA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, ENDERECO, NUMERO, BAIRRO, "
        "CIDADE, UF, CEP, LATITUDE, LONGITUDE, CODIGO_CIDADE) VALUES "
        "(41, 'Supermercados Conceição Ltda', 'SUPERMERCADOS CONCEIÇÃO CENTRO E REGIÃO', '08.765.432/0001-10', "
        " 'Rua XV de Novembro', '1299', 'Centro', 'Curitiba', 'PR', '80060-000', '-25.43', '-49.26', 5), "
        "(42, 'Empório Norte Ltda', 'Empório Norte', '19.876.543/0001-29', "
        " 'Rua Professor Doutor Francisco Ribeiro de Azevedo Macedo Net', '10', "
        " 'Jardim Higienópolis e Vila Brasil Norte', 'Londrina', 'PR', '86015-010', '-23.3179', '-51.1627', 6), "
        "(43, 'Mercado Ilha Bela Ltda', 'Ilha Bela', '27.654.321/0001-48', 'Rua A', '10', 'Centro', 'Florianópolis', "
        " 'SC', '88010-001', '-27.5969', '-48.5495', 15), "
        "(44, 'Frontera SRL', 'Frontera', NULL, 'Calle 1', '1', 'Centro', 'Asunción', 'EX', NULL, NULL, NULL, NULL), "
        "(45, 'Mercadinho Sul Ltda', 'Mercadinho Sul', '31.222.333/0001-50', 'Rua B', NULL, NULL, 'Curitiba', 'PR', "
        " NULL, NULL, NULL, NULL);"
        "INSERT INTO VORKA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, NUMERO, BAIRRO, "
        "CIDADE, UF, CEP, LATITUDE, LONGITUDE, CODIGO_CIDADE) VALUES (501, 41, "
        "'  AVENIDA MARECHAL FLORIANO PEIXOTO DA CONCEIÇÃO S ', '1234', 'Hauer', 'Curitiba', 'PR', '81630-000', "
        "'-25.48233912', '-49.24895137', 5);"
        // The shipment: tractor, driver, helper, carrier.
        "INSERT INTO VORKA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, DESCRICAO, ATIVO_INATIVO, UF_PLACA, "
        "CODIGO_PROPRIETARIO, TIPO_RODADO) VALUES (21, 'SAZ4E21', 'Cavalo mecânico FH 540', 'A', 'PR', 1, '03');"
        "INSERT INTO VORKA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE) VALUES "
        "(9031, 'Carlos Eduardo Nogueira', '529.982.247-25', 'F'), (9032, 'Rafael Souza Lima', '111.444.777-35', 'F'), "
        "(9050, 'Rodoviário Serra Verde Ltda', '72.345.678/0001-90', 'J');"
        "INSERT INTO VORKA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES "
        "(31, 'Carlos Eduardo Nogueira', 9031), (32, 'Rafael Souza Lima', 9032);"
        "INSERT INTO VORKA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL, CGC) VALUES "
        "(5, 9050, 'Rodoviário Serra Verde Ltda', '72.345.678/0001-90');"
        "INSERT INTO VORKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, CODIGO_VEICULO, PLACA_VEICULO, "
        "SEQUENCIAL_TRANSPORTADORA, CODIGO_MOTORISTA, CODIGO_ENTREGADOR, SITUACAO, POLYLINE_ROTEIRIZADOR) VALUES "
        "(502, 2, 21, 'SAZ4E21', 5, 31, 32, 'A', 'nqxnCfdf|Gk@xBqAdE');"
        "INSERT INTO VORKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_LOCAL_ENTREGA, "
        "FECHADO, SITUACAO, SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO) VALUES "
        "(2001, 2, 41, 501, 1, 'F', 502, 1), (2002, 2, 42, NULL, 1, 'F', 502, 2), (2003, 2, 43, NULL, 1, 'F', 502, 3), "
        "(2004, 2, 44, NULL, 1, 'F', 502, 4), (2005, 2, 45, NULL, 1, 'F', 502, 5);"
        // Invoices, electronic invoices and transport documents.
        "INSERT INTO VORKA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, "
        "SEQUENCIAL_ROMANEIO, CODIGO_CLIENTE, ID_NOTA_FISCAL, SITUACAO, UF, UF_DEST, VALOR_TOTAL) VALUES "
        "(2001, 2, 2001, 502, 41, 3001, 'A', 'PR', 'PR', 1000.25), (2002, 2, 2002, 502, 42, 3002, 'A', 'PR', 'PR', 200.25), "
        "(2003, 2, 2003, 502, 43, NULL, 'A', 'PR', 'SC', 34);"
        "INSERT INTO VORKA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SITUACAO, VALOR_TOTAL) "
        "VALUES (3001, 2, 88101, 'A', 1000.25), (3002, 2, 88102, 'A', 200.25);"
        "INSERT INTO VORKA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SITUACAO, VALOR_PRESTACAO_SERVICO_TOTAL) "
        "VALUES (7001, 2, 4501, 'A', 99.9), (7002, 2, 4502, 'A', 45), (7003, 2, 4490, 'C', 12.5);"
        "INSERT INTO VORKA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, ID_CTE) VALUES (1, 7001), (2, 7002), (3, 7003);"
        "INSERT INTO VORKA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, SEQUENCIAL_NOTA_SAIDA, "
        "SEQUENCIAL_PEDIDO) VALUES (1, 1, 2001, 2001), (2, 1, 2002, 2002), (3, 2, 2003, 2003), (4, 3, 2001, 2001);"));
    // The id must match ID_API_CARGA_TRAFEGUS in the PARAMETROS row above, which also says 12.
    host::registraApiTrafegus(host->handle(), 12, trafegus.url(), QString::fromStdString(trafegus.usuario),
                              QString::fromStdString(trafegus.senha));
}

void TrafegusTest::TearDown()
{
    // The capture is still in place while the base class shuts down, so messages from that phase
    // don't reach the former handler.
    MonitoramentoTest::TearDown();
    qInstallMessageHandler(m_depuracaoAnterior);
    setArquivoConfiguracao(QString());
}

// Gives a freshly opened window that has not logged in yet. The fixture owns it, and the reference
// is good until the next call, which destroys it.
TF_IntegracaoMonitoramentoViagens& TrafegusTest::abreJanelaTrafegus()
{
    // Destroys the old window before the new one is built; the assignment alone would have both
    // alive for a moment.
    janela.reset();
    janela = std::make_unique<TF_IntegracaoMonitoramentoViagens>(roteirizacao.get());
    janela->vCodigoEmpresa = 2;
    // Has to be the 502 that the queries below spell out.
    janela->vSequencialRomaneio = host::kRomaneioTrafegusDemo;
    // Reads the fixture's field at every call, so a test can move the time on after the window is
    // open.
    janela->setRelogio([this] { return relogioTrafegus; });
    // A stalled peer is given up on quickly.
    janela->tempoLimiteMs = 2000;
    // Comes last, so that shipment, clock and time limit are already set when the form's opening
    // code runs.
    janela->FormShow();
    return *janela;
}

// Opens a new window on every call, so nothing shown or flagged in an earlier one carries over.
// The database and the peer keep their state.
TF_IntegracaoMonitoramentoViagens& TrafegusTest::autenticada()
{
    TF_IntegracaoMonitoramentoViagens& j = abreJanelaTrafegus();
    // ASSERT can't be used in a function that returns a value, so a failed login is noted and the
    // test goes on with the window.
    EXPECT_TRUE(j.Autenticacao(12, QStringLiteral("Authenticate")));
    return j;
}

// An empty key removes the entry instead of storing an empty value, which lets a test run with the
// key missing. The QSettings object writes its changes out when it is destroyed on return.
void TrafegusTest::defineChaveApp(const QString& chave)
{
    QSettings ini(arquivoConfiguracao(), QSettings::IniFormat);
    if (chave.isEmpty())
        ini.remove(QStringLiteral("Trafegus/X-App-Trafegus"));
    else
        ini.setValue(QStringLiteral("Trafegus/X-App-Trafegus"), chave);
}

// NVL makes a shipment without a status read as 0.
int TrafegusTest::statusRomaneio() const
{
    return valor(u("SELECT NVL(STATUS_MONITORAMENTO, 0) FROM VORKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 502")).toInt();
}

// A NULL column comes back as an empty string, meaning that no trip is stored.
QString TrafegusTest::viagemRomaneio() const
{
    return valor(u("SELECT ID_VIAGEM_TRAFEGUS FROM VORKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 502")).toString();
}

// Reads the seeded tractor, number 21. An empty result means no code is stored.
QString TrafegusTest::codigoVeiculo() const
{
    return valor(u("SELECT ID_INTEGRACAO_TRAFEGUS FROM VORKA_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = 21")).toString();
}

// Takes the entity's id, such as 9031 for the driver, and not the employee number 31.
QString TrafegusTest::codigoFuncionario(int idEntidade) const
{
    return valor(u("SELECT ID_MOTORISTA_TRAFEGUS FROM VORKA_RH.FUNCIONARIO WHERE ID_ENTIDADE = ?1"), {idEntidade})
        .toString();
}

// Fails for every text shown, logged or kept by the window that contains a secret. Call it after
// the steps under test, as it looks at what has piled up so far.
void TrafegusTest::semSegredosLegiveis() const
{
    // The third form is the user and password as HTTP Basic authentication carries them: joined by
    // a colon and put into Base64, so "a:b" would be searched for as "YTpi". A search for the
    // password alone would miss it.
    const QStringList segredos{QString::fromStdString(trafegus.senha), QString::fromStdString(trafegus.chaveApp),
                               QString::fromLatin1(QByteArray::fromStdString(trafegus.usuario + ":" + trafegus.senha)
                                                       .toBase64())};
    // The this-> is needed because the new variable already hides the method of the same name
    // inside its own initializer.
    QStringList textos = this->textos() + mensagensDepuracao();
    for (const LinhaIntegracao& l : logs())
        textos << l.identificador << l.chave << l.envio << l.retorno << l.mensagem;
    // A test may not have opened a window, and then there are no fields to read.
    if (janela)
        textos << janela->vJsonEnvio << janela->vJsonRetorno << janela->vIdentificador << janela->vMsgRetorno;
    // The secrets must not be empty, since contains() is true for an empty string and every text
    // would fail.
    for (const QString& s : segredos)
        for (const QString& t : textos)
            EXPECT_FALSE(t.contains(s)) << qPrintable(t);
}

} // namespace rot::test
