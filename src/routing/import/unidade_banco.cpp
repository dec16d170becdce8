/*
 * Opens a savepoint or a transaction on construction and uses m_ativa to keep it from being ended
 * twice.
 */
#include "routing/import/unidade_banco.h"

namespace rot {

UnidadeBanco::UnidadeBanco(db::Database& banco, const QString& nome) : m_banco(banco), m_nome(nome)
{
    m_banco.ensureConnected();
    m_savepoint = m_banco.inTransaction();
    if (m_savepoint)
        m_banco.execSql(QStringLiteral("SAVEPOINT ") + m_nome);
    else
        m_banco.startTransaction();
    m_ativa = true;
}

UnidadeBanco::~UnidadeBanco()
{
    if (m_ativa)
        desfaz();
}

void UnidadeBanco::confirma()
{
    if (!m_ativa)
        return;
    if (m_savepoint)
        m_banco.execSql(QStringLiteral("RELEASE SAVEPOINT ") + m_nome);
    else
        m_banco.commit();
    // Cleared only after success: if the commit throws, the destructor still rolls back.
    m_ativa = false;
}

void UnidadeBanco::desfaz() noexcept
{
    if (!m_ativa)
        return;
    // Cleared first, so a failed rollback is not tried again.
    m_ativa = false;
    try {
        if (m_savepoint) {
            m_banco.execSql(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_nome);
            // ROLLBACK TO leaves the savepoint defined, so it is released too.
            m_banco.execSql(QStringLiteral("RELEASE SAVEPOINT ") + m_nome);
        } else {
            m_banco.rollback();
        }
    } catch (...) {
        // Nothing better to do: the failure that led here is the one reported.
    }
}

} // namespace rot
