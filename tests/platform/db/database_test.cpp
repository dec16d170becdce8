// The database layer over the host's connection.
#include "host_support/host_fixture.h"
#include "platform/db/database.h"
#include "support/fuso_horario.h"

#include <sqlite3.h>

using namespace rot;
using rot::test::HostDb;

namespace {
// Checks the database layer (Database, Query, Cursor and the date readers) and the SQL functions
// the host adds to SQLite. In the Banco tests db adopts the connection that host opened, so both
// work on one handle: a test acts through db and then looks at the result through host.valor,
// which sees even what is not yet committed. The Builtins tests leave db out and call the host's
// functions directly, and DatasDoBanco needs no connection at all.
class Banco : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.adopt(host.handle());
        host.exec(QStringLiteral("CREATE TABLE VORKA.T (ID NUMERIC, NOME TEXT, VALOR NUMERIC, QUANDO TEXT)"));
    }
    HostDb host;
    // Declared after host and therefore destroyed before it, so the adopted handle is still open
    // when db lets go of it.
    db::Database db;
};
TEST_F(Banco, NamedParameterUsedSeveralTimesAndMatchedWithoutCase)
{
    db::Query q(db);
    q.setSql(QStringLiteral("SELECT :Valor + :valor AS DOBRO, :VALOR * 1.5 AS MEIO FROM DUAL"));
    // One call supplies all three spellings of the name: 4 + 4 gives 8 and 4 * 1.5 gives 6.0.
    q.param(QStringLiteral("valor"), 4);
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("dobro")).asInteger(), 8);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("MEIO")).asFloat(), 6.0);
    EXPECT_EQ(q.value(0, 0).metaType().id(), QMetaType::LongLong);
}

TEST_F(Banco, TypedValuesEmptyTextAsNullAndDatesAsIsoText)
{
    db::Query ins(db);
    ins.setSql(QStringLiteral("INSERT INTO VORKA.T (ID, NOME, VALOR, QUANDO) VALUES (:id, :nome, :valor, :quando)"));
    // A null QString is bound as NULL, which the count of rows with NOME IS NULL confirms below.
    ins.param(QStringLiteral("id"), 1).param(QStringLiteral("nome"), QString()).param(QStringLiteral("valor"), 2.25);
    ins.param(QStringLiteral("quando"), QDateTime(QDate(2026, 12, 1), QTime(8, 30, 0)));
    EXPECT_EQ(ins.execSql(), 1);
    // New values replace the old ones and the same text runs again, with no second setSql.
    ins.param(QStringLiteral("id"), 2).param(QStringLiteral("nome"), QStringLiteral("Çà")).param(QStringLiteral("valor"), 3.0);
    // A date without a time is stored with midnight written out, so both kinds of value have the
    // same length and sort correctly as text.
    ins.param(QStringLiteral("quando"), QDate(2026, 12, 2));
    ins.execSql();

    EXPECT_EQ(host.valor(QStringLiteral("SELECT COUNT(*) FROM VORKA.T WHERE NOME IS NULL")).toInt(), 1);
    EXPECT_EQ(host.valor(QStringLiteral("SELECT QUANDO FROM VORKA.T WHERE ID = 1")).toString(), QStringLiteral("2026-12-01 08:30:00"));
    EXPECT_EQ(host.valor(QStringLiteral("SELECT QUANDO FROM VORKA.T WHERE ID = 2")).toString(), QStringLiteral("2026-12-02 00:00:00"));

    db::Query q(db);
    q.setSql(QStringLiteral("SELECT * FROM VORKA.T ORDER BY ID"));
    q.open();
    ASSERT_EQ(q.rowCount(), 2);
    // No first() is needed: open leaves the query on the first row.
    EXPECT_TRUE(q.fieldByName(QStringLiteral("NOME")).isNull());
    EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), QString());
    EXPECT_EQ(q.fieldByName(QStringLiteral("QUANDO")).asDateTime(), QDateTime(QDate(2026, 12, 1), QTime(8, 30)));
    // The type goes with the value and not with the column: 2.25 in this row is a Double, while
    // the 3.0 bound for the next row comes back as a whole number.
    EXPECT_EQ(q.value(0, QStringLiteral("VALOR")).metaType().id(), QMetaType::Double);
    q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Çà"));
    EXPECT_EQ(q.value(1, QStringLiteral("VALOR")).metaType().id(), QMetaType::LongLong) << "whole numbers read as qlonglong";
    q.next();
    EXPECT_TRUE(q.eof());
}

