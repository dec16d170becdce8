// The one mask of secrets: every secret, of any length, hidden in every form
// a service may echo it in, the forms mixed and nested; what is no secret left
// as it is.
#include "platform/seguranca/mascara_segredos.h"
#include "support/formas_segredo.h"
#include "support/utf8.h"

#include <gtest/gtest.h>

using rot::seguranca::MascaraSegredos;
using rot::test::FormaEco;
using rot::test::formasEco;

namespace {

// Secrets that exercise every escape: markup characters, a slash, a blank,
// accents, a character beyond 16 bits, and short ones.
const struct {
    const char* nome;
    const char* segredo;
} kSegredos[] = {
    {"senha com sinais", "s3nh@/\"<ç &1'"},
    {"senha de três caracteres", "é/\""},
    {"senha de um caractere", "ç"},
    {"senha de dois caracteres", "k9"},
    {"além de 16 bits", "p😀9"},
    {"token", "eyJhbGciOiJIUzI1NiJ9.e30.ZRrHA1JJJW8opsbCGfG_HACGpVUMN_a9IV7pAx_Zmeo"},
};

} // namespace

TEST(MascaraSegredos, EverySecretHiddenInEveryFormItIsEchoedIn)
{
    for (const auto& s : kSegredos) {
        MascaraSegredos m;
        m.adiciona(u(s.segredo));
        for (const FormaEco& f : formasEco()) {
            SCOPED_TRACE(std::string(s.nome) + " / " + f.nome);
            const QString eco = f.escreve(u(s.segredo));
            EXPECT_EQ(m.aplica(QStringLiteral("recebido [") + eco + QStringLiteral("] recusado")).toStdString(),
                      "recebido [****] recusado")
                << eco.toStdString();
        }
    }
}

TEST(MascaraSegredos, BasicHeaderOfACredentialHiddenWithAndWithoutItsPadding)
{
    const QString usuario = QStringLiteral("joao.silva");
    const QString senha = QStringLiteral(">>??~~");
    const QString basic = rot::test::basicDe(usuario, senha);
    ASSERT_TRUE(basic.contains(u'+') && basic.contains(u'/') && basic.endsWith(u'=')) << basic.toStdString();
    MascaraSegredos m;
    m.adicionaCredencial(usuario, senha);
    for (const QString& cabecalho : {basic, QString(basic).remove(u'=')}) {
        for (const FormaEco& f : formasEco()) {
            SCOPED_TRACE(cabecalho.toStdString() + " / " + f.nome);
            EXPECT_EQ(m.aplica(QStringLiteral("Authorization: Basic ") + f.escreve(cabecalho) + QStringLiteral("\r\n"))
                          .toStdString(),
                      "Authorization: Basic ****\r\n");
        }
    }
    // The password on its own too; the user alone is no secret.
    EXPECT_EQ(m.aplica(QStringLiteral("senha >>??~~ de joao.silva")).toStdString(), "senha **** de joao.silva");
    // A credential without a password adds nothing.
    MascaraSegredos semSenha;
    semSenha.adicionaCredencial(usuario, QString());
    EXPECT_EQ(semSenha.aplica(rot::test::basicDe(usuario, QString())), rot::test::basicDe(usuario, QString()));
}

