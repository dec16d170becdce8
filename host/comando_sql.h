#pragma once
// One statement of the stand-in host (its routines and its demo data), prepared
// once and run for many rows, values bound by position. Failures throw
// FalhaSql with the database's message and result code.
#include <QVariant>

#include <stdexcept>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_stmt;
struct sqlite3_value;

namespace host {

// A failed statement: the database's message, and its result code so that a
// routine hands a busy database on as busy (see resultadoDeFalha).
class FalhaSql : public std::runtime_error {
public:
    FalhaSql(const char* mensagem, int codigo) : std::runtime_error(mensagem), m_codigo(codigo) {}
    int codigo() const { return m_codigo; }

private:
    int m_codigo;
};

class ComandoSql {
public:
    ComandoSql(sqlite3* db, const char* sql);
    // The statement a routine runs on its session's connection, kept there
    // from its first call (`sql` must be a literal: its address is the key).
    // It is reset when this object ends, never finalized.
    ComandoSql(sqlite3_context* ctx, const char* sql);
    ~ComandoSql();
    ComandoSql(const ComandoSql&) = delete;
    ComandoSql& operator=(const ComandoSql&) = delete;

    // Starts the statement again with these values: null, whole numbers,
    // doubles and text (an empty text is NULL, as the host reads it).
    ComandoSql& liga(const std::vector<QVariant>& valores);
    // Starts it again with a routine's arguments, bound as they came.
    ComandoSql& ligaArgumentos(sqlite3_value** valores, int n);
    // The next row; false when there is none.
    bool proxima();
    // Binds and runs to the end.
    void executa(const std::vector<QVariant>& valores = {});
    long long inteiro(int coluna) const;
    QString texto(int coluna) const; // empty for NULL
    bool nulo(int coluna) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
    bool m_daSessao = false; // kept by the session: reset, not finalized
};

// Runs SQL without values (one or more statements).
void executaSql(sqlite3* db, const char* sql);

// Makes a routine's call fail with the exception's text; a FalhaSql keeps
// its result code, so the caller's statement fails as busy when the
// routine's statement met a busy database.
void resultadoDeFalha(sqlite3_context* ctx, const std::exception& e);

// Finalizes the statements kept for the session's routines (the connection
// is closing).
void finalizaSentencas(std::unordered_map<const char*, sqlite3_stmt*>& sentencas);

} // namespace host