// Stored dates are read digit by digit; other spellings go through the
// format, and a date or time outside the calendar is no date at all.
TEST(DatasDoBanco, StoredTextsAndOddSpellingsReadAsTheFormatReadsThem)
{
    // An invalid dia means the text must be refused; hora is compared just for the texts that are
    // accepted.
    struct Caso {
        const char* texto;
        QDate dia;
        QTime hora;
    };
    const Caso casos[] = {
        {"2026-03-31 15:40:07", QDate(2026, 3, 31), QTime(15, 40, 7)},
        {"2026-03-31", QDate(2026, 3, 31), QTime(0, 0)},
        {"  2026-03-31 08:00:00  ", QDate(2026, 3, 31), QTime(8, 0)},
        {"2026-03-31T08:05:00", QDate(2026, 3, 31), QTime(8, 5)},
        {"2026-02-30", QDate(), QTime()},
        {"2026-13-01 00:00:00", QDate(), QTime()},
        {"2026-03-31 24:00:00", QDate(), QTime()},
        {"2026-03-31 10:61:00", QDate(), QTime()},
        {"2026-03-31 1a:00:00", QDate(), QTime()},
        {"31/03/2026", QDate(), QTime()},
        {"", QDate(), QTime()},
    };
    for (const Caso& c : casos) {
        const QString t = QString::fromLatin1(c.texto);
        const QDateTime dt = db::dateTimeFromDb(t);
        EXPECT_EQ(dt.isValid(), c.dia.isValid()) << c.texto;
        // dayFromDb refuses the whole text when its time is impossible: "2026-03-31 24:00:00"
        // gives no day, although the date part is sound.
        EXPECT_EQ(db::dayFromDb(t), c.dia) << c.texto;
        if (c.dia.isValid()) {
            EXPECT_EQ(dt.date(), c.dia) << c.texto;
            EXPECT_EQ(dt.time(), c.hora) << c.texto;
            // Checked for accepted texts alone, because dateFromDb ignores a bad time and would
            // still give a day for the 24:00:00 entry.
            EXPECT_EQ(db::dateFromDb(t), c.dia) << c.texto;
        }
    }
    EXPECT_EQ(db::dateFromDb(QStringLiteral("2026-03-31 24:00:00")), QDate(2026, 3, 31)) << "the day alone";
}

TEST_F(Banco, DatesOfADayWhoseMidnightTheZoneSkips)
{
    // São Paulo skipped 2018-11-04 00:00 (clocks went to 01:00): a date-only
    // value of that day is still that day, and its time moves past the gap.
    rot::test::FusoHorario fuso("America/Sao_Paulo");
    host.exec(QStringLiteral("INSERT INTO VORKA.T (ID, QUANDO) VALUES (1, '2018-11-04 00:00:00'), (2, '2018-11-04'), "
                             "(3, '2018-11-04 00:30:00'), (4, '2018-11-05 08:00:00')"));
    db::Query q(db);
    q.setSql(QStringLiteral("SELECT QUANDO FROM VORKA.T ORDER BY ID"));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const db::Field f = q.fieldByName(QStringLiteral("QUANDO"));
        // recNo counts from 0, so 3 is the fourth row, ID 4, the one dated the 5th.
        EXPECT_EQ(f.asDate(), q.recNo() == 3 ? QDate(2018, 11, 5) : QDate(2018, 11, 4)) << qPrintable(f.asString());
        EXPECT_TRUE(f.asDateTime().isValid()) << qPrintable(f.asString());
        // Date and date-time must agree: a missing midnight has to move forward to 01:00 of the
        // same day, not back to the evening of the 3rd.
        EXPECT_EQ(f.asDateTime().date(), f.asDate()) << qPrintable(f.asString());
    }
    // The skipped hour is added: 00:30 does not exist that day and becomes 01:30.
    EXPECT_EQ(db::dateTimeFromDb(QStringLiteral("2018-11-04 00:30:00")).time(), QTime(1, 30));
    // The host's built-ins read such dates too.
    EXPECT_EQ(host.valor(QStringLiteral("SELECT TRUNC('2018-11-04 10:00:00')")).toString(),
              QStringLiteral("2018-11-04 00:00:00"));
    EXPECT_EQ(host.valor(QStringLiteral("SELECT TO_CHAR('2018-11-04 00:00:00', 'dd/mm/yyyy')")).toString(),
              QStringLiteral("04/11/2018"));
    // The clocks went back on this night, so 23:30 occurred twice in São Paulo; the written offset
    // settles which one is meant, and three hours more give 02:30 of the next day.
    EXPECT_EQ(host.valor(QStringLiteral("SELECT SYS_EXTRACT_UTC('2019-02-16 23:30:00 -03:00')")).toString(),
              QStringLiteral("2019-02-17 02:30:00"));
}

