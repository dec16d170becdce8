#pragma once
// The Ravex API as the host's integration registry describes it: the
// operations of the trip monitoring window with their paths after the API's
// address, the registry rows of an API, and the demo's Ravex company.
#include <QString>

#include <utility>
#include <vector>

struct sqlite3;

namespace host {

struct RecursoRavex {
    const char* nome;    // NOME_RECURSO
    const char* caminho; // STORED_PROCEDURE: the path after the API's URL, with its markers
};

// Every operation the Ravex exchange calls, in the order a run calls them.
const std::vector<RecursoRavex>& recursosRavex();

// Writes (or rewrites) the registry rows of API `idApi` named `nome`: the API
// at `url` with the credentials, and one resource row per operation (name,
// path), their pointers empty. Any service's API.
void registraApiIntegracao(sqlite3* db, int idApi, const QString& nome,
                           const std::vector<std::pair<QString, QString>>& recursos, const QString& url,
                           const QString& usuario, const QString& senha);

// Writes (or rewrites) the registry rows of API `idApi`: the API at `url`
// with the credentials, and one resource row per Ravex operation, their
// pointers empty.
void registraApiRavex(sqlite3* db, int idApi, const QString& url, const QString& usuario, const QString& senha);

// Points API `idApi` at another address with other credentials, forgetting
// its last token; the resources and their pointers stay.
void apontaApiRavex(sqlite3* db, int idApi, const QString& url, const QString& usuario, const QString& senha);

// The demo's Ravex company (layout 4, monitoring "X"): its API registered at
// an address nothing answers on until the demo's Ravex peer points it at
// itself, routes asked from 30 days back; the fleet types, tares, wheel sets
// and fleet numbers of the vehicles, and the products' units as the service
// knows them.
void geraRavexDemo(sqlite3* db);

} // namespace host
