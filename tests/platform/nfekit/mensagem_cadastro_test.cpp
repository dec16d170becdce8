// The registry query message: the document as the message takes it, and the
// retConsCad cut out of the service's answer exactly as written.
#include "platform/core/errors.h"
#include "platform/nfekit/mensagem_cadastro.h"
#include "platform/soap/mensagem.h"

#include <gtest/gtest.h>

namespace {

using nfekit::documentoConsultaCadastro;
using nfekit::retornoConsultaCadastro;

// Checks the two pure steps around the registry query, with no network involved.
// documentoConsultaCadastro turns a typed document into the digits that go into the request, or
// throws rot::Erro; retornoConsultaCadastro takes the raw bytes of the SOAP answer and gives back
// the retConsCad element, or throws. The answers are built by putting a body inside envelope(),
// with kRetorno as the element that must survive unchanged.
TEST(MensagemCadastro, TheDocumentGoesAsItsDigitsInTheLengthItsKindTakes)
{
    // Punctuation and spaces are dropped before the length is checked. A CNPJ needs 14 digits, so
    // 13 and 15 are both refused; a CPF needs 11, so a valid CNPJ under that kind is refused too.
    // ISENTO leaves no digits at all, and RG is not a kind the query takes.
    const struct {
        const char* tipo;
        const char* documento;
        const char* esperado; // null: refused
    } casos[] = {
        {"CNPJ", "11.222.333/0001-81", "11222333000181"},
        {"CNPJ", "11222333000181 ", "11222333000181"},
        {"CNPJ", "1122233300018", nullptr},
        {"CNPJ", "112223330001811", nullptr},
        {"CPF", "123.456.789-09", "12345678909"},
        {"CPF", "11222333000181", nullptr},
        {"IE", "062.000.111/0011", "0620001110011"},
        {"IE", "ISENTO", nullptr},
        {"RG", "1234567", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.documento);
        const QString tipo = QString::fromLatin1(c.tipo);
        const QString documento = QString::fromLatin1(c.documento);
        if (c.esperado) {
            EXPECT_EQ(documentoConsultaCadastro(tipo, documento), QString::fromLatin1(c.esperado));
        } else {
            EXPECT_THROW(documentoConsultaCadastro(tipo, documento), rot::Erro);
        }
    }
}

// Wraps raw XML in a SOAP 1.2 envelope without escaping it. The soap prefix is declared here,
// which lets the fault case below use it in its body.
QByteArray envelope(const QByteArray& corpo)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
           "<soap:Header/><soap:Body>"
           + corpo + "</soap:Body></soap:Envelope>";
}

// Holds details that parsing and writing again could alter: a line break between tags, accented
// letters in UTF-8, and the numeric references &#60; and &#62;, which a writer might turn into
// named ones.
const QByteArray kRetorno = "<retConsCad versao=\"2.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">\n  <infCons>"
                            "<cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrência</xMotivo><infCad>"
                            "<xNome>COMÉRCIO &amp; CIA &#60;LTDA&#62;</xNome></infCad></infCons></retConsCad>";

TEST(MensagemCadastro, TheRetConsCadComesOutOfTheAnswerAsTheServiceWroteIt)
{
    // The declaration is put in front of the element, not copied from the answer: the envelope's
    // own says "utf-8" in lower case and is followed by a line break.
    const QString esperado = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + QString::fromUtf8(kRetorno);
    // The second case has an earlier retConsCad that inherits urn:outro, so matching by name alone
    // would cut out the wrong element. In the third, three bytes stand before the XML, and a cut
    // that miscounted them would be shifted.
    const struct {
        const char* nome;
        QByteArray resposta;
    } casos[] = {
        {"in the result element",
         envelope("<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\">" + kRetorno
                  + "</nfeResultMsg>")},
        {"deeper, after other elements",
         envelope("<aviso>x</aviso><r xmlns=\"urn:outro\"><retConsCad>de outro namespace</retConsCad><nfeResultMsg>"
                  + kRetorno + "</nfeResultMsg></r>")},
        {"after a byte order mark",
         "\xEF\xBB\xBF" + envelope("<nfeResultMsg xmlns=\"urn:s\">" + kRetorno + "</nfeResultMsg>")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(retornoConsultaCadastro(c.resposta), esperado);
    }
}

TEST(MensagemCadastro, AnAnswerWithoutRetConsCadIsAFailureAndAFaultIsRaised)
{
    // The DTD case carries a complete retConsCad and must still be refused. left(200) keeps the
    // envelope's opening and breaks off inside the start tag of retConsCad.
    const struct {
        const char* nome;
        QByteArray resposta;
        const char* mensagem;
    } casos[] = {
        {"no retConsCad", envelope("<nfeResultMsg xmlns=\"urn:s\"><cStat>111</cStat></nfeResultMsg>"),
         "não traz o retorno da consulta de cadastro"},
        {"retConsCad of another namespace", envelope("<retConsCad xmlns=\"urn:outro\"><cStat>111</cStat></retConsCad>"),
         "não traz o retorno da consulta de cadastro"},
        {"empty body", envelope(""), "não traz o retorno da consulta de cadastro"},
        {"a DTD", "<!DOCTYPE x [<!ENTITY e \"x\">]>" + envelope(kRetorno), "DTD"},
        {"cut short", envelope(kRetorno).left(200), "não é um XML válido"},
        {"not XML", "Service Unavailable", "não é um XML válido"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            retornoConsultaCadastro(c.resposta);
            ADD_FAILURE() << "read";
        } catch (const soap::FalhaSoap& f) {
            ADD_FAILURE() << "fault: " << f.message().toStdString();
        } catch (const rot::Erro& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.mensagem))) << e.message().toStdString();
        }
    }

    // A fault has its own exception type, so callers can tell it from an unreadable answer. Its
    // text comes from Reason/Text and its code from Code/Value, prefix included.
    try {
        retornoConsultaCadastro(envelope("<soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>"
                                         "<soap:Reason><soap:Text xml:lang=\"pt-BR\">Serviço paralisado</soap:Text>"
                                         "</soap:Reason></soap:Fault>"));
        ADD_FAILURE() << "read";
    } catch (const soap::FalhaSoap& f) {
        EXPECT_EQ(f.faultString(), QStringLiteral("Serviço paralisado"));
        EXPECT_EQ(f.faultCode(), QStringLiteral("soap:Receiver"));
    }
}

} // namespace
