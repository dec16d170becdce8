/* The floor the first-load benchmark measures the plug-in against: a library
   with the plug-in's three exports and its dependencies (the same Qt, SQLite
   and workbook libraries, linked whether used or not) whose DBSync does what
   the host needs before its first call: reads the session's "*BDE*"
   parameter rows off the host's connection and deletes them. Nothing else is
   built at load. */
#include <sqlite3.h>
#include <stdint.h>
#include <string.h>

#define EXPORTA __attribute__((visibility("default")))

static char parametros[4096];

EXPORTA void DBSync(int32_t reservado1, void* handle, int32_t reservado2)
{
    (void)reservado1;
    (void)reservado2;
    sqlite3* db = (sqlite3*)handle;
    sqlite3_stmt* st = NULL;
    size_t usado = 0;
    parametros[0] = '\0';
    if (sqlite3_prepare_v2(db, "SELECT * FROM vorka.vorka_session WHERE name LIKE '*BDE*%' ORDER BY n_value", -1, &st,
                           NULL) != SQLITE_OK)
        return;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const char* nome = (const char*)sqlite3_column_text(st, 0);
        const char* valor = (const char*)sqlite3_column_text(st, 1);
        const size_t n = strlen(nome ? nome : "") + strlen(valor ? valor : "") + 2;
        if (usado + n >= sizeof parametros)
            break;
        strcat(parametros, nome ? nome : "");
        strcat(parametros, "=");
        strcat(parametros, valor ? valor : "");
        strcat(parametros, "\n");
        usado += n;
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "DELETE FROM vorka.vorka_session WHERE name LIKE '*BDE*%'", NULL, NULL, NULL);
}

EXPORTA void Ex_F_IntegracaoPedidosRoteirizacao(int32_t reservado, uint8_t modal)
{
    (void)reservado;
    (void)modal;
}

EXPORTA void LibExit(void) { parametros[0] = '\0'; }
