// The host's sales routines: the entity package the order lists read the
// customer's telephone through.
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
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* q = nullptr;
    const char* sql =
        "SELECT DDD, NUMERO FROM VORKA_VEN.ENTIDADE_TELEFONE "
        "WHERE ID_ENTIDADE = ?1 AND (?2 IS NULL OR TIPO_TELEFONE = ?2) "
        "ORDER BY CASE WHEN PRINCIPAL = 1 THEN 0 ELSE 1 END, ID_ENTIDADE_TELEFONE LIMIT 1";
    if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) != SQLITE_OK) {
        resultError(ctx, QString::fromUtf8(sqlite3_errmsg(db)));
        return;
    }
    sqlite3_bind_value(q, 1, v[0]);
    sqlite3_bind_value(q, 2, v[1]);
    QString telefone;
    const int rc = sqlite3_step(q);
    if (rc == SQLITE_ROW) {
        const auto* ddd = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        const auto* numero = reinterpret_cast<const char*>(sqlite3_column_text(q, 1));
        const QString n = numero ? QString::fromUtf8(numero) : QString();
        telefone = ddd ? QStringLiteral("(%1) %2").arg(QString::fromUtf8(ddd), n) : n;
    } else if (rc != SQLITE_DONE) {
        const QString erro = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(q);
        resultError(ctx, erro);
        return;
    }
    sqlite3_finalize(q);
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
