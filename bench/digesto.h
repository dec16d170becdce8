#pragma once
// What a benchmark's two sides wrote, to compare after each side: a digest of
// every row of some tables (each row's values as SQLite holds them, the rows
// taken in a fixed order whatever order they were written in) and the number
// of rows it covers.
#include <string>
#include <vector>

struct sqlite3;

namespace bench {

struct Digesto {
    std::string hash;
    long long linhas = 0;
    bool operator==(const Digesto&) const = default;
};

Digesto digestoTabelas(sqlite3* db, const std::vector<std::string>& tabelas);

} // namespace bench
