// The host's check of a user's password (the stand-in for opening a second
// session with that user's credentials). Passwords are compared as salted
// hashes; neither the password nor its hash leaves this routine.
#include "host/routines_internal.h"

#include <sqlite3.h>

namespace host {

namespace {

// "VORKA.PKG_LOGIN.CONFERE_SENHA"(login, password) -> 1 when the user exists,
// is active and the password matches, else 0.
void fnConfereSenha(sqlite3_context* ctx, int, sqlite3_value** v)
{
    SessionState* st = state(ctx);
    st->rastro << QStringLiteral("CONFERE_SENHA");
    const QString login = text(v[0]).trimmed().toUpper();
    const QString senha = text(v[1]);
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT SENHA_HASH FROM VORKA.USUARIO WHERE UPPER(LOGIN) = ?1 AND COALESCE(ATIVO, 1) = 1",
                           -1, &q, nullptr)
        != SQLITE_OK) {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        return;
    }
    const QByteArray l = login.toUtf8();
    sqlite3_bind_text(q, 1, l.constData(), -1, SQLITE_TRANSIENT);
    bool ok = false;
    if (sqlite3_step(q) == SQLITE_ROW && sqlite3_column_type(q, 0) != SQLITE_NULL) {
        const QString hash = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
        ok = !senha.isEmpty() && hashSenha(login, senha) == hash;
    }
    sqlite3_finalize(q);
    sqlite3_result_int(ctx, ok ? 1 : 0);
}

} // namespace

QString hashSenhaUsuario(const QString& login, const QString& senha)
{
    return hashSenha(login.trimmed().toUpper(), senha);
}

void registerLoginRoutines(sqlite3* db, SessionState* st)
{
    const Routine rotinas[] = {
        {"VORKA.PKG_LOGIN.CONFERE_SENHA", 2, fnConfereSenha},
    };
    registerAll(db, st, rotinas, sizeof(rotinas) / sizeof(rotinas[0]));
}

} // namespace host
