#pragma once
// The stand-in host's database: its schemas as SQLite files (or in-memory
// databases in tests), the Oracle built-ins and stored routines the plug-in's
// SQL calls, and the per-connection session state those routines keep.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <mutex>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace host {

// What the host's session knows about one connection.
struct SessionState {
    QString usuario = QStringLiteral("VORKA");   // USER
    long long uid = 0;                           // UID
    double empresa = 1;                          // current company (PKG_VORKA)
    long long offsetSegundos = 0;                // server clock minus local clock
    QDateTime relogioFixo;                       // when valid, SYSDATE returns it (tests)
    bool papelAtivo = false;                     // role VORKA_USER enabled
    long long sessaoId = 0;                      // private key of the session rows
    QStringList rastro;                          // routines called, in order (for tests)
    // The statements of the routines that run once per row (NEXTVAL, the
    // entity's telephone...), prepared at their first call on this connection
    // and kept, by their text's address, until the connection closes.
    std::unordered_map<const char*, sqlite3_stmt*> sentencas;
};

// Registers the built-ins and routines on every connection opened from now on
// in this process (including connections the plug-in opens itself).
void registerRoutines();

// The state of a connection that has the routines; nullptr otherwise.
SessionState* session(sqlite3* db);

// The schema names, in attach order.
const QStringList& schemas();

// Opens the host database: the schema files in `folder` (created when missing)
// or, with an empty folder, fresh in-memory schemas. Creates every table that
// is missing. Throws std::runtime_error on failure.
sqlite3* openHostDatabase(const QString& folder);
void closeHostDatabase(sqlite3* db);

// Runs SQL that needs no parameters (schema scripts, test set-up).
void exec(sqlite3* db, const QString& sql);

// Sets the role password the host accepts (stored as a hash only).
void setRolePassword(sqlite3* db, const QString& password);

} // namespace host
