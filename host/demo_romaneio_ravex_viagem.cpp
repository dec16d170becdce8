// The demo's Ravex invoiced trips, for the Ravex company (4):
// - shipment 504: three invoiced orders on the company's own truck, one of
//   them to another delivery place of its customer, each with an authorised
//   electronic invoice and its items; a transport document covers the first
//   two invoices. Orders, customers, products, the truck and its owner carry
//   the Ravex ids the order and vehicle exports gave them, so "Envia" sends
//   the trip, its deliveries, invoices and items, and "Cancela" takes it back.
// - shipment 514: one invoiced order whose invoice came back (a return): it has
//   no trip to send.
#include "host/comando_sql.h"
#include "host/demo_monitoramento.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <vector>

namespace host {

namespace {

constexpr int kEmpresa = 4;
constexpr int kRomaneio = 504;
constexpr int kRomaneioDevolvido = 514;

// Gives the first column of the first row, or 0 when there is none; the callers below take 0 as
// "not found". The COALESCE(MAX) queries return a row even on an empty table, so a new id starts
// at 1.
long long umValor(sqlite3* db, const char* sql, const std::vector<QVariant>& valores = {})
{
    ComandoSql c(db, sql);
    c.liga(valores);
    return c.proxima() ? c.inteiro(0) : 0;
}

// An invoiced order of the shipment: its items, then its output invoice, the
// electronic invoice and the invoice's items after them. Returns the output
// invoice's number.
long long pedidoFaturado(sqlite3* db, int romaneio, long long cliente, const QVariant& local, int ordem,
                         const std::vector<std::pair<long long, double>>& itens, long long numeroNota)
{
    const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const long long pedido = umValor(db, "SELECT COALESCE(MAX(SEQUENCIAL_PEDIDO), 0) + 1 FROM VORKA_VEN.PEDIDO");
    // The times tell one day's story: issued at 08:10, invoiced at 11:40, ahead of the shipment's
    // departure at 13:00. The Ravex id is derived from the order's own, so order 1203 carries
    // "861203".
    ComandoSql(db, "INSERT INTO VORKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
                   "SEQUENCIAL_LOCAL_ENTREGA, DATA_EMISSAO, DATA_ENTREGA, DATA_FATURAMENTO, FECHADO, SITUACAO, "
                   "SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO, OBSERVACAO, ID_INTEGRACAO_RAVEX) "
                   "VALUES (?1, ?1, ?2, ?3, ?4, ?5 || ' 08:10:00', ?5 || ' 00:00:00', ?5 || ' 11:40:00', 1, 'F', ?6, "
                   "?7, 'Faturado para entrega amanhã', ?8)")
        .executa({pedido, kEmpresa, cliente, local, hoje, romaneio, ordem, QString::number(860000 + pedido)});
    // Selecting from the product table lets the unit and the price follow the product, and a
    // product code that does not exist adds no item. The price depends only on the code: 20 leaves
    // remainder 3, giving 7.9 + 1.35 * 3 = 11.95, and the range is 7.9 to 29.5.
    ComandoSql item(db, "INSERT INTO VORKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, CODIGO_PRODUTO, "
                        "QUANTIDADE, VALOR_UNITARIO, EXPEDIDO, TIPO_UNIDADE_MEDIDA) "
                        "SELECT NULL, ?1, P.CODIGO_PRODUTO, ?2, ROUND(7.9 + 1.35 * (P.CODIGO_PRODUTO % 17), 2), 1, "
                        "CASE WHEN P.CODIGO_UNIDADE_MEDIDA = 'KG' THEN 'P' ELSE 'U' END "
                        "FROM VORKA_VEN.PRODUTO P WHERE P.CODIGO_PRODUTO = ?3");
    for (const auto& [produto, quantidade] : itens)
        item.executa({pedido, quantidade, produto});
    // Must follow the items, whose sum it takes. The invoice total below uses the same expression,
    // rounded once at the end, so order and invoice agree.
    ComandoSql(db, "UPDATE VORKA_VEN.PEDIDO SET VALOR = (SELECT ROUND(SUM(QUANTIDADE * VALOR_UNITARIO), 2) "
                   "FROM VORKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = ?1) WHERE SEQUENCIAL_PEDIDO = ?1")
        .executa({pedido});

    // The invoice weighs what its items weigh: by the kilogram, or their
    // quantity times the product's weights.
    const long long nota = umValor(db, "SELECT COALESCE(MAX(ID_NOTA_FISCAL), 0) + 1 FROM VORKA_NFE.NOTA_FISCAL");
    // The output invoice and the electronic invoice are numbered in separate tables; the output
    // invoice's ID_NOTA_FISCAL ties them together.
    const long long saida = umValor(db, "SELECT COALESCE(MAX(SEQUENCIAL_NOTA_SAIDA), 0) + 1 FROM VORKA_MAT.NOTA_SAIDA");
    // Totals come from the items just written. A weighed item counts as one volume whatever its
    // quantity, others count each unit: 12.5 kg of one product and 24 units of another make 25
    // volumes.
    ComandoSql(db, "INSERT INTO VORKA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, "
                   "SEQUENCIAL_ROMANEIO, CODIGO_CLIENTE, ID_NOTA_FISCAL, NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO, "
                   "SITUACAO, UF, UF_DEST, VALOR_TOTAL, PESO_BRUTO, PESO_LIQUIDO, QUANTIDADE_VOLUMES) "
                   "SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, '1', ?8 || ' 11:40:00', 'A', 'PE', "
                   "  (SELECT UF FROM VORKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = ?5), "
                   "  ROUND(SUM(I.QUANTIDADE * I.VALOR_UNITARIO), 2), "
                   "  ROUND(SUM(CASE WHEN P.CODIGO_UNIDADE_MEDIDA = 'KG' THEN I.QUANTIDADE "
                   "                 ELSE I.QUANTIDADE * P.PESO_BRUTO END), 3), "
                   "  ROUND(SUM(CASE WHEN P.CODIGO_UNIDADE_MEDIDA = 'KG' THEN I.QUANTIDADE "
                   "                 ELSE I.QUANTIDADE * P.PESO_LIQUIDO END), 3), "
                   "  SUM(CASE WHEN P.CODIGO_UNIDADE_MEDIDA = 'KG' THEN 1 ELSE I.QUANTIDADE END) "
                   "FROM VORKA_VEN.ITEM_PEDIDO I JOIN VORKA_VEN.PRODUTO P ON P.CODIGO_PRODUTO = I.CODIGO_PRODUTO "
                   "WHERE I.SEQUENCIAL_PEDIDO = ?3")
        .executa({saida, kEmpresa, pedido, romaneio, cliente, nota, numeroNota, hoje});
    // Copies the output invoice, so that row has to exist first. The key's pieces have fixed
    // widths, 6 + 14 + 5 + 9 + 1 + 8 + 1 = 44 digits, and padding keeps them so: number 45101
    // gives "000045101" and, times 7, "00315707". The remainder stops the latter from outgrowing
    // its eight digits.
    ComandoSql(db, "INSERT INTO VORKA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, "
                   "CHAVE_ACESSO, DATA_EMISSAO, SITUACAO, UF, UF_DEST, VALOR_TOTAL, PESO_BRUTO, PESO_LIQUIDO, "
                   "QUANTIDADE_VOLUMES) "
                   "SELECT ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, "
                   "  '262612' || '45678901000122' || '55001' || printf('%09d', NUMERO_DOCUMENTO) || '1' "
                   "  || printf('%08d', NUMERO_DOCUMENTO * 7 % 100000000) || '0', "
                   "  DATA_EMISSAO, 'A', UF, UF_DEST, VALOR_TOTAL, PESO_BRUTO, PESO_LIQUIDO, QUANTIDADE_VOLUMES "
                   "FROM VORKA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = ?1")
        .executa({saida});
    // Applies the same volume rule line by line, so the lines' volumes add up to the invoice's.
    // The lines are inserted in the order of the order's items.
    ComandoSql(db, "INSERT INTO VORKA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, SEQUENCIAL_NOTA_SAIDA, CODIGO_PRODUTO, "
                   "DESCRICAO, UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_VOLUMES, VALOR_UNITARIO, VALOR_TOTAL) "
                   "SELECT NULL, ?1, ?2, P.CODIGO_PRODUTO, P.DESCRICAO, P.CODIGO_UNIDADE_MEDIDA, I.QUANTIDADE, "
                   "  CASE WHEN P.CODIGO_UNIDADE_MEDIDA = 'KG' THEN 1 ELSE I.QUANTIDADE END, I.VALOR_UNITARIO, "
                   "  ROUND(I.QUANTIDADE * I.VALOR_UNITARIO, 2) "
                   "FROM VORKA_VEN.ITEM_PEDIDO I JOIN VORKA_VEN.PRODUTO P ON P.CODIGO_PRODUTO = I.CODIGO_PRODUTO "
                   "WHERE I.SEQUENCIAL_PEDIDO = ?3 ORDER BY I.SEQUENCIAL_ITEM_PEDIDO")
        .executa({nota, saida, pedido});
    // This is SEQUENCIAL_NOTA_SAIDA, the key that the transport document and the return look up,
    // not the printed number passed in as numeroNota.
    return saida;
}

// Writes a shipment already dispatched and closed, without orders; pedidoFaturado attaches those
// by its number. With KM_INICIAL at 0, the one distance serves both as KM_FINAL and as the planned
// total.
void romaneio(sqlite3* db, int numero, long long veiculo, const QString& placa, double km)
{
    const QString agora = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    ComandoSql(db, "INSERT INTO VORKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, DATA_SAIDA, HORA_SAIDA, "
                   "EXPORTACAO, TIPO_TRANSPORTE, EXPEDIDO, LIBERADO, VALOR_FRETE, LOCAL_EXPEDICAO, "
                   "POSSUI_ROMANEIO_TRANSBORDO, CODIGO_MODALIDADE_FRETE, FRETE, KM_INICIAL, KM_FINAL, USUARIO_VISTO, "
                   "CODIGO_VEICULO, PLACA_VEICULO, KM_TOTAL_VIAGEM_ROTEIRIZACAO, SITUACAO, TRANSBORDO_CARGA) "
                   "VALUES (?1, ?2, ?3 || ' 07:30:00', ?3 || ' 13:00:00', '13:00', 0, 'PR', 1, 1, 0, 'L', 0, '0', "
                   "'E', 0, ?4, 'VORKA', ?5, ?6, ?4, 'F', 0)")
        .executa({numero, kEmpresa, agora, km, veiculo, placa});
}

} // namespace

// Looks up the truck, customers and products the database already holds, and gives up if one is
// missing, before any shipment, order or invoice is written. Ravex ids filled in up to that point
// remain.
void geraRomaneioRavexDemo(sqlite3* db)
{
    // The company's own truck and its owner, as the vehicle export left them at Ravex.
    const QString placa = QStringLiteral("KNE-2044");
    const long long veiculo =
        umValor(db, "SELECT CODIGO_EQUIPAMENTO FROM VORKA_FRO.EQUIPAMENTO WHERE NUMERO_PLACA = ?1", {placa});
    // Zero means this database has no such truck, and without it neither shipment can be built.
    if (veiculo == 0)
        return;
    // COALESCE keeps an id that is already there and only fills a gap: vehicle 12 without one gets
    // "731012". Owner, customers and products below follow the same rule with their own prefixes.
    ComandoSql(db, "UPDATE VORKA_FRO.EQUIPAMENTO SET ID_INTEGRACAO_RAVEX = COALESCE(ID_INTEGRACAO_RAVEX, '7310' || ?1) "
                   "WHERE CODIGO_EQUIPAMENTO = ?1")
        .executa({veiculo});
    // The owner is reached through the truck. A truck without an owner makes the subquery NULL,
    // which matches no row.
    ComandoSql(db, "UPDATE VORKA_FRO.PROPRIETARIO SET ID_INTEGRACAO_RAVEX = COALESCE(ID_INTEGRACAO_RAVEX, '6200' || "
                   "CODIGO_PROPRIETARIO) WHERE CODIGO_PROPRIETARIO = (SELECT CODIGO_PROPRIETARIO FROM "
                   "VORKA_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = ?1)")
        .executa({veiculo});

    // Customers of the north-east with a type: two at their own address, one
    // at another of its delivery places.
    long long clienteComLocal = 0;
    // Both values are set from the same row, so testing the customer alone later is enough.
    long long local = 0;
    {
        // The ordering makes the choice repeatable: the lowest-numbered delivery place whose
        // customer is active and has a type.
        ComandoSql c(db, "SELECT L.CODIGO_CLIENTE, L.SEQUENCIAL_LOCAL_ENTREGA FROM VORKA_FIN.LOCAL_ENTREGA L "
                         "JOIN VORKA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = L.CODIGO_CLIENTE "
                         "WHERE C.SITUACAO = 'A' AND C.ID_TIPO_CLIENTE IS NOT NULL "
                         "ORDER BY L.SEQUENCIAL_LOCAL_ENTREGA LIMIT 1");
        c.liga({});
        if (c.proxima()) {
            clienteComLocal = c.inteiro(0);
            local = c.inteiro(1);
        }
    }
    std::vector<long long> clientes;
    {
        // Leaving out the customer chosen above ensures that the three orders go to three
        // different customers.
        ComandoSql c(db, "SELECT CODIGO_CLIENTE FROM VORKA_FIN.CLIENTE WHERE SITUACAO = 'A' AND ID_TIPO_CLIENTE "
                         "IS NOT NULL AND UF IN ('PE', 'PB', 'AL', 'RN', 'BA', 'CE') AND CODIGO_CLIENTE <> ?1 "
                         "ORDER BY CODIGO_CLIENTE LIMIT 2");
        c.liga({clienteComLocal});
        while (c.proxima())
            clientes.push_back(c.inteiro(0));
    }
    // Guards the indexing of clientes[0] and clientes[1] below, as well as the customer with a
    // delivery place.
    if (clientes.size() < 2 || clienteComLocal == 0)
        return;
    // The delivery place lies at the other end of Recife.
    ComandoSql(db, "UPDATE VORKA_FIN.LOCAL_ENTREGA SET LATITUDE = '-8.1189', LONGITUDE = '-34.9036' "
                   "WHERE SEQUENCIAL_LOCAL_ENTREGA = ?1")
        .executa({local});
    ComandoSql pontos(db, "UPDATE VORKA_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = COALESCE(ID_INTEGRACAO_RAVEX, '5400' || "
                          "CODIGO_CLIENTE) WHERE CODIGO_CLIENTE = ?1");
    for (long long c : {clientes[0], clientes[1], clienteComLocal})
        pontos.executa({c});

    // A product sold by the kilogram and two by the unit or box.
    const long long kg = umValor(db, "SELECT MIN(CODIGO_PRODUTO) FROM VORKA_VEN.PRODUTO WHERE CODIGO_UNIDADE_MEDIDA = 'KG'");
    const long long un = umValor(db, "SELECT MIN(CODIGO_PRODUTO) FROM VORKA_VEN.PRODUTO WHERE CODIGO_UNIDADE_MEDIDA <> 'KG'");
    // The lowest and the highest code are the same product when only one is not sold by the
    // kilogram. Shipment 504's second order then has two lines of that product.
    const long long cx = umValor(db, "SELECT MAX(CODIGO_PRODUTO) FROM VORKA_VEN.PRODUTO WHERE CODIGO_UNIDADE_MEDIDA <> 'KG'");
    // The third product needs no test, since it is found whenever the second one is.
    if (kg == 0 || un == 0)
        return;
    ComandoSql produtos(db, "UPDATE VORKA_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = COALESCE(ID_INTEGRACAO_RAVEX, '9100' || "
                            "CODIGO_PRODUTO) WHERE CODIGO_PRODUTO = ?1");
    // Should the last two be the same product, the second pass finds the id set and keeps it.
    for (long long p : {kg, un, cx})
        produtos.executa({p});

    romaneio(db, kRomaneio, veiculo, placa, 87.5);
    // Loading positions run 3, 2, 1 over the three calls. The first two results are kept for the
    // transport document.
    const long long primeira = pedidoFaturado(db, kRomaneio, clientes[0], QVariant(), 3, {{kg, 12.5}, {un, 24}}, 45101);
    // The customer and the delivery place come from the same row, so the place really belongs to
    // this customer. Its volumes are 10 + 6 = 16.
    const long long segunda = pedidoFaturado(db, kRomaneio, clienteComLocal, local, 2, {{un, 10}, {cx, 6}}, 45102);
    // The result is dropped because this invoice stays outside the transport document.
    pedidoFaturado(db, kRomaneio, clientes[1], QVariant(), 1, {{kg, 7.25}, {cx, 3}}, 45103);

    // The transport document of the trip covers the first two invoices.
    const long long cte = umValor(db, "SELECT COALESCE(MAX(ID_CTE), 0) + 1 FROM VORKA_FIS.CTE");
    // The aggregates fold the two invoices into one row: the cargo value is their sum and the date
    // the earlier of the two. The service value, 180.4, is a fixed amount independent of the
    // cargo.
    ComandoSql(db, "INSERT INTO VORKA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO, SITUACAO, "
                   "VALOR_TOTAL_CARGA, VALOR_PRESTACAO_SERVICO_TOTAL) "
                   "SELECT ?1, ?2, 8801, '1', MIN(DATA_EMISSAO), 'A', SUM(VALOR_TOTAL), 180.4 "
                   "FROM VORKA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA IN (?3, ?4)")
        .executa({cte, kEmpresa, primeira, segunda});
    const long long viagemCte = umValor(db, "SELECT COALESCE(MAX(ID_CTE_VIAGEM), 0) + 1 FROM VORKA_FIS.CTE_VIAGEM");
    // Links the document to its invoices in two steps: this trip row names the document, and the
    // rows after it name the trip.
    ComandoSql(db, "INSERT INTO VORKA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, ID_CTE) VALUES (?1, ?2)").executa({viagemCte, cte});
    // Adds one row per covered invoice, taking the order's number from the invoice itself so that
    // the pair cannot mismatch.
    ComandoSql(db, "INSERT INTO VORKA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, SEQUENCIAL_NOTA_SAIDA, "
                   "SEQUENCIAL_PEDIDO) SELECT NULL, ?1, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO FROM VORKA_MAT.NOTA_SAIDA "
                   "WHERE SEQUENCIAL_NOTA_SAIDA IN (?2, ?3) ORDER BY SEQUENCIAL_NOTA_SAIDA")
        .executa({viagemCte, primeira, segunda});

    // A shipment whose only invoice came back: nothing of it goes to Ravex.
    romaneio(db, kRomaneioDevolvido, veiculo, placa, 12);
    // The order and its invoice are built just as for shipment 504; only the return added below
    // sets them apart.
    const long long devolvida = pedidoFaturado(db, kRomaneioDevolvido, clientes[1], QVariant(), 1, {{un, 5}}, 45104);
    // The aggregate yields exactly one row even when no return exists yet, so the first gets id 1.
    // The value starts at 0 because this SELECT reads the returns table, not the invoice.
    ComandoSql(db, "INSERT INTO VORKA_MAT.NOTA_DEVOLUCAO (SEQUENCIAL_NOTA_DEVOLUCAO, SEQUENCIAL_NOTA_SAIDA, DATA, "
                   "VALOR_TOTAL) SELECT COALESCE(MAX(SEQUENCIAL_NOTA_DEVOLUCAO), 0) + 1, ?1, DATE('now'), 0 "
                   "FROM VORKA_MAT.NOTA_DEVOLUCAO")
        .executa({devolvida});
    // Copies the invoice's full value, which makes it a return of the whole invoice rather than of
    // a part.
    ComandoSql(db, "UPDATE VORKA_MAT.NOTA_DEVOLUCAO SET VALOR_TOTAL = (SELECT VALOR_TOTAL FROM VORKA_MAT.NOTA_SAIDA "
                   "WHERE SEQUENCIAL_NOTA_SAIDA = ?1) WHERE SEQUENCIAL_NOTA_SAIDA = ?1")
        .executa({devolvida});
}

} // namespace host
