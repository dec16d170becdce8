#include "host/comando_sql.h"

#include <sqlite3.h>

#include <stdexcept>

namespace host {

ComandoSql::ComandoSql(sqlite3* db, const char* sql) : m_db(db)
{
    if (sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

ComandoSql::~ComandoSql() { sqlite3_finalize(m_st); }

ComandoSql& ComandoSql::liga(const std::vector<QVariant>& valores)
{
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
            const QByteArray b = v.toString().toUtf8();
            if (b.isEmpty())
                sqlite3_bind_null(m_st, idx);
            else
                sqlite3_bind_text(m_st, idx, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        }
    }
    return *this;
}

bool ComandoSql::proxima()
{
    const int rc = sqlite3_step(m_st);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(m_db));
    return false;
}

void ComandoSql::executa(const std::vector<QVariant>& valores)
{
    liga(valores);
    while (proxima()) {
    }
    sqlite3_reset(m_st);
}

long long ComandoSql::inteiro(int coluna) const { return sqlite3_column_int64(m_st, coluna); }

QString ComandoSql::texto(int coluna) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_st, coluna));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_st, coluna)) : QString();
}

void executaSql(sqlite3* db, const char* sql)
{
    char* erro = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &erro) != SQLITE_OK) {
        const std::string msg = erro ? erro : "erro desconhecido";
        sqlite3_free(erro);
        throw std::runtime_error(msg);
    }
}

} // namespace host
