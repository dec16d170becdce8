// The .xlsx workbook module: cells as written, numbers in the C locale
// whatever the process's locale, and the file placed only when complete.
#include "platform/arquivo/arquivo_novo.h"
#include "platform/planilha/pasta_xlsx.h"
#include "routing/export/leitor_xlsx.h"
#include "support/locale_virgula.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rot;

namespace {

// Writes small workbooks with PastaXlsx into a temporary folder and reads them back with
// test::lePlanilha. preenche() fills the one sheet the tests share, em() gives a path in the
// folder, and tudo() lists what is there, so a test can check both the cells and that no working
// file stays behind. A workbook reaches its final name only through grava(), whose second argument
// says whether a taken name may be replaced.
class PastaXlsxTest : public ::testing::Test {
protected:
    QString em(const QString& nome) const { return QDir(pasta.path()).filePath(nome); }
    // Hidden and system entries are included so that a leftover temporary file or a dangling link
    // would show up in the comparison.
    QStringList tudo() const
    {
        return QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::Name);
    }
    // One sheet: a formula-looking text, a number, a date, a date and time, a width.
    void preenche(planilha::PastaXlsx& p)
    {
        // Rows and columns count from 0, row first, so (0, 1) is B1 and (0, 4) is E1.
        planilha::Folha& f = p.folha(QStringLiteral("Dados"));
        f.texto(0, 0, QStringLiteral("=1+1"));
        f.numero(0, 1, 100.6);
        f.data(0, 2, QDate(2026, 12, 15), p.formatoNumero(QStringLiteral("dd/mm/yyyy")));
        f.data(0, 3, QDateTime(QDate(2024, 3, 6), QTime(18, 0)), p.formatoNumero(QStringLiteral("dd/mm/yyyy hh:mm")));
        // An invalid date and, below, a null text must write no cell at all; the first test checks
        // that E1 and F1 are absent.
        f.data(0, 4, QDate(), p.formatoNumero(QStringLiteral("dd/mm/yyyy")));
        f.texto(0, 5, QString());
        f.largura(0, 12);
    }
    QTemporaryDir pasta;
};

TEST_F(PastaXlsxTest, CellsAndWidthsInTheCNumberLocaleUnderADecimalComma)
{
    // Stays in force until the test ends, covering both writing and reading. Under it, C
    // formatting functions would write 100.6 as "100,6", which is not a number in the file's XML.
    test::LocaleVirgula virgula;
    if (!virgula.disponivel())
        GTEST_SKIP() << "no decimal-comma locale on this machine (scripts/install-deps generates pt_BR.UTF-8)";
    {
        planilha::PastaXlsx p(pasta.path());
        preenche(p);
        EXPECT_TRUE(p.grava(em(QStringLiteral("a.xlsx")), false));
    }
    const test::Planilha lida = test::lePlanilha(em(QStringLiteral("a.xlsx")));
    EXPECT_EQ(lida.nomeFolha, QStringLiteral("Dados"));
    const test::Celula a1 = lida.celulas.value(QStringLiteral("A1"));
    EXPECT_EQ(a1.valor, QStringLiteral("=1+1"));
    EXPECT_FALSE(a1.formula);
    EXPECT_EQ(lida.celulas.value(QStringLiteral("B1")).valor, QStringLiteral("100.6"));
    EXPECT_EQ(lida.celulas.value(QStringLiteral("C1")).valor, QString::number(planilha::serialData(QDate(2026, 12, 15))));
    EXPECT_EQ(lida.celulas.value(QStringLiteral("C1")).formato, QStringLiteral("dd/mm/yyyy"));
    // A date and time is a day count plus a fraction of a day: 6 March 2024 is day 45357, and
    // 18:00 is 18/24, or 0.75.
    EXPECT_DOUBLE_EQ(lida.celulas.value(QStringLiteral("D1")).valor.toDouble(), 45357.75);
    EXPECT_FALSE(lida.celulas.contains(QStringLiteral("E1")));
    EXPECT_FALSE(lida.celulas.contains(QStringLiteral("F1")));
    // The width was set on column 0 but is looked up under 1, as the file numbers columns from 1.
    EXPECT_DOUBLE_EQ(test::caracteres(lida.larguras.value(1)), 12);
    EXPECT_EQ(tudo(), QStringList{QStringLiteral("a.xlsx")});
}

TEST_F(PastaXlsxTest, ATakenNameIsKeptUnlessReplacingAndALinkIsReplacedNotFollowed)
{
    // The link's target lives in a second folder, so tudo() sees just the link.
    QTemporaryDir fora;
    const QString alvo = QDir(fora.path()).filePath(QStringLiteral("alvo.xlsx"));
    {
        QFile f(alvo);
        f.open(QIODevice::WriteOnly);
        f.write("alvo");
    }
    ASSERT_TRUE(QFile::link(alvo, em(QStringLiteral("b.xlsx"))));
    {
        planilha::PastaXlsx p(pasta.path());
        preenche(p);
        EXPECT_FALSE(p.grava(em(QStringLiteral("b.xlsx")), false));
    }
    // The refused save must leave the link in place and, by the listing below, no temporary file
    // beside it.
    EXPECT_TRUE(QFileInfo(em(QStringLiteral("b.xlsx"))).isSymLink());
    EXPECT_EQ(tudo(), QStringList{QStringLiteral("b.xlsx")});
    {
        planilha::PastaXlsx p(pasta.path());
        preenche(p);
        EXPECT_TRUE(p.grava(em(QStringLiteral("b.xlsx")), true));
    }
    EXPECT_FALSE(QFileInfo(em(QStringLiteral("b.xlsx"))).isSymLink());
    EXPECT_EQ(test::lePlanilha(em(QStringLiteral("b.xlsx"))).nomeFolha, QStringLiteral("Dados"));
    QFile f(alvo);
    f.open(QIODevice::ReadOnly);
    // The target's unchanged bytes show that the workbook replaced the link itself; writing
    // through the link would have overwritten this file.
    EXPECT_EQ(f.readAll(), QByteArray("alvo"));
}

TEST_F(PastaXlsxTest, AWorkbookNotWrittenOrNotStartedLeavesNothing)
{
    {
        // Destroyed at the end of the block without grava(), so whatever it wrote while being
        // filled must be gone.
        planilha::PastaXlsx p(pasta.path());
        preenche(p);
    }
    EXPECT_TRUE(tudo().isEmpty()) << tudo().join(u' ').toStdString();
    // A folder that does not exist is reported by the constructor, before any cell is written.
    EXPECT_THROW(planilha::PastaXlsx(em(QStringLiteral("nao/existe"))), arquivo::ErroArquivo);
    {
        planilha::PastaXlsx p(pasta.path());
        p.folha().texto(0, 0, QString(40000, u'x')); // cut to what a cell holds
        EXPECT_TRUE(p.grava(em(QStringLiteral("c.xlsx")), false));
    }
    // Of the 40000 characters, 32767 are kept, and the save still succeeds.
    EXPECT_EQ(test::lePlanilha(em(QStringLiteral("c.xlsx"))).celulas.value(QStringLiteral("A1")).valor.size(), 32767);
}

} // namespace
