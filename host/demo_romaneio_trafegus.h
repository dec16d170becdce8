#pragma once
// The Trafegus API as the host's integration registry describes it: the
// operations of the trip monitoring window with their paths after the API's
// address, and the registry rows of an API. The demo's Trafegus company (2)
// and its shipment 502 are written by geraRomaneioTrafegusDemo
// (host/demo_monitoramento.h).
#include <QString>

#include <vector>

struct sqlite3;

namespace host {

struct RecursoTrafegus {
    const char* nome;    // NOME_RECURSO
    const char* metodo;  // how the window calls it
    const char* caminho; // STORED_PROCEDURE: the path after the API's URL; a lookup's key is appended to it
};

// Every Trafegus operation, in the order a shipment's "Envia" calls them,
// then the trip's cancellation and the corrections of what Trafegus knows.
const std::vector<RecursoTrafegus>& recursosTrafegus();

// The demo's Trafegus company, its API in the registry and its shipment.
inline constexpr int kEmpresaTrafegusDemo = 2;
inline constexpr int kApiTrafegusDemo = 12;
inline constexpr int kRomaneioTrafegusDemo = 502;

// Writes (or rewrites) the registry rows of API `idApi`: the API at `url`
// with the credentials (basic authentication), and one resource row per
// Trafegus operation, their pointers empty.
void registraApiTrafegus(sqlite3* db, int idApi, const QString& url, const QString& usuario, const QString& senha);

} // namespace host
