// rpc/encoded calls against a loopback peer, on a small interface registered
// by hand as a contract unit would: no invoke options (the runtime's default
// style), no method or parameter entries, variants, in-out and out values,
// records and arrays of records, multi-reference answers and their limits.
#include "par_soap.h"
#include "platform/soap/http_rio.h"
#include "platform/soap/registros.h"

#include <gtest/gtest.h>

namespace {

using soap::AnyType;
using soap::Argumento;
using soap::Retorno;
using soap::Tipo;

// A record with plain fields: always written, in declaration order.
class Nota : public soap::TRemotable {
public:
    // No field has a presence flag, so nothing records whether a value was set: an unset number
    // goes out as 0 and an unset string as an empty element.
    static const soap::ClasseInfo info;
    static const soap::MembroInfo membros[];
    QString chave;
    qint32 nnf = 0;
    qint32 eventos = 0;
    QString email;
};
using Notas = std::vector<std::unique_ptr<Nota>>;

// With no configuration key the second part is the whole namespace, so these tests need no
// configuration source.
const soap::Namespace kNsTipos{nullptr, "urn:teste-rpc"};
const soap::Namespace kNsServico{nullptr, "urn:teste-rpc-IConsulta"};
const QString kInterface = QStringLiteral("IConsultaTeste");

// The field is a template argument, so each use becomes a plain function of its own that fits the
// accessor slot of the table. The object has to be a Nota, and T has to agree with the Tipo of the
// entry.
template <class T, T Nota::*campo>
void* slotDe(soap::TRemotable& o)
{
    return &(static_cast<Nota&>(o).*campo);
}

const soap::MembroInfo Nota::membros[] = {
    {"chave", Tipo::String, 0, nullptr, nullptr, nullptr, &slotDe<QString, &Nota::chave>, nullptr},
    {"nnf", Tipo::Int, 0, nullptr, nullptr, nullptr, &slotDe<qint32, &Nota::nnf>, nullptr},
    {"eventos", Tipo::Int, 0, nullptr, nullptr, nullptr, &slotDe<qint32, &Nota::eventos>, nullptr},
    {"email", Tipo::String, 0, nullptr, nullptr, nullptr, &slotDe<QString, &Nota::email>, nullptr},
};
// The 4 is the number of entries in Nota::membros and has to follow it.
const soap::ClasseInfo Nota::info = {"Nota", "Nota", kNsTipos, Nota::membros, 4, &soap::OperacoesClasse<Nota>::criar,
                                     &soap::OperacoesClasse<Nota>::obter, &soap::OperacoesClasse<Nota>::atribuir, nullptr};
// NotaArray is the XML name of the array type and "item" the item name; a Notas vector is the only
// storage these operations fit.
const soap::ArrayInfo infoNotas = {"Notas", "NotaArray", kNsTipos, Tipo::Contrato, &Nota::info, nullptr, "item",
                                   &soap::OperacoesArray<Notas>::tamanho, &soap::OperacoesArray<Notas>::item,
                                   &soap::OperacoesArray<Notas>::acrescentar, &soap::OperacoesArray<Notas>::removerUltimo,
                                   &soap::OperacoesArray<Notas>::limpar, &soap::OperacoesArray<Notas>::criar,
                                    &soap::OperacoesArray<Notas>::destruir, &soap::OperacoesArray<Notas>::mover};

// Wraps an answer in an envelope that already declares the xsd, xsi and SOAP-ENC prefixes. The
// content goes inside the Response element, while the last argument goes after it in the Body,
// where the elements that references point to stand. For "Executar" the wrapper is
// NS1:ExecutarResponse.
QByteArray resposta(const char* operacao, const QByteArray& conteudo, const QByteArray& depois = {})
{
    return QByteArray("<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                      "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body "
                      "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><NS1:")
        + operacao + "Response xmlns:NS1=\"urn:teste-rpc-IConsulta\">" + conteudo + "</NS1:" + operacao + "Response>" + depois
        + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

class Rpc : public ::testing::Test {
protected:
    // Only the interface, its namespace and its action are registered. The calls below therefore
    // take parameter names, types and directions from the arguments alone.
    static void SetUpTestSuite()
    {
        auto& tipos = soap::RemClassRegistry();
        tipos.RegisterXSClass(Nota::info, kNsTipos, QStringLiteral("Nota"));
        tipos.RegisterXSInfo(infoNotas, kNsTipos, QStringLiteral("NotaArray"));
        auto& inv = soap::InvRegistry();
        inv.RegisterInterface(kInterface, kNsServico, QStringLiteral("utf-8"));
        // The runtime puts the operation's name in place of %operationName%, so ObterRegistros is
        // sent with an action ending in "#ObterRegistros".
        inv.RegisterDefaultSOAPAction(kInterface, soap::Namespace{nullptr, "urn:teste-rpc-IConsulta#%operationName%"});
    }

    // The peer is declared before rio and so is constructed first, which is what makes its address
    // available here.
    Rpc() : rio(par.url()) {}

    // ObterRegistros(Provedor, Quantidade, var Parametros, var Dono, out Enviados): variant
    AnyType obterRegistros()
    {
        AnyType resultado;
        // The in-out arguments name the same variable twice, once as the value to send and once as
        // the place for the answer. Enviados has only a place to store to, so nothing of it is
        // sent.
        const std::vector<Argumento> argumentos = {
            Argumento::string(QStringLiteral("Provedor"), QStringLiteral("dspNotas")),
            Argumento::inteiro(QStringLiteral("Quantidade"), -1),
            Argumento::variante(QStringLiteral("Parametros"), &parametros).entradaSaida(&parametros),
            Argumento::variante(QStringLiteral("Dono"), &dono).entradaSaida(&dono),
            Argumento::saida(QStringLiteral("Enviados"), Tipo::Int, &enviados),
        };
        rio.invocar(kInterface, QStringLiteral("ObterRegistros"), argumentos, Retorno::valor(Tipo::AnyType, &resultado));
        return resultado;
    }

    ParSoap par;
    soap::HttpRIO rio;
    // A list holding a number and a text that needs escaping, so the default request covers both.
    AnyType parametros = AnyType::lista({AnyType::inteiro(7), AnyType::texto(QStringLiteral("a<b"))});
    AnyType dono;
    // A value that no answer in these tests contains, which makes an unwanted or a missing write
    // show.
    qint32 enviados = -5;
};

TEST_F(Rpc, RequisicaoComTiposNaoQualificadaEAcaoDaInterface)
{
    // The smallest answer the call accepts: a nil result, and Enviados, which cannot be left out
    // because an integer out value has to arrive. Parametros and Dono may be absent, being
    // variants.
    par.responder(resposta("ObterRegistros", "<return xsi:nil=\"true\"/><Enviados xsi:type=\"xsd:int\">0</Enviados>"));
    obterRegistros();
    // The quotes belong to the header's value as it is sent.
    EXPECT_EQ(par.acao(), "\"urn:teste-rpc-IConsulta#ObterRegistros\"");
    EXPECT_EQ(par.tipoConteudo(), "text/xml; charset=utf-8");
    // In and in-out parameters in declared order, unqualified, each typed; a
    // variant list as a SOAP-encoded array; a null variant as nil; no out value.
    EXPECT_EQ(par.corpo().toStdString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
              "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><soap:Body xmlns:NS1=\"urn:teste-rpc-IConsulta\">"
              "<NS1:ObterRegistros soap:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
              "<Provedor xsi:type=\"xsd:string\">dspNotas</Provedor><Quantidade xsi:type=\"xsd:int\">-1</Quantidade>"
              "<Parametros xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:anyType[2]\"><item xsi:type=\"xsd:long\">7</item>"
              "<item xsi:type=\"xsd:string\">a&lt;b</item></Parametros><Dono xsi:nil=\"true\"/></NS1:ObterRegistros>"
              "</soap:Body></soap:Envelope>\n");
}

// The same values arrive twice, once in place and once through references, and a single set of
// expectations covers both.
TEST_F(Rpc, ValoresDeVoltaInlineEPorReferencia)
{
    // The second answer also puts Enviados before Dono, so the out values have to be found by name
    // and not by position. Its items are references to elements 2 and 5, and 5 in turn refers to
    // 6.
    const struct {
        const char* caso;
        QByteArray resposta;
    } casos[] = {
        {"inline",
         resposta("ObterRegistros",
                  "<return xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:anyType[3]\"><item xsi:type=\"xsd:int\">1</item>"
                  "<valor xsi:type=\"xsd:base64Binary\">AAEC/w==</valor><x xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:anyType[1]\">"
                  "<item xsi:type=\"xsd:string\"> dois </item></x></return>"
                  "<Parametros xsi:nil=\"true\"/><Dono xsi:type=\"xsd:string\">sessão</Dono><Enviados xsi:type=\"xsd:int\">3</Enviados>")},
        // The same values through references, forward and nested; the
        // declared length is no promise of the items (and never allocated).
        {"referencias",
         resposta("ObterRegistros",
                  "<return href=\"#1\"/><Enviados href=\"#4\"/><Dono href=\"#3\"/><Parametros xsi:nil=\"true\"/>",
                  "<SOAP-ENC:Array id=\"1\" SOAP-ENC:arrayType=\"xsd:anyType[999999999999]\"><item xsi:type=\"xsd:int\">1</item>"
                  "<item href=\"#2\"/><item href=\"#5\"/></SOAP-ENC:Array>"
                  "<b id=\"2\" xsi:type=\"xsd:base64Binary\">AAEC/w==</b><s id=\"3\" xsi:type=\"xsd:string\">sessão</s>"
                  "<n id=\"4\" xsi:type=\"xsd:int\">3</n><a id=\"5\" xsi:type=\"SOAP-ENC:Array\"><i href=\"#6\"/></a>"
                  "<t id=\"6\" xsi:type=\"xsd:string\"> dois </t>")},
    };
    for (const auto& caso : casos) {
        par.responder(caso.resposta);
        // Set to something not null, so that the nil in the answer has a visible effect.
        parametros = AnyType::texto(QStringLiteral("antes"));
        const AnyType r = obterRegistros();
        // Items are taken by position whatever their element names, and the spaces around "dois"
        // are kept. The byte count is given explicitly because the data starts with a zero, where
        // a plain C string would end.
        EXPECT_EQ(r, AnyType::lista({AnyType(QStringLiteral("int"), QStringLiteral("1")),
                                     AnyType::bytes(QByteArray("\x00\x01\x02\xff", 4)),
                                     AnyType::lista({AnyType::texto(QStringLiteral(" dois "))})}))
            << caso.caso;
        EXPECT_TRUE(parametros.nulo()) << caso.caso;
        EXPECT_EQ(dono, AnyType::texto(QStringLiteral("sessão"))) << caso.caso;
        EXPECT_EQ(enviados, 3) << caso.caso;
    }
}

// An answer is applied whole or not at all: whatever is wrong with it, the variables of the caller
// keep what they held before the call.
TEST_F(Rpc, RespostaRuimNaoMexeNasVariaveisDoChamador)
{
    // Each row pairs a bad answer with a piece of the error text it has to produce, so a case
    // cannot pass by failing for another reason. The last row swaps the empty Response element for
    // a Fault and expects the server's own text in the error.
    const struct {
        const char* caso;
        QByteArray resposta;
        const char* trecho;
    } casos[] = {
        {"id inexistente", resposta("ObterRegistros", "<return href=\"#9\"/><Enviados>1</Enviados>"), "#9"},
        {"ciclo", resposta("ObterRegistros", "<return href=\"#1\"/><Enviados>1</Enviados>",
                            "<a id=\"1\" xsi:type=\"SOAP-ENC:Array\"><item href=\"#2\"/></a><b id=\"2\" xsi:type=\"SOAP-ENC:Array\">"
                            "<item href=\"#1\"/></b>"),
         "circular"},
        {"id repetido", resposta("ObterRegistros", "<return href=\"#1\"/><Enviados>1</Enviados>",
                                  "<a id=\"1\" xsi:type=\"xsd:int\">1</a><b id=\"1\" xsi:type=\"xsd:int\">2</b>"),
         "mais de um elemento"},
        {"referência externa", resposta("ObterRegistros", "<return href=\"http://outro/x\"/><Enviados>1</Enviados>"), "fora da mensagem"},
        {"saída ausente", resposta("ObterRegistros", "<return xsi:type=\"xsd:int\">1</return><Dono xsi:type=\"xsd:int\">1</Dono>"),
         "Enviados"},
        {"saída que não é número", resposta("ObterRegistros", "<return/><Enviados xsi:type=\"xsd:int\">muitos</Enviados>"), "muitos"},
        {"elemento estranho", resposta("ObterRegistros", "<return/><Enviados>1</Enviados><Outro>1</Outro>"), "Outro"},
        {"variante com registro", resposta("ObterRegistros", "<return xmlns:t=\"urn:teste-rpc\" xsi:type=\"t:Nota\"/><Enviados>1</Enviados>"),
         "{urn:teste-rpc}Nota"},
        {"array parcial", resposta("ObterRegistros", "<return xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:offset=\"[2]\"/><Enviados>1</Enviados>"),
         "parciais"},
        {"bytes que não são base64", resposta("ObterRegistros", "<return xsi:type=\"xsd:base64Binary\">@@</return><Enviados>1</Enviados>"),
         "base64"},
        {"falha", resposta("ObterRegistros", "").replace("<NS1:ObterRegistrosResponse xmlns:NS1=\"urn:teste-rpc-IConsulta\"></NS1:ObterRegistrosResponse>",
                                                          "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>Provedor "
                                                          "inexistente</faultstring></SOAP-ENV:Fault>"),
         "Provedor inexistente"},
    };
    for (const auto& caso : casos) {
        par.responder(caso.resposta);
        const AnyType antes = parametros;
        // Put back for each row. In the row without Enviados, for example, the answer does carry a
        // readable Dono of 1, and "meu" still has to be there afterwards.
        dono = AnyType::texto(QStringLiteral("meu"));
        enviados = -5;
        try {
            obterRegistros();
            // Not fatal, so the checks on the variables and the remaining rows still run.
            ADD_FAILURE() << caso.caso << ": aceito";
        } catch (const rot::Erro& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(caso.trecho))) << caso.caso << ": " << e.message().toStdString();
        }
        // These checks stand after the try block so that they run whether the call threw or not.
        EXPECT_EQ(parametros, antes) << caso.caso;
        EXPECT_EQ(dono, AnyType::texto(QStringLiteral("meu"))) << caso.caso;
        EXPECT_EQ(enviados, -5) << caso.caso;
    }
}