TEST_F(Banco, CachedRowsAndAddedColumnsStayInMemory)
{
    host.exec(QStringLiteral("INSERT INTO VORKA.T (ID) VALUES (1), (2)"));
    db::Query q(db);
    q.setSql(QStringLiteral("SELECT ID FROM VORKA.T ORDER BY ID"));
    q.open();
    // The new column goes after the selected ones: ID is 0, so MARCADO is 1.
    const int marca = q.addColumn(QStringLiteral("MARCADO"), false);
    EXPECT_EQ(marca, 1);
    q.setValue(1, QStringLiteral("MARCADO"), true);
    // If this reached the table, the MAX(ID) below would be 99 instead of 2.
    q.setValue(0, QStringLiteral("ID"), 99);
    EXPECT_TRUE(q.value(1, QStringLiteral("MARCADO")).toBool());
    EXPECT_EQ(host.valor(QStringLiteral("SELECT MAX(ID) FROM VORKA.T")).toInt(), 2) << "nothing is written back";
}

TEST_F(Banco, TransactionsFollowTheConnection)
{
    EXPECT_FALSE(db.inTransaction());
    db.startTransaction();
    EXPECT_TRUE(db.inTransaction());
    // SQLite does not nest BEGIN. The refusal must leave the first transaction open, since the
    // insert and rollback that follow rely on it.
    EXPECT_THROW(db.startTransaction(), db::DbError);
    db.execSql(QStringLiteral("INSERT INTO VORKA.T (ID) VALUES (:id)"), {{QStringLiteral("id"), 5}});
    db.rollback();
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(host.valor(QStringLiteral("SELECT COUNT(*) FROM VORKA.T")).toInt(), 0);
    db.startTransaction();
    db.execSql(QStringLiteral("INSERT INTO VORKA.T (ID) VALUES (6)"));
    db.commit();
    EXPECT_EQ(host.valor(QStringLiteral("SELECT COUNT(*) FROM VORKA.T")).toInt(), 1);
}

TEST_F(Banco, ErrorsCarryTheDatabaseMessageOnly)
{
    // SQLite takes the schema on the index name; the table after ON has to be unqualified.
    host.exec(QStringLiteral("CREATE UNIQUE INDEX VORKA.UX_T ON T (ID)"));
    host.exec(QStringLiteral("INSERT INTO VORKA.T (ID) VALUES (1)"));
    db::Query q(db);
    q.setSql(QStringLiteral("INSERT INTO VORKA.T (ID, NOME) VALUES (:id, :segredo)"));
    // The repeated id breaks the unique index, and the second value is a marker that is easy to
    // find should bound values leak into the message.
    q.param(QStringLiteral("id"), 1).param(QStringLiteral("segredo"), QStringLiteral("senha-super-secreta"));
    try {
        q.execSql();
        ADD_FAILURE();
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("UNIQUE constraint failed")));
        EXPECT_FALSE(e.message().contains(QStringLiteral("senha-super-secreta")));
        EXPECT_FALSE(e.message().contains(QStringLiteral("INSERT")));
    }
    q.setSql(QStringLiteral("SELECT :faltando FROM DUAL"));
    // SQLite itself would read an unbound parameter as NULL and carry on; the layer has to turn
    // the forgotten value into an error.
    EXPECT_THROW(q.open(), db::DbError);
}

