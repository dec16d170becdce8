// The row set on its own: columns matched without case, padded rows, and the
// order in which observers hear of changes.
#include "platform/db/database.h"
#include "platform/db/row_set.h"

#include <gtest/gtest.h>

using namespace rot;

namespace {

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
    Ouvinte o;
    {
        db::RowSet t({QStringLiteral("Codigo"), QStringLiteral("Nome")});
        o.conjunto = &t;
        t.addObserver(&o);
        t.addObserver(&o); // once only
        EXPECT_EQ(t.columnIndex(QStringLiteral("CODIGO")), 0);
        EXPECT_EQ(t.columnIndex(QStringLiteral("outra")), -1);
        t.appendRow({1});
        EXPECT_TRUE(t.value(0, QStringLiteral("nome")).isNull());
        EXPECT_TRUE(t.value(3, 0).isNull()) << "outside the rows: null, no failure";
        t.setValue(0, QStringLiteral("NOME"), QStringLiteral("Zé"));
        EXPECT_EQ(t.addColumn(QStringLiteral("SEL"), 0), 2);
        EXPECT_EQ(t.addColumn(QStringLiteral("sel"), 5), 2) << "an existing column is kept";
        EXPECT_EQ(t.value(0, 2).toInt(), 0);
        t.reset({QStringLiteral("A")}, {{1}, {2}});
        t.clearRows();
        EXPECT_EQ(t.columns(), QStringList{QStringLiteral("A")});
    }
    EXPECT_EQ(o.eventos, (QStringList{QStringLiteral("inserindo:0"), QStringLiteral("inserida:0"),
                                      QStringLiteral("valor:0,1"), QStringLiteral("coluna:2"),
                                      QStringLiteral("antes"), QStringLiteral("reinicio:2"), QStringLiteral("antes"),
                                      QStringLiteral("reinicio:0"), QStringLiteral("fim")}));
}