TEST_F(Rpc, ReferenciasContamParaOLimiteENaoMultiplicamValores)
{
    // A chain of references longer than the nesting limit.
    rio.opcoesLeitura().profundidadeMaxima = 20;
    // Elements 1 to 29 are arrays that each hold one reference to the next, and element 30 is a
    // number. In the text they lie side by side; only following the references nests them 30 deep,
    // past the limit of 20.
    QByteArray cadeia;
    for (int i = 1; i < 30; ++i)
        cadeia += QStringLiteral("<a id=\"%1\" xsi:type=\"SOAP-ENC:Array\"><item href=\"#%2\"/></a>").arg(i).arg(i + 1).toUtf8();
    cadeia += "<a id=\"30\" xsi:type=\"xsd:int\">1</a>";
    par.responder(resposta("ObterRegistros", "<return href=\"#1\"/><Enviados>1</Enviados>", cadeia));
    EXPECT_THROW(obterRegistros(), rot::Erro);

    // Each level referring twice to the next: 2^18 values from 18 elements.
    rio.opcoesLeitura().profundidadeMaxima = 64;
    // Element k is reached 2^(k-1) times: once for the first, twice for the second, 131072 times
    // for the eighteenth. That is 262143 values in all from a short message.
    QByteArray bomba;
    // One arg(i + 1) fills both places marked %2, so the two items refer to the same element.
    for (int i = 1; i < 18; ++i)
        bomba += QStringLiteral("<a id=\"%1\" xsi:type=\"SOAP-ENC:Array\"><item href=\"#%2\"/><item href=\"#%2\"/></a>")
                     .arg(i)
                     .arg(i + 1)
                     .toUtf8();
    bomba += "<a id=\"18\" xsi:type=\"xsd:string\">x</a>";
    par.responder(resposta("ObterRegistros", "<return href=\"#1\"/><Enviados>1</Enviados>", bomba));
    try {
        obterRegistros();
        FAIL() << "referências multiplicadas aceitas";
    } catch (const rot::Erro& e) {
        // The depth here is 18, below the 64 allowed, so nesting is not what stops it. The text
        // shows that the refusal came from the count of values.
        EXPECT_TRUE(e.message().contains(QStringLiteral("multiplicam"))) << e.message().toStdString();
    }
}

