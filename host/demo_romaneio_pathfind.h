#pragma once
// The PathFind integration API as the host's integration registry describes
// it: the operations the trip monitoring window calls for a PathFind company,
// the registry rows of such an API, and the demo's PathFind shipments.
#include <QString>

#include <vector>

struct sqlite3;

namespace host {

struct RecursoPathfind {
    const char* nome;    // NOME_RECURSO, as the window asks for it
    const char* caminho; // STORED_PROCEDURE: the path after the API's URL, ":idRoute" the route
};

// The operations, in the order a shipment goes through them: the token, the
// loading confirmation, the release request (under two names: the one "Envia"
// asks for and the one "Resolve" asks for), the release query and the
// release reversal. The request and the query share their path (POST asks,
// GET reads).
const std::vector<RecursoPathfind>& recursosPathfind();

// Writes (or rewrites) the registry rows of API `idApi`: the API at `url`
// with the operation code (DOMINIO), user and uuid (SENHA) PathFind
// authenticates, and one resource row per operation, their pointers empty.
void registraApiPathfind(sqlite3* db, int idApi, const QString& url, const QString& operador, const QString& usuario,
                         const QString& uuid);

// Points API `idApi` at another address with other credentials, forgetting
// its last token; the resources and their pointers stay.
void apontaApiPathfind(sqlite3* db, int idApi, const QString& url, const QString& operador, const QString& usuario,
                       const QString& uuid);

// The demo's PathFind company and its shipments.
inline constexpr int kEmpresaPathfindDemo = 1;
inline constexpr int kApiPathfindDemo = 11;
inline constexpr int kRomaneioPathfindDemo = 501;          // not sent yet (status 0)
inline constexpr int kRomaneioPathfindLiberadoDemo = 511;  // released by PathFind (status 3)

// The API the PathFind company's parameters name; 0 without one.
int apiPathfindDaEmpresa(sqlite3* db, int empresa);

} // namespace host
