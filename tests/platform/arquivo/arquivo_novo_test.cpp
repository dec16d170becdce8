// Files written under a temporary name and moved into place: what a reader of
// the folder can see, names already taken, and links planted under a name.
#include "platform/arquivo/arquivo_novo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rot::arquivo;

namespace {

// Exercises writing a file under a temporary name and then putting it in place, with two temporary
// folders: pasta receives the files, and outra holds link targets that must come through
// untouched. A test fills an ArquivoNovo with escreve, ends with publica, publicaNomeLivre or
// substitui, and compares the listing from tudo and the bytes from le with what a reader should
// find. PastaPrivada is tested the same way with files written into it by path. GoogleTest builds
// a new fixture for each test, so a name taken in one is free in the next.
class ArquivoNovoTest : public ::testing::Test {
protected:
    QString em(const QString& nome) const { return QDir(pasta.path()).filePath(nome); }
    QStringList tudo() const
    {
        // Hidden and system entries are listed as well, so a temporary file left behind under a
        // dot name would still fail a comparison.
        return QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::Name);
    }
    static QByteArray le(const QString& caminho)
    {
        QFile f(caminho);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    static void grava(const QString& caminho, const QByteArray& bytes)
    {
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    QTemporaryDir pasta;
    QTemporaryDir outra;
};

TEST_F(ArquivoNovoTest, NothingUnderTheNameUntilCompleteAndNothingLeftWhenAbandoned)
{
    {
        ArquivoNovo a(pasta.path(), QStringLiteral("PED.txt"));
        a.escreve("meia linha", 10);
        // The bytes are already handed over here, yet the final name must not exist before
        // publica.
        EXPECT_FALSE(QFileInfo::exists(em(QStringLiteral("PED.txt"))));
        // A failure before the file is complete: it goes away with its writer.
    }
    EXPECT_TRUE(tudo().isEmpty()) << tudo().join(u' ').toStdString();

    ArquivoNovo b(pasta.path(), QStringLiteral("PED.txt"));
    b.escreve("linha\r\n", 7);
    EXPECT_TRUE(b.publica(em(QStringLiteral("PED.txt"))));
    EXPECT_EQ(tudo(), QStringList{QStringLiteral("PED.txt")});
    EXPECT_EQ(le(em(QStringLiteral("PED.txt"))), QByteArray("linha\r\n"));
}

TEST_F(ArquivoNovoTest, ATakenNameIsNeverReplacedTheNextFreeOneIsTaken)
{
    grava(em(QStringLiteral("A.txt")), "primeiro");
    // A link to a file elsewhere and a link pointing nowhere take their names too.
    grava(QDir(outra.path()).filePath(QStringLiteral("alvo")), "alvo");
    ASSERT_TRUE(QFile::link(QDir(outra.path()).filePath(QStringLiteral("alvo")), em(QStringLiteral("A_1.txt"))));
    ASSERT_TRUE(QFile::link(QDir(outra.path()).filePath(QStringLiteral("nada")), em(QStringLiteral("A_2.txt"))));
    // This link points nowhere, and QFileInfo::exists follows links and would call the name free;
    // nomeOcupado has to look at the link itself.
    EXPECT_TRUE(nomeOcupado(em(QStringLiteral("A_2.txt"))));

    ArquivoNovo a(pasta.path(), QStringLiteral("A"));
    a.escreve("segundo", 7);
    // A refused publica must leave the object usable: the same content is published under another
    // name just below.
    EXPECT_FALSE(a.publica(em(QStringLiteral("A.txt"))));
    const QString tomado = a.publicaNomeLivre(
        [](int n) { return n == 0 ? QStringLiteral("A.txt") : QStringLiteral("A_%1.txt").arg(n); });

    EXPECT_EQ(tomado, em(QStringLiteral("A_3.txt")));
    EXPECT_EQ(le(em(QStringLiteral("A.txt"))), QByteArray("primeiro"));
    EXPECT_EQ(le(QDir(outra.path()).filePath(QStringLiteral("alvo"))), QByteArray("alvo"));
    // Had a write gone through the dangling link, its target would have been created here.
    EXPECT_FALSE(QFileInfo::exists(QDir(outra.path()).filePath(QStringLiteral("nada"))));
    EXPECT_EQ(le(tomado), QByteArray("segundo"));
}

TEST_F(ArquivoNovoTest, ReplacingALinkReplacesTheLinkNotTheFileItPointsAt)
{
    const QString alvo = QDir(outra.path()).filePath(QStringLiteral("alvo"));
    grava(alvo, "alvo");
    ASSERT_TRUE(QFile::link(alvo, em(QStringLiteral("P.xls"))));

    ArquivoNovo a(pasta.path(), QStringLiteral("P.xls"));
    a.escreve("novo", 4);
    a.substitui(em(QStringLiteral("P.xls")));

    EXPECT_FALSE(QFileInfo(em(QStringLiteral("P.xls"))).isSymLink());
    EXPECT_EQ(le(em(QStringLiteral("P.xls"))), QByteArray("novo"));
    EXPECT_EQ(le(alvo), QByteArray("alvo"));
}

TEST_F(ArquivoNovoTest, AFolderThatCannotHoldTheFileFailsNamingTheFile)
{
    // A plain file stands where the folder should be, so creation fails whatever rights the user
    // running the test has.
    grava(em(QStringLiteral("arquivo")), "");
    try {
        ArquivoNovo a(em(QStringLiteral("arquivo")), QStringLiteral("X.txt"));
        ADD_FAILURE() << "created in a file";
    } catch (const ErroArquivo& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro de E/S no arquivo ") +
                                           QDir::toNativeSeparators(em(QStringLiteral("arquivo/X.txt")))))
            << e.message().toStdString();
    }
}

TEST_F(ArquivoNovoTest, PrivateFolderPublishesAndGoesAwayWithWhatItHolds)
{
    {
        PastaPrivada privada(pasta.path());
        grava(privada.caminho(QStringLiteral("w.xlsx")), "pasta");
        grava(privada.caminho(QStringLiteral("resto")), "resto");
        // With false as the last argument a taken name is refused: this call finds W.xls free,
        // while the one below gets false and the first content stays.
        EXPECT_TRUE(privada.publica(QStringLiteral("w.xlsx"), em(QStringLiteral("W.xls")), false));
    }
    EXPECT_EQ(tudo(), QStringList{QStringLiteral("W.xls")});
    {
        PastaPrivada privada(pasta.path());
        grava(privada.caminho(QStringLiteral("w.xlsx")), "outra");
        EXPECT_FALSE(privada.publica(QStringLiteral("w.xlsx"), em(QStringLiteral("W.xls")), false));
    }
    EXPECT_EQ(tudo(), QStringList{QStringLiteral("W.xls")});
    EXPECT_EQ(le(em(QStringLiteral("W.xls"))), QByteArray("pasta"));
}

} // namespace
