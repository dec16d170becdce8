#pragma once
// The baseline the export benchmarks measure against: the Pathfind and Roadnet
// exports of the ticked orders written as a plain program on the SQLite C API.
// It runs the same statements on the same connection, writes the same bytes
// (a temporary file per export file, flushed to disk and renamed into place)
// and the same integration rows, with nothing of the project's own layers.
#include <string>
#include <vector>

struct sqlite3;

namespace bench {

struct PedidoMarcado {
    long long id;
    std::string situacao;
};

// The statements of the export (UTF-8), as the project runs them.
struct ConsultasRemessa {
    std::string cliente;
    std::string produto;
    std::string pedido;
    std::string itens;
};

// Each writes the layout's files into `pasta` (which exists), records the
// orders as sent and returns the full path of the orders file.
std::string pathfindCru(sqlite3* db, const std::string& pasta, long long empresa,
                        const std::vector<PedidoMarcado>& pedidos, const ConsultasRemessa& sql);
std::string roadnetCru(sqlite3* db, const std::string& pasta, long long empresa,
                       const std::vector<PedidoMarcado>& pedidos, const ConsultasRemessa& sql);

} // namespace bench
