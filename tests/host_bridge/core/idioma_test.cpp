// The grid pack's translation file and the language dispatcher.
#include "host_bridge/idioma.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rot;

// Writes small translation files, loads them and checks which language is selected and what text a
// key gives. With two languages the second one wins, and a lone one is taken as it is.
TEST(LocalizadorGrid, SelectsTheSecondLanguageOrTheOnlyOne)
{
    QTemporaryDir dir;
    struct Caso { const char* conteudo; bool ativo; QString selecionado; };
    const Caso casos[] = {
        {"[English]\nFilterBoxAll=All\n[Portuguese]\nFilterBoxAll=Todos\n", true, QStringLiteral("Portuguese")},
        {"[Portuguese]\nFilterBoxAll=Todos\n", true, QStringLiteral("Portuguese")},
        {"; no language at all\n", true, QString()},
    };
    int n = 0;
    for (const Caso& c : casos) {
        // The counter rises before use, so the first case is written to traducao1.ini, which is
        // read again below.
        const QString arquivo = dir.filePath(QStringLiteral("traducao%1.ini").arg(++n));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.conteudo);
        f.close();
        LocalizadorGrid l;
        EXPECT_TRUE(l.carregar(arquivo));
        EXPECT_EQ(l.ativo(), c.ativo);
        EXPECT_EQ(l.idiomaSelecionado(), c.selecionado) << c.conteudo;
    }
    LocalizadorGrid um;
    um.carregar(dir.filePath(QStringLiteral("traducao1.ini")));
    EXPECT_EQ(um.texto(QStringLiteral("FilterBoxAll"), QStringLiteral("(All)")), QStringLiteral("Todos"));
    EXPECT_EQ(um.texto(QStringLiteral("Inexistente"), QStringLiteral("(All)")), QStringLiteral("(All)"));

    // A missing file fails to load and leaves the object inactive, yet it can still be asked for
    // texts.
    LocalizadorGrid ausente;
    EXPECT_FALSE(ausente.carregar(dir.filePath(QStringLiteral("nao-existe.ini"))));
    EXPECT_FALSE(ausente.ativo());
    EXPECT_EQ(ausente.texto(QStringLiteral("FilterBoxAll"), QStringLiteral("(All)")), QStringLiteral("(All)"));
}