TEST_F(Banco, RepeatedStatementsSeeNewValuesAndLeaveNothingOnTheHostConnection)
{
    host.exec(QStringLiteral("INSERT INTO VORKA.T (ID, NOME) VALUES (1, 'um'), (2, 'dois')"));
    // Going back to 1 after 2 would show a value left over from the previous run, and 3 matches no
    // row, where the field must read as empty text.
    for (int id : {1, 2, 1, 3}) {
        db::Query q(db);
        q.setSql(QStringLiteral("SELECT NOME FROM VORKA.T WHERE ID = :id"));
        q.param(QStringLiteral("id"), id);
        q.open();
        EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(),
                  id == 1 ? QStringLiteral("um") : id == 2 ? QStringLiteral("dois") : QString());
    }
    // A failing run gives its statement back in a usable state.
    db::Query falha(db);
    falha.setSql(QStringLiteral("INSERT INTO VORKA.T (ID) VALUES (:id)"));
    host.exec(QStringLiteral("CREATE UNIQUE INDEX VORKA.UX_T2 ON T (ID)"));
    falha.param(QStringLiteral("id"), 1);
    // The id 1 is already in the table. If the failed statement were kept without a reset, the
    // next run with id 4 would fail too.
    EXPECT_THROW(falha.execSql(), db::DbError);
    falha.param(QStringLiteral("id"), 4);
    EXPECT_EQ(falha.execSql(), 1);
    // Several statements in one text still run in turn.
    db::Query varias(db);
    varias.setSql(QStringLiteral("DELETE FROM VORKA.T WHERE ID = 4; SELECT COUNT(*) AS N FROM VORKA.T"));
    varias.open();
    // The result is that of the last statement, and it counts 2 because the DELETE before it has
    // already removed ID 4.
    EXPECT_EQ(varias.fieldByName(QStringLiteral("N")).asInteger(), 2);

    db.close();
    // sqlite3_next_stmt with a null statement returns the first one still prepared on the
    // connection, so null means none is left, even though falha and varias are still alive here.
    EXPECT_EQ(sqlite3_next_stmt(host.handle(), nullptr), nullptr) << "a statement of ours stayed on the host's connection";
}

TEST_F(Banco, GivingUpAnAdoptedHandleLeavesItOpen)
{
    db.close();
    EXPECT_FALSE(db.connected());
    // The host can still query through its own handle: close on an adopted connection gives it up
    // without closing it.
    EXPECT_EQ(host.valor(QStringLiteral("SELECT DUMMY FROM DUAL")).toString(), QStringLiteral("X"));
}

TEST(Builtins, OracleFunctionsTable)
{
    HostDb host;
    struct Caso { const char* sql; QVariant esperado; };
    // Among the cases: empty text counts as NULL for NVL, DECODE treats two NULLs as equal, TRUNC
    // cuts 2.789 to 2.78 where rounding would give 2.79, and LIKE tells upper from lower case.
    const Caso casos[] = {
        {"SELECT NVL(NULL, 3)", 3},
        {"SELECT NVL('', 'x')", QStringLiteral("x")},
        {"SELECT DECODE(2, 1, 'um', 2, 'dois', 'outro')", QStringLiteral("dois")},
        {"SELECT DECODE(9, 1, 'um', 'outro')", QStringLiteral("outro")},
        {"SELECT DECODE(NULL, NULL, 'nulo', 'x')", QStringLiteral("nulo")},
        {"SELECT TRUNC(2.79)", 2},
        {"SELECT TRUNC(2.789, 2)", 2.78},
        {"SELECT TRUNC('2026-05-06 17:45:00')", QStringLiteral("2026-05-06 00:00:00")},
        {"SELECT UPPER('ação')", QStringLiteral("AÇÃO")},
        {"SELECT LOWER('ÚNICA')", QStringLiteral("única")},
        {"SELECT TO_CHAR(5, '09')", QStringLiteral("05")},
        {"SELECT TO_CHAR('2026-05-06 17:45:09', 'dd/mm/yyyy hh24:mi:ss')", QStringLiteral("06/05/2026 17:45:09")},
        {"SELECT TO_DATE('06/05/2026', 'dd/mm/yyyy')", QStringLiteral("2026-05-06 00:00:00")},
        {"SELECT LPAD('7', 3, '0')", QStringLiteral("007")},
        {"SELECT RPAD('ab', 4)", QStringLiteral("ab  ")},
        {"SELECT \"VORKA.SO_NUMERO\"('12.345-6')", QStringLiteral("123456")},
        {"SELECT 'Ab' LIKE 'ab'", 0},
    };
    for (const Caso& c : casos)
    {
        const QVariant v = host.valor(QString::fromUtf8(c.sql));
        // Compared as text, so an integer and a real that print alike both pass; the type of the
        // result is not checked here.
        EXPECT_EQ(v.toString(), c.esperado.toString()) << c.sql;
    }
    // A sequence with no stored row is an error; NEXTVAL does not create it on first use.
    EXPECT_THROW(host.valor(QStringLiteral("SELECT NEXTVAL('VORKA.SQ_NADA')")), std::runtime_error);
}

