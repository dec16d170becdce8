// Reading the registry's answer: tag values, HTML entities, the manager's
// exception texts and the record of the first entry.
#include "fakes/sefaz/respostas_cadastro.h"
#include "platform/http/entidades_html.h"
#include "routing/cep/tf_cep.h"
#include "routing/sefaz/cadastro_xml.h"
#include "support/utf8.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace rot;

namespace {

// The texts are UTF-8 literals; s() turns them into QString where they are compared.
struct CasoTag {
    const char* tag;
    const char* texto;
    const char* valor;
};

TEST(CadastroXml, TagValueIsTheTextBetweenTheFirstOpeningAndTheFirstClosingTag)
{
    // The tag is matched with both its brackets, which is why <xcStat> and <cStat versao="2"> do
    // not count as <cStat>. Failures give an empty text, the same as a tag that is present but
    // empty.
    const CasoTag casos[] = {
        {"cStat", "<a><cStat>111</cStat><cStat>112</cStat></a>", "111"},
        {"cStat", "<a><xcStat>9</xcStat></a>", ""},               // another tag that ends with the name
        {"cStat", "<a><cStat>111</a>", ""},                       // no closing tag
        {"cStat", "<a>111</cStat></a>", ""},                      // no opening tag
        {"cStat", "<cStat versao=\"2\">111</cStat>", ""},         // an opening tag with attributes is not read
        {"cStat", "</cStat><cStat>111", ""},                      // closing before opening
        {"infCad", "<infCad><IE>1</IE></infCad><infCad>2</infCad>", "<IE>1</IE>"},
        {"xNome", "<xNome></xNome>", ""},
    };
    for (const CasoTag& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(GetValueTag(s(c.tag), s(c.texto)), s(c.valor));
    }
    // The text looked for comes first and the text searched second; upper and lower case are told
    // apart.
    EXPECT_TRUE(FindString(QStringLiteral("<xMun>"), QStringLiteral("..<xMun>X</xMun>")));
    EXPECT_FALSE(FindString(QStringLiteral("<xMun>"), QStringLiteral("<xmun>X</xmun>")));
}

TEST(CadastroXml, HtmlEntitiesAreDecodedAndUnknownOnesKept)
{
    // Decoding is a single pass: "&amp;amp;" becomes "&amp;" and is not decoded again. As for the
    // ranges, 4294967361 is 2^32 + 65 and would turn into "A" if cut to 32 bits, while 1114111 is
    // the last character there is and 1114112 the first number past it.
    const std::pair<const char*, const char*> casos[] = {
        {"A &amp; B", "A & B"},
        {"CONSTRU&Ccedil;&Otilde;ES S&Atilde;O JO&Atilde;O", "CONSTRUÇÕES SÃO JOÃO"},
        {"A&#231;&#xE3;o &#X41;", "Ação A"},
        {"&lt;b&gt; &quot;x&quot; &apos;y&apos;", "<b> \"x\" 'y'"},
        {"R&D &foo; &#; &#xZZ; & fim", "R&D &foo; &#; &#xZZ; & fim"},
        {"sem entidades", "sem entidades"},
        {"&amp;amp;", "&amp;"},
        // Numeric references of any length: zeros in front change nothing.
        {"&#000000065;&#x00000041;&#X0001F600;&#0000000000000000000000231;", "AA😀ç"},
        // A value past the last character names none, even where it would
        // wrap round to one in 32 or 64 bits; nor does 0, a surrogate or a
        // reference without digits or with a stray mark.
        {"&#4294967361; &#x100000041; &#x10000000000000041; &#x110000; &#1114112;",
         "&#4294967361; &#x100000041; &#x10000000000000041; &#x110000; &#1114112;"},
        {"&#0; &#x0000; &#xD800; &#55296; &#x; &#0x41; &#x0x41; &#65a; &#65", "&#0; &#x0000; &#xD800; &#55296; &#x; &#0x41; &#x0x41; &#65a; &#65"},
        {"&#1114111;", "\U0010FFFF"},
        // An entity's ";" is its own: a reference cut short stays, the next one is read.
        {"&#00000&#65;&amp&lt;", "&#00000A&amp<"},
    };
    for (const auto& [entrada, saida] : casos)
        EXPECT_EQ(http::decodificaEntidadesHtml(s(entrada)), s(saida)) << entrada;
    // Any run of zeros, and a text of nothing but starts of references, read to the end.
    const QString zeros(200000, u'0');
    // The zeros do not count towards the value: the decimal 65 and the hexadecimal 41 both give
    // "A", however many stand in front.
    EXPECT_EQ(http::decodificaEntidadesHtml(QStringLiteral("&#") + zeros + QStringLiteral("65;&#x") + zeros
                                                 + QStringLiteral("41;")), QStringLiteral("AA"));
    // None of these three references has its ";", so they stay as written, yet the complete &lt;
    // after them is still decoded.
    const QString semFim = QStringLiteral("&#") + zeros + QStringLiteral("&#x") + zeros + QStringLiteral("&amp");
    EXPECT_EQ(http::decodificaEntidadesHtml(semFim + QStringLiteral("&lt;")), semFim + u'<');
}

TEST(CadastroXml, ManagerExceptionLeavesOnlyItsReasonAndNoStatus)
{
    // The exception's name is matched in either case and removed together with the bar and the
    // final ";". The third text has no bar, so its colon stays in the reason.
    const std::pair<const char*, const char*> casos[] = {
        {"EspdManNFeException|Certificado digital vencido;", "Certificado digital vencido"},
        {"ESPDMANNFEEXCEPTION|Grupo inexistente;", "Grupo inexistente"},
        {"EXCEPTION: Timeout ao acessar a SEFAZ", ": Timeout ao acessar a SEFAZ"},
    };
    for (const auto& [resposta, motivo] : casos) {
        SCOPED_TRACE(resposta);
        TXMLCadastro r;
        // The record starts out looking like an enabled customer, so the empty values expected
        // below prove that an exception clears what an earlier answer left.
        r.SituacaoRetorno = QStringLiteral("111");
        r.SituacaoCadastro = QStringLiteral("1");
        preencheCadastro(s(resposta), r, {});
        EXPECT_EQ(r.SituacaoRetorno, QString());
        EXPECT_EQ(r.SituacaoCadastro, QString());
        EXPECT_EQ(r.MotivoRetorno, s(motivo));
    }
}

TEST(CadastroXml, FirstEntryFillsTheRecordWithDecodedNamesAndAddress)
{
    // Fields not set here, such as the number, the district and the city, keep the defaults of
    // EntradaCadastro, and the expectations rely on them.
    fakes::EntradaCadastro e;
    e.cnpj = QStringLiteral("11222333000181");
    e.ie = QStringLiteral("0620012340099");
    e.nome = s("PADARIA PÃO & CIA LTDA");
    e.fantasia = s("PÃO & CIA");
    e.logradouro = s("AVENIDA JOÃO PINHEIRO");
    e.complemento = QStringLiteral("LOJA 2");
    e.cep = QStringLiteral("30130-180");
    TXMLCadastro r;
    preencheCadastro(fakes::respostaUmCadastro(e), r, {});
    EXPECT_EQ(r.SituacaoRetorno, QStringLiteral("111"));
    EXPECT_EQ(r.MotivoRetorno, s("Consulta cadastro com uma ocorrência"));
    EXPECT_EQ(r.SituacaoCadastro, QStringLiteral("1"));
    EXPECT_EQ(r.Nome, s("PADARIA PÃO & CIA LTDA"));
    EXPECT_EQ(r.Fantasia, s("PÃO & CIA"));
    EXPECT_EQ(r.CNPJ, QStringLiteral("11222333000181"));
    EXPECT_EQ(r.IE, QStringLiteral("0620012340099"));
    // Street and complement are joined by a comma into one field, while the number stays in a
    // field of its own.
    EXPECT_EQ(r.Endereco, s("AVENIDA JOÃO PINHEIRO, LOJA 2"));
    EXPECT_EQ(r.Numero, QStringLiteral("100"));
    EXPECT_EQ(r.Bairro, QStringLiteral("CENTRO"));
    EXPECT_EQ(r.Cidade, QStringLiteral("BELO HORIZONTE"));
    // The record holds the digits alone; the dash is put back later by insereTracoCep.
    EXPECT_EQ(r.CEP, QStringLiteral("30130180"));
    EXPECT_EQ(r.UF, QStringLiteral("MG"));
    EXPECT_EQ(r.RegimeApuracao, s("NORMAL - REGIME PERIÓDICO DE APURAÇÃO"));
    EXPECT_EQ(r.CNAE, QStringLiteral("4711302"));
}

TEST(CadastroXml, CityComesFromItsCodeWhenTheNameIsMissingOrADash)
{
    QStringList pedidos;
    // Notes each code and state it is asked for, so the test can tell when the lookup was used and
    // not just what came out.
    const CidadePorCodigo cidade = [&pedidos](const QString& codigo, const QString& uf) {
        pedidos << codigo + QLatin1Char('/') + uf;
        return QStringLiteral("Contagem");
    };
    const std::pair<const char*, const char*> casos[] = {{"-", "Contagem"}, {"", "Contagem"}, {"BETIM", "BETIM"}};
    for (const auto& [municipio, esperado] : casos) {
        SCOPED_TRACE(municipio);
        fakes::EntradaCadastro e;
        e.municipio = s(municipio);
        e.codigoMunicipio = QStringLiteral("3118601");
        TXMLCadastro r;
        preencheCadastro(fakes::respostaUmCadastro(e), r, cidade);
        EXPECT_EQ(r.Cidade, s(esperado));
    }
    // Three cases but two calls: "BETIM" is a usable name, so its code is never looked up.
    EXPECT_EQ(pedidos, QStringList({QStringLiteral("3118601/MG"), QStringLiteral("3118601/MG")}));
}

TEST(CadastroXml, PostalCodeGetsItsDashBeforeTheSixthCharacter)
{
    // "30110001" splits after five characters into 30110 and 001. An empty text or one of four
    // characters has no sixth character and comes back unchanged.
    EXPECT_EQ(insereTracoCep(QStringLiteral("30110001")), QStringLiteral("30110-001"));
    EXPECT_EQ(insereTracoCep(QString()), QString());
    EXPECT_EQ(insereTracoCep(QStringLiteral("3011")), QStringLiteral("3011"));
}

} // namespace
