// The host's sales routines: the entity package the order lists read the
// customer's telephone through.
#include "host/comando_sql.h"
#include "host/routines_internal.h"

#include <sqlite3.h>

namespace host {

namespace {

// PKG_ENTIDADE.TELEFONE_ENTIDADE(id_entidade, tipo): the entity's telephone as
// "(DDD) NUMBER". Without a type the main telephone (else the first one
// registered); with a type ("F", "C", "X") the first of that type. Null when
// the entity has none.
void fnTelefoneEntidade(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    QString telefone;
    try {
        // Once per order or customer of a list: the statement is the session's, kept.
        ComandoSql q(ctx, "SELECT DDD, NUMERO FROM VORKA_VEN.ENTIDADE_TELEFONE "
                          "WHERE ID_ENTIDADE = ?1 AND (?2 IS NULL OR TIPO_TELEFONE = ?2) "
                          "ORDER BY CASE WHEN PRINCIPAL = 1 THEN 0 ELSE 1 END, ID_ENTIDADE_TELEFONE LIMIT 1");
        q.ligaArgumentos(v, 2);
        if (q.proxima()) {
            const QString n = q.texto(1);
            telefone = q.nulo(0) ? n : QStringLiteral("(%1) %2").arg(q.texto(0), n);
        }
    } catch (const std::exception& e) {
        resultadoDeFalha(ctx, e);
        return;
    }
    resultText(ctx, telefone.trimmed());
}

} // namespace

void registerRoutinesVendas(sqlite3* db, SessionState* st)
{
    const Routine vendas[] = {
        {"VORKA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE", 2, fnTelefoneEntidade},
    };
    registerAll(db, st, vendas, sizeof(vendas) / sizeof(vendas[0]));
}

} // namespace host