// The host's routines that run once per row of a list keep their statement on
// the connection: preparing it again for each call cost as much as the row's
// own work. Counted through the authorizer, which only compiling consults.
TEST(Builtins, RoutinesPrepareTheirStatementOncePerConnection)
{
    // acao, tabela and coluna describe the one authorizer call that marks a compilation of the
    // routine's inner statement; for both SQLITE_READ and SQLITE_UPDATE, SQLite passes the table
    // and then the column.
    struct Caso {
        const char* chamada;
        int acao;
        const char* tabela;
        const char* coluna;
        const char* vigesimo; // the 20th call's result
    };
    const Caso casos[] = {
        {"SELECT NEXTVAL('VORKA_VEN.SQ_ROMANEIO')", SQLITE_UPDATE, "SEQUENCIA", "VALOR", "20"},
        {"SELECT \"VORKA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE\"(1, NULL)", SQLITE_READ, "ENTIDADE_TELEFONE", "DDD",
         "(11) 5555-0101"},
        {"SELECT \"VORKA_FRO.DESCRICAO_EQUIPAMENTO\"(1)", SQLITE_READ, "EQUIPAMENTO", "NUMERO_PLACA", "ABC1D23 - Truck"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chamada);
        // Each case has a connection of its own, so compilations are counted from zero and the
        // sequence starts at the 0 inserted below, which makes the 20th NEXTVAL return 20.
        sqlite3* conexao = host::openHostDatabase(QString());
        host::exec(conexao, QStringLiteral(
            "INSERT INTO VORKA.SEQUENCIA (NOME, VALOR) VALUES ('VORKA_VEN.SQ_ROMANEIO', 0);"
            "INSERT INTO VORKA_VEN.ENTIDADE_TELEFONE (ID_ENTIDADE_TELEFONE, ID_ENTIDADE, DDD, NUMERO, PRINCIPAL) "
            "VALUES (1, 1, '11', '5555-0101', 1);"
            "INSERT INTO VORKA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, DESCRICAO) VALUES (1, 'ABC1D23', 'Truck')"));
        struct Contagem {
            const Caso* caso;
            int compilacoes = 0;
        } contagem{&c};
        sqlite3_set_authorizer(
            conexao,
            [](void* p, int acao, const char* tabela, const char* coluna, const char*, const char*) {
                auto* k = static_cast<Contagem*>(p);
                // SQLite passes null for names that an action does not use, so both are tested
                // before qstrcmp.
                if (acao == k->caso->acao && tabela && coluna && qstrcmp(tabela, k->caso->tabela) == 0 &&
                    qstrcmp(coluna, k->caso->coluna) == 0)
                    ++k->compilacoes;
                // The callback just counts; any other answer would make the statement fail to
                // compile or change what it reads.
                return SQLITE_OK;
            },
            &contagem);
        QStringList resultados;
        for (int i = 0; i < 20; ++i) {
            sqlite3_stmt* st = nullptr;
            // The outer SELECT is compiled on all 20 rounds on purpose. It names no table itself,
            // so what gets counted comes from the statement inside the routine.
            ASSERT_EQ(sqlite3_prepare_v2(conexao, c.chamada, -1, &st, nullptr), SQLITE_OK);
            ASSERT_EQ(sqlite3_step(st), SQLITE_ROW) << sqlite3_errmsg(conexao);
            // The text belongs to the statement, so it is copied into a QString before
            // sqlite3_finalize frees it.
            resultados << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
        }
        EXPECT_EQ(contagem.compilacoes, 1);
        EXPECT_EQ(resultados.last(), QString::fromUtf8(c.vigesimo));
        // The kept statements never keep the connection from closing.
        sqlite3_set_authorizer(conexao, nullptr, nullptr);
        // sqlite3_close answers SQLITE_BUSY while a statement is still prepared, so SQLITE_OK
        // proves the routines released theirs.
        EXPECT_EQ(sqlite3_close(conexao), SQLITE_OK) << sqlite3_errmsg(conexao);
    }
}

