// Another process on the host's data folder, as a second host program would
// be: plain SQLite on one schema file, nothing of ours in between.
//   outro_processo exclusivo ARQUIVO.db
//       asks for the database alone (the lock SQLite takes when it closes the
//       last connection of a database, to clear its journal away); prints
//       "ocupado" when another connection still holds it, "livre" otherwise.
//   outro_processo le ARQUIVO.db SQL
//       prints the first column of the first row of SQL.
#include <sqlite3.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 3 || (std::strcmp(argv[1], "le") == 0 && argc < 4)) {
        std::fprintf(stderr, "uso: outro_processo exclusivo ARQUIVO | le ARQUIVO SQL\n");
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    int status = 0;
    sqlite3_stmt* st = nullptr;
    if (std::strcmp(argv[1], "exclusivo") == 0) {
        sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
        const int rc = sqlite3_exec(db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        std::printf("%s\n", (rc & 0xff) == SQLITE_BUSY ? "ocupado" : rc == SQLITE_OK ? "livre" : sqlite3_errmsg(db));
    } else if (sqlite3_prepare_v2(db, argv[3], -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const auto* texto = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::printf("%s\n", texto ? texto : "");
    } else {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        status = 1;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return status;
}
