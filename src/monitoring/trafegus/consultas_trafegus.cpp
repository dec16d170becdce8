// The statements behind a Trafegus trip: the shipment's helpers and carrier,
// the trip itself, its vehicle and driver, the company's site, the delivery
// points with their transport documents and invoices. Every value is bound:
// :CODIGO_EMPRESA and :SEQUENCIAL_ROMANEIO, plus :CODIGO_CLIENTE and :ID_CTE
// where a statement says so.
#include "monitoring/trafegus/trafegus.h"

namespace rot::monitoramento {

namespace {

// --- the shipment -------------------------------------------------------------------

const QString& buscaAjudanteRomaneio()
{
    static const QString sql = QStringLiteral(
        "SELECT T.RAZAO_SOCIAL, M.NOME AS MOTORISTA_NOME, "
        "A1.ID_ENTIDADE AS ID_ENTIDADE_ENTREGADOR, E1.CPF_CNPJ AS CPF_CNPJ_ENTREGADOR, A1.NOME AS ENTREGADOR_NOME, "
        "A2.ID_ENTIDADE AS ID_ENTIDADE_ENTREGADOR2, E2.CPF_CNPJ AS CPF_CNPJ_ENTREGADOR2, A2.NOME AS ENTREGADOR_NOME2, "
        "SUBSTR(\"VORKA_FRO.DESCRICAO_EQUIPAMENTO\"(R.CODIGO_VEICULO), 1, 100) AS VEICULO_DESCRICAO, "
        "CASE WHEN R.CODIGO_ENTREGADOR IS NULL AND R.CODIGO_ENTREGADOR2 IS NULL THEN 0 ELSE 1 END AS POSSUI_ENTREGADOR "
        "FROM VORKA_VEN.ROMANEIO R "
        "LEFT JOIN VORKA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA "
        "LEFT JOIN VORKA_RH.FUNCIONARIO M ON M.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA "
        "LEFT JOIN VORKA_RH.FUNCIONARIO A1 ON A1.CODIGO_FUNCIONARIO = R.CODIGO_ENTREGADOR "
        "LEFT JOIN VORKA_VEN.ENTIDADE E1 ON E1.ID_ENTIDADE = A1.ID_ENTIDADE "
        "LEFT JOIN VORKA_RH.FUNCIONARIO A2 ON A2.CODIGO_FUNCIONARIO = R.CODIGO_ENTREGADOR2 "
        "LEFT JOIN VORKA_VEN.ENTIDADE E2 ON E2.ID_ENTIDADE = A2.ID_ENTIDADE "
        "WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    return sql;
}

// The trip: a shipment not cancelled, with its carrier and at least one
// output invoice. Interstate ("2") as soon as one invoice leaves its state;
// the load value rounded to cents. Company 0 takes the shipment of any company.
const QString& inserirViagem()
{
    static const QString sql = QStringLiteral(
        "SELECT R.SEQUENCIAL_ROMANEIO AS VIAG_CODIGO_EXTERNO, "
        "CASE WHEN EXISTS (SELECT 1 FROM VORKA_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO "
        "                  AND N.UF_DEST <> N.UF) THEN '2' ELSE '1' END AS VIAG_TTRA_CODIGO, "
        "PA.CODIGO_PGR_PADRAO AS VIAG_PGPG_CODIGO, T.CGC AS DOCUMENTO_TRANSPORTADOR, T.RAZAO_SOCIAL, T.ID_ENTIDADE, "
        "(SELECT ROUND(SUM(NVL(N.VALOR_TOTAL, 0)), 2) FROM VORKA_MAT.NOTA_SAIDA N "
        " WHERE N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) AS VIAG_VALOR_CARGA "
        "FROM VORKA_VEN.ROMANEIO R "
        "JOIN VORKA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA "
        "LEFT JOIN VORKA_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = R.CODIGO_EMPRESA "
        "WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "
        "AND (R.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0) "
        "AND NVL(R.SITUACAO, ' ') <> 'C' "
        "AND EXISTS (SELECT 1 FROM VORKA_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO)");
    return sql;
}

#define DO_ROMANEIO "WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA"

const QString& veiculo()
{
    static const QString sql = QStringLiteral(
        "SELECT E.NUMERO_PLACA AS PLACA, E.UF_PLACA FROM VORKA_VEN.ROMANEIO R "
        "JOIN VORKA_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO " DO_ROMANEIO);
    return sql;
}

const QString& motorista()
{
    static const QString sql = QStringLiteral(
        "SELECT F.NOME AS MOTORISTA_NOME, EN.CPF_CNPJ AS CPF_MOTO FROM VORKA_VEN.ROMANEIO R "
        "JOIN VORKA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA "
        "LEFT JOIN VORKA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = F.ID_ENTIDADE " DO_ROMANEIO);
    return sql;
}

// The company's site; its coordinates are those of the company's own
// customer record (the customer with the company's CNPJ), when there is one.
const QString& origemEmpresa()
{
    static const QString sql = QStringLiteral(
        "SELECT EM.NOME_FANTASIA, EM.ENDERECO, EM.CEP, EM.NUMERO, EM.BAIRRO, EM.CIDADE, EM.UF, "
        "C.LATITUDE AS REFE_LATITUDE, C.LONGITUDE AS REFE_LONGITUDE, C.CODIGO_CLIENTE "
        "FROM VORKA_VEN.ROMANEIO R JOIN VORKA_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = R.CODIGO_EMPRESA "
        "LEFT JOIN VORKA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = "
        "  (SELECT MIN(X.CODIGO_CLIENTE) FROM VORKA_FIN.CLIENTE X WHERE X.CGC = EM.CGC) " DO_ROMANEIO);
    return sql;
}

// --- the delivery points ---------------------------------------------------------------

// The order's delivery place gives the address when the order names one,
// else the customer (the order's delivery customer, else its buyer).
#define LOCAL_OU_CLIENTE(campo) "CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL THEN L." campo " ELSE C." campo " END"
#define SEM_CEDILHA_TIL(texto) "REPLACE(REPLACE(REPLACE(" texto ", 'Ç', 'C'), 'Ã', 'A'), 'Õ', 'O')"

// One row per order of the shipment that is not delivered abroad, with its
// address read once: the street without "Ç", "Ã", "Õ" and trimmed (RUA), the
// trimmed number (NUM).
#define ENTREGAS                                                                                                      \
    "WITH ENTREGA AS ("                                                                                               \
    "  SELECT P.SEQUENCIAL_PEDIDO, P.ORDEM_CARREGAMENTO AS ORDEM, P.SEQUENCIAL_LOCAL_ENTREGA AS LOCAL, "              \
    "  C.CODIGO_CLIENTE, C.NOME_FANTAZIA, C.CGC, "                                                                    \
    "  TRIM(" SEM_CEDILHA_TIL(LOCAL_OU_CLIENTE("ENDERECO")) ") AS RUA, "                                              \
    "  COALESCE(TRIM(" LOCAL_OU_CLIENTE("NUMERO") "), '') AS NUM, "                                                   \
    "  " LOCAL_OU_CLIENTE("NUMERO") " AS NUMERO, " LOCAL_OU_CLIENTE("CIDADE") " AS CIDADE, "                          \
    "  " LOCAL_OU_CLIENTE("BAIRRO") " AS BAIRRO, " LOCAL_OU_CLIENTE("UF") " AS UF, "                                  \
    "  " LOCAL_OU_CLIENTE("CEP") " AS CEP, " LOCAL_OU_CLIENTE("LATITUDE") " AS LATITUDE, "                            \
    "  " LOCAL_OU_CLIENTE("LONGITUDE") " AS LONGITUDE, CI.CODIGO_MUNICIPIO_IBGE "                                     \
    "  FROM VORKA_VEN.PEDIDO P "                                                                                      \
    "  JOIN VORKA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NVL(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) "               \
    "  LEFT JOIN VORKA_FIN.LOCAL_ENTREGA L ON L.SEQUENCIAL_LOCAL_ENTREGA = P.SEQUENCIAL_LOCAL_ENTREGA "                \
    "  LEFT JOIN VORKA_FIN.CIDADE CI ON CI.ID_CIDADE = " LOCAL_OU_CLIENTE("CODIGO_CIDADE") " "                       \
    "  WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA "                    \
    "  AND NVL(" LOCAL_OU_CLIENTE("UF") ", ' ') <> 'EX') "

// The columns of a delivery point but its address line.
#define PONTO                                                                                                          \
    "CODIGO_CLIENTE, SUBSTR(" SEM_CEDILHA_TIL("NOME_FANTAZIA") ", 1, 30) AS NOME_FANTASIA, NUMERO, "                  \
    "SUBSTR(CIDADE, 1, 30) AS MUNICIPIO, SUBSTR(BAIRRO, 1, 30) AS BAIRRO, COALESCE(UF, '') AS ESTADO, "               \
    "\"VORKA.SO_NUMERO\"(CEP) AS CEP, SUBSTR(LATITUDE, 1, 10) AS LATITUDE, SUBSTR(LONGITUDE, 1, 10) AS LONGITUDE, "   \
    "SUBSTR(REPLACE(REPLACE(REPLACE(CGC, '.', ''), '/', ''), '-', ''), 1, 14) AS CNPJ, CODIGO_MUNICIPIO_IBGE"

// In ascending loading order (orders without one last). The address is the
// street, "," and the number in at most 50 characters: a street too long is
// cut to the smaller of its length and 49, less the number's length.
const QString& localEntrega()
{
    static const QString sql = QStringLiteral(
        ENTREGAS
        "SELECT DISTINCT ORDEM, LOCAL, " PONTO ", "
        "CASE WHEN LENGTH(RUA) + LENGTH(NUM) + 1 > 50 "
        "     THEN SUBSTR(RUA, 1, MAX(0, MIN(LENGTH(RUA), 49) - LENGTH(NUM))) ELSE COALESCE(RUA, '') END "
        "  || ',' || NUM AS ENDERECO "
        "FROM ENTREGA ORDER BY ORDEM NULLS LAST, CODIGO_CLIENTE, LOCAL");
    return sql;
}

// The first order loaded is the last delivered: its point, the street alone.
const QString& clienteUltimaEntrega()
{
    static const QString sql = QStringLiteral(
        ENTREGAS "SELECT " PONTO ", RUA AS ENDERECO FROM ENTREGA "
                 "ORDER BY ORDEM NULLS LAST, SEQUENCIAL_PEDIDO LIMIT 1");
    return sql;
}

// --- transport documents and their invoices -------------------------------------------

#define CTE_DAS_NOTAS                                                                                                 \
    "FROM VORKA_FIS.CTE CT JOIN VORKA_FIS.CTE_VIAGEM V ON V.ID_CTE = CT.ID_CTE "                                      \
    "JOIN VORKA_FIS.CTE_VIAGEM_PEDIDO VP ON VP.ID_CTE_VIAGEM = V.ID_CTE_VIAGEM "                                      \
    "JOIN VORKA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = VP.SEQUENCIAL_NOTA_SAIDA "                              \
    "WHERE CT.SITUACAO = 'A' AND N.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND N.CODIGO_EMPRESA = :CODIGO_EMPRESA "

// The active CT-e covering the shipment's invoices of one customer.
const QString& conhecimentos()
{
    static const QString sql = QStringLiteral(
        "SELECT DISTINCT CT.NUMERO_DOCUMENTO, CT.VALOR_PRESTACAO_SERVICO_TOTAL, CT.ID_CTE " CTE_DAS_NOTAS
        "AND N.CODIGO_CLIENTE = :CODIGO_CLIENTE ORDER BY CT.NUMERO_DOCUMENTO, CT.ID_CTE");
    return sql;
}

// The electronic invoices one CT-e covers within the shipment.
const QString& nfeConhecimentos()
{
    static const QString sql = QStringLiteral(
        "SELECT DISTINCT NF.NUMERO_DOCUMENTO AS VNFI_NUMERO, N.SEQUENCIAL_PEDIDO AS VNFI_PEDIDO, "
        "NF.VALOR_TOTAL AS VNFI_VALOR "
        "FROM VORKA_FIS.CTE_VIAGEM V "
        "JOIN VORKA_FIS.CTE_VIAGEM_PEDIDO VP ON VP.ID_CTE_VIAGEM = V.ID_CTE_VIAGEM "
        "JOIN VORKA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = VP.SEQUENCIAL_NOTA_SAIDA "
        "JOIN VORKA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL "
        "WHERE V.ID_CTE = :ID_CTE AND N.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "
        "AND N.CODIGO_EMPRESA = :CODIGO_EMPRESA ORDER BY NF.NUMERO_DOCUMENTO, N.SEQUENCIAL_PEDIDO");
    return sql;
}

// The first active CT-e of the shipment, by the loading order of its invoices' orders.
const QString& conhecimentoUltimaEntrega()
{
    static const QString sql = QStringLiteral(
        "SELECT CT.NUMERO_DOCUMENTO, CT.VALOR_PRESTACAO_SERVICO_TOTAL, CT.ID_CTE " CTE_DAS_NOTAS
        "ORDER BY (SELECT P.ORDEM_CARREGAMENTO FROM VORKA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO) "
        "NULLS LAST, N.SEQUENCIAL_PEDIDO, CT.ID_CTE LIMIT 1");
    return sql;
}

} // namespace

void Trafegus::preparaConsultas()
{
    Q_BuscaAjudanteRomaneio.setSql(buscaAjudanteRomaneio());
    Q_InserirViagemTrafegus.setSql(inserirViagem());
    Q_VeiculoTrafegus.setSql(veiculo());
    Q_MotoristaTrafegus.setSql(motorista());
    Q_OrigemEmpresaTrafegus.setSql(origemEmpresa());
    Q_LocalEntregaTrafegus.setSql(localEntrega());
    Q_ConhecimentosTrafegus.setSql(conhecimentos());
    Q_NFeConhecimentosTrafegus.setSql(nfeConhecimentos());
    Q_ClienteUltimaEntregaTrafegus.setSql(clienteUltimaEntrega());
    Q_ConhecimentoUltimaEntregaTrafegus.setSql(conhecimentoUltimaEntrega());
}

} // namespace rot::monitoramento