// Rows read one at a time: typed values by a column index resolved once, the
// same statement run again with new parameters, and the query kept from
// being opened under its cursor.
TEST_F(Banco, CursorStreamsTypedRowsAndRerunsWithNewParameters)
{
    host.exec(QStringLiteral("INSERT INTO VORKA.T VALUES (1, 'Ação', 2.5, NULL), (2, NULL, 4.0, 'x'), (3, 'c', 7, 'y')"));
    db::Query q(db);
    q.setSql(QStringLiteral("SELECT ID, NOME, VALOR, QUANDO FROM VORKA.T WHERE ID >= :DESDE ORDER BY ID"));
    q.param(QStringLiteral("desde"), 1);
    {
        // The inner scope matters: while the cursor lives q cannot be opened, and the countRows
        // and open calls further down need it gone.
        db::Cursor c(q);
        const int nome = c.column("nome"), valor = c.column("VALOR"), quando = c.column("QUANDO");
        // An unknown column throws at lookup, before any row is read, and the cursor still works
        // afterwards.
        EXPECT_THROW(c.column("NADA"), db::DbError);
        EXPECT_THROW(q.open(), db::DbError);
        ASSERT_TRUE(c.next());
        EXPECT_EQ(c.rowsRead(), 1);
        EXPECT_EQ(c.type(nome), db::Cursor::Type::Text);
        EXPECT_EQ(QString::fromUtf8(c.utf8(nome)), QStringLiteral("Ação"));
        EXPECT_EQ(c.type(valor), db::Cursor::Type::Real);
        EXPECT_DOUBLE_EQ(c.real(valor), 2.5);
        EXPECT_TRUE(c.isNull(quando));
        EXPECT_TRUE(c.utf8(quando).isEmpty());
        ASSERT_TRUE(c.next());
        EXPECT_TRUE(c.isNull(nome));
        // A whole number stored as a double reads as a whole number, as Query reads it.
        EXPECT_EQ(c.type(valor), db::Cursor::Type::Integer);
        EXPECT_EQ(c.integer(valor), 4);
        EXPECT_EQ(c.value(valor).metaType().id(), QMetaType::LongLong);
        ASSERT_TRUE(c.next());
        EXPECT_FALSE(c.next());
        // Asking again after the end stays false: the statement is not started over, and rowsRead
        // remains at 3.
        EXPECT_FALSE(c.next());
        EXPECT_EQ(c.rowsRead(), 3);
    }
    EXPECT_EQ(q.countRows(), 3);
    for (int desde : {3, 2, 4}) {
        q.param(QStringLiteral("DESDE"), desde);
        db::Cursor c(q);
        while (c.next())
            EXPECT_GE(c.integer(0), desde);
        // With IDs 1 to 3 stored, a start of 3 reads 1 row, 2 reads 2 and 4 reads none, where 4 -
        // 4 is 0.
        EXPECT_EQ(c.rowsRead(), std::max(0, 4 - desde)) << desde;
    }
    q.param(QStringLiteral("DESDE"), 2);
    q.open();
    EXPECT_EQ(q.rowCount(), 2);
    EXPECT_EQ(q.countRows(), 2);
}

TEST_F(Banco, KeptStatementsSurviveGivingTheConnectionUp)
{
    db::Query q(db);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM VORKA.T WHERE ID > :ID"));
    q.param(QStringLiteral("ID"), 0);
    q.open();
    EXPECT_EQ(q.value(0, 0).toInt(), 0);
    // The statements belong to the connection: they go before it is given up.
    db.close();
    db.adopt(host.handle());
    host.exec(QStringLiteral("INSERT INTO VORKA.T (ID) VALUES (5)"));
    // q keeps its text and its parameter across the change of connection, but its statement went
    // with close, so it has to be compiled again here.
    q.open();
    EXPECT_EQ(q.value(0, 0).toInt(), 1);

    db::Query varias(db);
    varias.setSql(QStringLiteral("SELECT 1; SELECT 2"));
    // A cursor steps through a single statement, so a text with two is refused, although Query
    // runs such a text in turn.
    EXPECT_THROW(db::Cursor c(varias), db::DbError);
}

} // namespace
