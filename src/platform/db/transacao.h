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
#include <QString>

#include <optional>

namespace rot::db {

class Database;

class Savepoint {
public:
    explicit Savepoint(Database& db);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    // Keeps the work done since the savepoint began (RELEASE).
    void commit();
    // Undoes the work done since the savepoint began and ends it.
    void rollback();
    bool ativo() const { return m_ativo; }
    const QString& nome() const { return m_nome; }

private:
    Database& m_db;
    QString m_nome;
    bool m_ativo = false;
};

class Transacao {
public:
    explicit Transacao(Database& db);
    ~Transacao();
    Transacao(const Transacao&) = delete;
    Transacao& operator=(const Transacao&) = delete;

    // Commits our own transaction, or releases the savepoint inside the host's.
    void commit();
    // Rolls back our own transaction, or only our savepoint inside the host's.
    void rollback();
    bool ativa() const { return m_ativa; }
    // True when this object began the transaction itself (none was open).
    bool propria() const { return m_propria; }

private:
    Database& m_db;
    bool m_propria = false;
    bool m_ativa = false;
    std::optional<Savepoint> m_savepoint; // inside a transaction that was already open
};

} // namespace rot::db
