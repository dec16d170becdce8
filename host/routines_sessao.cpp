// The session's context as Oracle's SYS_CONTEXT gives it: what the host knows
// about the machine, the database and the users of one connection.
#include "host/routines_internal.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace host {

namespace {

// The database's name: the data folder holding the schema files, "VORKA" when
// the schemas live in memory.
QString nomeBanco(sqlite3* db)
{
    const char* arquivo = sqlite3_db_filename(db, "VORKA");
    if (!arquivo || !*arquivo)
        return QStringLiteral("VORKA");
    return QFileInfo(QString::fromUtf8(arquivo)).absoluteDir().dirName().toUpper();
}

// SYS_CONTEXT('USERENV', parameter) -> SERVER_HOST, HOST, DB_NAME, OS_USER,
// SESSION_USER; null for any other namespace or parameter.
void fnSysContext(sqlite3_context* ctx, int, sqlite3_value** v)
{
    const QString espaco = text(v[0]).trimmed().toUpper();
    const QString parametro = text(v[1]).trimmed().toUpper();
    if (espaco != QLatin1String("USERENV")) {
        sqlite3_result_null(ctx);
        return;
    }
    if (parametro == QLatin1String("SERVER_HOST") || parametro == QLatin1String("HOST"))
        resultText(ctx, QSysInfo::machineHostName());
    else if (parametro == QLatin1String("DB_NAME"))
        resultText(ctx, nomeBanco(sqlite3_context_db_handle(ctx)));
    else if (parametro == QLatin1String("OS_USER"))
        resultText(ctx, qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME")));
    else if (parametro == QLatin1String("SESSION_USER"))
        resultText(ctx, state(ctx)->usuario.toUpper());
    else
        sqlite3_result_null(ctx);
}

} // namespace

void registerRoutinesSessao(sqlite3* db, SessionState* st)
{
    const Routine rotinas[] = {
        {"SYS_CONTEXT", 2, fnSysContext},
    };
    registerAll(db, st, rotinas, sizeof(rotinas) / sizeof(rotinas[0]));
}

} // namespace host