TEST(MascaraSegredos, FormsMixedWithinOneOccurrenceAndEscapesOfEscapes)
{
    MascaraSegredos m;
    m.adiciona(u("s3nh@/\"<ç &1"));
    m.adiciona(u("a\"b"));
    const struct {
        const char* caso;
        const char* eco;
    } casos[] = {
        {"each character its own form", R"(s3nh%40\/&quot;&#x3C;\u00E7+%26&#49;)"},
        {"Latin-1 percent byte and upper-case references", "s3nh%40%2F%22%3C%E7%20&amp;1"},
        {"JSON written into XML", R"(a\&quot;b)"},
        {"percent-encoded percent", "a%2522b"},
        {"escaped entity", "a&amp;quot;b"},
        {"JSON inside JSON", R"(a\\\"b)"},
        {"percent-encoded JSON escape", "a%5C%22b"},
        {"JSON escape written as references", "a&#x5C;&#34;b"},
        {"JSON escaping the ampersand of an entity", R"(a\u0026quot;b)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(m.aplica(u("eco:") + u(c.eco) + u(":fim")).toStdString(), "eco:****:fim");
    }
}

TEST(MascaraSegredos, WhatIsNoSecretStaysAsItIs)
{
    MascaraSegredos m;
    m.adiciona(u("s3nh@/\"<ç"));
    m.adiciona(QString()); // no secret at all
    const char* textos[] = {
        "",
        "nada a esconder: \\/ &quot; %2F %2f + &#34; \\u0022 & % \\",
        "s3nh@/\"<c",          // one character differs
        "s3nh@/\"",            // a part of it
        "s3nh%4/\"<ç",         // a broken escape is no escape
        "s3nh&at;/\"<ç",       // nor an unknown entity
        "\\u00e",              // escapes cut at the end of the text
        "%C3",
        "&#x2",
        "s3nh@/&#4294967330;<ç",         // references past the last character name none, even
        "s3nh@/&#x100000022;<ç",         // where their value would wrap round to one
        "s3nh@/&#x10000000000000022;<ç",
        "s3nh@/&#x110022;<ç",
        "s3nh@/&#0x22;<ç",               // the mark of hex digits after a zero
        "s3nh@/&#000x22;<ç",
    };
    for (const char* t : textos) {
        SCOPED_TRACE(t);
        EXPECT_EQ(m.aplica(u(t)).toStdString(), std::string(t));
    }
}

TEST(MascaraSegredos, NumericReferencesAreReadWhateverTheirRunOfLeadingZeros)
{
    // Markup puts no bound on a reference's digits: zeros in front of them
    // change nothing, however many there are, in a reference on its own or
    // in one whose "&" was escaped once more.
    MascaraSegredos m;
    m.adiciona(u("a\"b"));
    m.adiciona(u("p😀9"));
    const struct {
        const char* antes;
        char32_t c;
        const char* depois;
    } segredos[] = {{"a", U'"', "b"}, {"p", U'😀', "9"}};
    const struct {
        const char* nome;
        const char* inicio;
        int base;
    } referencias[] = {
        {"decimal", "&#", 10},         {"hexadecimal", "&#x", 16},        {"hexadecimal X", "&#X", 16},
        {"& escapado", "&amp;#", 10},  {"& em JSON", "\\u0026#x", 16},   {"& percentual", "%26#", 10},
    };
    for (const int zeros : {1, 6, 7, 9, 12, 40, 100000}) {
        for (const auto& s : segredos) {
            for (const auto& r : referencias) {
                const QString eco = u(s.antes) + u(r.inicio) + QString(zeros, u'0')
                                    + QString::number(uint(s.c), r.base).toUpper() + u';' + u(s.depois);
                SCOPED_TRACE(std::string(r.nome) + " / " + std::to_string(zeros) + " zeros / " + s.antes);
                EXPECT_EQ(m.aplica(u("eco:") + eco + u(":fim")).toStdString(), "eco:****:fim");
            }
        }
    }
}

TEST(MascaraSegredos, OccurrencesAreCountedOnceWhetherTheyOverlapOrNot)
{
    MascaraSegredos m;
    m.adiciona(QStringLiteral("joao"));
    m.adiciona(QStringLiteral("joao2024"));
    m.adiciona(QStringLiteral("  s3nh@  ")); // a service may trim what it repeats
    const struct {
        const char* texto;
        const char* esperado;
    } casos[] = {
        {"Senha joao2024 inválida para joao", "Senha **** inválida para ****"},
        {"joaojoao e joao2024joao", "**** e ****"},
        {"[ s3nh@ ] [s3nh@]", "[ **** ] [****]"},
        {"2024joao", "2024****"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(m.aplica(u(c.texto)).toStdString(), std::string(c.esperado));
    }
}

TEST(MascaraSegredos, LongRunsOfEscapeStartsAreReadToTheEnd)
{
    // Text made of what begins escapes, as a hostile page could be: every
    // character is still read and the secret after them is found.
    MascaraSegredos m;
    m.adiciona(QStringLiteral("&#%"));
    m.adiciona(QStringLiteral("s3nh@"));
    for (const char* repetido : {"&", "%", "\\", "&#", "%2", "\\u00", "&amp;", "%25", "\\\\", "&#x4", "+"}) {
        SCOPED_TRACE(repetido);
        const QString inicio = QString::fromLatin1(repetido).repeated(5000);
        const QString saida = m.aplica(inicio + QStringLiteral("|s3nh%40|"));
        EXPECT_TRUE(saida.endsWith(QStringLiteral("|****|"))) << saida.right(40).toStdString();
        EXPECT_FALSE(saida.contains(QStringLiteral("s3nh")));
    }
}
