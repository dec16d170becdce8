// The sample returns the demo leaves in the companies' export folders import
// cleanly into the demo database, each with its company's settings; the
// Visilog sample refuses its one cancelled order and keeps the rest.
#include "host/demo_data.h"
#include "host_support/host_fixture.h"
#include "routing/import/importa_pathfind.h"
#include "routing/import/importa_roadnet.h"
#include "routing/import/importa_visilog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace rot;

namespace {

class RetornosDemo : public rot::test::LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        host::OpcoesDemo opcoes;
        opcoes.pastaExportacao = dir.path();
        host::geraDadosDemo(host->handle(), opcoes);
    }
    ContextoImportacao contexto(int empresa) const
    {
        ContextoImportacao c;
        c.codigoEmpresa = empresa;
        c.fretePadrao = host->valor(QStringLiteral("SELECT FRETE_PADRAO FROM VORKA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = ?1"),
                                    {empresa})
                            .toString();
        c.idTipoDespesaPedagio =
            host->valor(QStringLiteral("SELECT ID_TIPO_DESPESA_PEDAGIO FROM VORKA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = ?1"),
                        {empresa})
                .toLongLong();
        return c;
    }
    QString amostra(int empresa, const char* nome) const
    {
        return QDir(dir.filePath(QStringLiteral("empresa%1/retornos").arg(empresa))).filePath(QString::fromLatin1(nome));
    }
    int pedidosEmRomaneio(int empresa) const
    {
        return host->valor(QStringLiteral("SELECT COUNT(*) FROM VORKA_VEN.PEDIDO WHERE CODIGO_EMPRESA = ?1 AND "
                                          "SEQUENCIAL_ROMANEIO IS NOT NULL"),
                           {empresa})
            .toInt();
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(RetornosDemo, EverySampleReturnImportsIntoTheDemoDatabase)
{
    EXPECT_GT(importaRetornoPathfind(contexto(1), amostra(1, "retorno_pathfind_14_6.txt"),
                                     VariantePathfind::Monitoramento14_6)
                  .resultado,
              0);
    EXPECT_EQ(pedidosEmRomaneio(1), 15);
    // Two of company 1's three routes have toll: booked as trip expenses.
    EXPECT_EQ(host->valor(QStringLiteral("SELECT COUNT(*) FROM VORKA_FRO.ITEM_LANCAMENTO_DESPESA")).toInt(), 2);

    EXPECT_GT(importaRetornoPathfind(contexto(6), amostra(6, "retorno_pathfind.txt"), VariantePathfind::Padrao).resultado,
              0);
    EXPECT_EQ(pedidosEmRomaneio(6), 12);

    EXPECT_GT(importaRetornoRoadnet(contexto(2), amostra(2, "retorno_roadnet.txt")).resultado, 0);
    EXPECT_EQ(pedidosEmRomaneio(2), 15);

    QFile json(amostra(3, "retorno_visilog.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    EXPECT_EQ(importaRetornoVisilog(contexto(3), QString::fromUtf8(json.readAll())).resultado, 0);
    EXPECT_EQ(pedidosEmRomaneio(3), 12);
    EXPECT_EQ(host->valor(QStringLiteral("SELECT DESCRICAO_INCONSISTENCIA FROM VORKA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS"))
                  .toString(),
              QString::fromUtf8("O pedido está cancelado ou reprovado."));

    const QString ok = QStringLiteral("Arquivo importado com sucesso!");
    EXPECT_EQ(ui->textos(), (QStringList{ok, ok, ok,
                                         QString::fromUtf8("Os pedidos listados não foram importados, existe(m) "
                                                           "inconsistência(s) nos dados! Favor verique.")}));
}
