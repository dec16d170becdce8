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
    if (m_db.inTransaction()) {
        m_db.execSql(QStringLiteral("SAVEPOINT ") + m_nome);
    } else {
        // With nothing open, a savepoint would begin a deferred transaction,
        // which takes the write lock only at its first write and fails without
        // waiting when another connection wrote in between: the unit is a
        // transaction of its own instead, begun as a writer.
        m_db.startTransaction();
        m_propria = true;
    }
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
    // A failed commit or release leaves the unit open, and the destructor undoes it.
    if (m_propria)
        m_db.commit();
    else
        m_db.execSql(QStringLiteral("RELEASE SAVEPOINT ") + m_nome);
    m_ativo = false;
}

void Savepoint::rollback()
{
    if (!m_ativo)
        return;
    m_ativo = false;
    // A failing statement may have made the database roll the whole
    // transaction back already; then the unit is gone with it.
    if (!m_db.inTransaction())
        return;
    if (m_propria) {
        m_db.rollback();
        return;
    }
    m_db.execSql(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_nome);
    m_db.execSql(QStringLiteral("RELEASE SAVEPOINT ") + m_nome);
}

// --- Transacao -------------------------------------------------------------------

Transacao::Transacao(Database& db) : m_unidade(db) {}

void Transacao::commit() { m_unidade.commit(); }

void Transacao::rollback() { m_unidade.rollback(); }

} // namespace rot::db
