#pragma once
// One statement of the stand-in host (its routines and its demo data), prepared
// once and run for many rows, values bound by position. Failures throw
// std::runtime_error with the database's message.
#include <QVariant>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace host {

class ComandoSql {
public:
    ComandoSql(sqlite3* db, const char* sql);
    ~ComandoSql();
    ComandoSql(const ComandoSql&) = delete;
    ComandoSql& operator=(const ComandoSql&) = delete;

    // Starts the statement again with these values: null, whole numbers,
    // doubles and text (an empty text is NULL, as the host reads it).
    ComandoSql& liga(const std::vector<QVariant>& valores);
    // The next row; false when there is none.
    bool proxima();
    // Binds and runs to the end.
    void executa(const std::vector<QVariant>& valores = {});
    long long inteiro(int coluna) const;
    QString texto(int coluna) const; // empty for NULL

private:
    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
};

// Runs SQL without values (one or more statements).
void executaSql(sqlite3* db, const char* sql);

} // namespace host
