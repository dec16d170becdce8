// ExportaGridExcel: the save dialog, the overwrite question, the extension
// check and the closing message.
#include "host_bridge/data_module.h"
#include "host_bridge/exporta_grid.h"
#include "host_support/host_fixture.h"
#include "platform/db/database.h"
#include "platform/ui/grid.h"

#include <QFile>
#include <QTemporaryDir>

using namespace rot;

namespace {

// Fixture with a one-column grid over a two-row query. The tests script the user through ui:
// arquivosSalvar holds the paths the save dialog will return and respostas the answers to
// questions, each used up in turn. With no path queued the dialog counts as cancelled.
class ExportaTest : public rot::test::LibraryTest {
protected:
    void SetUp() override
    {
        // The base goes first because the query is built on dataBase().
        LibraryTest::SetUp();
        q = std::make_unique<db::Query>(dataBase());
        q->setSql(QStringLiteral("SELECT 1 AS N UNION ALL SELECT 2"));
        q->open();
        grid = std::make_unique<ui::Grid>();
        grid->addColumn(QStringLiteral("N"), QStringLiteral("Número"));
        grid->setQuery(q.get());
        grid->refresh();
    }
    void TearDown() override
    {
        // The grid was given a raw pointer to the query, so it must go before the query, and both
        // before the base fixture is torn down.
        grid.reset();
        q.reset();
        LibraryTest::TearDown();
    }
    std::unique_ptr<db::Query> q;
    std::unique_ptr<ui::Grid> grid;
    QTemporaryDir dir;
};

TEST_F(ExportaTest, GravaPelaExtensaoEAvisa)
{
    // The upper-case extension checks that the format is chosen without regard to case.
    for (const char* nome : {"a.xlsx", "b.XLS"}) {
        ui->mensagens.clear();
        const QString arq = dir.filePath(QString::fromLatin1(nome));
        ui->arquivosSalvar.push_back(arq);
        ExportaGridExcel(grid.get());
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
        // Eight bytes cover the longer of the two signatures. An .xlsx file is a ZIP archive and
        // so begins with "PK".
        const QByteArray inicio = f.read(8);
        if (arq.endsWith(QLatin1String("xlsx")))
            EXPECT_TRUE(inicio.startsWith("PK"));
        else
            EXPECT_EQ(inicio, QByteArray::fromHex("D0CF11E0A1B11AE1"));
        EXPECT_EQ(ui->textos(), QStringList{QStringLiteral("Exportação do grid concluída.")});
    }
}

TEST_F(ExportaTest, DialogoComecaNaPastaDadaOuNoInicioDoProprioDialogo)
{
    // The folder is never created; the path must still reach the dialog unchanged.
    const QString pasta = dir.filePath(QStringLiteral("exportacao/empresa1"));
    // Cancelled each time: only where the dialog started matters.
    ExportaGridExcel(grid.get(), pasta);
    ExportaGridExcel(grid.get());
    EXPECT_EQ(NomeArquivoExportacao(pasta), QString());
    // One entry per call, in order: the given folder, an empty one when none is given, and the
    // folder passed to NomeArquivoExportacao.
    EXPECT_EQ(ui->pastasDosDialogos, (QStringList{pasta, QString(), pasta}));
    EXPECT_TRUE(ui->mensagens.isEmpty());
}

TEST_F(ExportaTest, ExtensaoNaoSuportadaFalhaSemGravar)
{
    const QString arq = dir.filePath(QStringLiteral("c.csv"));
    ui->arquivosSalvar.push_back(arq);
    try {
        ExportaGridExcel(grid.get());
        // Reached only if the export returns normally, which would otherwise let the test pass
        // without checking the message.
        FAIL() << "deveria falhar";
    } catch (const Erro& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Extensão de arquivo não suportada!"));
    }
    // The extension is rejected before a file is created, so no empty c.csv stays behind.
    EXPECT_FALSE(QFile::exists(arq));
}

TEST_F(ExportaTest, ArquivoExistentePerguntaAntes)
{
    const QString arq = dir.filePath(QStringLiteral("d.xlsx"));
    {
        // The inner block closes the file before the name is asked for.
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
    }
    ui->arquivosSalvar.push_back(arq);
    ui->respostas.push_back(ui::No);
    // Answering No gives an empty name, the same result as a cancelled dialog, and raises no
    // error.
    EXPECT_TRUE(NomeArquivoExportacao().isEmpty());
    EXPECT_EQ(ui->textos(), QStringList{QStringLiteral("Arquivo já existe. Deseja substituí-lo?")});
    // The first call used up both the path and the answer, so they are queued again.
    ui->arquivosSalvar.push_back(arq);
    ui->respostas.push_back(ui::Yes);
    EXPECT_EQ(NomeArquivoExportacao(), arq);
    // Cancelled dialog: nothing happens at all.
    ui->mensagens.clear();
    ExportaGridExcel(grid.get());
    EXPECT_TRUE(ui->mensagens.isEmpty());
}

} // namespace
