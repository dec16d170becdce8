// Transactions and savepoints as objects: our own transaction when the
// connection has none, a savepoint inside the host's when it has one, and a
// rollback on every way out that did not commit.
#include "host_support/host_fixture.h"
#include "platform/db/database.h"
#include "platform/db/transacao.h"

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

} // namespace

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
