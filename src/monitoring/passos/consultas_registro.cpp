/*
 * Builds the two SELECTs that read an integration's registry, one for the call's parameters and
 * one for the stored token's validity. Both end in the same join and filter, so equal parameters
 * pick the same rows in the same order.
 */
#include "monitoring/passos/consultas_registro.h"

namespace rot::consultas_registro {

// A macro, so that it joins the neighbouring literals at compile time. The name matches in any
// letter case, and the ordering keeps the first row stable if a name is repeated.
#define REGISTRO_DO_RECURSO                                                                                          \
    "FROM VORKA_MAT.INTEGRACAO_API A "                                                                              \
    "JOIN VORKA_MAT.INTEGRACAO_RECURSO R ON R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API "                             \
    "WHERE A.ID_INTEGRACAO_API = :ID_INTEGRACAO_API AND UPPER(R.NOME_RECURSO) = UPPER(:NOME_RECURSO) "              \
    "ORDER BY R.ID_INTEGRACAO_RECURSO"

// RECURSO joins the URL and the resource's path with no separator, so any slash must be in the
// stored values; COALESCE keeps a null half from voiding the whole address.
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

// The validity is the pointer plus 120 minutes, so moving the pointer is what renews a token.
const QString& validaToken()
{
    static const QString sql = QStringLiteral(
        "SELECT A.NOME AS INTEGRACAO, UPPER(R.NOME_RECURSO) AS NOME_RECURSO, TRIM(A.TOKEN) AS TOKEN, "
        "R.PONTEIRO_INTEGRACAO AS PONTEIRO, "
        "TO_CHAR(datetime(TO_DATE(R.PONTEIRO_INTEGRACAO, 'dd/mm/yyyy hh24:mi:ss'), '+120 minutes'), "
        "        'dd/mm/yyyy hh24:mi:ss') AS VALIDADE_TOKEN, R.FREQUENCIA " REGISTRO_DO_RECURSO);
    return sql;
}

#undef REGISTRO_DO_RECURSO

} // namespace rot::consultas_registro
