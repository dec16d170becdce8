// Exports on a connection where the host has a transaction open: the key list
// and the recording run inside it as units of their own, and the host's
// transaction and pending work are left to the host.
#include "fixture_remessa.h"

#include "host_bridge/data_module.h"

using namespace rot;
using rot::test::RemessaTest;

TEST_F(RemessaTest, AnExportInsideTheHostsTransactionNeverEndsIt)
{
    parametros(LayoutPathfind, diretorio);
    servidorNoDia();
    host->exec(QStringLiteral("CREATE TABLE VORKA.PENDENTE_DO_HOST (ID NUMERIC)"));
    db::Query lista(dataBase());
    abreLista(lista, false);

    host->exec(QStringLiteral("BEGIN"));
    host->exec(QStringLiteral("INSERT INTO VORKA.PENDENTE_DO_HOST (ID) VALUES (1)"));
    // One order cannot be recorded: the others are, inside the host's transaction.
    host->exec(QStringLiteral("CREATE TEMP TRIGGER recusa BEFORE INSERT ON PEDIDO_INTEGRACAO "
                              "WHEN NEW.SEQUENCIAL_PEDIDO = 5003 BEGIN SELECT RAISE(ABORT, 'pedido recusado'); END"));
    ContextoRemessa c = contexto(lista);
    EXPECT_THROW(geraRemessaPendentes(c), EAbort); // after saying the orders not recorded are pending
    EXPECT_TRUE(ui->textos().constLast().endsWith(QStringLiteral("pedido recusado")));

    EXPECT_TRUE(dataBase().inTransaction()) << "the host's transaction is still open";
    EXPECT_EQ(host->valor(QStringLiteral("SELECT GROUP_CONCAT(SEQUENCIAL_PEDIDO) FROM (SELECT SEQUENCIAL_PEDIDO FROM "
                                         "VORKA_VEN.PEDIDO_INTEGRACAO ORDER BY 1)"))
                  .toString(),
              QStringLiteral("5001,5002"));
    EXPECT_EQ(host->valor(QStringLiteral("SELECT COUNT(*) FROM VORKA.CLAUSULA_IN WHERE CHAVE = 1")).toInt(), 3);

    // The host decides about everything, ours included.
    host->exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(host->valor(QStringLiteral("SELECT COUNT(*) FROM VORKA_VEN.PEDIDO_INTEGRACAO")).toInt(), 0);
    EXPECT_EQ(host->valor(QStringLiteral("SELECT COUNT(*) FROM VORKA.PENDENTE_DO_HOST")).toInt(), 0);
}
