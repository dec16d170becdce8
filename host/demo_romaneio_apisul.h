#pragma once
// The ApisulLog plan service as the host's integration registry describes it
// ("SMP": the service's address, its account and its integer token) and the
// demo's ApisulLog shipment.
#include <QString>

struct sqlite3;

namespace host {

// The demo's ApisulLog company, its API in the registry and its shipment.
inline constexpr int kEmpresaApisulDemo = 5;
inline constexpr int kApiApisulDemo = 5;
inline constexpr int kRomaneioApisulDemo = 505;

// The path of the plan service after the API's address.
inline constexpr const char* kCaminhoSmp = "/ApisulLog.Integracao.SMP.svc";

// Writes (or rewrites) API `idApi` as the plan service at `url` with this
// account and token, and its one resource "SMP".
void registraApiApisul(sqlite3* db, int idApi, const QString& url, const QString& usuario, const QString& senha,
                       qint32 token);

// Points API `idApi` at another address with another account and token.
void apontaApiApisul(sqlite3* db, int idApi, const QString& url, const QString& usuario, const QString& senha,
                     qint32 token);

} // namespace host
