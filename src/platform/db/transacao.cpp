#include "platform/db/transacao.h"

#include "platform/db/database.h"

namespace rot::db {

namespace {

// Savepoint names only need to differ from those of the savepoints still open
// on the connection; the plug-in runs on one thread.
int g_proximoSavepoint = 0;

DbError jaEncerrada() { return DbError(QStringLiteral("A transação já foi encerrada.")); }

} // namespace

// --- Savepoint -------------------------------------------------------------------

Savepoint::Savepoint(Database& db) : m_db(db), m_nome(QStringLiteral("ROT_UNIDADE_%1").arg(++g_proximoSavepoint))
{
    m_db.execSql(QStringLiteral("SAVEPOINT ") + m_nome);
    m_ativo = true;
}

Savepoint::~Savepoint()
{
    if (!m_ativo)
        return;
    try {
        rollback();
    } catch (...) {
        // Nothing may leave a destructor; what failed is already being reported.
    }
}

void Savepoint::commit()
{
    if (!m_ativo)
        throw jaEncerrada();
    // A failed release (a busy database committing an outermost savepoint)
    // leaves the unit open, and the destructor undoes it.
    m_db.execSql(QStringLiteral("RELEASE SAVEPOINT ") + m_nome);
    m_ativo = false;
}

void Savepoint::rollback()
{
    if (!m_ativo)
        return;
    m_ativo = false;
    // A failing statement may have made the database roll the whole
    // transaction back already; then the savepoint is gone with it.
    if (!m_db.inTransaction())
        return;
    m_db.execSql(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_nome);
    m_db.execSql(QStringLiteral("RELEASE SAVEPOINT ") + m_nome);
}

// --- Transacao -------------------------------------------------------------------

Transacao::Transacao(Database& db) : m_db(db)
{
    if (m_db.inTransaction()) {
        m_savepoint.emplace(m_db);
    } else {
        m_db.startTransaction();
        m_propria = true;
    }
    m_ativa = true;
}

Transacao::~Transacao()
{
    if (!m_ativa)
        return;
    try {
        rollback();
    } catch (...) {
        // Nothing may leave a destructor; what failed is already being reported.
    }
}

void Transacao::commit()
{
    if (!m_ativa)
        throw jaEncerrada();
    if (m_propria)
        m_db.commit(); // a failed commit leaves the transaction to the destructor's rollback
    else
        m_savepoint->commit();
    m_ativa = false;
}

void Transacao::rollback()
{
    if (!m_ativa)
        return;
    m_ativa = false;
    if (m_propria)
        m_db.rollback();
    else
        m_savepoint->rollback();
}

} // namespace rot::db
