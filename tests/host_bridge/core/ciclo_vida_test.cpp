// The library's life inside the host: start-up, DBSync, the clock check, LibExit.
#include "host_bridge/biblioteca.h"
#include "host_bridge/data_module.h"
#include "host_bridge/rotinas.h"
#include "host_support/host_fixture.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"

#include <QApplication>

using namespace rot;
using rot::test::HostDb;
using rot::test::ScriptedUi;

namespace {

class CicloVida : public ::testing::Test {
protected:
    void SetUp() override { InicializaBiblioteca(); }
    void TearDown() override
    {
        if (DataModule_Library)
            LibExit();
    }
    ScriptedUi ui;
    HostDb host;
};

} // namespace

TEST_F(CicloVida, DBSyncReadsBdeRowsInPositionOrderAndKeepsForeignRows)
{
    host.sessaoBde(QStringLiteral("LANGUAGE"), QStringLiteral("3"), 3);
    host.sessaoBde(QStringLiteral("USER NAME"), QStringLiteral("MARIA"), 1);
    host.sessaoBde(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("7"), 2);
    host.exec(QStringLiteral("INSERT INTO VORKA.VORKA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('OUTRA', 'x', 0)"));

    DBSync(host.handle());

    db::Database& d = DataModule_Library->Database1;
    EXPECT_EQ(d.params(), (QStringList{QStringLiteral("USER NAME=MARIA"), QStringLiteral("DEFAULT COMPANY=7"),
                                       QStringLiteral("LANGUAGE=3")}));
    EXPECT_EQ(d.param(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("7"));
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.nomeIdiomaAtivo(), QStringLiteral("English"));
    EXPECT_EQ(host.valor(QStringLiteral("SELECT COUNT(*) FROM VORKA.VORKA_SESSION WHERE NAME LIKE '*BDE*%'")).toInt(), 0);
    EXPECT_EQ(host.valor(QStringLiteral("SELECT C_VALUE FROM VORKA.VORKA_SESSION WHERE NAME = 'OUTRA'")).toString(),
              QStringLiteral("x"));
    EXPECT_TRUE(d.adopted());
}
