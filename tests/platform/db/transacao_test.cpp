// Transactions and savepoints as objects: our own transaction when the
// connection has none, a savepoint inside the host's when it has one, and a
// rollback on every way out that did not commit.
#include "host_support/host_fixture.h"
#include "platform/db/database.h"
#include "platform/db/transacao.h"

#include <sqlite3.h>

#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

using namespace rot;
using rot::test::HostDb;

namespace {

class Transacoes : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.adopt(host.handle());
        host.exec(QStringLiteral("CREATE TABLE VORKA.T (ID NUMERIC)"));
    }
    void insere(int id) { db.execSql(QStringLiteral("INSERT INTO VORKA.T (ID) VALUES (:id)"), {{QStringLiteral("id"), id}}); }
    QString ids() const
    {
        return host.valor(QStringLiteral("SELECT COALESCE(GROUP_CONCAT(ID, ','), '') FROM (SELECT ID FROM VORKA.T ORDER BY ID)"))
            .toString();
    }
    HostDb host;
    db::Database db;
};

TEST_F(Transacoes, OwnTransactionCommitsOnlyWhenToldAndRollsBackOnEveryOtherWayOut)
{
    {
        db::Transacao t(db);
        EXPECT_TRUE(t.propria());
        EXPECT_TRUE(db.inTransaction());
        insere(1);
        t.commit();
        EXPECT_FALSE(db.inTransaction());
        EXPECT_THROW(t.commit(), db::DbError) << "a second commit is a mistake, not a no-op";
    }
    {
        db::Transacao t(db);
        insere(2); // leaves scope without commit
    }
    EXPECT_THROW(
        {
            db::Transacao t(db);
            insere(3);
            throw std::runtime_error("falha no meio");
        },
        std::runtime_error);
    {
        db::Transacao t(db);
        insere(4);
        t.rollback();
        t.rollback(); // harmless once ended
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(ids(), QStringLiteral("1"));
}

TEST_F(Transacoes, InsideTheHostsTransactionOurWorkIsASavepointAndTheHostsWorkIsLeftAlone)
{
    host.exec(QStringLiteral("BEGIN"));
    host.exec(QStringLiteral("INSERT INTO VORKA.T (ID) VALUES (100)")); // the host's pending work

    {
        db::Transacao t(db);
        EXPECT_FALSE(t.propria());
        insere(1);
        t.commit();
    }
    EXPECT_TRUE(db.inTransaction()) << "our commit never ends the host's transaction";
    {
        db::Transacao t(db);
        insere(2);
        t.rollback();
    }
    try {
        db::Transacao t(db);
        insere(3);
        db.execSql(QStringLiteral("INSERT INTO VORKA.NAO_EXISTE (ID) VALUES (1)"));
        t.commit();
    } catch (const db::DbError&) {
    }
    EXPECT_TRUE(db.inTransaction());
    EXPECT_EQ(ids(), QStringLiteral("1,100")) << "only our rolled-back units are gone";

    // The host decides: its rollback takes our committed unit with it.
    host.exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(ids(), QString());
}

TEST_F(Transacoes, NestedUnitsUndoOnlyTheirOwnWork)
{
    db::Transacao t(db);
    insere(1);
    {
        db::Savepoint externo(db);
        insere(2);
        {
            db::Savepoint interno(db);
            insere(3);
        } // rolled back
        {
            db::Transacao aninhada(db); // a transaction is already open: a savepoint
            EXPECT_FALSE(aninhada.propria());
            insere(4);
            aninhada.commit();
        }
        externo.commit();
    }
    {
        db::Savepoint descartado(db);
        insere(5);
        descartado.rollback();
        EXPECT_FALSE(descartado.ativo());
    }
    t.commit();
    EXPECT_EQ(ids(), QStringLiteral("1,2,4"));
}

TEST_F(Transacoes, AFailedCommitLeavesNoTransactionOpen)
{
    // A deferred constraint is checked only when the transaction commits.
    db.execSql(QStringLiteral("PRAGMA foreign_keys = ON"));
    db.execSql(QStringLiteral("CREATE TEMP TABLE PAI (ID INTEGER PRIMARY KEY)"));
    db.execSql(QStringLiteral("CREATE TEMP TABLE FILHO (PAI INTEGER REFERENCES PAI(ID) DEFERRABLE INITIALLY DEFERRED)"));
    {
        db::Transacao t(db);
        insere(1);
        db.execSql(QStringLiteral("INSERT INTO FILHO (PAI) VALUES (7)"));
        EXPECT_THROW(t.commit(), db::DbError);
        EXPECT_TRUE(t.ativa());
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(ids(), QString());
}

TEST_F(Transacoes, ASavepointWithoutAnyTransactionIsItsOwnUnit)
{
    {
        db::Savepoint s(db);
        EXPECT_TRUE(db.inTransaction());
        insere(1);
        s.commit();
    }
    EXPECT_FALSE(db.inTransaction());
    {
        db::Savepoint s(db);
        insere(2);
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(ids(), QStringLiteral("1"));
}

// Two connections on one data folder, as two host processes have them: files
// in WAL mode, each connection with the routines and the busy timeout the
// host gives it.
class DoisUsuarios : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        primeiro = std::make_unique<HostDb>(pasta.path());
        segundo = std::make_unique<HostDb>(pasta.path());
        primeiro->exec(QStringLiteral("CREATE TABLE VORKA.T (ID NUMERIC)"));
        db.adopt(primeiro->handle());
    }
    void TearDown() override { db.close(); }

    // The second user's write, made without waiting: SQLITE_OK or why not.
    int escreveSemEsperar(int id) const
    {
        sqlite3_busy_timeout(segundo->handle(), 0);
        const QByteArray sql = QByteArray("INSERT INTO VORKA.T (ID) VALUES (") + QByteArray::number(id) + ')';
        const int rc = sqlite3_exec(segundo->handle(), sql.constData(), nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(segundo->handle(), 5000);
        return rc & 0xff;
    }
    QString ids() const
    {
        return segundo->valor(QStringLiteral("SELECT COALESCE(GROUP_CONCAT(ID, ','), '') FROM (SELECT ID FROM VORKA.T ORDER BY ID)"))
            .toString();
    }

    QTemporaryDir pasta;
    std::unique_ptr<HostDb> primeiro;
    std::unique_ptr<HostDb> segundo;
    db::Database db;
};

// Every unit that opens the transaction: the one all writers use, and a
// savepoint when nothing is open.
enum class Unidade { Transacao, Savepoint };
void PrintTo(Unidade u, std::ostream* os) { *os << (u == Unidade::Transacao ? "Transacao" : "Savepoint"); }

class UnidadeQueAbre : public DoisUsuarios, public ::testing::WithParamInterface<Unidade> {
protected:
    template <class F>
    void emUmaUnidade(F&& corpo)
    {
        if (GetParam() == Unidade::Transacao) {
            db::Transacao t(db);
            corpo();
            t.commit();
        } else {
            db::Savepoint s(db);
            corpo();
            s.commit();
        }
    }
};

TEST_P(UnidadeQueAbre, ReadsThenWritesWhileAnotherUserWaitsItsTurn)
{
    emUmaUnidade([&] {
        // The unit reads first, as an import does (the session's user, a
        // sequence drawn from DUAL) ...
        db.execSql(QStringLiteral("SELECT COUNT(*) FROM VORKA.T"));
        // ... the other user cannot slip a write in between ...
        EXPECT_EQ(escreveSemEsperar(2), SQLITE_BUSY) << "the unit did not hold the write lock from its start";
        // ... so the unit's own write never meets a snapshot overtaken by it.
        EXPECT_NO_THROW(db.execSql(QStringLiteral("INSERT INTO VORKA.T (ID) VALUES (1)")));
    });
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(escreveSemEsperar(2), SQLITE_OK) << "its turn comes when the unit ends";
    EXPECT_EQ(ids(), QStringLiteral("1,2"));
}

TEST_P(UnidadeQueAbre, ADatabaseBusyPastTheTimeoutSaysSoAndNothingIsWritten)
{
    host::exec(segundo->handle(), QStringLiteral("BEGIN IMMEDIATE"));
    host::exec(segundo->handle(), QStringLiteral("INSERT INTO VORKA.T (ID) VALUES (7)"));
    sqlite3_busy_timeout(primeiro->handle(), 100);
    try {
        emUmaUnidade([&] { db.execSql(QStringLiteral("INSERT INTO VORKA.T (ID) VALUES (1)")); });
        ADD_FAILURE() << "a unit began on a database another user keeps locked";
    } catch (const db::BancoOcupado& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("O banco de dados está ocupado por outra operação")))
            << qPrintable(e.message());
    }
    EXPECT_FALSE(db.inTransaction());
    host::exec(segundo->handle(), QStringLiteral("COMMIT"));
    EXPECT_EQ(ids(), QStringLiteral("7"));
}

INSTANTIATE_TEST_SUITE_P(Unidades, UnidadeQueAbre, ::testing::Values(Unidade::Transacao, Unidade::Savepoint),
                         [](const auto& info) {
                             return std::string(info.param == Unidade::Transacao ? "Transacao" : "Savepoint");
                         });

} // namespace
