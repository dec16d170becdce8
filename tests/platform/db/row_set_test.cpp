// The row set on its own: columns matched without case, padded rows, and the
// order in which observers hear of changes.
#include "platform/db/database.h"
#include "platform/db/row_set.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace rot;

namespace {

// Records what a db::RowSet tells its observer as short texts, so that a test can compare the
// whole sequence of events with one list. The first test changes columns and rows, replaces
// everything through reset with a Carga, and lets the set be destroyed while the listener is still
// attached. The second leaves observers aside and follows values through Carga, setValue,
// addColumn and appendRow, checking that each comes back with its own type. conjunto has to be set
// before the first reset, because rowSetReset asks it for the row count.
struct Ouvinte : db::RowSet::Observer {
    QStringList eventos;
    db::RowSet* conjunto = nullptr;
    void rowSetAboutToReset() override { eventos << QStringLiteral("antes"); }
    void rowSetReset() override { eventos << QStringLiteral("reinicio:%1").arg(conjunto->rowCount()); }
    void rowSetAboutToAppend(int r) override { eventos << QStringLiteral("inserindo:%1").arg(r); }
    void rowSetAppended(int r) override { eventos << QStringLiteral("inserida:%1").arg(r); }
    void rowSetValueChanged(int r, int c) override { eventos << QStringLiteral("valor:%1,%2").arg(r).arg(c); }
    void rowSetColumnAdded(int c) override { eventos << QStringLiteral("coluna:%1").arg(c); }
    void rowSetDestroyed() override { eventos << QStringLiteral("fim"); }
};

} // namespace

TEST(ConjuntoLinhas, ColumnsRowsAndTheOrderObserversHearOfChanges)
{
    // Declared outside the block so that it outlives the set and can still record "fim" from its
    // destruction.
    Ouvinte o;
    {
        db::RowSet t({QStringLiteral("Codigo"), QStringLiteral("Nome")});
        o.conjunto = &t;
        t.addObserver(&o);
        // A second registration would show up as doubled events in the list at the end.
        t.addObserver(&o); // once only
        EXPECT_EQ(t.columnIndex(QStringLiteral("CODIGO")), 0);
        EXPECT_EQ(t.columnIndex(QStringLiteral("outra")), -1);
        // One value for two columns: the row is padded, and Nome reads as null.
        t.appendRow({1});
        EXPECT_TRUE(t.value(0, QStringLiteral("nome")).isNull());
        EXPECT_TRUE(t.value(3, 0).isNull()) << "outside the rows: null, no failure";
        t.setValue(0, QStringLiteral("NOME"), QStringLiteral("Zé"));
        EXPECT_EQ(t.addColumn(QStringLiteral("SEL"), 0), 2);
        // The name matches SEL without case, so its index 2 comes back, the new default 5 is
        // ignored and no second "coluna" event is sent.
        EXPECT_EQ(t.addColumn(QStringLiteral("sel"), 5), 2) << "an existing column is kept";
        EXPECT_EQ(t.value(0, 2).toInt(), 0);
        // The load has one column, so each value completes a row and the two calls below make two
        // rows, seen later as "reinicio:2".
        db::RowSet::Carga duas(1);
        duas.inteiro(0, 1);
        duas.inteiro(0, 2);
        t.reset({QStringLiteral("A")}, std::move(duas));
        // Clearing is announced as a reset, "antes" and then "reinicio:0", and the column A stays.
        t.clearRows();
        EXPECT_EQ(t.columns(), QStringList{QStringLiteral("A")});
    }
    EXPECT_EQ(o.eventos, (QStringList{QStringLiteral("inserindo:0"), QStringLiteral("inserida:0"),
                                      QStringLiteral("valor:0,1"), QStringLiteral("coluna:2"),
                                      QStringLiteral("antes"), QStringLiteral("reinicio:2"), QStringLiteral("antes"),
                                      QStringLiteral("reinicio:0"), QStringLiteral("fim")}));
}

