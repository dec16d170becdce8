#pragma once
// The baseline of the import benchmarks: every row an import writes, recorded
// once on the connection (SQLite's pre-update hook: the table, the row, the
// values; the commit hook: where each transaction ends), then written again
// by a bare loop with one cached prepared statement per kind of write, in the
// same transactions. Only the writes statements make themselves are kept;
// what triggers write follows from them again.
#include <map>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace bench {

class GravacaoEscritas {
public:
    GravacaoEscritas() = default;
    ~GravacaoEscritas();
    GravacaoEscritas(const GravacaoEscritas&) = delete;
    GravacaoEscritas& operator=(const GravacaoEscritas&) = delete;

    // Records what the connection writes from now on, until `para`.
    void grava(sqlite3* db);
    void para();

    // Whether the recording is usable: something written, every transaction
    // committed (a rollback would leave writes that never stood).
    bool valida() const { return !m_escritas.empty() && !m_desfeita; }
    std::size_t escritas() const { return m_escritas.size(); }
    std::size_t transacoes() const { return m_fins.size(); }
    // The tables written, as "schema.table".
    std::vector<std::string> tabelas() const;

    // Writes the recorded rows again on `db`, in the recorded transactions.
    void repete(sqlite3* db);

private:
    struct Escrita {
        int operacao; // SQLITE_INSERT, SQLITE_UPDATE, SQLITE_DELETE
        std::string tabela; // "schema"."table", quoted
        long long rowidAntes = 0;
        long long rowidDepois = 0;
        std::vector<int> colunas; // the columns written (an update: those that changed)
        std::vector<sqlite3_value*> valores;
    };
    struct Tabela {
        std::vector<std::string> colunas;
        int chaveInteira = -1; // the INTEGER PRIMARY KEY column (the rowid itself), or -1
    };

    static void aoEscrever(void* eu, sqlite3* db, int operacao, const char* schema, const char* tabela,
                           long long rowidAntes, long long rowidDepois);
    static int aoConfirmar(void* eu);
    static void aoDesfazer(void* eu);
    const Tabela& tabela(sqlite3* db, const std::string& schema, const std::string& nome);
    sqlite3_stmt* instrucao(sqlite3* db, const Escrita& e);

    sqlite3* m_db = nullptr;
    std::vector<Escrita> m_escritas;
    std::vector<std::size_t> m_fins; // number of writes when each transaction committed
    bool m_desfeita = false;
    std::map<std::string, Tabela> m_tabelas;
    std::map<std::string, sqlite3_stmt*> m_instrucoes;
    sqlite3* m_dbInstrucoes = nullptr;
};

} // namespace bench
