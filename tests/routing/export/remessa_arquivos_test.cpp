// The export files of every layout, byte for byte, from the small fixture
// company: Pathfind, Roadnet, the generic layout and the vehicles file.
#include "fixture_remessa.h"

#include "host_bridge/data_module.h"
#include "host_bridge/rotinas.h"
#include "routing/export/exporta_pathfind.h"
#include "routing/export/exporta_roadnet.h"
#include "routing/export/consultas_remessa.h"

#include <QDir>
#include <QFile>

using namespace rot;
using rot::test::RemessaTest;

namespace {

// An orders file of that day is already in the folder, so the new one must take the suffix _1 and
// leave the old bytes alone. The customer and product files have no rival and keep their plain
// names.
TEST_F(RemessaTest, PathfindFilesByteForByteAndFreeNameForAnExistingOrdersFile)
{
    parametros(LayoutPathfind, diretorio);
    servidorNoDia();
    const QString existente = QDir(diretorio).filePath(QStringLiteral("REMESSA_PEDIDO-14-12-2026.txt"));
    // Also creates the export folder, which the fixture leaves out.
    escreve(existente, "nao toque\r\n");
    db::Query lista(dataBase());
    abreLista(lista, false);
    ASSERT_EQ(lista.rowCount(), 3);
    ContextoRemessa c = contexto(lista);

    // No answer is queued, so the expected result depends on the test host confirming the question
    // by default.
    geraRemessaPendentes(c);

    EXPECT_EQ(ui->textos(), (QStringList{
                                QStringLiteral("Confirma a geração dos Arquivos de Roteirização de Remessa para os pedidos selecionados?"),
                                QStringLiteral("Arquivos gerados com sucesso!")}));
    EXPECT_EQ(arquivos(), (QStringList{QStringLiteral("REMESSA_CLIENTE-14-12-2026.txt"),
                                       QStringLiteral("REMESSA_PEDIDO-14-12-2026.txt"),
                                       QStringLiteral("REMESSA_PEDIDO-14-12-2026_1.txt"),
                                       QStringLiteral("REMESSA_PRODUTO-14-12-2026.txt")}));
    EXPECT_EQ(conteudo(existente), QByteArray("nao toque\r\n"));
    for (const char* nome : {"REMESSA_CLIENTE-14-12-2026.txt", "REMESSA_PRODUTO-14-12-2026.txt",
                             "REMESSA_PEDIDO-14-12-2026_1.txt"}) {
        // The bytes are passed to golden as well as compared, so that the same test can regenerate
        // its files. The layout prefix keeps the customer files of Pathfind and Roadnet apart,
        // since both have the same name.
        const QByteArray obtido = conteudo(QDir(diretorio).filePath(QString::fromLatin1(nome)));
        EXPECT_EQ(obtido, golden(QStringLiteral("pathfind_") + QString::fromLatin1(nome), obtido)) << nome;
    }
    // The three orders are recorded against the orders file, the panel is hidden.
    EXPECT_EQ(host->valor(QStringLiteral("SELECT COUNT(*) FROM VORKA_VEN.PEDIDO_INTEGRACAO WHERE NOME_ARQUIVO = ?1 "
                                         "AND SITUACAO_INTEGRACAO = 'E' AND SITUACAO_PEDIDO = 'L'"),
                          {QDir(diretorio).filePath(QStringLiteral("REMESSA_PEDIDO-14-12-2026_1.txt"))})
                  .toInt(),
              3);
    // One reopening for the whole export, not one per order.
    EXPECT_EQ(localizacoes, 1);
    // The window itself is never shown, so isVisible would be false either way. isVisibleTo looks
    // at the panel's own state.
    EXPECT_FALSE(painel->isVisibleTo(janela.get()));
}

TEST_F(RemessaTest, RoadnetFilesByteForByteWithIndependentNumbering)
{
    parametros(LayoutRoadnet, diretorio);
    servidorNoDia();
    // Only the orders name is taken, so only that file gets a suffix. The product and customer
    // files must not follow its number.
    escreve(QDir(diretorio).filePath(QStringLiteral("Pedido-14-12-2026.txt")), "antigo");
    db::Query lista(dataBase());
    abreLista(lista, false);
    ContextoRemessa c = contexto(lista);

    geraRemessaPendentes(c);

    // The first text is the confirmation question, which is skipped here.
    EXPECT_EQ(ui->textos().mid(1), (QStringList{QStringLiteral("Arquivo gerado com sucesso!"),
                                                QStringLiteral("Arquivos gerados com sucesso!")}));
    EXPECT_EQ(arquivos(), (QStringList{QStringLiteral("Pedido-14-12-2026.txt"), QStringLiteral("Pedido-14-12-2026_1.txt"),
                                       QStringLiteral("Produto-14-12-2026.txt"),
                                       QStringLiteral("REMESSA_CLIENTE-14-12-2026.txt")}));
    for (const char* nome : {"REMESSA_CLIENTE-14-12-2026.txt", "Pedido-14-12-2026_1.txt", "Produto-14-12-2026.txt"}) {
        const QByteArray obtido = conteudo(QDir(diretorio).filePath(QString::fromLatin1(nome)));
        EXPECT_EQ(obtido, golden(QStringLiteral("roadnet_") + QString::fromLatin1(nome), obtido)) << nome;
    }
    // The order rows hold the full path of the suffixed file, the one really written.
    EXPECT_EQ(host->valor(QStringLiteral("SELECT COUNT(*) FROM VORKA_VEN.PEDIDO_INTEGRACAO WHERE NOME_ARQUIVO = ?1"),
                          {QDir(diretorio).filePath(QStringLiteral("Pedido-14-12-2026_1.txt"))})
                  .toInt(),
              3);
}

// Orders 5001 and 5003 share customer 101, so three orders cover only two customers. The clock is
// not pinned, which is why the files are found by pattern and compared with golden files under
// fixed names.
TEST_F(RemessaTest, GenericFilesByteForByteOneCustomerLinePerCustomer)
{
    parametros(LayoutGenerico, diretorio);
    QDir().mkpath(diretorio);
    db::Query lista(dataBase());
    abreLista(lista, false);
    ContextoRemessa c = contexto(lista);

    geraRemessaPendentes(c);

    EXPECT_EQ(ui->textos().mid(1), QStringList{QStringLiteral("Arquivo gerado com sucesso!")});
    // Eight digits, optionally followed by an underscore and six more. The result is empty if two
    // files match, so the assertions also prove there is just one of each kind.
    const QString pedidos = arquivoUnico(QStringLiteral("PED\\d{8}(_\\d{6})?\\.txt"));
    const QString clientes = arquivoUnico(QStringLiteral("CLI\\d{8}(_\\d{6})?\\.txt"));
    ASSERT_FALSE(pedidos.isEmpty());
    ASSERT_FALSE(clientes.isEmpty());
    EXPECT_EQ(conteudo(pedidos), golden(QStringLiteral("generico_PED.txt"), conteudo(pedidos)));
    EXPECT_EQ(conteudo(clientes), golden(QStringLiteral("generico_CLI.txt"), conteudo(clientes)));
    // This layout records the bare file name, where Pathfind and Roadnet record the full path.
    EXPECT_EQ(host->valor(QStringLiteral("SELECT COUNT(*) FROM VORKA_VEN.PEDIDO_INTEGRACAO WHERE NOME_ARQUIVO = ?1"),
                          {QFileInfo(pedidos).fileName()})
                  .toInt(),
              3);
}

// Calls two exporters directly, without the dispatch or a parameters row. The folder does not
// exist yet, so the exporters have to create it, and they also have to open the queries they are
// given.
TEST_F(RemessaTest, VehiclesAndInitialLoadProductsFiles)
{
    servidorNoDia();
    // The list is emptied first so that no earlier keys join the selection. Vehicle 3 is seeded as
    // 'I' and the others as 'A', so the golden file also settles how that value is handled.
    LimpaClausulaIn(2);
    for (int v : {1, 2, 3})
        InsereClausulaIn(2, v);
    PainelRemessa p(janela.get(), painel, barra, rotulo);
    db::Query veiculos(dataBase());
    veiculos.setSql(sqlRemessaVeiculo());
    EXPECT_TRUE(ExportaVeiculosPathfind(diretorio, veiculos, p));

    // Shapes two rows for the edge cases: product 10 gets a semicolon inside its description and
    // product 20 gets none at all.
    db::Query produtos(dataBase());
    produtos.setSql(QStringLiteral("SELECT CODIGO_PRODUTO, CASE CODIGO_PRODUTO WHEN 20 THEN NULL "
                                   "WHEN 10 THEN 'Farinha; tipo 1' ELSE DESCRICAO END AS DESCRICAO "
                                   "FROM VORKA_VEN.PRODUTO ORDER BY CODIGO_PRODUTO"));
    EXPECT_TRUE(ExportaProdutosRoadnet(diretorio, 1, true, produtos, p));

    EXPECT_EQ(ui->textos(), (QStringList{QStringLiteral("Arquivo gerado com sucesso!"),
                                         QStringLiteral("Arquivo gerado com sucesso!")}));
    const QByteArray veiculosTxt = conteudo(QDir(diretorio).filePath(QStringLiteral("REMESSA_VEICULO-14-12-2026.txt")));
    EXPECT_EQ(veiculosTxt, golden(QStringLiteral("pathfind_REMESSA_VEICULO-14-12-2026.txt"), veiculosTxt));
    const QByteArray produtosTxt = conteudo(QDir(diretorio).filePath(QStringLiteral("REMESSA_PRODUTO-14-12-2026.txt")));
    // The semicolon separates fields, so the one inside the text becomes a comma, and a NULL
    // description leaves an empty field. The byte D3 is the accented capital O in a single-byte
    // encoding, which shows the file is not UTF-8.
    EXPECT_EQ(produtosTxt, QByteArray("10;Farinha, tipo 1;\r\n20;;\r\n30;\xD3leo de Soja 900ml;\r\n"));
}

} // namespace
