#pragma once
// Fills a host database with realistic demo data: companies (one per route
// planner layout), users and their company permissions, the parameters rows,
// delivery windows, the error-message mapping and the sequences.
#include <QString>
#include <QVariant>

#include <vector>

struct sqlite3;

namespace host {

struct OpcoesDemo {
    unsigned semente = 20261217;
    QString pastaExportacao; // base folder for each company's export folder
    QString senhaPapel;      // role password the host accepts (empty: no role row)
};

void geraDadosDemo(sqlite3* db, const OpcoesDemo& opcoes);

// Runs one statement of the demo data with positional values (?1, ?2 ...).
void executa(sqlite3* db, const char* sql, const std::vector<QVariant>& valores);

// The sales part of the demo: customers, products and orders (demo_pedidos.cpp).
void geraPedidosDemo(sqlite3* db, unsigned semente);

} // namespace host
