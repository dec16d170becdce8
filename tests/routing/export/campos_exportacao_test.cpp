// Field filling of the export files: FormataCampo, the alignment helpers, the
// number texts, the values' clean-up and the file-name stamps.
#include "host_support/host_fixture.h"
#include "platform/db/database.h"
#include "platform/text/format_settings.h"
#include "routing/export/arquivo_remessa.h"
#include "routing/export/campos_exportacao.h"
#include "host_bridge/data_module.h"
#include "host_bridge/rotinas.h"

using namespace rot;

namespace {

// One call of FormataCampo and its result. In these cases N fills with zeros on the left, A fills
// with blanks on the right, and X leaves a short value as it is.
struct CasoFormata {
    const char* valor;
    char tipo;
    int tamanho;
    // When false, a value longer than tamanho is kept whole: 1234567 in 5 stays seven characters
    // long, while true gives 12345.
    bool corta;
    const char* esperado;
};

class FormataCampoTabela : public ::testing::TestWithParam<CasoFormata> {};

TEST_P(FormataCampoTabela, FillsTrimsAndCuts)
{
    // Both texts are decoded from UTF-8 so that the width counts characters, not bytes: São is
    // three characters and gets two blanks to fill 5.
    const CasoFormata& c = GetParam();
    EXPECT_EQ(FormataCampo(QString::fromUtf8(c.valor), QChar::fromLatin1(c.tipo), c.tamanho, c.corta),
              QString::fromUtf8(c.esperado));
}

// Trimming comes before filling, so three blanks become 0000 as N and a tab, x and line break
// become x and one blank as A. The cut drops characters from the right even for numbers: 120.00 in
// 5 becomes 120.0, which is the same number, but 1234567 in 5 becomes 12345, which is not.
// cabeNumero below tells these two apart.
INSTANTIATE_TEST_SUITE_P(
    Casos, FormataCampoTabela,
    ::testing::Values(CasoFormata{" ab ", 'A', 4, true, "ab  "}, CasoFormata{"12.5", 'N', 6, true, "0012.5"},
                      CasoFormata{"1234567", 'N', 5, true, "12345"}, CasoFormata{"1234567", 'N', 5, false, "1234567"},
                      CasoFormata{"1.50", 'N', 15, true, "000000000001.50"}, CasoFormata{"12.00", 'N', 5, true, "12.00"},
                      CasoFormata{"120.00", 'N', 5, true, "120.0"}, CasoFormata{"   ", 'N', 4, true, "0000"},
                      CasoFormata{"   ", 'A', 3, true, "   "}, CasoFormata{"\tx\r\n", 'A', 2, true, "x "},
                      CasoFormata{"abc", 'X', 6, true, "abc"}, CasoFormata{"São", 'A', 5, true, "São  "},
                      CasoFormata{"abcdef", 'A', 4, true, "abcd"}));

TEST(CompletaCampos, AlignAndCutWithTheFill)
{
    // Filling on the left does not change the side of the cut: the leftmost characters are kept.
    EXPECT_EQ(CompletaEsquerda(QStringLiteral("1234567"), 5, QStringLiteral(" ")), QStringLiteral("12345"));
    EXPECT_EQ(CompletaEsquerda(QStringLiteral("123"), 15, QStringLiteral(" ")), QString(12, u' ') + QStringLiteral("123"));
    EXPECT_EQ(CompletaDireita(QStringLiteral("ab"), 5, QStringLiteral("*")), QStringLiteral("ab***"));
    EXPECT_EQ(CompletaDireita(QString(), 20, QStringLiteral(" ")), QString(20, u' '));
    // A fill of two characters can overshoot. Put in front whole, it gives ab7 and then abab7, and
    // the cut to 4 leaves abab, so the value itself is lost.
    EXPECT_EQ(CompletaEsquerda(QStringLiteral("7"), 4, QStringLiteral("ab")), QStringLiteral("abab"));
    EXPECT_EQ(CompletaDireita(QStringLiteral("x"), 3, QString()), QStringLiteral("x")); // no fill: no endless loop
}

// States whether a number can go into a field of tamanho characters without the cut changing its
// value.
struct CasoCabe {
    const char* valor;
    int tamanho;
    bool cabe;
};

class CabeNumeroTabela : public ::testing::TestWithParam<CasoCabe> {};

TEST_P(CabeNumeroTabela, OnlyCutsThatKeepTheNumber)
{
    const CasoCabe& c = GetParam();
    EXPECT_EQ(cabeNumero(QString::fromLatin1(c.valor), c.tamanho), c.cabe) << c.valor << " in " << c.tamanho;
}

INSTANTIATE_TEST_SUITE_P(Casos, CabeNumeroTabela,
                         ::testing::Values(CasoCabe{"12.00", 5, true}, CasoCabe{"120.00", 5, true},
                                           CasoCabe{"12000.00", 5, true}, CasoCabe{"120000.00", 5, false},
                                           CasoCabe{"1234567.89", 9, false}, CasoCabe{"123456.70", 8, true},
                                           CasoCabe{"-1.50", 15, false}, CasoCabe{"", 4, true},
                                           CasoCabe{"1234567890123456", 15, false}, CasoCabe{"150000", 9, true}));

TEST(NumerosDosArquivos, ZeroPaddedPictureUsesTheDecimalSeparator)
{
    // Nine integer digits, the separator and six decimals make 16 characters; a minus sign is
    // added in front and does not use up one of the zeros.
    EXPECT_EQ(formataZeros(1234.5, 9, 6), QStringLiteral("000001234,500000"));
    EXPECT_EQ(formataZeros(0, 9, 6), QStringLiteral("000000000,000000"));
    EXPECT_EQ(formataZeros(-1234.5, 9, 6), QStringLiteral("-000001234,500000"));
    // Ten integer digits do not fit the nine places, and the text grows to 10 + 1 + 6 = 17
    // characters instead of losing a digit. A caller with a fixed width has to allow for that.
    EXPECT_EQ(formataZeros(1000000000.0, 9, 6).size(), 17);
}

TEST(NumerosDosArquivos, SeparatedValuesCannotSplitARecord)
{
    // Each control character becomes one blank, so a carriage return with a line feed leaves two.
    EXPECT_EQ(semQuebras(QStringLiteral("a\r\nb\tc")), QStringLiteral("a  b c"));
    EXPECT_EQ(valorSeparado(QStringLiteral("Rua A; 10\nfundos")), QStringLiteral("Rua A, 10 fundos"));
    // The emoji takes two UTF-16 units in a QString but must give one question mark, or the
    // columns after it would shift. The literal is split before b because b is a hex digit and
    // would be read as part of the escape.
    EXPECT_EQ(umPorCaractere(QString::fromUtf8("a\xF0\x9F\x98\x80" "b")), QStringLiteral("a?b"));
}

TEST(NomesDeArquivo, StampOfTheGenericAndVisilogFiles)
{
    // The day is above 12, so a swapped day and month in the stamp could not go unnoticed.
    const QDate dia(2026, 12, 14);
    EXPECT_EQ(nomeArquivoRemessa(PedidosTexto, QDateTime(dia, QTime(19, 5, 12))), QStringLiteral("PED14122026_190512.txt"));
    // A time of exactly midnight is left out of the name, while one second later it is written as
    // 000001.
    EXPECT_EQ(nomeArquivoRemessa(PedidosTexto, QDateTime(dia, QTime(0, 0))), QStringLiteral("PED14122026.txt"));
    EXPECT_EQ(nomeArquivoRemessa(ClientesTexto, QDateTime(dia, QTime(0, 0, 1))), QStringLiteral("CLI14122026_000001.txt"));
    EXPECT_EQ(nomeArquivoRemessa(PlanilhaPedidos, QDateTime(dia, QTime(8, 0))), QStringLiteral("PED14122026_080000.xls"));
    EXPECT_EQ(nomeArquivoRemessa(PlanilhaClientes, QDateTime(dia, QTime(23, 59, 59))), QStringLiteral("CLI14122026_235959.xls"));
    EXPECT_EQ(dataArquivo(dia), QStringLiteral("14-12-2026"));
}

// The host's "FM9999999999999D00" picture, reproduced in SQL.
TEST(NumerosDosArquivos, SqlNumberTextLikeTheHostPicture)
{
    test::HostDb host;
    struct Caso {
        QVariant valor;
        int casas;
        // A QVariant, so that a null result can be expected and told apart from an empty text.
        QVariant esperado;
    };
    // The picture writes no zero before the separator, so 0.5 gives .50 and 0 gives .00. The half
    // is rounded away from zero, -12.345 to -12.35, and a null value stays null instead of
    // becoming .00.
    const Caso casos[] = {
        {1.5, 2, QStringLiteral("1.50")},       {1234.5, 3, QStringLiteral("1234.500")},
        {0.5, 2, QStringLiteral(".50")},        {0, 2, QStringLiteral(".00")},
        {-0.25, 2, QStringLiteral("-.25")},     {-12.345, 2, QStringLiteral("-12.35")},
        {QVariant(), 2, QVariant()},
        {qlonglong(1500), 2, QStringLiteral("1500.00")},
    };
    for (const Caso& c : casos) {
        // The numbered placeholder goes in as the SQL expression, so the generated text may repeat
        // it and still need one bound value.
        const QVariant obtido = host.valor(
            QStringLiteral("SELECT %1 FROM VORKA.DUAL").arg(sqlNumeroTexto(QStringLiteral("?1"), c.casas)), {c.valor});
        EXPECT_EQ(obtido, c.esperado) << c.valor.toString().toStdString();
        // The C++ conversion has to agree with the SQL one on the same cases; for the null value
        // it gives an empty text.
        EXPECT_EQ(textoNumero(c.valor, c.casas), c.esperado.toString()) << c.valor.toString().toStdString();
    }
    EXPECT_EQ(textoNumero(QStringLiteral("1.5"), 2), QStringLiteral("1.5")); // text stays as it is
}

// The customers files' fields are cleaned straight from the row: the same
// field as the clean-up of the column's text would give.
struct CasoSemAcentos {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* nome;
    // Pasted into the statement, not bound, which lets a case choose the storage type and build
    // bytes that a bound string could not carry.
    const char* expressao; // the SQL value of the column
};

// Takes the parameter through WithParamInterface because LibraryTest already brings the test base
// class; TestWithParam would bring a second one.
class CampoSemAcentosTabela : public test::LibraryTest, public ::testing::WithParamInterface<CasoSemAcentos> {};

TEST_P(CampoSemAcentosTabela, SameFieldAsTheCleanedText)
{
    db::Query q(dataBase());
    q.setSql(QStringLiteral("SELECT %1 AS V FROM VORKA.DUAL").arg(QString::fromUtf8(GetParam().expressao)));
    db::Cursor c(q);
    ASSERT_TRUE(c.next());
    // The widths go from no room at all, through cuts inside the text, to more room than most of
    // the values need, so that both cutting and filling are compared.
    for (int tamanho : {0, 3, 12, 40}) {
        // Both buffers start with the same two characters, so a function that overwrote the record
        // instead of appending to it would show up.
        QByteArray esperado("10"), obtido("10");
        // The expected field takes the long way: column text, file text, accents removed, then
        // field. The direct function must match it byte for byte.
        campoA(esperado, RemoveAcentos(textoArquivo(textoDaColuna(c, 0)), true), tamanho);
        campoSemAcentos(obtido, c, 0, tamanho);
        EXPECT_EQ(obtido.toHex(' '), esperado.toHex(' ')) << GetParam().expressao << " in " << tamanho;
    }
}

// Beyond accented text, the cases cover values where reading the raw bytes could differ from
// decoding them first: a sequence cut after its first byte (41 C3), a byte that never occurs in
// UTF-8 (FF), an overlong form (C0 AF), a character outside 16 bits, and columns that hold
// numbers, a blob or null.
INSTANTIATE_TEST_SUITE_P(
    Casos, CampoSemAcentosTabela,
    ::testing::Values(
        CasoSemAcentos{"Acentos", "'São João d''Ávila Ltda.'"},
        CasoSemAcentos{"EspacosEEspeciais", "'  Açaí & Cia (filial) #2, sala 3  '"},
        CasoSemAcentos{"TilCedilhaTrema", "'Ñandú çÇ ÃÕ öÖ üÜ'"},
        CasoSemAcentos{"EspeciaisLatinos", "'ƒ ß µ þ ý Ý ø Æ £ ª º ¿ ® ½ ¼ ´ ¨'"},
        CasoSemAcentos{"PaginaDeCodigoAlta", "'Œuvre – “citação” € ‰'"},
        CasoSemAcentos{"LatinoEstendido", "'ĀĒ Ş ŠšŽžŸ ˆ ˜'"},
        CasoSemAcentos{"MarcasCombinantes", "'Jose' || char(769) || ' Mu' || char(776) || 'ller'"},
        CasoSemAcentos{"Controles", "'A' || char(9) || 'B' || char(10) || char(13) || 'C' || char(127) || char(133) || "
                                    "char(26) || 'D'"},
        CasoSemAcentos{"ForaDos16Bits", "'emoji ' || char(128512) || ' fim'"},
        CasoSemAcentos{"Utf8Cortado", "CAST(X'41C3' AS TEXT)"},
        CasoSemAcentos{"Euro", "CAST(X'41E282AC42' AS TEXT)"},
        CasoSemAcentos{"ByteInvalido", "CAST(X'41FF42' AS TEXT)"},
        CasoSemAcentos{"SequenciaLonga", "CAST(X'41C0AF42' AS TEXT)"},
        CasoSemAcentos{"Inteiro", "12345"}, CasoSemAcentos{"Negativo", "-1.5"},
        CasoSemAcentos{"Expoente", "1.5e20"}, CasoSemAcentos{"ExpoenteNegativo", "-2.5e-7"},
        CasoSemAcentos{"Nulo", "NULL"}, CasoSemAcentos{"Vazio", "''"}, CasoSemAcentos{"Brancos", "'   '"},
        CasoSemAcentos{"Blob", "X'41C3A9FF2B'"},
        CasoSemAcentos{"MaiorQueOCampo", "'ÀÉÎÕÜ ÀÉÎÕÜ ÀÉÎÕÜ ÀÉÎÕÜ ÀÉÎÕÜ ÀÉÎÕÜ ÀÉÎÕÜ ÀÉÎÕÜ ÀÉÎÕÜ'"},
        CasoSemAcentos{"TodosOsEspeciais", "'<a@b!c#d$e%f&g*h(i)j_k+l=m{n}o[p]q?r;s:t,u|v\"w~x^y`z>'"}),
    [](const ::testing::TestParamInfo<CasoSemAcentos>& info) { return std::string(info.param.nome); });

// Every character the table cleans on its own, between two letters and alone.
class CampoSemAcentos : public test::LibraryTest {};

TEST_F(CampoSemAcentos, EveryCharacterBelowTheCombiningMarks)
{
    db::Query q(dataBase());
    // Two rows for each character: between letters, where a dropped or widened character shifts
    // the b, and alone, where trimming can act on it.
    q.setSql(QStringLiteral("SELECT 'a' || char(:CP) || 'b' AS V FROM VORKA.DUAL UNION ALL "
                            "SELECT char(:CP) FROM VORKA.DUAL"));
    // Stops before U+0300, where the combining marks begin; those join with the letter before them
    // and so cannot be checked one at a time.
    for (int cp = 0; cp < 0x300; ++cp) {
        q.param(QStringLiteral("CP"), cp);
        // The cursor is opened after the parameter is set, so each pass reads the rows of its own
        // character.
        db::Cursor c(q);
        while (c.next())
            for (int tamanho : {1, 4}) {
                QByteArray esperado, obtido;
                campoA(esperado, RemoveAcentos(textoArquivo(textoDaColuna(c, 0)), true), tamanho);
                campoSemAcentos(obtido, c, 0, tamanho);
                // Compared as hex because many of these characters are controls that a failure
                // message could not show; the code point names the one that failed.
                EXPECT_EQ(obtido.toHex(), esperado.toHex()) << "U+" << QByteArray::number(cp, 16).toStdString();
            }
    }
}

} // namespace
