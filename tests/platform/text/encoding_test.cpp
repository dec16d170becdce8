// Windows-1252 as the route planners read it: composed text, one "?" per
// character the code page lacks, control characters as blanks on request.
#include "platform/text/encoding.h"

#include <gtest/gtest.h>

using namespace rot;

namespace {

struct CasoAnsi {
    // Read up to the first NUL, so a row can't contain U+0000.
    const char* utf8;
    bool controlesEmBranco;
    const char* esperado;
};

class AnsiTabela : public ::testing::TestWithParam<CasoAnsi> {};

TEST_P(AnsiTabela, FromTextAndFromTheDatabasesUtf8Alike)
{
    const CasoAnsi& c = GetParam();
    // Both functions append to their buffer; the leading "x" shows that what was already there
    // survives.
    QByteArray deTexto("x");
    acrescentaAnsi(deTexto, QString::fromUtf8(c.utf8), c.controlesEmBranco);
    QByteArray deUtf8("x");
    acrescentaAnsiUtf8(deUtf8, QByteArrayView(c.utf8), c.controlesEmBranco);
    EXPECT_EQ(deTexto, QByteArray("x") + c.esperado);
    EXPECT_EQ(deUtf8, deTexto);
}

// Some literals are split because a hex escape swallows every hex digit after it: "\xA7" "a" would
// otherwise be read as one escape. One "?" stands for a whole emoji, for each invalid byte, and
// for a combining mark without a composed form, as in "q?". With blanks requested, CR LF becomes
// two spaces.
INSTANTIATE_TEST_SUITE_P(
    Casos, AnsiTabela,
    ::testing::Values(CasoAnsi{"Jos\xC3\xA9 Concei\xC3\xA7\xC3\xA3o", false, "Jos\xE9 Concei\xE7\xE3o"},
                      // The same name typed with combining accents.
                      CasoAnsi{"Jose\xCC\x81 Conceic\xCC\xA7" "a\xCC\x83o", false, "Jos\xE9 Concei\xE7\xE3o"},
                      CasoAnsi{"\xE2\x82\xAC 5 \xE2\x80\x94 \xC5\x92", false, "\x80 5 \x97 \x8C"},
                      CasoAnsi{"a\xF0\x9F\x98\x80" "b\xE4\xB8\xAD", false, "a?b?"},
                      CasoAnsi{"q\xCC\x83", false, "q?"},
                      CasoAnsi{"a\x1A" "b\tc\r\nd\x7F" "e\xC2\x85", true, "a b c  d e "},
                      CasoAnsi{"a\x1A" "b", false, "a\x1A" "b"},
                      CasoAnsi{"bad \xFF\xFE utf8", false, "bad ?? utf8"}));

TEST(Ansi, ComposedLeavesComposedTextAsItIs)
{
    const QString pronto = QStringLiteral("Conceição");
    EXPECT_EQ(composto(pronto), pronto);
    EXPECT_EQ(composto(QString::fromUtf8("Conceic\xCC\xA7" "a\xCC\x83o")), pronto);
    // The euro sign and curly quotes are in Windows-1252 though not in Latin-1, so the round trip
    // would lose them under the wrong table.
    EXPECT_EQ(deAnsi(paraAnsi(QStringLiteral("Ação € “x”"))), QStringLiteral("Ação € “x”"));
}

} // namespace
