#include "routing/export/consultas_remessa.h"

#include "routing/export/campos_exportacao.h"

namespace rot {

namespace {

// "Ç", "Ã" and "Õ" become "C", "A" and "O".
QString tresTrocas(const QString& e)
{
    // Only these capitals are matched; a lower-case "ç" or any other accented letter passes
    // unchanged. A NULL stays NULL.
    return QStringLiteral("REPLACE(REPLACE(REPLACE(%1, 'Ç', 'C'), 'Ã', 'A'), 'Õ', 'O')").arg(e);
}

// A query that uses this must call the orders table P and have :CODIGO_EMPRESA bound. With no rows
// under key 1 it selects nothing.
const char* const kPedidosMarcados =
    "P.CODIGO_EMPRESA = :CODIGO_EMPRESA "
    "AND P.SEQUENCIAL_PEDIDO IN (SELECT CI.NUMERO FROM VORKA.CLAUSULA_IN CI WHERE CI.CHAVE = 1)";

// The weight unit comes first, then the unit of measure. For an item without a product row this is
// NULL, so the comparisons with 'KG' are not true and the item is treated as not sold by the
// kilogram.
const char* const kUnidadePeso = "COALESCE(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA)";

// The value of an item is quantity x factor x unit price, multiplied by the
// writer in exact decimals (the SQL engine's doubles would round the sum of an
// order half the wrong way). The quantity: what was shipped or weighed when
// the item was shipped, else what was ordered.
QString quantidadeValor()
{
    // A shipped quantity of zero or NULL counts as not recorded and falls back to the ordered one.
    // Which column is tried depends on the unit: QUANTIDADE_PESO for products in kilograms and for
    // items not counted in units, QUANTIDADE_EXPEDIDO for other unit items.
    return QStringLiteral(
               "(CASE WHEN COALESCE(I.EXPEDIDO, 0) = 1 THEN "
               "  (CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' AND %1 = 'KG' THEN "
               "     (CASE WHEN COALESCE(I.QUANTIDADE_PESO, 0) <> 0 THEN I.QUANTIDADE_PESO ELSE COALESCE(I.QUANTIDADE, 0) END) "
               "        WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN "
               "     (CASE WHEN COALESCE(I.QUANTIDADE_EXPEDIDO, 0) <> 0 THEN I.QUANTIDADE_EXPEDIDO "
               "           ELSE COALESCE(I.QUANTIDADE, 0) END) "
               "        ELSE (CASE WHEN COALESCE(I.QUANTIDADE_PESO, 0) <> 0 THEN I.QUANTIDADE_PESO "
               "                   ELSE COALESCE(I.QUANTIDADE, 0) END) END) "
               " ELSE COALESCE(I.QUANTIDADE, 0) END)")
        .arg(QLatin1String(kUnidadePeso));
}

// The factor: the product's net weight when units of a product sold by the
// kilogram are counted (not when the shipped weight is known); NULL otherwise.
QString fatorValor()
{
    // Must follow the same cases as `quantidadeValor`, or weight would be applied twice or not at
    // all. For 10 units with a net weight of 1.2 kg, a shipped weight of 12.5 gives quantity 12.5
    // and no factor; without that weight it is 10 with factor 1.2, so 12 kg are priced. A missing
    // net weight gives factor 0, and so value 0, unlike the NULL of the other items.
    return QStringLiteral(
               "(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' AND %1 = 'KG' "
               "       AND NOT (COALESCE(I.EXPEDIDO, 0) = 1 AND COALESCE(I.QUANTIDADE_PESO, 0) <> 0) "
               "      THEN COALESCE(PR.PESO_LIQUIDO, 0) END)")
        .arg(QLatin1String(kUnidadePeso));
}

// The weight of an item.
QString pesoItem()
{
    // A missing shipping mode counts as "B", so such an item is weighed from what was ordered.
    // Units are multiplied by the average stock weight, else the net weight, else 0: 10 units at
    // 1.2 give 12. For other items the quantity is itself the weight.
    return QStringLiteral(
        "(CASE WHEN COALESCE(I.EXPEDIDO, 0) = 1 AND COALESCE(I.MODO_EMBARQUE, 'B') <> 'B' THEN "
        "  (CASE WHEN COALESCE(I.QUANTIDADE_PESO, 0) <> 0 THEN I.QUANTIDADE_PESO ELSE COALESCE(I.QUANTIDADE, 0) END) "
        " WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN "
        "  COALESCE(I.QUANTIDADE, 0) * COALESCE(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO, 0) "
        " ELSE COALESCE(I.QUANTIDADE, 0) END)");
}

// The quantity of an item; the item parts also want a shipping mode other
// than "B" before they count what was shipped, the order's total does not.
QString quantidadeItem(bool exigeModoEmbarque)
{
    const QString expedido = exigeModoEmbarque
                                 ? QStringLiteral("COALESCE(I.EXPEDIDO, 0) = 1 AND COALESCE(I.MODO_EMBARQUE, 'B') <> 'B'")
                                 : QStringLiteral("COALESCE(I.EXPEDIDO, 0) = 1");
    // An item not counted in units is turned into units by dividing by its unit weight, with a
    // minimum of 1: 30 at 12 gives 2.5, and 5 at 12 gives 1. The 1.0 prevents an integer division.
    // A unit weight of 0 makes the division NULL in SQLite, so the comparison fails and the result
    // is 1 again.
    return QStringLiteral(
               "(CASE WHEN %1 THEN "
               "  (CASE WHEN COALESCE(I.QUANTIDADE_EXPEDIDO, 0) <> 0 THEN I.QUANTIDADE_EXPEDIDO "
               "        ELSE COALESCE(I.QUANTIDADE, 0) END) "
               " WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN COALESCE(I.QUANTIDADE, 1) "
               " WHEN 1.0 * COALESCE(I.QUANTIDADE, 0) / COALESCE(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO, 0) >= 1 THEN "
               "  1.0 * COALESCE(I.QUANTIDADE, 0) / COALESCE(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO, 0) "
               " ELSE 1 END)")
        .arg(expedido);
}

} // namespace

// The delivery place replaces the customer's address as a whole; its empty columns are not filled
// from the customer. A customer with orders for two places therefore gives two rows, while
// DISTINCT merges equal ones. Address and number are made '' when NULL, since joining a NULL would
// lose the whole text. Only the address is shortened: 60 characters with a number of 4 keep 49 - 4
// = 45, and 45 + 1 + 4 is 50. Rows whose state is NULL or 'EX' are left out.
QString sqlRemessaCliente()
{
    // Y: the customer of each ticked order with the delivery place's address
    // when the order names one; then the address and number joined within 50.
    return QStringLiteral(
               "SELECT DISTINCT Y.CODIGO_CLIENTE AS CODIGO_CLIENTE, "
               "  SUBSTR(%1, 1, 30) AS RAZAO_SOCIAL, "
               "  (CASE WHEN LENGTH(Y.ENDERECO_A) + 1 + LENGTH(Y.NUMERO_A) > 50 "
               "        THEN SUBSTR(Y.ENDERECO_A, 1, MIN(LENGTH(Y.ENDERECO_A), 49) - LENGTH(Y.NUMERO_A)) "
               "        ELSE Y.ENDERECO_A END) || ',' || Y.NUMERO_A AS ENDERECO, "
               "  SUBSTR(Y.CIDADE, 1, 30) AS MUNICIPIO, "
               "  SUBSTR(Y.BAIRRO, 1, 30) AS BAIRRO, "
               "  Y.UF AS ESTADO, "
               "  \"VORKA.SO_NUMERO\"(Y.CEP) AS CEP, "
               "  SUBSTR(Y.CANAL, 1, 5) AS CANAL, "
               "  (CASE WHEN Y.SITUACAO_CLIENTE = 'A' THEN '0' ELSE '1' END) AS SITUACAO, "
               "  SUBSTR(Y.LATITUDE, 1, 10) AS LATITUDE, "
               "  SUBSTR(Y.LONGITUDE, 1, 10) AS LONGITUDE, "
               "  '0000' AS HORA_INICIAL, "
               "  '0000' AS HORA_FINAL, "
               "  SUBSTR(REPLACE(REPLACE(REPLACE(Y.CGC, '.', ''), '/', ''), '-', ''), 1, 14) AS CNPJ "
               "FROM (SELECT C.CODIGO_CLIENTE, C.RAZAO_SOCIAL, C.CGC, C.SITUACAO AS SITUACAO_CLIENTE, "
               "        TC.CODIGO AS CANAL, "
               "        COALESCE(TRIM(%2), '') AS ENDERECO_A, "
               "        COALESCE(TRIM(CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL THEN L.NUMERO ELSE C.NUMERO END), '') AS NUMERO_A, "
               "        CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL THEN L.CIDADE ELSE C.CIDADE END AS CIDADE, "
               "        CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL THEN L.BAIRRO ELSE C.BAIRRO END AS BAIRRO, "
               "        CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL THEN L.UF ELSE C.UF END AS UF, "
               "        CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL THEN L.CEP ELSE C.CEP END AS CEP, "
               "        CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL THEN L.LATITUDE ELSE C.LATITUDE END AS LATITUDE, "
               "        CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL THEN L.LONGITUDE ELSE C.LONGITUDE END AS LONGITUDE "
               "      FROM VORKA_VEN.PEDIDO P "
               "      JOIN VORKA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = COALESCE(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) "
               "      LEFT JOIN VORKA_FIN.LOCAL_ENTREGA L ON L.SEQUENCIAL_LOCAL_ENTREGA = P.SEQUENCIAL_LOCAL_ENTREGA "
               "      LEFT JOIN VORKA_FIN.TIPO_CADASTRO TC ON TC.ID_TIPO_CADASTRO = C.ID_TIPO_CADASTRO "
               "      WHERE %3) Y "
               "WHERE COALESCE(UPPER(Y.UF), 'EX') <> 'EX' "
               "ORDER BY RAZAO_SOCIAL")
        .arg(tresTrocas(QStringLiteral("Y.RAZAO_SOCIAL")),
             tresTrocas(QStringLiteral(
                 "CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL THEN L.ENDERECO ELSE C.ENDERECO END")),
             QLatin1String(kPedidosMarcados));
}

// One row per order and product: DISTINCT merges a product repeated within an order, but the same
// product appears again under another order. The WHERE keeps only SITUACAO 0, so the SITUACAO
// column is 'A' in every row.
QString sqlRemessaProduto()
{
    return QStringLiteral(
               "SELECT DISTINCT I.SEQUENCIAL_PEDIDO AS SEQUENCIAL_PEDIDO, PR.CODIGO_PRODUTO AS CODIGO_PRODUTO, "
               "  PR.SEQUENCIAL_LINHA AS SEQUENCIAL_LINHA, SUBSTR(PR.DESCRICAO, 1, 30) AS DESCRICAO, "
               "  %1 AS QUANTIDADE_CAIXA, %2 AS PESO_BRUTO, %3 AS PESO_LIQUIDO, "
               "  (CASE WHEN PR.SITUACAO = 0 THEN 'A' ELSE 'I' END) AS SITUACAO "
               "FROM VORKA_VEN.PEDIDO P "
               "JOIN VORKA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
               "JOIN VORKA_VEN.PRODUTO PR ON PR.CODIGO_PRODUTO = I.CODIGO_PRODUTO "
               "WHERE %4 AND PR.SITUACAO = 0 "
               "ORDER BY I.SEQUENCIAL_PEDIDO, DESCRICAO")
        .arg(QStringLiteral("PR.QUANTIDADE_CAIXA"), QStringLiteral("PR.PESO_BRUTO"), QStringLiteral("PR.PESO_LIQUIDO"),
             QLatin1String(kPedidosMarcados));
}

// The inner query gives one row per item and the outer one sums them per order; the columns
// outside the sums depend on the order alone, so any row of the group serves. An order without
// items gives no row, while an item without a product still counts. The date is the delivery date,
// else the issue date.
QString sqlRemessaPedido()
{
    // `arg` replaces only a "%" followed by a digit, so the '%Y', '%m' and '%d' of strftime reach
    // the database intact.
    return QStringLiteral(
               "SELECT X.CODIGO_CLIENTE AS CODIGO_CLIENTE, 'O' AS TIPO_ENTREGA, "
               "  strftime('%Y', X.DATA_PEDIDO) AS ANO, strftime('%m', X.DATA_PEDIDO) AS MES, "
               "  strftime('%d', X.DATA_PEDIDO) AS DIA, "
               "  X.SEQUENCIAL_PEDIDO AS SEQUENCIAL_PEDIDO, X.NUMERO_PEDIDO AS NUMERO_PEDIDO, "
               "  X.CODIGO_REPRESENTANTE AS CODIGO_REPRESENTANTE, %1 AS NOME_REPRESENTANTE, "
               "  %2 AS TOTAL_QTDE, %3 AS TOTAL_PESO, "
               "  SUM(CASE WHEN X.TIPO_CLASSIFICACAO = 'CCO' THEN X.PESO ELSE 0 END) AS PESO_CCO "
               "FROM (SELECT COALESCE(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) AS CODIGO_CLIENTE, "
               "        COALESCE(P.DATA_ENTREGA, P.DATA_EMISSAO) AS DATA_PEDIDO, P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, "
               "        P.CODIGO_REPRESENTANTE, R.RAZAO_SOCIAL AS RAZAO_REPRESENTANTE, PR.TIPO_CLASSIFICACAO, "
               "        %4 AS QUANTIDADE, %5 AS PESO "
               "      FROM VORKA_VEN.PEDIDO P "
               "      JOIN VORKA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
               "      LEFT JOIN VORKA_VEN.PRODUTO PR ON PR.CODIGO_PRODUTO = I.CODIGO_PRODUTO "
               "      LEFT JOIN VORKA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE "
               "      WHERE %6) X "
               "GROUP BY X.SEQUENCIAL_PEDIDO "
               "ORDER BY X.CODIGO_CLIENTE, X.NUMERO_PEDIDO")
        .arg(tresTrocas(QStringLiteral("X.RAZAO_REPRESENTANTE")), QStringLiteral("SUM(X.QUANTIDADE)"),
             QStringLiteral("SUM(X.PESO)"), quantidadeItem(false), pesoItem(), QLatin1String(kPedidosMarcados));
}

// Runs once per order, with :SEQUENCIAL_PEDIDO bound. QTDE_VALOR, FATOR_VALOR and VALOR_UNITARIO
// stay separate columns, as `valorItem` needs them. Quantities are rounded per item here but not
// in `sqlRemessaPedido`: two items of 2.4 give 2 and 2 here and a total of 4.8 there.
QString sqlRemessaItensPedido()
{
    return QStringLiteral(
               "SELECT X.SEQUENCIAL_PEDIDO AS SEQUENCIAL_PEDIDO, X.CODIGO_PRODUTO AS CODIGO_PRODUTO, "
               "  %1 AS QUANTIDADE_CAIXA, %2 AS PESO_BRUTO, 0 AS VOLUME, "
               "  (CASE WHEN X.TIPO_CLASSIFICACAO = 'CCO' THEN X.PESO ELSE 0 END) AS PESO_CCO, "
               "  X.QTDE_VALOR AS QTDE_VALOR, X.FATOR_VALOR AS FATOR_VALOR, X.VALOR_UNITARIO AS VALOR_UNITARIO "
               "FROM (SELECT I.SEQUENCIAL_PEDIDO, I.CODIGO_PRODUTO, PR.TIPO_CLASSIFICACAO, "
               "        %3 AS QTDE_VALOR, %4 AS FATOR_VALOR, COALESCE(I.VALOR_UNITARIO, 0) AS VALOR_UNITARIO, "
               "        %5 AS QUANTIDADE, %6 AS PESO "
               "      FROM VORKA_VEN.ITEM_PEDIDO I "
               "      JOIN VORKA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO "
               "      LEFT JOIN VORKA_VEN.PRODUTO PR ON PR.CODIGO_PRODUTO = I.CODIGO_PRODUTO "
               "      WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) X "
               "ORDER BY X.CODIGO_PRODUTO")
        .arg(QStringLiteral("ROUND(X.QUANTIDADE, 0)"), QStringLiteral("X.PESO"), quantidadeValor(), fatorValor(),
             quantidadeItem(true), pesoItem());
}

// The last two digits are the decimals, also below 1, where no zero stands in front: 0.5 goes from
// ".50" to "50". A NULL capacity stays NULL. Only active vehicles are selected, so SITUACAO is
// '000' in every row.
QString sqlRemessaVeiculo()
{
    // The capacities' decimal separator is dropped: 1500 becomes "150000".
    return QStringLiteral(
               "SELECT REPLACE(E.NUMERO_PLACA, ' ', '') AS NUMERO_PLACA, E.CODIGO_EQUIPAMENTO AS CODIGO, "
               "  (CASE WHEN E.ATIVO_INATIVO = 'A' THEN '000' ELSE '001' END) AS SITUACAO, "
               "  REPLACE(%1, '.', '') AS CAPACIDADE_CARGA, REPLACE(%2, '.', '') AS CAPACIDADE_M3 "
               "FROM VORKA_FRO.EQUIPAMENTO E "
               "WHERE E.CODIGO_EQUIPAMENTO IN (SELECT CI.NUMERO FROM VORKA.CLAUSULA_IN CI WHERE CI.CHAVE = 2) "
               "  AND E.ATIVO_INATIVO = 'A' "
               "ORDER BY E.NUMERO_PLACA")
        .arg(sqlNumeroTexto(QStringLiteral("E.CAPACIDADE_CARGA"), 2), sqlNumeroTexto(QStringLiteral("E.CAPACIDADE_M3"), 2));
}

// Gives no row for a customer absent from the table, which differs from a row whose
// SITUACAO_INTEGRACAO is NULL.
QString sqlVerificaClienteIntegrado()
{
    return QStringLiteral("SELECT SITUACAO_INTEGRACAO FROM VORKA_VEN.CLIENTE_INTEGRACAO "
                          "WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE");
}

} // namespace rot
