#pragma once
// Fills a host database with realistic demo data: companies (one per route
// planner layout), users and their company permissions, the parameters rows,
// delivery windows, the error-message mapping and the sequences.
#include <QString>

struct sqlite3;

namespace host {

struct OpcoesDemo {
    unsigned semente = 20261217;
    QString pastaExportacao; // base folder for each company's export folder
    QString senhaPapel;      // role password the host accepts (empty: no role row)
};

void geraDadosDemo(sqlite3* db, const OpcoesDemo& opcoes);

// The sales part of the demo: customers, products and orders (demo_pedidos.cpp).
void geraPedidosDemo(sqlite3* db, unsigned semente);

// The route returns of the demo (demo_frota.cpp, demo_retornos.cpp): a sixth
// company planning with Pathfind without trip monitoring, the fleet, and the
// sample returns in the companies' export folders.
void geraEmpresaPathfindPadraoDemo(sqlite3* db, const QString& pastaExportacao);
void geraFrotaDemo(sqlite3* db);
void geraRetornosDemo(sqlite3* db, const QString& pastaExportacao);

} // namespace host
