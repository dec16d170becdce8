/*
 * Runs one SQLite statement from preparation to its last row and turns a failed prepare or step
 * into FalhaSql carrying the connection's message and code. An object either owns its statement
 * and finalizes it, or borrows one from the session's cache and only resets it. Callers bind with
 * liga or ligaArgumentos, loop on proxima and read columns while it returns true, or leave it all
 * to executa. finalizaSentencas frees the cached statements, so no borrowing object may outlive
 * it.
 */
#include "host/comando_sql.h"

#include "host/routines_internal.h"

#include <sqlite3.h>

namespace host {

namespace {

[[noreturn]] void falha(sqlite3* db, int rc) { throw FalhaSql(sqlite3_errmsg(db), rc); }

} // namespace

ComandoSql::ComandoSql(sqlite3* db, const char* sql) : m_db(db)
{
    if (const int rc = sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr); rc != SQLITE_OK)
        falha(db, rc);
}

ComandoSql::ComandoSql(sqlite3_context* ctx, const char* sql) : m_db(sqlite3_context_db_handle(ctx))
{
    auto& sentencas = state(ctx)->sentencas;
    const auto it = sentencas.find(sql);
    // A statement still running (the routine called again from inside its
    // own statement) is not borrowed twice: this call prepares its own.
    if (it != sentencas.end() && !sqlite3_stmt_busy(it->second)) {
        m_st = it->second;
        m_daSessao = true;
        return;
    }
    if (const int rc = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_st, nullptr); rc != SQLITE_OK)
        falha(m_db, rc);
    // Only the first statement for an address enters the cache. If the cached one was busy,
    // m_daSessao stays false and the destructor finalizes this extra copy.
    if (it == sentencas.end()) {
        sentencas.emplace(sql, m_st);
        m_daSessao = true;
    }
}

ComandoSql::~ComandoSql()
{
    if (!m_daSessao) {
        sqlite3_finalize(m_st);
        return;
    }
    // Kept for the next call: reset at once, so that no statement of a
    // routine keeps a transaction of the connection open.
    sqlite3_reset(m_st);
    sqlite3_clear_bindings(m_st);
}

ComandoSql& ComandoSql::liga(const std::vector<QVariant>& valores)
{
    // SQLite refuses to bind while a statement is mid-run, so the reset comes first. Clearing then
    // leaves parameters beyond valores NULL instead of holding the previous run's values.
    sqlite3_reset(m_st);
    sqlite3_clear_bindings(m_st);
    for (std::size_t i = 0; i < valores.size(); ++i) {
        const QVariant& v = valores[i];
        const int idx = static_cast<int>(i) + 1;
        const int tipo = v.metaType().id();
        if (v.isNull()) {
            sqlite3_bind_null(m_st, idx);
        } else if (tipo == QMetaType::Double) {
            sqlite3_bind_double(m_st, idx, v.toDouble());
        } else if (tipo == QMetaType::Int || tipo == QMetaType::LongLong || tipo == QMetaType::Bool) {
            sqlite3_bind_int64(m_st, idx, v.toLongLong());
        } else {
            // b dies at the end of this block, hence SQLITE_TRANSIENT, which makes SQLite take its
            // own copy.
            const QByteArray b = v.toString().toUtf8();
            if (b.isEmpty())
                sqlite3_bind_null(m_st, idx);
            else
                sqlite3_bind_text(m_st, idx, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        }
    }
    return *this;
}

ComandoSql& ComandoSql::ligaArgumentos(sqlite3_value** valores, int n)
{
    sqlite3_reset(m_st);
    sqlite3_clear_bindings(m_st);
    for (int i = 0; i < n; ++i)
        sqlite3_bind_value(m_st, i + 1, valores[i]);
    return *this;
}

bool ComandoSql::proxima()
{
    const int rc = sqlite3_step(m_st);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        falha(m_db, rc);
    return false;
}

void ComandoSql::executa(const std::vector<QVariant>& valores)
{
    liga(valores);
    while (proxima()) {
    }
    // Ends the run now, so a statement reused in a long loop holds nothing open between two calls.
    sqlite3_reset(m_st);
}

long long ComandoSql::inteiro(int coluna) const { return sqlite3_column_int64(m_st, coluna); }

QString ComandoSql::texto(int coluna) const
{
    // The text is fetched before its length: sqlite3_column_text may convert the value, and the
    // byte count must be that of the converted UTF-8.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_st, coluna));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_st, coluna)) : QString();
}

bool ComandoSql::nulo(int coluna) const { return sqlite3_column_type(m_st, coluna) == SQLITE_NULL; }

void executaSql(sqlite3* db, const char* sql)
{
    char* erro = nullptr;
    if (const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &erro); rc != SQLITE_OK) {
        const std::string msg = erro ? erro : "erro desconhecido";
        sqlite3_free(erro);
        throw FalhaSql(msg.c_str(), rc);
    }
}

void resultadoDeFalha(sqlite3_context* ctx, const std::exception& e)
{
    resultError(ctx, QString::fromUtf8(e.what()));
    if (const auto* f = dynamic_cast<const FalhaSql*>(&e))
        sqlite3_result_error_code(ctx, f->codigo());
}

void finalizaSentencas(std::unordered_map<const char*, sqlite3_stmt*>& sentencas)
{
    for (const auto& [sql, st] : sentencas)
        sqlite3_finalize(st);
    sentencas.clear();
}

} // namespace host
