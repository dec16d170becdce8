// The host's fleet routines: how the fleet module names a vehicle.
#include "host/comando_sql.h"
#include "host/routines_internal.h"

#include <sqlite3.h>

#include <stdexcept>

namespace host {

namespace {

// VORKA_FRO.DESCRICAO_EQUIPAMENTO(codigo_equipamento): the vehicle as the
// fleet screens show it, "PLATE - description" (the denomination when the
// vehicle has no description of its own). Null for an unknown vehicle.
void fnDescricaoEquipamento(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    try {
        // Once per vehicle of a list: the statement is the session's, kept.
        ComandoSql q(ctx, "SELECT E.NUMERO_PLACA, COALESCE(E.DESCRICAO, D.DESCRICAO) FROM VORKA_FRO.EQUIPAMENTO E "
                     "LEFT JOIN VORKA_FRO.DENOMINACAO D ON D.CODIGO_DENOMINACAO = E.CODIGO_DENOMINACAO "
                     "WHERE E.CODIGO_EQUIPAMENTO = ?1");
        q.liga({static_cast<qlonglong>(sqlite3_value_int64(v[0]))});
        if (!q.proxima()) {
            sqlite3_result_null(ctx);
            return;
        }
        const QString placa = q.texto(0).trimmed();
        const QString descricao = q.texto(1).trimmed();
        if (placa.isEmpty() || descricao.isEmpty())
            resultText(ctx, placa + descricao);
        else
            resultText(ctx, placa + QStringLiteral(" - ") + descricao);
    } catch (const std::exception& e) {
        resultadoDeFalha(ctx, e);
    }
}

} // namespace

void registerRoutinesFrota(sqlite3* db, SessionState* st)
{
    const Routine frota[] = {
        {"VORKA_FRO.DESCRICAO_EQUIPAMENTO", 1, fnDescricaoEquipamento},
    };
    registerAll(db, st, frota, sizeof(frota) / sizeof(frota[0]));
}

} // namespace host
