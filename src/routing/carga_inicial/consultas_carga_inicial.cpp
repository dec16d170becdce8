/*
 * Builds the SELECT statements behind the initial loads: three fill the lists of product groups,
 * vehicles and customers, and one supplies the rows of the products file. Each function returns a
 * reference to a static string made on its first call, so the text is built once and the reference
 * stays valid. The group and vehicle lists carry a SELECIONADO column that starts at 0 and takes
 * the ticks on the opened rows. The products statement also depends on stored state: key list 3
 * must hold the ticked pairs before it is opened.
 */
#include "routing/carga_inicial/consultas_carga_inicial.h"

namespace rot::consultas {

namespace {

// "Ç", "Ã" and "Õ" become "C", "A" and "O", as in the export files.
QString tresTrocas(const QString& e)
{
    // Each replacement is one character for one, so a later SUBSTR cuts at the same place. Other
    // accented letters and lower case pass unchanged: "JOSÉ CONCEIÇÃO" becomes "JOSÉ CONCEICAO".
    return QStringLiteral("REPLACE(REPLACE(REPLACE(%1, 'Ç', 'C'), 'Ã', 'A'), 'Õ', 'O')").arg(e);
}

// The delivery place's value when the customer has one, else the customer's.
QString doLocal(const char* campo)
{
    // The test is on the delivery place's key, not on the field: a place with no BAIRRO gives a
    // null BAIRRO, not the customer's, so the address is not pieced together from two sources. The
    // statement that uses this must alias the two tables as L and C.
    return QStringLiteral("CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL THEN L.%1 ELSE C.%1 END")
        .arg(QLatin1String(campo));
}

} // namespace

const QString& produtosCargaInicial()
{
    // The inner join leaves out a group whose family row does not exist.
    static const QString sql = QStringLiteral(
        "SELECT G.CODIGO_GRUPO, G.DESCRICAO AS GRUPO, G.CODIGO_FAMILIA, F.DESCRICAO AS FAMILIA, 0 AS SELECIONADO\n"
        "FROM VORKA_MAT.GRUPO G\n"
        "JOIN VORKA_MAT.FAMILIA F ON F.CODIGO_FAMILIA = G.CODIGO_FAMILIA\n"
        "WHERE G.ATIVO = 1\n"
        "ORDER BY G.CODIGO_FAMILIA, G.CODIGO_GRUPO");
    return sql;
}

const QString& veiculosCargaInicial()
{
    // The outer joins keep a vehicle that lacks a model, owner or denomination. CODIGO is what
    // goes into key list 2 for a ticked row.
    static const QString sql = QStringLiteral(
        "SELECT E.CODIGO_EQUIPAMENTO AS CODIGO, E.NUMERO_PLACA, E.UF_PLACA, M.DESCRICAO AS MODELO,\n"
        "       P.DESCRICAO AS PROPRIETARIO, D.DESCRICAO AS DENOMINACAO, E.ID_INTEGRACAO_RAVEX, 0 AS SELECIONADO\n"
        "FROM VORKA_FRO.EQUIPAMENTO E\n"
        "LEFT JOIN VORKA_FRO.MODELO M ON M.CODIGO_MODELO = E.CODIGO_MODELO\n"
        "LEFT JOIN VORKA_FRO.PROPRIETARIO P ON P.CODIGO_PROPRIETARIO = E.CODIGO_PROPRIETARIO\n"
        "LEFT JOIN VORKA_FRO.DENOMINACAO D ON D.CODIGO_DENOMINACAO = E.CODIGO_DENOMINACAO\n"
        "WHERE E.ATIVO_INATIVO = 'A' AND E.CODIGO_EQUIPAMENTO IS NOT NULL\n"
        "ORDER BY E.CODIGO_EQUIPAMENTO");
    return sql;
}

// A customer with three delivery places gives up to three rows, while DISTINCT folds repeated
// orders. An address of 60 characters with a number of 4 exceeds the limit (60 + 1 + 4 = 65), so
// it is cut to 49 - 4 = 45 and ends at 50 with the comma and the number. The end date is tested as
// "before the next day", so orders at any hour of the last day count. A customer with a null UF
// drops out too, because null never satisfies the <> 'EX' test.
const QString& clientesCargaInicial()
{
    // Y: one row per customer of the period and each of its delivery places;
    // then the columns of the customers file, the address and number joined
    // within 50 characters.
    static const QString sql =
        QStringLiteral(
            "SELECT DISTINCT Y.CODIGO_CLIENTE AS CODIGO_CLIENTE,\n"
            "  SUBSTR(%1, 1, 30) AS RAZAO_SOCIAL,\n"
            "  (CASE WHEN LENGTH(Y.ENDERECO_A) + 1 + LENGTH(Y.NUMERO_A) > 50\n"
            "        THEN SUBSTR(Y.ENDERECO_A, 1, MIN(LENGTH(Y.ENDERECO_A), 49) - LENGTH(Y.NUMERO_A))\n"
            "        ELSE Y.ENDERECO_A END) || ',' || Y.NUMERO_A AS ENDERECO,\n"
            "  SUBSTR(Y.CIDADE, 1, 30) AS MUNICIPIO,\n"
            "  SUBSTR(Y.BAIRRO, 1, 30) AS BAIRRO,\n"
            "  Y.UF AS ESTADO,\n"
            "  SUBSTR(\"VORKA.SO_NUMERO\"(Y.CEP), 1, 10) AS CEP,\n"
            "  SUBSTR(Y.CANAL, 1, 5) AS CANAL,\n"
            "  (CASE WHEN Y.SITUACAO_CLIENTE = 'A' THEN '0' ELSE '1' END) AS SITUACAO,\n"
            "  SUBSTR(Y.LATITUDE, 1, 10) AS LATITUDE,\n"
            "  SUBSTR(Y.LONGITUDE, 1, 10) AS LONGITUDE,\n"
            "  '0000' AS HORA_INICIAL,\n"
            "  '0000' AS HORA_FINAL,\n"
            "  SUBSTR(REPLACE(REPLACE(REPLACE(Y.CGC, '.', ''), '/', ''), '-', ''), 1, 14) AS CNPJ\n"
            "FROM (SELECT C.CODIGO_CLIENTE, C.RAZAO_SOCIAL, C.CGC, C.SITUACAO AS SITUACAO_CLIENTE,\n"
            "        TC.CODIGO AS CANAL,\n"
            "        COALESCE(TRIM(%2), '') AS ENDERECO_A,\n"
            "        COALESCE(TRIM(%3), '') AS NUMERO_A,\n"
            "        %4 AS CIDADE, %5 AS BAIRRO, %6 AS UF, %7 AS CEP,\n"
            "        COALESCE(C.LATITUDE, L.LATITUDE) AS LATITUDE,\n"
            "        COALESCE(C.LONGITUDE, L.LONGITUDE) AS LONGITUDE\n"
            "      FROM VORKA_VEN.PEDIDO P\n"
            "      JOIN VORKA_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
            "      JOIN VORKA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = COALESCE(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE)\n"
            "      LEFT JOIN VORKA_FIN.LOCAL_ENTREGA L ON L.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
            "      LEFT JOIN VORKA_FIN.TIPO_CADASTRO TC ON TC.ID_TIPO_CADASTRO = C.ID_TIPO_CADASTRO\n"
            "      WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
            "        AND P.SITUACAO <> 'C'\n"
            "        AND (CASE WHEN PA.ROTEIRIZAR_PEDIDOS_FILTRO = 'F' THEN P.DATA_FATURAMENTO ELSE P.DATA_EMISSAO END)\n"
            "            >= date(:DATA_FATURAMENTO_INICIAL)\n"
            "        AND (CASE WHEN PA.ROTEIRIZAR_PEDIDOS_FILTRO = 'F' THEN P.DATA_FATURAMENTO ELSE P.DATA_EMISSAO END)\n"
            "            < date(:DATA_FATURAMENTO_FINAL, '+1 day')) Y\n"
            "WHERE UPPER(Y.UF) <> 'EX'\n"
            "ORDER BY RAZAO_SOCIAL")
            .arg(tresTrocas(QStringLiteral("Y.RAZAO_SOCIAL")), tresTrocas(doLocal("ENDERECO")), doLocal("NUMERO"),
                 doLocal("CIDADE"), doLocal("BAIRRO"), doLocal("UF"), doLocal("CEP"));
    return sql;
}

const QString& produtosDosGruposMarcados()
{
    // With pairs (1, 5) and (2, 7) ticked, a product of family 1 and group 7 is not taken, because
    // both halves must match the same key row. The double CAST gives the group the plain integer
    // text in which CARACTER was written. EXISTS keeps a product to one row even if a pair was
    // stored twice.
    static const QString sql = QStringLiteral(
        "SELECT PR.CODIGO_PRODUTO, PR.SEQUENCIAL_LINHA, SUBSTR(PR.DESCRICAO, 1, 30) AS DESCRICAO,\n"
        "       PR.QUANTIDADE_CAIXA, PR.PESO_BRUTO, PR.PESO_LIQUIDO,\n"
        "       (CASE WHEN PR.SITUACAO = 0 THEN 'A' ELSE 'I' END) AS SITUACAO\n"
        "FROM VORKA_VEN.PRODUTO PR\n"
        "JOIN VORKA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = PR.CODIGO_MATERIAL\n"
        "WHERE PR.SITUACAO = 0\n"
        "  AND EXISTS (SELECT 1 FROM VORKA.CLAUSULA_IN K\n"
        "              WHERE K.CHAVE = 3 AND K.NUMERO = M.CODIGO_FAMILIA\n"
        "                AND K.CARACTER = CAST(CAST(M.CODIGO_GRUPO AS INTEGER) AS TEXT))\n"
        "ORDER BY DESCRICAO, PR.CODIGO_PRODUTO");
    return sql;
}

} // namespace rot::consultas
