#pragma once
// Transactions as objects on a `Database`: begun when constructed, committed
// only by an explicit `commit()`, rolled back when they go out of scope
// without one (also while an exception unwinds).
//
// The connection is usually the host's, and the host may have a transaction of
// its own open on it. Our work then never ends that transaction: `Transacao`
// runs inside a savepoint that its commit releases and its rollback undoes,
// leaving the host's transaction and its pending work to the host.
//
//   db::Transacao t(dataBase());
//   ... statements ...
//   t.commit();              // without this line everything above is undone
//
// `Savepoint` is one unit inside whatever transaction is open (a nested one
// of ours, the host's): its rollback undoes only what ran since it began.
//
// A unit that finds no transaction open begins one of its own as a writer
// (`Database::startTransaction`): it waits under the busy timeout while
// another connection writes, then holds the write lock until it ends, so two
// users working on one data folder take turns instead of failing.
#include <QString>

namespace rot::db {

class Database;

class Savepoint {
public:
    explicit Savepoint(Database& db);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    // Keeps the work done since the savepoint began (RELEASE; COMMIT of a
    // transaction it began itself).
    void commit();
    // Undoes the work done since the savepoint began and ends it.
    void rollback();
    bool ativo() const { return m_ativo; }
    const QString& nome() const { return m_nome; }
    // True when no transaction was open and this unit began one.
    bool propria() const { return m_propria; }

private:
    Database& m_db;
    QString m_nome;
    bool m_ativo = false;
    bool m_propria = false;
};

class Transacao {
public:
    explicit Transacao(Database& db);
    Transacao(const Transacao&) = delete;
    Transacao& operator=(const Transacao&) = delete;

    // Commits our own transaction, or releases the savepoint inside the host's.
    void commit();
    // Rolls back our own transaction, or only our savepoint inside the host's.
    void rollback();
    bool ativa() const { return m_unidade.ativo(); }
    // True when this object began the transaction itself (none was open).
    bool propria() const { return m_unidade.propria(); }

private:
    // The transaction of its own, or the savepoint inside the one already open.
    Savepoint m_unidade;
};

} // namespace rot::db