// Covers a call without a result, in which one of its two in-out variants does not come back.
TEST_F(Rpc, SemResultadoEVarianteEntradaSaidaAusenteVoltaNula)
{
    par.responder(resposta("Executar", "<Parametros xsi:type=\"xsd:int\">4</Parametros>"));
    // Not null before the call, because the answer leaves Dono out and the test has to see it
    // become null.
    dono = AnyType::texto(QStringLiteral("meu"));
    std::vector<Argumento> argumentos = {
        Argumento::string(QStringLiteral("Provedor"), QStringLiteral("p")),
        Argumento::variante(QStringLiteral("Parametros"), &parametros).entradaSaida(&parametros),
        Argumento::variante(QStringLiteral("Dono"), &dono).entradaSaida(&dono),
    };
    // With semResultado() there is nothing to hand back, and invocar returns a null pointer.
    EXPECT_EQ(rio.invocar(kInterface, QStringLiteral("Executar"), argumentos, Retorno::semResultado()), nullptr);
    // The variant keeps the type named in the answer together with the text, so the 4 is compared
    // as an "int" written "4".
    EXPECT_EQ(parametros, AnyType(QStringLiteral("int"), QStringLiteral("4")));
    EXPECT_TRUE(dono.nulo());
    // Without a result, a first child that is no out value is not taken for one.
    par.responder(resposta("Executar", "<return xsi:type=\"xsd:int\">1</return>"));
    EXPECT_THROW(rio.invocar(kInterface, QStringLiteral("Executar"), argumentos, Retorno::semResultado()), rot::Erro);
}

