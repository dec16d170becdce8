/*
 * Seeds one invoiced shipment, 504, into the test database and gives the shipment tests their
 * shared ways of looking at the outcome. SetUp must run before the other helpers, because they
 * query the rows it inserts and updates. A test then opens a window on the shipment, presses its
 * buttons and compares three views: the ids written back to the database, the coloured lines of
 * the pane, and the calls that reached the fake service. Those views are read afresh at each call,
 * so a test can take one before an action and another after it.
 */
#include "monitoring/ravex_viagem_fixture.h"

#include <gtest/gtest.h>

namespace rot::test {

void RavexViagemTest::SetUp()
{
    MonitoramentoTest::SetUp();
    host->sessao().relogioFixo = QDateTime(QDate(2026, 12, 14), QTime(8, 30, 0));
    // The UPDATEs change rows that the base SetUp left, so the script has to follow it. SUBSTR
    // from the third character turns product 1001 into '9101', and SEQUENCIAL_PEDIDO - 100 gives
    // order 102 the loading order 2. Delivery place 7 has a latitude but a NULL longitude. Invoice
    // 13 shares number 9002 with invoice 12 and differs by its situation 'C'.
    host->exec(QString::fromUtf8(
        "INSERT INTO VORKA.CONFIG_VORKA (NOME_INSTALACAO, VERSAO_BANCO, UTILIZA_CONTABIL_ONLINE) "
        "VALUES ('Testes', '2026.12', 0);"
        "UPDATE VORKA_VEN.PARAMETROS SET ID_EMBARCADOR_RAVEX = '903' WHERE CODIGO_EMPRESA = 1;"
        "UPDATE VORKA_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = '5410' WHERE CODIGO_CLIENTE = 10;"
        "INSERT INTO VORKA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, NUMERO, BAIRRO, "
        "CIDADE, UF, CEP, LATITUDE, LONGITUDE) VALUES (7, 10, 'Avenida Norte', '455', 'Encruzilhada', 'Olinda', 'PE', "
        "'53020-000', '-8.0089', NULL);"
        "UPDATE VORKA_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = '91' || SUBSTR(CODIGO_PRODUTO, 3);"
        "UPDATE VORKA_FRO.EQUIPAMENTO SET ID_INTEGRACAO_RAVEX = '7301' WHERE CODIGO_EQUIPAMENTO = 1;"
        "UPDATE VORKA_FRO.PROPRIETARIO SET ID_INTEGRACAO_RAVEX = '6201' WHERE CODIGO_PROPRIETARIO = 1;"
        "UPDATE VORKA_FRO.TIPO_FROTA SET ID_INTEGRACAO_RAVEX = '4401' WHERE CODIGO_TIPO = 1;"
        "INSERT INTO VORKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, CODIGO_VEICULO, KM_FINAL, SITUACAO) "
        "VALUES (504, 1, '2026-12-14 07:00:00', 1, 87.5, 'F');"
        "UPDATE VORKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 504, ORDEM_CARREGAMENTO = SEQUENCIAL_PEDIDO - 100;"
        "UPDATE VORKA_VEN.PEDIDO SET SEQUENCIAL_LOCAL_ENTREGA = 7 WHERE SEQUENCIAL_PEDIDO = 102;"
        "INSERT INTO VORKA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, "
        "CODIGO_CLIENTE, ID_NOTA_FISCAL, NUMERO_DOCUMENTO, SERIE, VALOR_TOTAL, PESO_BRUTO, PESO_LIQUIDO, "
        "QUANTIDADE_VOLUMES) VALUES (1, 1, 101, 504, 10, 11, 9001, '1', 1234.5, 1234.5, 1200.25, 11), "
        "(2, 1, 102, 504, 10, 12, 9002, '1', 99.6, 21, 20, 4);"
        "INSERT INTO VORKA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, SITUACAO) VALUES "
        "(11, 1, 9001, '1', 'A'), (12, 1, 9002, '1', 'A'), (13, 1, 9002, '1', 'C');"
        "INSERT INTO VORKA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, SEQUENCIAL_NOTA_SAIDA, CODIGO_PRODUTO, DESCRICAO, "
        "UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_VOLUMES, VALOR_UNITARIO) VALUES "
        "(21, 11, 1, 1001, 'Arroz tipo 1 5kg', 'UN', 10, 10, 24.9), "
        "(22, 11, 1, 1002, 'Queijo muçarela', 'KG', 2.5, 1, 39.9), "
        "(23, 12, 2, 1001, 'Arroz tipo 1 5kg', 'UN', 4, 4, 24.9);"
        "INSERT INTO VORKA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO, SITUACAO) "
        "VALUES (31, 1, 8801, '1', '2026-12-13 17:45:10', 'A');"
        "INSERT INTO VORKA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, ID_CTE) VALUES (41, 31);"
        "INSERT INTO VORKA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, SEQUENCIAL_NOTA_SAIDA, "
        "SEQUENCIAL_PEDIDO) VALUES (51, 41, 1, 101);"));
}

// FormShow is called once the shipment number is set, so what it loads can depend on that shipment
// rather than on the window's initial state.
TF_IntegracaoMonitoramentoViagens& RavexViagemTest::abreRomaneio(double romaneio)
{
    TF_IntegracaoMonitoramentoViagens& j = abreJanela();
    j.vSequencialRomaneio = romaneio;
    j.pnlRomaneio->show();
    j.pnlOperacoes->show();
    j.FormShow();
    return j;
}

// Tests address the result by position: 0 is the trip, 1 and 2 the orders, 3 to 5 the invoices, 6
// to 8 the items. Position 5 is therefore the cancelled invoice 13. A NULL column becomes an empty
// string and keeps its place, so the positions do not shift.
QStringList RavexViagemTest::idsRavex() const
{
    QStringList ids;
    const auto le = [&](const char* sql) { ids << host->valor(QString::fromLatin1(sql)).toString(); };
    le("SELECT ID_VIAGEM_MONITORAMENTO FROM VORKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 504");
    for (const char* pedido : {"101", "102"})
        ids << host->valor(QStringLiteral("SELECT ID_ENTREGA_MONITORAMENTO FROM VORKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = ")
                           + QLatin1String(pedido))
                   .toString();
    for (const char* nota : {"11", "12", "13"})
        ids << host->valor(QStringLiteral("SELECT ID_INTEGRACAO_MONITORAMENTO FROM VORKA_NFE.NOTA_FISCAL "
                                          "WHERE ID_NOTA_FISCAL = ")
                           + QLatin1String(nota))
                   .toString();
    for (const char* item : {"21", "22", "23"})
        ids << host->valor(QStringLiteral("SELECT ID_INTEGRACAO_MONITORAMENTO FROM VORKA_NFE.ITEM_NOTA WHERE ID_ITEM_NOTA = ")
                           + QLatin1String(item))
                   .toString();
    return ids;
}

QStringList RavexViagemTest::linhasDaCor(const QColor& cor) const
{
    QStringList saida;
    for (const LinhaLog& l : linhas())
        if (l.cor == cor)
            saida << l.texto;
    return saida;
}

std::vector<fakes::RavexFake::Recebido> RavexViagemTest::chamadasServico() const
{
    std::vector<fakes::RavexFake::Recebido> saida;
    // Authentication depends on the state of the stored token, so leaving it out lets tests count
    // service calls exactly.
    for (const auto& r : ravex.recebidos())
        if (r.recurso != "Authenticate")
            saida.push_back(r);
    return saida;
}

void RavexViagemTest::semSegredos() const
{
    for (const QString& segredo : segredos()) {
        // QString::contains is true for an empty string, so an empty secret would make the checks
        // below meaningless. The ASSERT leaves this helper, not the test that called it.
        ASSERT_FALSE(segredo.isEmpty());
        for (const LinhaLog& l : linhas())
            EXPECT_FALSE(l.texto.contains(segredo)) << l.texto.toStdString();
        for (const LinhaIntegracao& l : logs())
            EXPECT_FALSE(l.envio.contains(segredo) || l.retorno.contains(segredo) || l.mensagem.contains(segredo)
                         || l.identificador.contains(segredo) || l.chave.contains(segredo));
    }
}

} // namespace rot::test
