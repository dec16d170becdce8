// Interfaces registered by hand the ways the contract units register theirs:
// an rpc interface in ISO-8859-1 whose user and password never reach an error
// text, a document interface with unqualified parameter and result, and one
// without method or parameter entries answering a named text type; stream
// bodies registered through the type registry.
#include "par_soap.h"
#include "platform/soap/http_rio.h"
#include "platform/soap/registros.h"
#include "support/formas_segredo.h"

#include <gtest/gtest.h>

namespace {

using soap::Argumento;
using soap::Retorno;
using soap::Tipo;

// ---- rpc in ISO-8859-1

const QString kAverba = QStringLiteral("IAverbaTeste");

// Runs SOAP calls against a local peer with canned replies and checks the bytes sent, the values
// read back and the texts of the errors raised. Each group first fills the registries, because
// invocar looks up an interface by name, then sets a reply with par.responder and makes the call.
// The Averba fixture covers rpc calls in ISO-8859-1 and the masking of secrets; the plain tests
// cover document style and named types. This helper wraps content in an envelope that declares
// Latin-1, so its callers must pass accented letters as single bytes.
QByteArray respostaLatin1(const QByteArray& conteudo)
{
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\">"
           "<S:Body>" + conteudo + "</S:Body></S:Envelope>";
}

// Each test gets its own peer and its own client, while the interface registration is made once
// for the whole suite and shared by its tests.
class Averba : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        auto& inv = soap::InvRegistry();
        inv.RegisterInterface(kAverba, soap::Namespace{nullptr, "urn:teste-averba"}, QStringLiteral("ISO-8859-1"));
        // %operationName% is replaced by the name of the method called: averbaNFe is sent as
        // urn:teste-averba#averbaNFe.
        inv.RegisterDefaultSOAPAction(kAverba, soap::Namespace{nullptr, "urn:teste-averba#%operationName%"});
    }
    Averba() : rio(par.url()) {}

    // Makes the one call the fixture's tests share. The first three arguments are marked
    // comSigilo, which is what has them hidden in error texts; xmlNFe is not marked. If invocar
    // throws, the exception passes straight to the test.
    QString averba(const QString& xml, const QString& usuario = QStringLiteral("joao.silva"),
                   const QString& senha = QStringLiteral("s3nh@Secreta"), const QString& codatm = QStringLiteral("ATM-991"))
    {
        QString retorno;
        rio.invocar(kAverba, QStringLiteral("averbaNFe"),
                    {Argumento::string(QStringLiteral("usuario"), usuario).comSigilo(),
                     Argumento::string(QStringLiteral("senha"), senha).comSigilo(),
                     Argumento::string(QStringLiteral("codatm"), codatm).comSigilo(),
                     Argumento::string(QStringLiteral("xmlNFe"), xml)},
                    Retorno::valor(Tipo::String, &retorno));
        return retorno;
    }

    // par has to stay declared before rio: members are built in declaration order, and the
    // constructor passes par.url() to rio.
    ParSoap par;
    soap::HttpRIO rio;
};