TEST_F(Rpc, ByteSemSinalUmValorDe0a255)
{
    // The limits 0 and 255 are accepted and their neighbours -1 and 256 refused, not wrapped
    // around. Spaces around the digits are tolerated; an empty text is no number and is refused.
    const struct {
        const char* valor;
        int esperado; // -1: refused
    } casos[] = {{"0", 0}, {"255", 255}, {" 17 ", 17}, {"256", -1}, {"-1", -1}, {"1.5", -1}, {"", -1}, {"abc", -1}};
    for (const auto& caso : casos) {
        par.responder(resposta("Armazenado", QByteArray("<return xsi:type=\"xsd:unsignedByte\">") + caso.valor + "</return>"));
        // The accepted rows expect 0, 255 and 17, so 99 can only mean that nothing was stored.
        quint8 valor = 99;
        const std::vector<Argumento> argumentos = {Argumento::string(QStringLiteral("grupo"), QStringLiteral("g")),
                                                   Argumento::string(QStringLiteral("chave"), QStringLiteral("k"))};
        try {
            rio.invocar(kInterface, QStringLiteral("Armazenado"), argumentos, Retorno::valor(Tipo::UnsignedByte, &valor));
            // If a row marked -1 were accepted it would fail here, since a quint8 never converts
            // to -1.
            EXPECT_EQ(static_cast<int>(valor), caso.esperado) << caso.valor;
        } catch (const rot::Erro&) {
            EXPECT_EQ(caso.esperado, -1) << caso.valor;
            // A refusal has to leave the variable alone as well as throw.
            EXPECT_EQ(valor, 99) << caso.valor;
        }
    }
    // A Response element with nothing in it: a declared result that does not arrive is an error,
    // and no default value stands in for it.
    par.responder(resposta("Armazenado", ""));
    quint8 valor = 99;
    EXPECT_THROW(rio.invocar(kInterface, QStringLiteral("Armazenado"), {}, Retorno::valor(Tipo::UnsignedByte, &valor)), rot::Erro);
}

