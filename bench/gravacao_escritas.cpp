/*
 * Records the row changes made on one SQLite connection and repeats them on another, without the
 * statements that caused them. grava installs the hooks; the write hook appends each change to
 * m_escritas, and the commit hook marks in m_fins where a transaction ends. repete walks those
 * marks and applies each group in a transaction of its own, through statements that instrucao
 * builds and caches. The table layouts collected while recording are needed again for the replay,
 * so both must happen on the same object.
 */
#include "gravacao_escritas.h"

// The pre-update hook is declared by the build (SQLITE_ENABLE_PREUPDATE_HOOK,
// bench/CMakeLists.txt).
#include <sqlite3.h>

#include <cstring>
#include <set>
#include <stdexcept>

namespace bench {

namespace {

// Quotes an identifier, doubling inner quotes: a"b becomes "a""b".
std::string aspas(const std::string& nome)
{
    std::string q = "\"";
    for (char c : nome) {
        q += c;
        if (c == '"')
            q += '"';
    }
    q += '"';
    return q;
}

// Equal means same storage class and same content, so integer 1 and real 1.0 count as a change.
// Text and blobs compare by bytes; at length zero memcmp is skipped, as the pointers may be null.
bool iguais(sqlite3_value* a, sqlite3_value* b)
{
    const int ta = sqlite3_value_type(a);
    if (ta != sqlite3_value_type(b))
        return false;
    switch (ta) {
    case SQLITE_NULL:
        return true;
    case SQLITE_INTEGER:
        return sqlite3_value_int64(a) == sqlite3_value_int64(b);
    case SQLITE_FLOAT:
        return sqlite3_value_double(a) == sqlite3_value_double(b);
    default: {
        const int n = sqlite3_value_bytes(a);
        return n == sqlite3_value_bytes(b)
            && (n == 0 || std::memcmp(sqlite3_value_blob(a), sqlite3_value_blob(b), static_cast<std::size_t>(n)) == 0);
    }
    }
}

void executa(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

} // namespace

// The hooks go first, since they hold a pointer to this object. The values are copies owned by the
// list and must be freed one by one.
GravacaoEscritas::~GravacaoEscritas()
{
    para();
    for (auto& [sql, st] : m_instrucoes)
        sqlite3_finalize(st);
    for (Escrita& e : m_escritas)
        for (sqlite3_value* v : e.valores)
            sqlite3_value_free(v);
}

// The hooks receive this object's address, so it must stay where it is until para is called, and
// the connection must stay open until then.
void GravacaoEscritas::grava(sqlite3* db)
{
    m_db = db;
    sqlite3_preupdate_hook(db, &GravacaoEscritas::aoEscrever, this);
    sqlite3_commit_hook(db, &GravacaoEscritas::aoConfirmar, this);
    sqlite3_rollback_hook(db, &GravacaoEscritas::aoDesfazer, this);
}

void GravacaoEscritas::para()
{
    // Makes a second call harmless, such as the destructor's after an explicit stop.
    if (!m_db)
        return;
    sqlite3_preupdate_hook(m_db, nullptr, nullptr);
    sqlite3_commit_hook(m_db, nullptr, nullptr);
    sqlite3_rollback_hook(m_db, nullptr, nullptr);
    m_db = nullptr;
}

// Returns a table's column names and the index of the column that is its rowid, read once and then
// kept under the quoted schema and table name.
const GravacaoEscritas::Tabela& GravacaoEscritas::tabela(sqlite3* db, const std::string& schema, const std::string& nome)
{
    const std::string chave = aspas(schema) + "." + aspas(nome);
    auto it = m_tabelas.find(chave);
    if (it != m_tabelas.end())
        return it->second;
    Tabela t;
    // Read on a connection of its own: the pre-update hook may not run
    // statements on the connection it watches.
    sqlite3* leitor = nullptr;
    const char* arquivo = sqlite3_db_filename(db, schema.c_str());
    sqlite3_open_v2(arquivo && *arquivo ? arquivo : ":memory:", &leitor, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    const std::string sql = "PRAGMA table_info(" + aspas(nome) + ")";
    int chaves = 0;
    int coluna = -1;
    bool inteira = false;
    if (sqlite3_prepare_v2(leitor, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            t.colunas.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            // Field 5 of table_info is the column's position in the primary key, 0 for columns
            // outside it.
            if (sqlite3_column_int(st, 5) > 0) {
                ++chaves;
                coluna = static_cast<int>(t.colunas.size()) - 1;
                const auto* tipo = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                inteira = tipo && sqlite3_stricmp(tipo, "INTEGER") == 0;
            }
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(leitor);
    // A single key column declared INTEGER is another name for the rowid. A key of type INT, or
    // one of two columns, isn't, and its values are recorded like the others.
    if (chaves == 1 && inteira)
        t.chaveInteira = coluna;
    return m_tabelas.emplace(chave, std::move(t)).first->second;
}

// Runs before each row change and stores what the replay needs: the rowid before and after, and
// the new values.
void GravacaoEscritas::aoEscrever(void* eu, sqlite3* db, int operacao, const char* schema, const char* tabela,
                                  long long rowidAntes, long long rowidDepois)
{
    auto* g = static_cast<GravacaoEscritas*>(eu);
    // A trigger's write comes again from the write that fired it.
    if (sqlite3_preupdate_depth(db) > 0)
        return;
    const Tabela& t = g->tabela(db, schema, tabela);
    Escrita e;
    e.operacao = operacao;
    e.tabela = aspas(schema) + "." + aspas(tabela);
    e.rowidAntes = rowidAntes;
    e.rowidDepois = rowidDepois;
    const int n = sqlite3_preupdate_count(db);
    // A delete stores no values, as the rowid is enough to find the row.
    for (int c = 0; c < n && operacao != SQLITE_DELETE; ++c) {
        if (c == t.chaveInteira)
            continue; // the rowid itself
        sqlite3_value* novo = nullptr;
        sqlite3_preupdate_new(db, c, &novo);
        // An update keeps only the columns that changed: if one column of ten differs, one index
        // and one value are stored.
        if (operacao == SQLITE_UPDATE) {
            sqlite3_value* antigo = nullptr;
            sqlite3_preupdate_old(db, c, &antigo);
            if (iguais(antigo, novo))
                continue;
        }
        e.colunas.push_back(c);
        // SQLite's value is valid only during the callback, so a copy is kept.
        e.valores.push_back(sqlite3_value_dup(novo));
    }
    g->m_escritas.push_back(std::move(e));
}

int GravacaoEscritas::aoConfirmar(void* eu)
{
    auto* g = static_cast<GravacaoEscritas*>(eu);
    // Stores the end position of the transaction: commits after three writes and then two more
    // give 3 and 5. A commit that adds no writes after a mark gets no new one.
    if (g->m_fins.empty() || g->m_fins.back() != g->m_escritas.size())
        g->m_fins.push_back(g->m_escritas.size());
    // Zero lets the commit go on; any other value would turn it into a rollback.
    return 0;
}

// Only raises the flag; the list of writes isn't changed here.
void GravacaoEscritas::aoDesfazer(void* eu) { static_cast<GravacaoEscritas*>(eu)->m_desfeita = true; }

std::vector<std::string> GravacaoEscritas::tabelas() const
{
    std::set<std::string> nomes;
    for (const Escrita& e : m_escritas)
        nomes.insert(e.tabela);
    return {nomes.begin(), nomes.end()};
}

// Builds the SQL for a write and returns its prepared statement. The text is the cache key, so
// writes with the same operation, table and columns share one. The lookup of the table throws if
// this object never recorded it.
sqlite3_stmt* GravacaoEscritas::instrucao(sqlite3* db, const Escrita& e)
{
    const Tabela& t = m_tabelas.at(e.tabela);
    std::string sql;
    switch (e.operacao) {
    case SQLITE_INSERT: {
        sql = "INSERT INTO " + e.tabela + " (rowid";
        for (int c : e.colunas)
            sql += ", " + aspas(t.colunas[static_cast<std::size_t>(c)]);
        sql += ") VALUES (?";
        for (std::size_t i = 0; i < e.colunas.size(); ++i)
            sql += ", ?";
        sql += ")";
        break;
    }
    case SQLITE_UPDATE: {
        // Setting the rowid carries over a changed integer key, which isn't among the columns, and
        // keeps the SET list valid when no column differs.
        sql = "UPDATE " + e.tabela + " SET rowid = ?";
        for (int c : e.colunas)
            sql += ", " + aspas(t.colunas[static_cast<std::size_t>(c)]) + " = ?";
        sql += " WHERE rowid = ?";
        break;
    }
    default:
        sql = "DELETE FROM " + e.tabela + " WHERE rowid = ?";
        break;
    }
    // Prepared statements belong to one connection, so a different one empties the cache.
    if (m_dbInstrucoes != db) {
        for (auto& [texto, st] : m_instrucoes)
            sqlite3_finalize(st);
        m_instrucoes.clear();
        m_dbInstrucoes = db;
    }
    auto it = m_instrucoes.find(sql);
    if (it != m_instrucoes.end())
        return it->second;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    m_instrucoes.emplace(sql, st);
    return st;
}

// Applies the recorded transactions in order. The index runs on across groups, and writes after
// the last commit mark aren't applied. The target needs the same schema names, since the SQL uses
// them.
void GravacaoEscritas::repete(sqlite3* db)
{
    std::size_t i = 0;
    for (const std::size_t limite : m_fins) {
        executa(db, "BEGIN IMMEDIATE");
        for (; i < limite; ++i) {
            const Escrita& e = m_escritas[i];
            sqlite3_stmt* st = instrucao(db, e);
            // Binding follows the order of the SQL: new rowid, values, then the old rowid for an
            // update's WHERE; a delete binds the old rowid alone.
            int p = 1;
            if (e.operacao == SQLITE_DELETE) {
                sqlite3_bind_int64(st, p++, e.rowidAntes);
            } else {
                sqlite3_bind_int64(st, p++, e.rowidDepois);
                for (sqlite3_value* v : e.valores)
                    sqlite3_bind_value(st, p++, v);
                if (e.operacao == SQLITE_UPDATE)
                    sqlite3_bind_int64(st, p++, e.rowidAntes);
            }
            if (sqlite3_step(st) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(db));
            // The statement comes back from the cache for later writes, and SQLite refuses new
            // bindings until it is reset.
            sqlite3_reset(st);
        }
        executa(db, "COMMIT");
    }
}

} // namespace bench
