#pragma once
// Helpers shared by the files that implement the host's routines.
#include "host/routines.h"

#include <QDateTime>
#include <QString>

#include <cstddef>

struct sqlite3_context;
struct sqlite3_value;

namespace host {

struct Routine {
    const char* name;
    int args; // -1: any number
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

SessionState* state(sqlite3_context* ctx);
bool isNull(sqlite3_value* v);
QString text(sqlite3_value* v);
void resultText(sqlite3_context* ctx, const QString& s);
void resultNumber(sqlite3_context* ctx, double d);
void resultError(sqlite3_context* ctx, const QString& msg);
QDateTime parseDate(const QString& s);
QString oracleToQtFormat(const QString& oracle);
QString hashSenha(const QString& salt, const QString& senha);
void registerAll(sqlite3* db, SessionState* st, const Routine* list, std::size_t n);

// The sales routines (routines_vendas.cpp).
void registerRoutinesVendas(sqlite3* db, SessionState* st);

// The loading-list package PKG_ROMANEIO (routines_romaneio.cpp).
void registerRoutinesRomaneio(sqlite3* db, SessionState* st);

// SYS_CONTEXT('USERENV', ...) of a session (routines_sessao.cpp).
void registerRoutinesSessao(sqlite3* db, SessionState* st);

// The fleet routines (routines_frota.cpp).
void registerRoutinesFrota(sqlite3* db, SessionState* st);

// The password check of the host's users (routines_login.cpp). A user's
// SENHA_HASH is hashSenhaUsuario(login, password).
void registerLoginRoutines(sqlite3* db, SessionState* st);
QString hashSenhaUsuario(const QString& login, const QString& senha);

// The creation script of one schema (embedded at build time).
QString schemaScript(const QString& schema);

} // namespace host