TEST_F(Rpc, RegistrosEscritosInteirosELidosPeloNome)
{
    // A record parameter: every field, in declaration order, typed; an int never set is 0.
    Nota nota;
    // The only field set. The three others are expected in the request with the values they were
    // constructed with.
    nota.chave = QStringLiteral("3524");
    par.responder(resposta("GravarNota", "<return xsi:type=\"xsd:boolean\">true</return>"));
    AnyType ok;
    rio.invocar(kInterface, QStringLiteral("GravarNota"), {Argumento::contrato(QStringLiteral("nota"), &nota, Nota::info)},
                Retorno::valor(Tipo::AnyType, &ok));
    // The record's namespace gets the prefix ns2 on the operation element, which the xsi:type of
    // the parameter then uses, while the field elements themselves stay unqualified.
    EXPECT_TRUE(par.corpo().contains("<NS1:GravarNota soap:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" "
                                     "xmlns:ns2=\"urn:teste-rpc\"><nota xsi:type=\"ns2:Nota\"><chave xsi:type=\"xsd:string\">3524</chave>"
                                     "<nnf xsi:type=\"xsd:int\">0</nnf><eventos xsi:type=\"xsd:int\">0</eventos>"
                                     "<email xsi:type=\"xsd:string\"/></nota></NS1:GravarNota>"))
        << par.corpo().constData();

    // An array of records answered: items whatever their names, fields by name
    // in any order, unknown fields skipped, one item by reference.
    par.responder(resposta("ConsultarNotas",
                           "<return xmlns:t=\"urn:teste-rpc\" xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"t:Nota[2]\">"
                           "<item xsi:type=\"t:Nota\"><nnf xsi:type=\"xsd:int\">10</nnf><chave xsi:type=\"xsd:string\">A</chave>"
                           "<extra>x</extra><eventos xsi:type=\"xsd:int\">2</eventos><email xsi:nil=\"true\"/></item>"
                           "<Nota href=\"#n2\"/></return>",
                           "<t:Nota id=\"n2\" xmlns:t=\"urn:teste-rpc\" xsi:type=\"t:Nota\"><chave>B</chave><nnf>11</nnf>"
                           "<eventos>0</eventos><email>b@x</email></t:Nota>"));
    // Empty at first, so the two entries checked below both come from the answer.
    Notas notas;
    rio.invocar(kInterface, QStringLiteral("ConsultarNotas"),
                {Argumento::string(QStringLiteral("cnpj"), QStringLiteral("1")), Argumento::inteiro(QStringLiteral("limit"), 2)},
                Retorno::arrayDe(infoNotas, &notas));
    // Fatal, since the lines below index both items.
    ASSERT_EQ(notas.size(), 2u);
    EXPECT_EQ(notas[0]->chave, QStringLiteral("A"));
    EXPECT_EQ(notas[0]->nnf, 10);
    EXPECT_EQ(notas[0]->eventos, 2);
    // The nil field reads as an empty string; QString() compares equal to one that is merely
    // empty.
    EXPECT_EQ(notas[0]->email, QString());
    // This item came through the reference to n2, whose fields carry no xsi:type: their types are
    // taken from the member table.
    EXPECT_EQ(notas[1]->chave, QStringLiteral("B"));
    EXPECT_EQ(notas[1]->nnf, 11);
    EXPECT_EQ(notas[1]->email, QStringLiteral("b@x"));
}

