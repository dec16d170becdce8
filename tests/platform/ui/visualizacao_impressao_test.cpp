// The print preview of a list grid: its pages go to a printer or into a PDF
// file named through the UI facade, never through a dialog of its own that
// browses folders, and writing them into the host's data folder leaves the
// host's database locked and its commits visible to other programs.
#include "host_bridge/data_module.h"
#include "host_support/host_fixture.h"
#include "outro_processo.h"
#include "platform/db/database.h"
#include "platform/ui/grid.h"
#include "support/qstring_impresso.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSizeF>
#include <QTemporaryDir>
#include <QTimer>

#include <ostream>

using namespace rot;

namespace {

// Enough rows for a few pages, more of them in portrait than in landscape.
const char* const kLinhas = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 80) "
                            "SELECT i AS NUMERO, 'Cliente ' || i AS NOME FROM n";

// The pages of a PDF file (their sizes in points, in order); empty when the
// file is missing or no PDF.
QList<QSizeF> paginasDoPdf(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray dados = f.readAll();
    if (!dados.startsWith("%PDF-"))
        return {};
    QList<QSizeF> paginas;
    static const QRegularExpression caixa(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    for (auto it = caixa.globalMatch(QString::fromLatin1(dados)); it.hasNext();) {
        const auto m = it.next();
        paginas << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return paginas;
}

// Everything under a folder, as paths relative to it, hidden entries included.
QStringList conteudo(const QString& pasta)
{
    QStringList nomes;
    QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        nomes << QDir(pasta).relativeFilePath(it.next());
    nomes.sort();
    return nomes;
}

// Any file or print dialog put on the screen by itself instead of through the
// UI facade; it is closed at once.
class DialogosNaTela : public QObject {
public:
    DialogosNaTela() { qApp->installEventFilter(this); }
    ~DialogosNaTela() override { qApp->removeEventFilter(this); }
    QStringList vistos;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (ev->type() == QEvent::Show && (qobject_cast<QFileDialog*>(obj) || qobject_cast<QPrintDialog*>(obj))) {
            vistos << QString::fromLatin1(obj->metaObject()->className());
            QTimer::singleShot(0, obj, [d = static_cast<QDialog*>(obj)] { d->reject(); });
        }
        return false;
    }
};

class Previa : public rot::test::LibraryTest {
protected:
    void TearDown() override
    {
        grid.reset();
        consulta.reset();
        LibraryTest::TearDown();
    }
    // A grid showing what `sql` reads.
    void mostra(const QString& sql)
    {
        consulta = std::make_unique<db::Query>(dataBase());
        consulta->setSql(sql);
        consulta->open();
        grid = std::make_unique<ui::Grid>();
        grid->addColumn(QStringLiteral("NUMERO"), QStringLiteral("Pedido"));
        grid->addColumn(QStringLiteral("NOME"), QStringLiteral("Cliente"));
        grid->setQuery(consulta.get());
        grid->refresh();
    }
    ui::GridPrintSettings impressao(bool paisagem) const
    {
        ui::GridPrintSettings s;
        s.paisagem = paisagem;
        s.titulo = QStringLiteral("Pedidos inconsistentes");
        return s;
    }
    // Opens the grid's preview and puts it on the screen, as the real facade
    // does (the scripted one only takes its title); its pages are drawn then.
    QDialog* abre()
    {
        grid->printPreview(impressao(true));
        auto* janela = grid->findChild<QDialog*>();
        if (janela)
            janela->show();
        return janela;
    }
    static QAction* acao(QWidget* janela, const char* nome)
    {
        return janela->findChild<QAction*>(QString::fromLatin1(nome));
    }
    // The pages the grid prints straight into a PDF file.
    QList<QSizeF> paginasDoGrid(bool paisagem) const
    {
        QTemporaryDir pasta;
        const QString caminho = pasta.filePath(QStringLiteral("referencia.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(caminho);
        grid->print(&printer, impressao(paisagem));
        return paginasDoPdf(caminho);
    }

    std::unique_ptr<db::Query> consulta;
    std::unique_ptr<ui::Grid> grid;
};

using PreviaEmArquivos = rot::test::EmArquivos<Previa>;

TEST_F(Previa, SavesThePagesAsPdfWhereTheSaveDialogAnswered)
{
    mostra(QString::fromUtf8(kLinhas));
    const QList<QSizeF> paisagem = paginasDoGrid(true);
    const QList<QSizeF> retrato = paginasDoGrid(false);
    ASSERT_GT(paisagem.size(), 1);
    ASSERT_GT(retrato.size(), 0);
    ASSERT_NE(paisagem.size(), retrato.size());
    const QString pergunta = QStringLiteral("Arquivo já existe. Deseja substituí-lo?");

    struct Caso {
        const char* nome;
        const char* resposta;  // the save dialog's answer, in the test's folder; empty: cancelled
        const char* existente; // a file already under the answered name (with this content)
        int substitui;         // the answer to the question whether to replace it
        bool retrato;          // the user turns the pages to portrait first
        const char* gravado;   // where the PDF is then; nullptr: nowhere
    };
    const Caso casos[] = {
        {"named with its extension, in another folder", "saida/lista.pdf", nullptr, ui::Yes, false, "saida/lista.pdf"},
        {"named without an extension", "lista", nullptr, ui::Yes, false, "lista.pdf"},
        {"pages turned to portrait", "retrato.pdf", nullptr, ui::Yes, true, "retrato.pdf"},
        {"replacing a file, confirmed", "lista.pdf", "anterior", ui::Yes, false, "lista.pdf"},
        {"replacing a file, refused", "lista.pdf", "anterior", ui::No, false, nullptr},
        {"cancelled", "", nullptr, ui::Yes, false, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir pasta;
        ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("saida")));
        const QString resposta = *c.resposta ? pasta.filePath(QString::fromUtf8(c.resposta)) : QString();
        QStringList esperados = {QStringLiteral("saida")};
        if (c.existente) {
            QFile f(resposta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.existente);
            esperados << QString::fromUtf8(c.resposta);
        }
        if (c.gravado)
            esperados << QString::fromUtf8(c.gravado);
        esperados.removeDuplicates();
        esperados.sort();
        ui->mensagens.clear();
        ui->respostas = {c.substitui};
        ui->arquivosSalvar = {resposta};
        const qsizetype dialogosAntes = ui->pastasDosDialogos.size();

        QPointer<QDialog> janela = abre();
        ASSERT_TRUE(janela);
        if (c.retrato) {
            QAction* girar = acao(janela, "acaoRetrato");
            ASSERT_TRUE(girar);
            girar->trigger();
        }
        QAction* salvar = acao(janela, "acaoSalvarPdf");
        ASSERT_TRUE(salvar);
        salvar->trigger();

        EXPECT_EQ(ui->pastasDosDialogos.size(), dialogosAntes + 1) << "the facade's save dialog named the file";
        EXPECT_EQ(ui->textos(), c.existente ? QStringList{pergunta} : QStringList());
        if (c.gravado) {
            EXPECT_EQ(paginasDoPdf(pasta.filePath(QString::fromUtf8(c.gravado))), c.retrato ? retrato : paisagem);
            EXPECT_FALSE(janela && janela->isVisible()) << "the preview closes once the pages are saved";
        } else {
            EXPECT_TRUE(janela && janela->isVisible());
            if (c.existente) {
                QFile f(resposta);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                EXPECT_EQ(f.readAll(), QByteArray(c.existente));
            }
        }
        EXPECT_EQ(conteudo(pasta.path()), esperados) << "no half-written or temporary file is left behind";
        delete janela.data();
    }
}

TEST_F(Previa, SaveDialogStartsInTheFolderThePrintSettingsName)
{
    mostra(QString::fromUtf8(kLinhas));
    // The caller's export folder, or none: the dialog's own start.
    for (const QString& pasta : {QStringLiteral("/srv/exportacao/empresa1"), QString()}) {
        SCOPED_TRACE(pasta.toStdString());
        ui::GridPrintSettings s = impressao(true);
        s.pastaArquivo = pasta;
        grid->printPreview(s);
        QPointer<QDialog> janela = grid->findChild<QDialog*>();
        ASSERT_TRUE(janela);
        QAction* salvar = acao(janela, "acaoSalvarPdf");
        ASSERT_TRUE(salvar);
        ui->pastasDosDialogos.clear();
        ui->arquivosSalvar = {QString()}; // cancelled
        salvar->trigger();
        EXPECT_EQ(ui->pastasDosDialogos, QStringList{pasta});
        delete janela.data();
    }
}

TEST_F(Previa, PrintsOnAPrinterOnlyNeverIntoAFile)
{
    mostra(QString::fromUtf8(kLinhas));
    QDialog* janela = abre();
    ASSERT_TRUE(janela);
    QAction* imprimir = acao(janela, "acaoImprimir");
    ASSERT_TRUE(imprimir);
    DialogosNaTela naTela;
    ui->aoExecutar = [](QDialog* d) {
        // The print dialog offers the printers, without the entry that prints
        // into a file and its folder browser.
        auto* dialogo = qobject_cast<QPrintDialog*>(d);
        EXPECT_NE(dialogo, nullptr);
        if (dialogo) {
            EXPECT_FALSE(dialogo->testOption(QAbstractPrintDialog::PrintToFile));
            const QString paraArquivo = QCoreApplication::translate("QPrintDialog", "Print to File (PDF)");
            if (auto* impressoras = dialogo->findChild<QComboBox*>(QStringLiteral("printers"))) {
                EXPECT_EQ(impressoras->findText(paraArquivo), -1);
            }
        }
        return int(QDialog::Rejected);
    };
    imprimir->trigger();

    EXPECT_EQ(naTela.vistos, QStringList());
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        // Nothing to print on: the user is told where the pages can go instead.
        EXPECT_EQ(ui->dialogosExecutados, QStringList());
        EXPECT_EQ(ui->textos(), QStringList(QStringLiteral(
                                    "Nenhuma impressora instalada. Para gravar as páginas em arquivo, use \"Salvar "
                                    "como PDF\".")));
    } else {
        EXPECT_EQ(ui->dialogosExecutados.size(), 1);
    }
    EXPECT_TRUE(janela->isVisible()) << "nothing printed, the preview stays";
}

TEST_F(PreviaEmArquivos, SavingThePagesIntoTheDataFolderLeavesTheHostsDatabaseLockedAndItsCommitsVisible)
{
    const QString arquivo = QDir(dados.path()).filePath(QStringLiteral("VORKA_VEN.db"));
    host->exec(QStringLiteral("CREATE TABLE VORKA_VEN.T (ID NUMERIC, NOME TEXT); "
                              "INSERT INTO VORKA_VEN.T VALUES (1, 'Cliente 1'), (2, 'Cliente 2')"));
    ASSERT_TRUE(QFileInfo::exists(arquivo + QStringLiteral("-wal")));
    mostra(QStringLiteral("SELECT ID AS NUMERO, NOME FROM VORKA_VEN.T ORDER BY ID"));
    QPointer<QDialog> janela = abre();
    ASSERT_TRUE(janela);
    auto* paginas = janela->findChild<QPrintPreviewWidget*>();
    ASSERT_TRUE(paginas);
    EXPECT_EQ(paginas->pageCount(), 1) << "the preview drew the list";

    const QString pdf = QDir(dados.path()).filePath(QStringLiteral("inconsistentes.pdf"));
    ui->arquivosSalvar = {pdf};
    DialogosNaTela naTela;
    QAction* salvar = acao(janela, "acaoSalvarPdf");
    ASSERT_TRUE(salvar);
    salvar->trigger();
    EXPECT_EQ(naTela.vistos, QStringList());
    EXPECT_EQ(paginasDoPdf(pdf).size(), 1);

    EXPECT_EQ(rot::test::outroProcesso({QStringLiteral("exclusivo"), arquivo}), QStringLiteral("ocupado"))
        << "another program could take the database while the host has it open";
    host->exec(QStringLiteral("INSERT INTO VORKA_VEN.T VALUES (3, 'Cliente 3')"));
    EXPECT_EQ(rot::test::outroProcesso({QStringLiteral("le"), arquivo, QStringLiteral("SELECT COUNT(*) FROM T")}),
              QStringLiteral("3"))
        << "a commit of the host is not visible to another connection";
}

} // namespace