TEST_F(Averba, MensagemNaCodificacaoRegistradaComReferenciasNumericas)
{
    // The accented letters are Latin-1 bytes written as hex escapes. Such an escape takes in every
    // hex digit that follows, so it may only stand before a letter outside a-f, as the "o" here.
    par.responder(respostaLatin1("<ns1:averbaNFeResponse xmlns:ns1=\"urn:teste-averba\"><return xsi:type=\"xsd:string\" "
                                 "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
                                 "Averba\xE7\xE3o aceita</return></ns1:averbaNFeResponse>"));
    // The text mixes characters that Latin-1 has (ã, ç) with three it lacks. The dash U+2013
    // becomes &#8211;, the euro sign U+20AC becomes &#8364;, and the emoji, two UTF-16 units in a
    // QString, must come out as the single reference &#128512;.
    EXPECT_EQ(averba(QStringLiteral("São Paulo – 😀 € ção")), QStringLiteral("Averbação aceita"));
    EXPECT_EQ(par.acao(), "\"urn:teste-averba#averbaNFe\"");
    EXPECT_EQ(par.tipoConteudo(), "text/xml; charset=ISO-8859-1");
    const QByteArray corpo = par.corpo();
    EXPECT_TRUE(corpo.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")) << corpo.constData();
    // Latin-1 characters as bytes, the others as references, never "?".
    EXPECT_TRUE(corpo.contains("<xmlNFe xsi:type=\"xsd:string\">S\xE3o Paulo &#8211; &#128512; &#8364; \xE7\xE3o</xmlNFe>"))
        << corpo.constData();
    // A question mark right before the closing tag would mean that the end of the text was
    // replaced instead of encoded.
    EXPECT_FALSE(corpo.contains('?' + QByteArray("</xmlNFe>")));
}

TEST_F(Averba, UsuarioSenhaECodigoNuncaNumTextoDeErro)
{
    // Three paths to an error: a SOAP fault, an HTML page with status 500, and a status 200 reply
    // whose result holds an element where text is expected.
    const struct {
        int status;
        QByteArray corpo;
    } casos[] = {
        {500, respostaLatin1("<S:Fault><faultcode>S:Server</faultcode><faultstring>Senha s3nh@Secreta inv\xE1lida para joao.silva "
                             "(ATM-991)</faultstring><detail>joao.silva/s3nh@Secreta</detail></S:Fault>")},
        {500, "<html><body>Login joao.silva com senha s3nh@Secreta recusado</body></html>"},
        {200, respostaLatin1("<ns1:averbaNFeResponse xmlns:ns1=\"urn:teste-averba\"><return><x>s3nh@Secreta</x></return>"
                             "</ns1:averbaNFeResponse>")},
    };
    for (const auto& caso : casos) {
        par.responder(caso.corpo, caso.status);
        try {
            averba(QStringLiteral("<nfe/>"));
            ADD_FAILURE() << caso.corpo.constData();
        } catch (const soap::FalhaSoap& f) {
            // A fault carries three texts and a secret could show in any of them, so each is
            // searched for each secret.
            for (const QString& t : {f.message(), f.detalhe(), f.faultCode()})
                for (const char* segredo : {"s3nh@Secreta", "joao.silva", "ATM-991"})
                    EXPECT_FALSE(t.contains(QLatin1StringView(segredo))) << t.toStdString();
            // The word next to the password must survive, which shows that the mask takes out the
            // secret and not the whole message. It also shows that the byte E1 was decoded as "á".
            EXPECT_TRUE(f.message().contains(QStringLiteral("inválida"))) << f.message().toStdString();
        } catch (const rot::Erro& e) {
            // Errors that are not faults are checked by their message alone.
            for (const char* segredo : {"s3nh@Secreta", "joao.silva", "ATM-991"})
                EXPECT_FALSE(e.message().contains(QLatin1StringView(segredo))) << e.message().toStdString();
        }
    }
}

// A secret comes back in other forms than the one sent: cut where an error
// page is shortened, escaped as markup, in the page's own encoding, inside
// another secret, without the blanks around it. None of them may show.
TEST_F(Averba, SegredoEmQualquerFormaNuncaNumTextoDeErro)
{
    // The text goes into the fault as given, so a row that wants markup in it must escape it
    // itself, and accents must be Latin-1 bytes.
    const auto falha = [](const QByteArray& texto) {
        return respostaLatin1("<S:Fault><faultcode>S:Client</faultcode><faultstring>" + texto + "</faultstring></S:Fault>");
    };
    // In the first row 292 fillers and a blank put the password at characters 294 to 305 of the
    // paragraph, so that shortening the page there could leave its beginning in view. In the row
    // that repeats the request, "p&w<1" has been escaped twice; reading the XML undoes one layer
    // and leaves "p&amp;w&lt;1", which must be hidden as well.
    const struct {
        const char* caso;
        QString usuario, senha;
        int status;
        QByteArray corpo;
        const char* tipoConteudo;
        // Pieces that a partial mask would leave behind: hiding the user "joao" before the
        // password "joao2024" would still show "2024", and misreading the Latin-1 accents could
        // leave "o99".
        QStringList proibidos; // besides the secrets themselves
    } casos[] = {
        {"página cortada no meio da senha", QStringLiteral("joao.silva"), QStringLiteral("s3nh@Secreta"), 500,
         "<html><body><p>" + QByteArray(292, 'x') + " s3nh@Secreta</p></body></html>", "text/html; charset=utf-8",
         {QStringLiteral("s3nh")}},
        {"página que escapa a senha", QStringLiteral("joao.silva"), QStringLiteral("p<w&d\"1"), 500,
         "<html><body>Senha p&lt;w&amp;d&quot;1 recusada</body></html>", "text/html", {QStringLiteral("p&lt;w&amp;d&quot;1")}},
        {"página em Latin-1 que repete a senha", QStringLiteral("joao.silva"), QStringLiteral("se\u00e7\u00e3o99"), 500,
         "<html><body>Senha se\xE7\xE3o99 recusada</body></html>", "text/html", {QStringLiteral("o99")}},
        {"falha que repete o pedido escrito", QStringLiteral("joao.silva"), QStringLiteral("p&w<1"), 500,
         falha("Pedido inv\xE1lido: &lt;senha&gt;p&amp;amp;w&amp;lt;1&lt;/senha&gt;"), "text/xml", {QStringLiteral("p&amp;w&lt;1")}},
        {"usuário contido na senha", QStringLiteral("joao"), QStringLiteral("joao2024"), 500,
         falha("Senha joao2024 inv\xE1lida"), "text/xml", {QStringLiteral("2024")}},
        {"senha com brancos em volta", QStringLiteral("joao.silva"), QStringLiteral("  s3nh@  "), 500, falha(" s3nh@ "),
         "text/xml", {QStringLiteral("s3nh@")}},
    };
    for (const auto& c : casos) {
        par.responder(c.corpo, c.status, c.tipoConteudo);
        QString texto;
        try {
            averba(QStringLiteral("<nfe/>"), c.usuario, c.senha);
            ADD_FAILURE() << c.caso << ": aceito";
        } catch (const soap::FalhaSoap& f) {
            // The three texts are joined so that one search covers them all.
            texto = f.faultCode() + u'|' + f.message() + u'|' + f.detalhe();
        } catch (const rot::Erro& e) {
            texto = e.message();
        }
        // Without this check an empty text would pass each of the "does not contain" checks below.
        EXPECT_FALSE(texto.isEmpty()) << c.caso;
        // ATM-991 is in the list because averba sends it as its default codatm, also marked
        // secret.
        for (const QString& proibido : QStringList{c.usuario, c.senha, QStringLiteral("ATM-991")} + c.proibidos)
            EXPECT_FALSE(texto.contains(proibido)) << c.caso << ": " << texto.toStdString();
        // Absence alone could mean that the service's text was dropped; the asterisks show that it
        // was kept and masked.
        EXPECT_TRUE(texto.contains(QStringLiteral("***"))) << c.caso << ": " << texto.toStdString();
    }
}

// Every secret of a call (a secret argument of any length, the password of
// the transport's Basic authentication and the header that carries it) echoed
// in any form a service writes, in a fault or in an error page: the text
// raised hides it whole.
TEST_F(Averba, SegredoEcoadoEmQualquerFormaNuncaNumTextoDeErro)
{
    const QString usuarioHttp = QStringLiteral("joao.silva");
    const QString senhaHttp = QStringLiteral(">>??~~");
    rio.setAutenticacao(http::Autenticacao::basica(usuarioHttp, senhaHttp));
    // segredo is what the service echoes and senha is what the call sends as its argument. In the
    // two Basic rows the argument is "outra", so the echoed text can only be hidden because the
    // transport's credentials are masked too.
    const struct {
        const char* nome;
        QString segredo;
        QString senha; // the secret argument sent
    } segredos[] = {
        {"argumento", QStringLiteral("s3nh@/\"<\u00e7 &1"), QStringLiteral("s3nh@/\"<\u00e7 &1")},
        {"argumento curto", QStringLiteral("\u00e9/\""), QStringLiteral("\u00e9/\"")},
        {"senha do Basic", senhaHttp, QStringLiteral("outra")},
        {"cabeçalho Basic", rot::test::basicDe(usuarioHttp, senhaHttp), QStringLiteral("outra")},
    };
    for (const auto& s : segredos) {
        for (const rot::test::FormaEco& forma : rot::test::formasEco()) {
            const QString eco = forma.escreve(s.segredo);
            // The fault escapes the echo once more for its own XML, so that parsing gives back
            // exactly the form under test. The page carries the echo raw, as a service would write
            // it into HTML.
            const struct {
                const char* como;
                int status;
                QByteArray corpo;
                const char* tipoConteudo;
            } respostas[] = {
                {"falha", 500,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                 "<S:Body><S:Fault><faultcode>S:Client</faultcode><faultstring>recebido ["
                     + eco.toHtmlEscaped().toUtf8() + "] recusado</faultstring><detail>[" + eco.toHtmlEscaped().toUtf8()
                     + "]</detail></S:Fault></S:Body></S:Envelope>",
                 "text/xml; charset=utf-8"},
                {"página", 502, "<html><body><p>recebido [" + eco.toUtf8() + "] recusado</p></body></html>",
                 "text/html; charset=utf-8"},
            };
            for (const auto& r : respostas) {
                // With secrets, forms and replies all looped over, a failure could not be placed
                // without this trace.
                SCOPED_TRACE(std::string(s.nome) + " / " + forma.nome + " / " + r.como);
                par.responder(r.corpo, r.status, r.tipoConteudo);
                QString texto;
                try {
                    averba(QStringLiteral("<nfe/>"), QStringLiteral("joao.silva"), s.senha);
                    ADD_FAILURE() << "aceito";
                } catch (const soap::FalhaSoap& f) {
                    texto = f.faultCode() + u'|' + f.message() + u'|' + f.detalhe();
                } catch (const rot::Erro& e) {
                    texto = e.message();
                }
                // The exact text is required: one mask for the whole secret, with the brackets and
                // the words around it untouched. A mask covering only part of the secret would
                // leave characters between the brackets.
                EXPECT_TRUE(texto.contains(QStringLiteral("recebido [****] recusado"))) << texto.toStdString();
                // The detail repeats the echo without the words around it, so the check above does
                // not reach it; this one does.
                EXPECT_FALSE(texto.contains(eco)) << texto.toStdString();
            }
        }
    }
}

// ---- document, unqualified parameter and result

const soap::Namespace kNsTransacao{nullptr, "http://transacao.teste/"};
const QString kTransacao = QStringLiteral("ITransacaoTeste");

// An element of the list. Each value has a flag beside it: a value whose flag is false is left out
// when writing, and after reading the flag tells a missing element from an empty one.
class Campo : public soap::TRemotable {
public:
    static const soap::ClasseInfo info;
    static const soap::MembroInfo membros[];
    QString key, value;
    bool key_Specified = false, value_Specified = false;
};
using Campos = std::vector<std::unique_ptr<Campo>>;

// The request. It owns its fields through unique_ptr, and fields_Specified must be set along with
// the list, just as the flag of a plain text.
class Pedido : public soap::TRemotable {
public:
    static const soap::ClasseInfo info;
    static const soap::MembroInfo membros[];
    QString context;
    bool context_Specified = false;
    Campos fields;
    bool fields_Specified = false;
};

// Each row ties an element name to two accessors, one for the value and one for its flag. The
// value comes back as void*, so the Tipo in the row has to match the real type of the member, and
// the casts hold only for an object that really is a Campo.
const soap::MembroInfo Campo::membros[] = {
    {"key", Tipo::String, 5, nullptr, nullptr, nullptr, [](soap::TRemotable& o) -> void* { return &static_cast<Campo&>(o).key; },
     [](soap::TRemotable& o) -> bool* { return &static_cast<Campo&>(o).key_Specified; }},
    {"value", Tipo::String, 5, nullptr, nullptr, nullptr, [](soap::TRemotable& o) -> void* { return &static_cast<Campo&>(o).value; },
     [](soap::TRemotable& o) -> bool* { return &static_cast<Campo&>(o).value_Specified; }},
};
// The 2 is the number of rows in membros and is written by hand: adding a member means changing
// both. The class goes by "fieldTO" in XML, whatever its C++ name.
const soap::ClasseInfo Campo::info = {"Campo", "fieldTO", kNsTransacao, Campo::membros, 2, &soap::OperacoesClasse<Campo>::criar,
                                      &soap::OperacoesClasse<Campo>::obter, &soap::OperacoesClasse<Campo>::atribuir, nullptr};
// Describes the vector to code that does not know its type: items are contracts laid out by
// Campo::info, and size, access, append and the rest go through OperacoesArray<Campos>. The same
// descriptor serves the fields member of Pedido and the result of the call.
const soap::ArrayInfo infoCampos = {"Campos", "responseTO", kNsTransacao, Tipo::Contrato, &Campo::info, nullptr, "fieldTO",
                                    &soap::OperacoesArray<Campos>::tamanho, &soap::OperacoesArray<Campos>::item,
                                    &soap::OperacoesArray<Campos>::acrescentar, &soap::OperacoesArray<Campos>::removerUltimo,
                                    &soap::OperacoesArray<Campos>::limpar, &soap::OperacoesArray<Campos>::criar,
                                    &soap::OperacoesArray<Campos>::destruir, &soap::OperacoesArray<Campos>::mover};
// The array row also points to infoCampos, without which a void* to the vector would say nothing
// about its items.
const soap::MembroInfo Pedido::membros[] = {
    {"context", Tipo::String, 5, nullptr, nullptr, nullptr,
     [](soap::TRemotable& o) -> void* { return &static_cast<Pedido&>(o).context; },
     [](soap::TRemotable& o) -> bool* { return &static_cast<Pedido&>(o).context_Specified; }},
    {"fields", Tipo::Array, 5, nullptr, &infoCampos, nullptr,
     [](soap::TRemotable& o) -> void* { return &static_cast<Pedido&>(o).fields; },
     [](soap::TRemotable& o) -> bool* { return &static_cast<Pedido&>(o).fields_Specified; }},
};
const soap::ClasseInfo Pedido::info = {"Pedido", "requestTO", kNsTransacao, Pedido::membros, 2, &soap::OperacoesClasse<Pedido>::criar,
                                       &soap::OperacoesClasse<Pedido>::obter, &soap::OperacoesClasse<Pedido>::atribuir, nullptr};

TEST(Transacao, ParametroEResultadoSemQualificacao)
{
    // The descriptors above only describe; these calls make the types known under their XML names
    // before the first call uses them.
    auto& tipos = soap::RemClassRegistry();
    tipos.RegisterXSInfo(infoCampos, kNsTransacao, QStringLiteral("responseTO"));
    tipos.RegisterXSClass(Pedido::info, kNsTransacao, QStringLiteral("requestTO"));
    // Names the items of the member: the request then holds <fields> elements inside the <fields>
    // element of the list itself.
    tipos.RegisterExternalPropName(Pedido::info, QStringLiteral("fields"), QStringLiteral("[ArrayItemName=\"fields\"]"));
    tipos.RegisterXSClass(Campo::info, kNsTransacao, QStringLiteral("fieldTO"));
    auto& inv = soap::InvRegistry();
    // No encoding and no SOAPAction are given; the checks below expect utf-8 and an empty quoted
    // action.
    inv.RegisterInterface(kTransacao, kNsTransacao, QString());
    inv.RegisterInvokeOptions(kTransacao, soap::ioDocument);
    inv.RegisterMethodInfo(kTransacao, QStringLiteral("execute"), {}, {QStringLiteral("return")}, soap::Opcional);
    // Qualificacao::Nenhuma puts arg0 in no namespace. As its parent sets a default namespace, it
    // has to be written with xmlns="" to leave it.
    inv.RegisterParamInfo(kTransacao, QStringLiteral("execute"), QStringLiteral("arg0"), {},
                          soap::OpcoesParametro{std::nullopt, QString(), soap::Qualificacao::Nenhuma}, 0);
    // The result is unqualified as well, and its items are called "fields": the array is read from
    // the repeated <fields> children of <return>.
    inv.RegisterParamInfo(kTransacao, QStringLiteral("execute"), QStringLiteral("return"), {},
                          soap::OpcoesParametro{std::nullopt, QStringLiteral("fields"), soap::Qualificacao::Nenhuma}, 0);

    ParSoap par;
    soap::HttpRIO rio(par.url());
    // Only the ns2 prefix is declared, so <return> and what it holds are in no namespace, as
    // registered. The second item has no <value>.
    par.responder("<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
                  "<ns2:executeResponse xmlns:ns2=\"http://transacao.teste/\"><return><fields><key>a</key><value>x</value></fields>"
                  "<fields><key>b</key></fields></return></ns2:executeResponse></S:Body></S:Envelope>");
    Pedido pedido;
    pedido.context = QStringLiteral("ctx");
    pedido.context_Specified = true;
    // Both items get a key, but only the first gets a value afterwards, so the request must show
    // <value> in one and no such element in the other.
    for (const char* k : {"a", "b"}) {
        auto c = std::make_unique<Campo>();
        c->key = QString::fromLatin1(k);
        c->key_Specified = true;
        pedido.fields.push_back(std::move(c));
    }
    pedido.fields[0]->value = QStringLiteral("1");
    pedido.fields[0]->value_Specified = true;
    pedido.fields_Specified = true;
    Campos resposta;
    rio.invocar(kTransacao, QStringLiteral("execute"), {Argumento::contrato(QStringLiteral("arg0"), &pedido, Pedido::info)},
                Retorno::arrayDe(infoCampos, &resposta));

    EXPECT_EQ(par.acao(), "\"\"");
    EXPECT_EQ(par.tipoConteudo(), "text/xml; charset=utf-8");
    EXPECT_TRUE(par.corpo().contains("<execute xmlns=\"http://transacao.teste/\"><arg0 xmlns=\"\"><context>ctx</context>"
                                     "<fields><fields><key>a</key><value>1</value></fields><fields><key>b</key></fields></fields>"
                                     "</arg0></execute>"))
        << par.corpo().constData();
    // ASSERT, not EXPECT: the lines below index the array and must not run on a shorter one.
    ASSERT_EQ(resposta.size(), 2u);
    EXPECT_EQ(resposta[0]->key, QStringLiteral("a"));
    EXPECT_EQ(resposta[0]->value, QStringLiteral("x"));
    EXPECT_EQ(resposta[1]->key, QStringLiteral("b"));
    // A missing element leaves the flag false, which the empty string in value could not tell by
    // itself.
    EXPECT_FALSE(resposta[1]->value_Specified);

    // A valid array followed by an element that is no value of the operation:
    // the call fails and the caller's array is the one it had.
    par.responder("<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
                  "<ns2:executeResponse xmlns:ns2=\"http://transacao.teste/\"><return><fields><key>z</key></fields></return>"
                  "<outro/></ns2:executeResponse></S:Body></S:Envelope>");
    EXPECT_THROW(rio.invocar(kTransacao, QStringLiteral("execute"), {Argumento::contrato(QStringLiteral("arg0"), &pedido, Pedido::info)},
                             Retorno::arrayDe(infoCampos, &resposta)),
                 rot::Erro);
    ASSERT_EQ(resposta.size(), 2u);
    // The failed reply carried the key "z"; finding "a" shows that its items did not reach the
    // caller's array.
    EXPECT_EQ(resposta[0]->key, QStringLiteral("a"));

    // The result qualified is not the unqualified result.
    par.responder("<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
                  "<ns2:executeResponse xmlns:ns2=\"http://transacao.teste/\"><ns2:return/></ns2:executeResponse></S:Body></S:Envelope>");
    EXPECT_THROW(rio.invocar(kTransacao, QStringLiteral("execute"), {Argumento::contrato(QStringLiteral("arg0"), &pedido, Pedido::info)},
                             Retorno::arrayDe(infoCampos, &resposta)),
                 rot::Erro);
}

// ---- document without method or parameter entries; named simple types

const soap::Namespace kNsNotas{nullptr, "http://notas.teste/"};
const QString kNotas = QStringLiteral("IServicoNotasTeste");
// A named type that is plain text underneath: the descriptor ties the XML name to Tipo::String,
// with no class behind it.
const soap::TipoNomeadoInfo infoDadosResult = {"ObterDadosResult", "ObterDadosResult", kNsNotas, Tipo::String};
const soap::TipoNomeadoInfo infoStreamBody = {"StreamBody", "StreamBody", soap::Namespace{nullptr, "http://serial.teste/Message"},
                                              Tipo::StreamBody};

TEST(ServicoSemEntradas, NomesDeclaradosEResultadoDeTextoNomeado)
{
    auto& tipos = soap::RemClassRegistry();
    tipos.RegisterXSInfo(infoDadosResult, kNsNotas, QStringLiteral("ObterDadosResult"));
    tipos.RegisterXSInfo(infoStreamBody, infoStreamBody.ns, QStringLiteral("StreamBody"));
    // The count is taken after the first registration and compared with itself, because other
    // tests in the same process may have added types of their own.
    const std::size_t antes = tipos.xsInfos().size();
    tipos.RegisterXSInfo(infoStreamBody, infoStreamBody.ns, QStringLiteral("StreamBody"));
    EXPECT_EQ(tipos.xsInfos().size(), antes);
    // Stops the test here if the type is not found, since the next line dereferences the pointer.
    ASSERT_NE(tipos.tipoNomeado(infoStreamBody), nullptr);
    EXPECT_EQ(tipos.tipoNomeado(infoStreamBody)->nome, QStringLiteral("StreamBody"));
    auto& inv = soap::InvRegistry();
    inv.RegisterInterface(kNotas, kNsNotas, QStringLiteral("utf-8"));
    inv.RegisterDefaultSOAPAction(kNotas, soap::Namespace{nullptr, "http://notas.teste/%operationName%"});
    inv.RegisterInvokeOptions(kNotas, soap::ioDocument);
    // With no method entries, the element names in the request come from the names given to the
    // arguments, in the order of the call.
    EXPECT_EQ(inv.quantidadeMetodos(kNotas), 0u);

    ParSoap par;
    soap::HttpRIO rio(par.url());
    // The caller passes the target text, so a test can fill it beforehand and see whether a failed
    // call changed it.
    const auto obter = [&rio](QString& texto) {
        rio.invocar(kNotas, QStringLiteral("ObterDados"),
                    {Argumento::string(QStringLiteral("usuario"), QStringLiteral("u")),
                     Argumento::string(QStringLiteral("senha"), QStringLiteral("p")).comSigilo(),
                     Argumento::inteiro(QStringLiteral("nNF"), 12)},
                    Retorno::valor(Tipo::String, &texto));
    };
    // The document comes escaped inside the result element. Reading the reply undoes that one
    // layer, and the caller gets the markup as plain text.
    par.responder("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><ObterDadosResponse "
                  "xmlns=\"http://notas.teste/\"><ObterDadosResult>&lt;nfe versao=\"4.00\"&gt;&lt;/nfe&gt;</ObterDadosResult>"
                  "</ObterDadosResponse></soap:Body></soap:Envelope>");
    QString texto;
    obter(texto);
    EXPECT_EQ(texto, QStringLiteral("<nfe versao=\"4.00\"></nfe>"));
    EXPECT_EQ(par.acao(), "\"http://notas.teste/ObterDados\"");
    EXPECT_TRUE(par.corpo().contains("<ObterDados xmlns=\"http://notas.teste/\"><usuario>u</usuario><senha>p</senha><nNF>12</nNF>"
                                     "</ObterDados>"))
        << par.corpo().constData();

    // A text result that did not come is an error, not an empty text.
    par.responder("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><ObterDadosResponse "
                  "xmlns=\"http://notas.teste/\"/></soap:Body></soap:Envelope>");
    // A known value put in beforehand: if the failing call cleared or overwrote the target, the
    // check after it would show it.
    texto = QStringLiteral("antes");
    EXPECT_THROW(obter(texto), rot::Erro);
    EXPECT_EQ(texto, QStringLiteral("antes"));

    // A stream body: base64 in a literal message, typed by its registration in an rpc one.
    const soap::StreamBody corpo{QByteArray("\x00\x01\x02", 3)};
    par.responder("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><EnviarResponse "
                  "xmlns=\"http://notas.teste/\"/></soap:Body></soap:Envelope>");
    // This call declares no result, so the empty response element is accepted here, while for
    // ObterDados the same emptiness is an error.
    rio.invocar(kNotas, QStringLiteral("Enviar"), {Argumento::corpo(QStringLiteral("Message"), &corpo)}, Retorno::semResultado());
    // The bytes 00 01 02 split into the six-bit groups 0, 0, 4 and 2, which base64 writes as AAEC.
    // The leading zero byte also shows that the content goes by its length and does not end at the
    // first NUL.
    EXPECT_TRUE(par.corpo().contains("<Message>AAEC</Message>")) << par.corpo().constData();
    // The same namespace under a second interface name, this time without RegisterInvokeOptions,
    // so its options stay at ioDefault and the message is written rpc style.
    inv.RegisterInterface(QStringLiteral("INotasRpcTeste"), kNsNotas, QStringLiteral("utf-8"));
    EXPECT_EQ(inv.interfaceRegistrada(QStringLiteral("INotasRpcTeste"))->opcoes, soap::ioDefault);
    // comTipoNomeado supplies the registered type, which the rpc message states as xsi:type with a
    // prefix declared for the type's own namespace. No new reply is set: the one for the first
    // Enviar serves this call too.
    rio.invocar(QStringLiteral("INotasRpcTeste"), QStringLiteral("Enviar"),
                {Argumento::corpo(QStringLiteral("Message"), &corpo).comTipoNomeado(infoStreamBody)}, Retorno::semResultado());
    EXPECT_TRUE(par.corpo().contains("xmlns:ns2=\"http://serial.teste/Message\"><Message xsi:type=\"ns2:StreamBody\">AAEC</Message>"))
        << par.corpo().constData();
}

} // namespace