// Every value comes back with the type it was stored with, whether it came
// from a statement's load (texts kept as UTF-8), from appendRow or setValue,
// and a cell overwritten with another type keeps only the last one.
TEST(ConjuntoLinhas, ValuesKeepTheirTypeHoweverTheyWereStored)
{
    // Values are given in column order and a row is complete after the third, so these six calls
    // make two rows.
    db::RowSet::Carga carga(3);
    carga.texto(0, "São Paulo", static_cast<qsizetype>(qstrlen("São Paulo")));
    carga.texto(1, "", 0);
    carga.real(2, 2.5);
    carga.inteiro(0, 7);
    carga.nulo(1);
    // The length is given because the first byte is zero and would otherwise end the data at once.
    carga.variante(2, QVariant(QByteArray("\x00\x01", 2)));
    db::RowSet t;
    t.reset({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, std::move(carga));
    ASSERT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.value(0, 0), QVariant(QStringLiteral("São Paulo")));
    EXPECT_FALSE(t.value(0, 1).isValid()) << "empty text reads as null";
    EXPECT_EQ(t.value(0, 2), QVariant(2.5));
    EXPECT_EQ(t.value(1, 0), QVariant::fromValue<qlonglong>(7));
    EXPECT_FALSE(t.value(1, 1).isValid());
    EXPECT_EQ(t.value(1, 2), QVariant(QByteArray("\x00\x01", 2)));

    // The order moves one cell between kinds of value, such as text to date, back to text, then to
    // a number and to null, so a remnant of the previous kind would be noticed.
    const QVariant valores[] = {QVariant(),
                                QVariant(1),
                                QVariant::fromValue<qlonglong>(-9),
                                QVariant(true),
                                QVariant(0.25),
                                QVariant(QStringLiteral("Zé")),
                                QVariant(QDate(2026, 3, 31)),
                                QVariant(QStringLiteral("outro")),
                                QVariant(2),
                                QVariant()};
    for (const QVariant& v : valores) {
        t.setValue(0, 0, v);
        // QVariant compares numbers of different types by value, so an int returned as qlonglong
        // would pass the equality below; the type needs its own check.
        EXPECT_EQ(t.value(0, 0).typeId(), v.typeId()) << v.typeName();
        EXPECT_EQ(t.value(0, 0), v) << v.typeName();
        EXPECT_EQ(t.value(1, 0), QVariant::fromValue<qlonglong>(7)) << "the other row is untouched";
    }

    // A column added with a value kept beside the cells: each row's copy is its own.
    t.addColumn(QStringLiteral("D"), QStringLiteral("N"));
    // Changing one row's S must leave the N that the other row got from the same default.
    t.setValue(1, QStringLiteral("D"), QStringLiteral("S"));
    EXPECT_EQ(t.value(0, 3), QVariant(QStringLiteral("N")));
    EXPECT_EQ(t.value(1, 3), QVariant(QStringLiteral("S")));
    t.appendRow({QStringLiteral("x"), 3});
    EXPECT_EQ(t.value(2, 0), QVariant(QStringLiteral("x")));
    EXPECT_EQ(t.value(2, 1), QVariant(3));
    EXPECT_FALSE(t.value(2, 3).isValid()) << "a missing value is null";

    // A load whose columns do not match is refused and the set is kept.
    db::RowSet::Carga torta(2);
    torta.inteiro(0, 1);
    // The column counts agree here, two and two, but the load's only row has just its first value,
    // so it is incomplete.
    EXPECT_THROW(t.reset({QStringLiteral("A"), QStringLiteral("B")}, std::move(torta)), db::DbError);
    // This load has no rows at all; two columns against one name are enough for a refusal.
    EXPECT_THROW(t.reset({QStringLiteral("A")}, db::RowSet::Carga(2)), db::DbError);
    EXPECT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.value(2, 0), QVariant(QStringLiteral("x")));
}
