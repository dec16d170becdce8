/*
 * Supplies the SQL texts with which the monitoring integrations read parameters, shipments,
 * orders, items, vehicles and the service registry. Nothing is executed here: each function builds
 * its text once, in a local static, and returns a reference that stays valid until the program
 * ends. The contract with the code that runs them is the named parameters to bind and the column
 * aliases to read, so renaming either breaks the reader. The macros paste shared fragments into
 * the literals at compile time. The statements mix Oracle-style functions such as NVL and DECODE
 * with SQLite's printf and datetime, so they need a connection that offers both.
 */
#include "monitoring/consultas_monitoramento.h"

namespace rot::consultas_monitoramento {

// The columns are returned as stored, without NVL, so a setting left empty arrives as null; an
// unknown company gives no row.
const QString& parametros()
{
    static const QString sql = QStringLiteral(
        "SELECT LAYOUT_INTEGRACAO, ID_API_CARGA_PATHFIND, ID_API_CARGA_TRAFEGUS, CODIGO_PGR_PADRAO, ID_API_RAVEX, "
        "ID_EMPRESA_RAVEX, ID_EMBARCADOR_RAVEX, ID_API_APISUL, CNPJ_EMBARCADOR_APISULLOG "
        "FROM VORKA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    return sql;
}

// Gives one row per order, with the shipment, vehicle and driver columns repeated. A shipment
// without orders, or whose vehicle is not registered, gives no row, while a missing driver only
// leaves its columns null. ROTA_MONITORAMENTO_PENDENTE tells an order with no route from one
// storing 0, which the NVL would otherwise merge. A wheel code outside the DECODE list gives null.
const QString& romaneio()
{
    // The wheel set as Trafegus codes it: 00 semi-trailer, 03 tractor, 01 truck,
    // 04 cargo van, 05 passenger van, 02 light truck.
    static const QString sql = QStringLiteral(
        "SELECT NVL(R.ID_VIAGEM_TRAFEGUS, 0) AS ID_VIAGEM_TRAFEGUS, "
        "NVL(P.ROTA_MONITORAMENTO_ID, 0) AS ROTA_MONITORAMENTO_ID, "
        "LPAD(P.SEQUENCIAL_PEDIDO, 15, '0') AS SEQUENCIAL_PEDIDO, "
        "NVL(R.STATUS_MONITORAMENTO, 0) AS STATUS_MONITORAMENTO, R.SEQUENCIAL_ROMANEIO, "
        "CASE WHEN P.ROTA_MONITORAMENTO_ID IS NULL THEN 1 ELSE 0 END AS ROTA_MONITORAMENTO_PENDENTE, "
        "R.CODIGO_VEICULO, R.CODIGO_MOTORISTA, REPLACE(E.NUMERO_PLACA, ' ', '') AS PLACA_VEICULO, "
        "DECODE(E.TIPO_RODADO, '00', 1, '03', 2, '01', 3, '04', 5, '05', 6, '02', 7) AS TIPO_RODADO, "
        "EN.CPF_CNPJ AS CPF_CNPJ_MOTORISTA, F.NOME, F.ID_ENTIDADE AS ID_ENTIDADE_MOTORISTA, F.ID_MOTORISTA_TRAFEGUS, "
        "R.POLYLINE_ROTEIRIZADOR "
        "FROM VORKA_VEN.ROMANEIO R "
        "JOIN VORKA_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO "
        "JOIN VORKA_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO "
        "LEFT JOIN VORKA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA "
        "LEFT JOIN VORKA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = F.ID_ENTIDADE "
        "WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA "
        "ORDER BY P.SEQUENCIAL_PEDIDO");
    return sql;
}

// Splits the plan reference at its slash: "123/2024" has it at position 4, so NUMEROSMP is "123"
// and ANOSMP "2024". Without a slash NUMEROSMP is null but ANOSMP is the whole text, so the number
// is the column that tells whether a plan reference is present.
const QString& validaStatusRomaneio()
{
    static const QString sql = QStringLiteral(
        "SELECT NVL(STATUS_MONITORAMENTO, 0) AS STATUS_MONITORAMENTO, "
        "CASE WHEN INSTR(ID_INTEGRACAO_APISUL, '/') > 0 "
        "     THEN SUBSTR(ID_INTEGRACAO_APISUL, 1, INSTR(ID_INTEGRACAO_APISUL, '/') - 1) END AS NUMEROSMP, "
        "SUBSTR(ID_INTEGRACAO_APISUL, INSTR(ID_INTEGRACAO_APISUL, '/') + 1) AS ANOSMP "
        "FROM VORKA_VEN.ROMANEIO "
        "WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND CODIGO_EMPRESA = :CODIGO_EMPRESA");
    return sql;
}

// Lists the orders that still lack a route. No rows means either that every order has one or that
// the shipment has no orders.
const QString& validaRotaIdRomaneio()
{
    static const QString sql = QStringLiteral(
        "SELECT ROTA_MONITORAMENTO_ID, SEQUENCIAL_PEDIDO FROM VORKA_VEN.PEDIDO "
        "WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND CODIGO_EMPRESA = :CODIGO_EMPRESA "
        "AND ROTA_MONITORAMENTO_ID IS NULL ORDER BY SEQUENCIAL_PEDIDO");
    return sql;
}

// DISTINCT works on the pair, so orders sharing both route and POI collapse into one row, while
// one route with two POIs gives two.
const QString& validaRotaMonitoramentoPoi()
{
    static const QString sql = QStringLiteral(
        "SELECT DISTINCT ROTA_MONITORAMENTO_ID, ROTA_MONITORAMENTO_POI FROM VORKA_VEN.PEDIDO "
        "WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND CODIGO_EMPRESA = :CODIGO_EMPRESA "
        "AND ROTA_MONITORAMENTO_POI IS NOT NULL");
    return sql;
}

// An aggregate without GROUP BY returns one row even when the shipment has no orders, so the
// reader must test for null rather than for an empty result. The column has no alias and is best
// read by position.
const QString& primeiroPedidoRomaneio()
{
    static const QString sql = QStringLiteral(
        "SELECT MIN(SEQUENCIAL_PEDIDO) FROM VORKA_VEN.PEDIDO "
        "WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND CODIGO_EMPRESA = :CODIGO_EMPRESA");
    return sql;
}

// The order's delivery place gives the address when the order names one,
// else the customer.
#define LOCAL_OU_CLIENTE(campo) "CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL THEN L." campo " ELSE C." campo " END"

// The customer is the one the goods are sent to, when the order names one, else the buyer. The
// joins to customer and customer type are inner, so an order whose customer has no type gives no
// row; the delivery place is optional.
const QString& pedido()
{
    // Street, number, district and postal code come from one record as a whole, but coordinates,
    // state, city and their Ravex ids fall back column by column, so a delivery place without a
    // latitude takes the customer's, and 0 if neither has one. COALESCE keeps a null street from
    // turning the whole concatenation null. The quoted function names contain dots and must stay
    // quoted to be read as single identifiers.
    static const QString sql = QStringLiteral(
        "SELECT P.SEQUENCIAL_PEDIDO, P.DATA_ENTREGA, P.DATA_EMISSAO, P.VALOR, P.OBSERVACAO, C.CODIGO_CLIENTE, C.CGC, "
        "C.INSCRICAO_ESTADUAL, C.RAZAO_SOCIAL, "
        "SUBSTR(\"VORKA.SO_NUMERO\"(\"VORKA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE\"(C.ID_ENTIDADE, NULL)), 1, 20) AS TELEFONE, "
        "C.E_MAIL, C.CONTATO, "
        "CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL "
        "     THEN COALESCE(L.ENDERECO, '') || CASE WHEN L.NUMERO IS NOT NULL THEN ', ' || L.NUMERO ELSE '' END "
        "     ELSE COALESCE(C.ENDERECO, '') || CASE WHEN C.NUMERO IS NOT NULL THEN ', ' || C.NUMERO ELSE '' END "
        "END AS ENDERECO, "
        "NVL(" LOCAL_OU_CLIENTE("BAIRRO") ", ' ') AS BAIRRO, "
        "SUBSTR(\"VORKA.SO_NUMERO\"(" LOCAL_OU_CLIENTE("CEP") "), 1, 10) AS CEP, "
        "NVL(NVL(L.LONGITUDE, C.LONGITUDE), 0) AS LONGITUDE, NVL(NVL(L.LATITUDE, C.LATITUDE), 0) AS LATITUDE, "
        "NVL(L.UF, C.UF) AS UF, NVL(L.CIDADE, C.CIDADE) AS CIDADE, "
        "CASE WHEN L.UF IS NOT NULL THEN 'localEntrega' ELSE 'cliente' END AS IDENTIFICAUF, "
        "NVL(L.ID_CIDADE_RAVEX, C.ID_CIDADE_RAVEX) AS ID_CIDADE_RAVEX, NVL(L.ID_UF_RAVEX, C.ID_UF_RAVEX) AS ID_UF_RAVEX, "
        "L.SEQUENCIAL_LOCAL_ENTREGA, T.ID_INTEGRACAO_RAVEX AS GRUPOREFERENCIAID, "
        "C.ID_INTEGRACAO_RAVEX AS PONTOREFERENCIAID, P.ID_INTEGRACAO_RAVEX AS PED_INTEGRACAO_RAVEX "
        "FROM VORKA_VEN.PEDIDO P "
        "JOIN VORKA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NVL(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) "
        "JOIN VORKA_FIN.TIPO_CLIENTE T ON T.ID_TIPO_CLIENTE = C.ID_TIPO_CLIENTE "
        "LEFT JOIN VORKA_FIN.LOCAL_ENTREGA L ON L.SEQUENCIAL_LOCAL_ENTREGA = P.SEQUENCIAL_LOCAL_ENTREGA "
        "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
    return sql;
}

// The type is left joined, so a customer without one still gives a row, with a null type
// integration id.
const QString& validaClienteRavex()
{
    static const QString sql = QStringLiteral(
        "SELECT C.CODIGO_CLIENTE, C.ID_TIPO_CLIENTE AS SEQUENCIAL_TIPO_CLIENTE, "
        "C.ID_INTEGRACAO_RAVEX AS CLIENTE_INTEGRACAO_RAVEX, T.ID_INTEGRACAO_RAVEX AS TIPO_CLIENTE_INTEGRACAO_RAVEX "
        "FROM VORKA_FIN.CLIENTE C LEFT JOIN VORKA_FIN.TIPO_CLIENTE T ON T.ID_TIPO_CLIENTE = C.ID_TIPO_CLIENTE "
        "WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE");
    return sql;
}

// An item shipped (and not loaded in mode "b") counts what was weighed and
// shipped; otherwise a unit item ("u") weighs its quantity times the average
// stock weight (else the product's net weight) and counts its quantity as
// boxes, and an item sold by weight weighs its quantity and counts it divided
// by that weight as boxes, at least one. The codes are compared in lower case.
#define EXPEDIDO_NAO_B "NVL(I.EXPEDIDO, 0) = 1 AND LOWER(NVL(I.MODO_EMBARQUE, 'b')) <> 'b'"
// Null when neither weight is known, hence the NVL to 0 around it before it is compared or
// multiplied; the bare division is reached only after the test for a value above 0.
#define PESO_MEDIO "NVL(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO)"

// Gives one row per product. With an average weight of 20, an item sold by weight with quantity 52
// gives 2.6, rounded to 3 boxes, and weighs 52; a quantity of 5 gives 1 box. A unit item of 4
// averaging 2.5 gives 4 boxes weighing 10. Rounding comes before the sum, so two items of 2.6 make
// 6 boxes, not 5.
const QString& peso()
{
    // The factor 1.0 forces a real division, since SQLite would cut 52 / 20 to 2. printf turns
    // both totals into text with two decimals, such as "3.00". A shipped quantity or weight of
    // null or 0 falls back to the ordered quantity.
    static const QString sql = QStringLiteral(
        "SELECT I.CODIGO_PRODUTO, "
        "printf('%.2f', SUM(ROUND("
        "  CASE WHEN " EXPEDIDO_NAO_B " THEN "
        "         CASE WHEN NVL(I.QUANTIDADE_EXPEDIDO, 0) <> 0 THEN I.QUANTIDADE_EXPEDIDO ELSE I.QUANTIDADE END "
        "       WHEN LOWER(I.TIPO_UNIDADE_MEDIDA) = 'u' THEN NVL(I.QUANTIDADE, 1) "
        "       WHEN NVL(" PESO_MEDIO ", 0) > 0 AND 1.0 * I.QUANTIDADE / " PESO_MEDIO " >= 1 "
        "         THEN 1.0 * I.QUANTIDADE / " PESO_MEDIO " "
        "       ELSE 1 END, 0))) AS QUANTIDADE_CAIXA, "
        "printf('%.2f', SUM("
        "  CASE WHEN " EXPEDIDO_NAO_B " THEN "
        "         CASE WHEN NVL(I.QUANTIDADE_PESO, 0) <> 0 THEN I.QUANTIDADE_PESO ELSE I.QUANTIDADE END "
        "       WHEN LOWER(I.TIPO_UNIDADE_MEDIDA) = 'u' THEN NVL(I.QUANTIDADE, 0) * NVL(" PESO_MEDIO ", 0) "
        "       ELSE NVL(I.QUANTIDADE, 0) END)) AS PESO_BRUTO, "
        "0 AS VOLUME "
        "FROM VORKA_VEN.ITEM_PEDIDO I LEFT JOIN VORKA_VEN.PRODUTO PR ON PR.CODIGO_PRODUTO = I.CODIGO_PRODUTO "
        "WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "
        "GROUP BY I.CODIGO_PRODUTO ORDER BY I.CODIGO_PRODUTO");
    return sql;
}

// TOTAL_REGISTRO repeats the number of rows on each row, so the total is known from the first one.
// Items whose product is missing are dropped by the join and not counted. The weights are the
// product's own, not multiplied by the quantity.
const QString& itemPedido()
{
    static const QString sql = QStringLiteral(
        "SELECT I.QUANTIDADE, I.VALOR_UNITARIO, I.SEQUENCIAL_ITEM_PEDIDO, I.ID_INTEGRACAO_RAVEX AS ITEM_INTEGRACAO_RAVEX, "
        "P.ID_INTEGRACAO_RAVEX AS PED_INTEGRACAO_RAVEX, PR.ID_INTEGRACAO_RAVEX AS PROD_INTEGRACAO_RAVEX, "
        "PR.CODIGO_PRODUTO, PR.CODIGO_PRODUTO AS SEQUENCIAL_PRODUTO, PR.DESCRICAO, PR.UNIDADE_MEDIDA_INDEA, "
        "PR.PESO_BRUTO, PR.PESO_LIQUIDO, COUNT(*) OVER () AS TOTAL_REGISTRO "
        "FROM VORKA_VEN.ITEM_PEDIDO I "
        "JOIN VORKA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO "
        "JOIN VORKA_VEN.PRODUTO PR ON PR.CODIGO_PRODUTO = I.CODIGO_PRODUTO "
        "WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ORDER BY I.SEQUENCIAL_ITEM_PEDIDO");
    return sql;
}

const QString& pedidoIntegracao()
{
    static const QString sql = QStringLiteral(
        "SELECT ID_PEDIDO_INTEGRACAO, SITUACAO_INTEGRACAO FROM VORKA_VEN.PEDIDO_INTEGRACAO "
        "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
    return sql;
}

// Takes no parameter: the order numbers must already be in CLAUSULA_IN under CHAVE 1 when it runs.
// Repeated numbers give one row, and numbers without an order give none.
const QString& pedidosDaClausula()
{
    static const QString sql = QStringLiteral(
        "SELECT SEQUENCIAL_PEDIDO FROM VORKA_VEN.PEDIDO "
        "WHERE SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM VORKA.CLAUSULA_IN WHERE CHAVE = 1) ORDER BY SEQUENCIAL_PEDIDO");
    return sql;
}

// Must close the statement, as it ends in the WHERE clause, and the text before it needs a
// trailing space. The select lists depend on its aliases E, PR and TF. A vehicle lacking an owner
// or a type gives no row.
#define VEICULO_PROPRIETARIO_TIPO                                                                                    \
    "FROM VORKA_FRO.V_EQUIPAMENTO E "                                                                               \
    "JOIN VORKA_FRO.PROPRIETARIO PR ON PR.CODIGO_PROPRIETARIO = E.CODIGO_PROPRIETARIO "                             \
    "JOIN VORKA_FRO.TIPO_FROTA TF ON TF.CODIGO_TIPO = E.CODIGO_TIPO "                                               \
    "WHERE E.CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO"

// "peso" carries the type's capacity in cubic metres and "cubagem" its
// capacity in kilograms: the service's vehicle types are written that way.
const QString& tipoVeiculo()
{
    // The tare is the largest among all equipment of the same type, because the row describes the
    // type; veiculo() returns the vehicle's own.
    static const QString sql = QStringLiteral(
        "SELECT PR.CNPJ_CPF, PR.ID_INTEGRACAO_RAVEX AS TRANSPORTADORID, TF.ID_INTEGRACAO_RAVEX AS TIPOVEICULOID, "
        "TF.ID_INTEGRACAO_RAVEX, E.NUMERO_PATRIMONIO AS FROTA, E.NUMERO_PLACA, TF.CAPACIDADE_M3 AS PESO, "
        "TF.CAPACIDADE_KG AS CUBAGEM, "
        "(SELECT MAX(X.TARA_KG) FROM VORKA_FRO.EQUIPAMENTO X WHERE X.CODIGO_TIPO = E.CODIGO_TIPO) AS TARA, "
        "TF.CODIGO_TIPO, PR.DESCRICAO AS NOME, PR.CODIGO_PROPRIETARIO " VEICULO_PROPRIETARIO_TIPO);
    return sql;
}

// TIPO_RODADO is reduced to two values here: wheel codes 02 and 05 give 2, and any other, null
// included, gives 3. These are not the numbers romaneio() derives from the same column.
const QString& veiculo()
{
    static const QString sql = QStringLiteral(
        "SELECT PR.ID_INTEGRACAO_RAVEX AS TRANSPORTADORID, TF.ID_INTEGRACAO_RAVEX AS TIPOVEICULOID, "
        "E.NUMERO_PATRIMONIO AS FROTA, E.NUMERO_PLACA AS PLACA, TF.CAPACIDADE_M3 AS PESO, TF.CAPACIDADE_KG AS CUBAGEM, "
        "E.TARA_KG AS TARA, CASE WHEN E.TIPO_RODADO IN ('02', '05') THEN 2 ELSE 3 END AS TIPO_RODADO, "
        "PR.ID_INTEGRACAO_RAVEX AS PROPRIETARIO_RAVEX, PR.CODIGO_PROPRIETARIO, PR.CNPJ_CPF, E.CODIGO_EQUIPAMENTO, "
        "E.ID_INTEGRACAO_RAVEX AS EQUIPAMENTOID " VEICULO_PROPRIETARIO_TIPO);
    return sql;
}

// Resource names match regardless of case. If several resources of one service share a name, each
// gives a row, the lowest id first.
#define REGISTRO_DO_RECURSO                                                                                          \
    "FROM VORKA_MAT.INTEGRACAO_API A "                                                                              \
    "JOIN VORKA_MAT.INTEGRACAO_RECURSO R ON R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API "                             \
    "WHERE A.ID_INTEGRACAO_API = :ID_INTEGRACAO_API AND UPPER(R.NOME_RECURSO) = UPPER(:NOME_RECURSO) "              \
    "ORDER BY R.ID_INTEGRACAO_RECURSO"

// RECURSO joins the service's URL and the resource's suffix with nothing between them, so any
// slash must be stored in one of the two. DATAFINAL is exclusive in effect: at any hour of the
// 10th it is the 11th at 00:00:00, which covers the whole current day.
const QString& parametrosIntegracao()
{
    // The pointer is the start of a period the services are asked for; the
    // end is the day after the database's date, at midnight (the connection's
    // date format carries no time).
    static const QString sql = QStringLiteral(
        "SELECT A.ID_INTEGRACAO_API, A.NOME AS INTEGRACAO, TRIM(A.DOMINIO) AS OPERADOR, TRIM(A.USUARIO) AS USUARIO, "
        "TRIM(A.SENHA) AS SENHA, TRIM(A.TOKEN) AS TOKEN, UPPER(R.NOME_RECURSO) AS NOME_RECURSO, "
        "COALESCE(A.URL, '') || COALESCE(R.STORED_PROCEDURE, '') AS RECURSO, R.ID_INTEGRACAO_RECURSO, "
        "TO_CHAR(TO_DATE(R.PONTEIRO_INTEGRACAO, 'dd/mm/yyyy hh24:mi:ss'), 'dd/mm/yyyy hh24:mi:ss') AS DATAINICIAL, "
        "TO_CHAR(datetime(date(SYSDATE()), '+1 day'), 'dd/mm/yyyy hh24:mi:ss') AS DATAFINAL " REGISTRO_DO_RECURSO);
    return sql;
}

// Here the pointer is the moment the token's life is counted from: 23:00:00 gives an expiry of
// 01:00:00 the next day. The 120 minutes are fixed in the text; FREQUENCIA is returned but does
// not enter the sum. PONTEIRO is the stored text, unconverted.
const QString& validaToken()
{
    static const QString sql = QStringLiteral(
        "SELECT A.NOME AS INTEGRACAO, UPPER(R.NOME_RECURSO) AS NOME_RECURSO, TRIM(A.TOKEN) AS TOKEN, "
        "R.PONTEIRO_INTEGRACAO AS PONTEIRO, "
        "TO_CHAR(datetime(TO_DATE(R.PONTEIRO_INTEGRACAO, 'dd/mm/yyyy hh24:mi:ss'), '+120 minutes'), "
        "        'dd/mm/yyyy hh24:mi:ss') AS VALIDADE_TOKEN, R.FREQUENCIA " REGISTRO_DO_RECURSO);
    return sql;
}

} // namespace rot::consultas_monitoramento
