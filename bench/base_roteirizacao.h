#pragma once
// The host data the routing window's benchmarks run on: company 1 (state MG,
// its tax number, planner layout 3, pending filter "E"/"L") with its user,
// representative, category 1 (which asks for the registry check) and one
// product; `clientes` legal-entity customers in MG; `pedidos` closed orders of
// March 2026 of `itens` items each, spread over the customers in turn.
#include <QString>

struct sqlite3;

namespace bench {

void geraBaseRoteirizacao(sqlite3* db, int pedidos, int clientes, int itens = 1);

// The template of a temporary folder for the host's database files: in
// memory (/dev/shm) where there is one, so that what is measured is the
// work of each side and not the waits of a disk other programs are writing
// to; the database files, their journal and their locks are the same.
QString pastaTemporaria();

// The company's NF-e parameters: the registry manager on 127.0.0.1 at `porta`,
// asked with the credentials "usuario.bench" / "senha.bench".
void parametrosNFe(sqlite3* db, int porta);

} // namespace bench