TEST_F(Rpc, ArrayDoResultadoSoChegaComARespostaInteira)
{
    // A valid array of records, then an out value that cannot be taken: the
    // call fails and the caller's array is the one it had.
    const QByteArray array = "<return xmlns:t=\"urn:teste-rpc\" xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"t:Nota[1]\">"
                             "<item xsi:type=\"t:Nota\"><chave>NOVA</chave><nnf>2</nnf><eventos>0</eventos><email/></item></return>";
    // The text in depois follows the array inside the same Response element. In each row the array
    // is therefore valid and the trouble only shows after it.
    const struct {
        const char* caso;
        QByteArray depois;
        const char* trecho;
    } casos[] = {
        {"saída que não é número", "<Total xsi:type=\"xsd:int\">muitos</Total>", "muitos"},
        {"saída ausente", "", "Total"},
        {"elemento estranho", "<Total>1</Total><Outro>1</Outro>", "Outro"},
    };
    for (const auto& caso : casos) {
        par.responder(resposta("ConsultarNotas", array + caso.depois));
        Notas notas;
        // An old entry in the array makes both a replacement and an addition visible afterwards.
        notas.push_back(std::make_unique<Nota>());
        notas[0]->chave = QStringLiteral("ANTIGA");
        qint32 total = -5;
        try {
            rio.invocar(kInterface, QStringLiteral("ConsultarNotas"),
                        {Argumento::string(QStringLiteral("cnpj"), QStringLiteral("1")),
                         Argumento::saida(QStringLiteral("Total"), Tipo::Int, &total)},
                        Retorno::arrayDe(infoNotas, &notas));
            ADD_FAILURE() << caso.caso << ": aceito";
        } catch (const rot::Erro& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(caso.trecho))) << caso.caso << ": " << e.message().toStdString();
        }
        // Fatal before the access to the first entry. A size of 1 rules out that the new item was
        // appended, and the key below rules out that it took the old one's place.
        ASSERT_EQ(notas.size(), 1u) << caso.caso;
        EXPECT_EQ(notas[0]->chave, QStringLiteral("ANTIGA")) << caso.caso;
        EXPECT_EQ(total, -5) << caso.caso;
    }
    // The whole answer read: the array and the out value arrive together.
    par.responder(resposta("ConsultarNotas", array + "<Total xsi:type=\"xsd:int\">1</Total>"));
    // Fresh variables, so the values checked at the end can only come from this answer.
    Notas notas;
    qint32 total = -5;
    rio.invocar(kInterface, QStringLiteral("ConsultarNotas"),
                {Argumento::string(QStringLiteral("cnpj"), QStringLiteral("1")),
                 Argumento::saida(QStringLiteral("Total"), Tipo::Int, &total)},
                Retorno::arrayDe(infoNotas, &notas));
    ASSERT_EQ(notas.size(), 1u);
    EXPECT_EQ(notas[0]->chave, QStringLiteral("NOVA"));
    EXPECT_EQ(total, 1);
}

TEST_F(Rpc, SaidaSemOndeGuardarOuDeArrayRecusadaAntesDeEnviar)
{
    // An out argument with a null address would leave its value nowhere to go, so the call is
    // refused outright.
    EXPECT_THROW(rio.invocar(kInterface, QStringLiteral("X"), {Argumento::saida(QStringLiteral("n"), Tipo::Int, nullptr)},
                             Retorno::semResultado()),
                 rot::Erro);
    Notas notas;
    // This one does have a valid place to store to. It is the array type that is not accepted for
    // an out argument; arrays come back as the result, through Retorno::arrayDe.
    EXPECT_THROW(rio.invocar(kInterface, QStringLiteral("X"), {Argumento::saida(QStringLiteral("n"), Tipo::Array, &notas)},
                             Retorno::semResultado()),
                 rot::Erro);
    // No answer was prepared for this test, and none is needed: both calls have to fail before a
    // request leaves.
    EXPECT_EQ(par.chamadas(), 0);
}

} // namespace
