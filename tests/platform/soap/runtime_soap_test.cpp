// The SOAP runtime on a small hand-described contract: lexical values, the
// registries, and a reader that refuses what it must refuse.
#include "platform/soap/configuracao.h"
#include "platform/soap/mensagem.h"
#include "platform/soap/registros.h"

#include <gtest/gtest.h>

namespace {

// A self-nesting contract described by hand as the generator would.
class No : public soap::TRemotable {
public:
    // The descriptor and the member table point at each other: info holds membros, and the Filho
    // row holds &No::info. Only addresses are exchanged, so a class can nest in itself without
    // either definition having to come first.
    static const soap::ClasseInfo info;
    static const soap::MembroInfo membros[];
    QString FNome;
    // The flag is kept apart from the value because the value alone can't say whether a member was
    // set. A member left unflagged stays out of the XML, and a member absent from the XML comes
    // back with its flag false.
    bool FNome_Specified = false;
    // Held by pointer, so the member can be flagged as set and still hold no decimal. That state
    // is refused on writing, whereas FFilho in the same state is written as nil.
    std::unique_ptr<soap::TXSDecimal> FValor;
    bool FValor_Specified = false;
    std::unique_ptr<No> FFilho;
    bool FFilho_Specified = false;
};

// A configuration key and a suffix, not a finished URI. With the source installed by SetUp the key
// gives "urn:teste", so the pair resolves to "urn:teste/no", the namespace written out in the XML
// of these tests.
const soap::Namespace kNs{"Teste/Raiz", "/no"};

// Each row reaches its field through a void*, so the declared Tipo must agree with the field's
// real type: Contrato with a unique_ptr to the nested class, String with a QString, Decimal with a
// unique_ptr to TXSDecimal. The compiler can't check this pairing. The casts also require that the
// object passed in really is a No.
const soap::MembroInfo No::membros[] = {
    {"Filho", soap::Tipo::Contrato, 5, &No::info, nullptr, nullptr,
     [](soap::TRemotable& o) -> void* { return &static_cast<No&>(o).FFilho; },
     [](soap::TRemotable& o) -> bool* { return &static_cast<No&>(o).FFilho_Specified; }},
    {"Nome", soap::Tipo::String, 5, nullptr, nullptr, nullptr,
     [](soap::TRemotable& o) -> void* { return &static_cast<No&>(o).FNome; },
     [](soap::TRemotable& o) -> bool* { return &static_cast<No&>(o).FNome_Specified; }},
    {"Valor", soap::Tipo::Decimal, 1, nullptr, nullptr, nullptr,
     [](soap::TRemotable& o) -> void* { return &static_cast<No&>(o).FValor; },
     [](soap::TRemotable& o) -> bool* { return &static_cast<No&>(o).FValor_Specified; }},
};
// The 3 is the number of rows in membros and has to change with the table, since the descriptor
// receives a bare pointer without a length.
const soap::ClasseInfo No::info = {"No", "No", kNs, No::membros, 3, &soap::OperacoesClasse<No>::criar,
                                   &soap::OperacoesClasse<No>::obter, &soap::OperacoesClasse<No>::atribuir, nullptr};

class RuntimeSoap : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The registry is reached through a global
    // function and the entry is never removed, so every test here finds No already registered.
    static void SetUpTestSuite()
    {
        soap::RemClassRegistry().RegisterXSClass(No::info, kNs, QStringLiteral("No"));
    }
    void SetUp() override
    {
        // Answers a single key and returns an empty string for the others, which resolverNamespace
        // treats as not configured. It is installed again for each test, so a test may replace it
        // freely.
        soap::definirFonteConfiguracao([](const QString& chave) {
            return chave == QLatin1StringView("Teste/Raiz") ? QStringLiteral("urn:teste") : QString();
        });
    }
    // Drops the source after each test, including one the test installed itself, so no lambda
    // carries over to tests outside this fixture.
    void TearDown() override { soap::definirFonteConfiguracao(nullptr); }

    // Nests niveis Filho elements inside the root, so the document is niveis + 1 elements deep:
    // aninhado(2) gives No, Filho, Filho. The default namespace on the root is inherited by all of
    // them.
    static QByteArray aninhado(int niveis)
    {
        QByteArray xml = "<No xmlns=\"urn:teste/no\">";
        for (int i = 0; i < niveis; ++i)
            xml += "<Filho>";
        for (int i = 0; i < niveis; ++i)
            xml += "</Filho>";
        return xml + "</No>";
    }
};

TEST(ValoresLexicos, DecimalEDataHora)
{
    // Each text is tried against both types, so a row also shows that a valid decimal is no date
    // and a valid date is no decimal. The empty text is neither.
    const struct {
        const char* texto;
        bool decimal;
        bool dataHora;
    } casos[] = {
        {"12.50", true, false},      {"-0.001", true, false}, {".5", true, false},     {"+7", true, false},
        {"1e3", false, false},       {"1,5", false, false},   {"", false, false},       {"abc", false, false},
        {"2024-02-29T23:59:59", false, true}, {"2024-01-01T00:00:00.125-03:00", false, true},
        {"2024-01-01T00:00:00Z", false, true}, {"2024-13-01T00:00:00", false, false}, {"2024-01-01", false, false},
    };
    for (const auto& c : casos) {
        const QString t = QString::fromLatin1(c.texto);
        EXPECT_EQ(soap::TXSDecimal::lexicoValido(t), c.decimal) << c.texto;
        EXPECT_EQ(soap::TXSDateTime::lexicoValido(t), c.dataHora) << c.texto;
    }
    // The text set is the text kept: no trailing zero is lost.
    EXPECT_EQ(soap::TXSDecimal(QStringLiteral("10.500")).DecimalString(), QStringLiteral("10.500"));
    // The constructors apply the same rule as lexicoValido and throw, so an object never starts
    // out holding a text such as "1,5", which the table above rejects.
    EXPECT_THROW(soap::TXSDecimal(QStringLiteral("1,5")), rot::Erro);
    EXPECT_THROW(soap::TXSDateTime(QStringLiteral("ontem")), rot::Erro);
    EXPECT_EQ(soap::TXSDateTime(QStringLiteral("2024-05-06T07:08:09")).AsDateTime().date(), QDate(2024, 5, 6));
}

TEST_F(RuntimeSoap, RegistroRepetidoNaoTemEfeitoEBuscaPorNamespace)
{
    auto& r = soap::RemClassRegistry();
    // The count is compared with itself rather than with a fixed number, because the registry
    // already holds what SetUpTestSuite and possibly other code put there.
    const auto antes = r.classes().size();
    r.RegisterXSClass(No::info, kNs, QStringLiteral("No"));
    EXPECT_EQ(r.classes().size(), antes);
    // Compares addresses: the lookup must hand back the registered descriptor itself. The next
    // lookup keeps the key and the class name but changes the suffix, which is enough to miss.
    EXPECT_EQ(r.classePorNome(kNs, QStringLiteral("No")), &No::info);
    EXPECT_EQ(r.classePorNome(soap::Namespace{"Teste/Raiz", "/outro"}, QStringLiteral("No")), nullptr);
    // Here the namespace arrives already resolved, so the match depends on the source from SetUp
    // turning kNs into this same URI.
    EXPECT_EQ(r.classePorUri(QStringLiteral("urn:teste/no"), QStringLiteral("No")), &No::info);

    auto& inv = soap::InvRegistry();
    inv.RegisterInterface(QStringLiteral("ITeste"), kNs, QStringLiteral("utf-8"));
    inv.RegisterMethodInfo(QStringLiteral("ITeste"), QStringLiteral("Op"), {}, {QStringLiteral("OpResult")}, 5);
    // The repeat differs on purpose in its return name, as the second parameter registration does
    // in its flags (0 instead of 4). Counts alone would not tell whether the first entry was kept
    // or overwritten; the checks on "OpResult" and 4 do.
    inv.RegisterMethodInfo(QStringLiteral("ITeste"), QStringLiteral("Op"), {}, {QStringLiteral("Outro")}, 5);
    inv.RegisterParamInfo(QStringLiteral("ITeste"), QStringLiteral("Op"), QStringLiteral("p"), {}, {}, 4);
    inv.RegisterParamInfo(QStringLiteral("ITeste"), QStringLiteral("Op"), QStringLiteral("p"), {}, {}, 0);
    EXPECT_EQ(inv.quantidadeMetodos(QStringLiteral("ITeste")), 1u);
    EXPECT_EQ(inv.quantidadeParametros(QStringLiteral("ITeste")), 1u);
    const auto* metodo = inv.interfaceRegistrada(QStringLiteral("ITeste"))->metodo(QStringLiteral("Op"));
    EXPECT_EQ(metodo->opcoes.returnName, QStringLiteral("OpResult"));
    EXPECT_EQ(metodo->parametro(QStringLiteral("p"))->flags, 4);
}

TEST_F(RuntimeSoap, IdaEVoltaDeElemento)
{
    // The root sets Nome and Filho, the child only Valor. This covers a string, a nested contract
    // and a decimal in one trip, plus a member left unset at each level.
    No raiz;
    raiz.FNome = QStringLiteral("Ação <&> \"x\"");
    raiz.FNome_Specified = true;
    raiz.FFilho = std::make_unique<No>();
    raiz.FFilho_Specified = true;
    raiz.FFilho->FValor = soap::TXSDecimal::criar(QStringLiteral("0.10"));
    raiz.FFilho->FValor_Specified = true;
    const QByteArray xml = soap::escreverElemento(raiz, No::info, QStringLiteral("No"), QStringLiteral("urn:teste/no"));
    auto lido = soap::lerElemento(xml, No::info);
    const auto& no = static_cast<const No&>(*lido);
    EXPECT_EQ(no.FNome, raiz.FNome);
    // ASSERT rather than EXPECT, because the lines below dereference the pointer and the test has
    // to stop if it is null.
    ASSERT_TRUE(no.FFilho);
    EXPECT_FALSE(no.FFilho->FNome_Specified);
    ASSERT_TRUE(no.FFilho->FValor);
    EXPECT_EQ(no.FFilho->FValor->DecimalString(), QStringLiteral("0.10"));
}

TEST_F(RuntimeSoap, MembroNaoAnulavelSemObjetoRecusado)
{
    No raiz;
    raiz.FValor_Specified = true; // set, but holds no decimal
    try {
        soap::escreverElemento(raiz, No::info, QStringLiteral("No"), QStringLiteral("urn:teste/no"));
        FAIL() << "decimal não anulável sem valor foi escrito";
    } catch (const rot::Erro& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Valor"))) << e.message().toStdString();
    }
    // Clears the member that was refused, so the same object can be written again with Filho as
    // the only member in question.
    raiz.FValor_Specified = false;
    raiz.FFilho_Specified = true; // a nillable contract without object travels as nil
    const QByteArray xml = soap::escreverElemento(raiz, No::info, QStringLiteral("No"), QStringLiteral("urn:teste/no"));
    EXPECT_TRUE(xml.contains("nil=\"true\"")) << xml.constData();
}

TEST_F(RuntimeSoap, MembrosForaDeOrdemSaoLidosEOErroNomeiaOMembroEAClasse)
{
    // Members in any order, one repeated (the last one read stays), an
    // element the contract does not declare skipped.
    auto lido = soap::lerElemento("<No xmlns=\"urn:teste/no\"><Valor>1.5</Valor><Nome>a</Nome><Outro>x</Outro>"
                                  "<Filho><Nome>b</Nome></Filho><Nome>c</Nome></No>",
                                  No::info);
    const auto& no = static_cast<const No&>(*lido);
    // The root's Nome is read as "a" and then "c". The "b" between them belongs to the child and
    // must not reach the root, which the check on FFilho confirms.
    EXPECT_EQ(no.FNome, QStringLiteral("c"));
    ASSERT_TRUE(no.FValor);
    EXPECT_EQ(no.FValor->DecimalString(), QStringLiteral("1.5"));
    ASSERT_TRUE(no.FFilho);
    EXPECT_EQ(no.FFilho->FNome, QStringLiteral("b"));

    // Messages are compared whole. In the second case the bad value sits in the child, and the
    // message names the class that declares the member, not the path to it.
    const struct {
        const char* xml;
        const char* mensagem;
    } casos[] = {
        {"<No xmlns=\"urn:teste/no\"><Valor>1,5</Valor></No>",
         "O membro Valor de No: valor \"1,5\" inválido para o tipo decimal."},
        {"<No xmlns=\"urn:teste/no\"><Nome>a</Nome><Filho><Valor>x</Valor></Filho></No>",
         "O membro Valor de No: valor \"x\" inválido para o tipo decimal."},
        {"<No xmlns=\"urn:teste/no\"><Nome><b/></Nome></No>",
         "O membro Nome de No: esperava um valor simples e encontrou o elemento b."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.xml);
        try {
            soap::lerElemento(c.xml, No::info);
            ADD_FAILURE() << "lido";
        } catch (const rot::Erro& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
        }
    }
}

TEST_F(RuntimeSoap, TextoQueOXmlNaoTransportaRecusaAMensagemInteira)
{
    // The first two are the high and low halves of a surrogate pair, each standing alone. The rest
    // are control characters and noncharacters that XML 1.0 excludes even as character references,
    // so escaping can't rescue them.
    const QChar casos[] = {QChar(0xD83D), QChar(0xDE00), QChar(0x0000), QChar(0x0001), QChar(0x000B),
                           QChar(0xFFFE), QChar(0xFFFF)};
    for (const QChar c : casos) {
        No raiz;
        // The text before the bad character is a marker: the error must name the member and the
        // class without repeating the content, which could be private.
        raiz.FNome = QStringLiteral("segredo") + c + QStringLiteral("fim");
        raiz.FNome_Specified = true;
        try {
            soap::escreverElemento(raiz, No::info, QStringLiteral("No"), QStringLiteral("urn:teste/no"));
            ADD_FAILURE() << "caractere U+" << std::hex << static_cast<int>(c.unicode()) << " escrito";
        } catch (const rot::Erro& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("O membro Nome de No"))) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QStringLiteral("segredo"))) << e.message().toStdString();
        }
    }
    // In a request: the parameter is named and nothing is produced.
    const auto arg = soap::Argumento::string(QStringLiteral("numeroCarga"), QStringLiteral("12") + QChar(0xD83D));
    soap::Requisicao req;
    req.operacao = QStringLiteral("Op");
    req.nsServico = QStringLiteral("urn:svc");
    soap::ParametroRequisicao p;
    // The request parameter stores the address of arg, so arg has to stay alive until
    // escreverRequisicao has run.
    p.argumento = &arg;
    p.nomeElemento = QStringLiteral("numeroCarga");
    p.nsElemento = req.nsServico;
    req.parametros.push_back(p);
    try {
        soap::escreverRequisicao(req);
        FAIL() << "metade de um par substituto escrita";
    } catch (const rot::Erro& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("numeroCarga"))) << e.message().toStdString();
    }
}

TEST_F(RuntimeSoap, RetornoDeCarroViajaComoReferencia)
{
    No raiz;
    // Covers CR LF, a lone CR, a tab and an emoji. The emoji is a complete surrogate pair and has
    // to pass, unlike the lone halves in the test above.
    raiz.FNome = QStringLiteral("a\r\nb\rc\t😀");
    raiz.FNome_Specified = true;
    const QByteArray xml = soap::escreverElemento(raiz, No::info, QStringLiteral("No"), QStringLiteral("urn:teste/no"));
    // An XML parser turns a literal CR, or CR LF, into a single LF. Each CR is therefore written
    // as &#13;, while LF and tab travel as they are: "a\r\nb\rc" becomes "a&#13;\nb&#13;c". The
    // comparison is byte for byte, so it also fixes the prefixes, the declaration and the final
    // line break.
    EXPECT_EQ(xml.toStdString(), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><n1:No xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                              "xmlns:n1=\"urn:teste/no\"><n1:Nome>a&#13;\nb&#13;c\t\xF0\x9F\x98\x80</n1:Nome></n1:No>\n"));
    EXPECT_EQ(static_cast<const No&>(*soap::lerElemento(xml, No::info)).FNome, raiz.FNome);
}

TEST_F(RuntimeSoap, LeitorRecusaDtdEntidadesEAninhamentoSemLimite)
{
    const QByteArray casos[] = {
        // Entity expansion bomb and external entity: refused at the DTD.
        "<?xml version=\"1.0\"?><!DOCTYPE No [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
        "<No xmlns=\"urn:teste/no\"><Nome>&b;</Nome></No>",
        "<?xml version=\"1.0\"?><!DOCTYPE No [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<No xmlns=\"urn:teste/no\"><Nome>&x;</Nome></No>",
        // An entity never declared.
        "<No xmlns=\"urn:teste/no\"><Nome>&x;</Nome></No>",
        // Garbage and truncated documents.
        "isto não é xml",
        "<No xmlns=\"urn:teste/no\"><Nome>aberto",
    };
    for (const QByteArray& xml : casos)
        EXPECT_THROW(soap::lerElemento(xml, No::info), rot::Erro) << xml.constData();

    soap::OpcoesLeitura opcoes;
    // With a limit of 20, a document 19 elements deep is read and one 26 deep is refused. The
    // depths between are not pinned down here.
    opcoes.profundidadeMaxima = 20;
    EXPECT_NO_THROW(soap::lerElemento(aninhado(18), No::info, nullptr, opcoes));
    EXPECT_THROW(soap::lerElemento(aninhado(25), No::info, nullptr, opcoes), rot::Erro);
}

// What the reader expects of an answer of "Op": the result OpResult in urn:dud.
soap::RespostaEsperada esperadaOp()
{
    // An answer counts as the result only when both the local name and the namespace match. The
    // descriptor in retorno tells the reader to build a No from the content.
    soap::RespostaEsperada e;
    e.nomeRetorno = QStringLiteral("OpResult");
    e.nsRetorno = QStringLiteral("urn:dud");
    e.retorno = soap::Retorno::contrato(No::info);
    return e;
}

QByteArray envelope(const char* corpo)
{
    // corpo is inserted as raw XML inside a SOAP 1.1 Body, so it must be well formed by itself and
    // declare its own namespaces. An empty string gives an empty Body.
    return QByteArray("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>") + corpo
        + "</s:Body></s:Envelope>";
}

TEST_F(RuntimeSoap, FalhasSoap11E12)
{
    // The code is expected as written, prefix included. For SOAP 1.2 it is the outer Value,
    // "e:Sender", and not the Subcode's "x:Lote". The detail is the text inside the element, even
    // when a child such as Erro wraps it.
    const struct {
        QByteArray xml;
        const char* codigo;
        const char* texto;
        const char* detalhe;
    } casos[] = {
        {envelope("<s:Fault><faultcode>s:Client</faultcode><faultstring>Protocolo inexistente</faultstring>"
                  "<detail><Erro>codigo 12</Erro></detail></s:Fault>"),
         "s:Client", "Protocolo inexistente", "codigo 12"},
        // SOAP 1.2 keeps its code and reason.
        {"<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body><e:Fault>"
         "<e:Code><e:Value>e:Sender</e:Value><e:Subcode><e:Value>x:Lote</e:Value></e:Subcode></e:Code>"
         "<e:Reason><e:Text xml:lang=\"pt\">Lote recusado</e:Text></e:Reason><e:Detail>linha 3</e:Detail></e:Fault></e:Body></e:Envelope>",
         "e:Sender", "Lote recusado", "linha 3"},
    };
    for (const auto& caso : casos) {
        try {
            soap::lerResposta(caso.xml, esperadaOp());
            ADD_FAILURE() << "falha SOAP não levantada: " << caso.texto;
        } catch (const soap::FalhaSoap& f) {
            EXPECT_EQ(f.message(), QString::fromUtf8(caso.texto));
            EXPECT_EQ(f.faultCode(), QString::fromUtf8(caso.codigo));
            EXPECT_EQ(f.detalhe(), QString::fromUtf8(caso.detalhe));
        }
        EXPECT_THROW(soap::lancarSeFalha(caso.xml), soap::FalhaSoap);
    }
    // lancarSeFalha throws for a fault and for nothing else seen here: a page that is not SOAP and
    // an ordinary answer both pass in silence, leaving the caller to judge them.
    EXPECT_NO_THROW(soap::lancarSeFalha("<html><body>Erro interno</body></html>"));
    EXPECT_NO_THROW(soap::lancarSeFalha(envelope("<OpResponse xmlns=\"urn:svc\"/>")));
}

TEST_F(RuntimeSoap, RespostaSemResultadoSilencioso)
{
    // Resultado means an object came back, Nulo a normal return with a null resultado, and Erro an
    // exception.
    enum Esperado { Resultado, Nulo, Erro };
    // An empty Body is a null answer, but a missing Body is an error. In the fourth row OpResult
    // has no xmlns of its own, so it inherits "urn:svc" and is not the expected "urn:dud" element.
    const struct {
        QByteArray xml;
        Esperado esperado;
    } casos[] = {
        {envelope("<OpResponse xmlns=\"urn:svc\"/>"), Nulo},
        {envelope("<OpResponse xmlns=\"urn:svc\"><OpResult xmlns=\"urn:dud\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" "
                  "i:nil=\"true\"/></OpResponse>"),
         Nulo},
        {envelope("<OpResponse xmlns=\"urn:svc\"><r:OpResult xmlns:r=\"urn:dud\"><Nome xmlns=\"urn:teste/no\">x</Nome></r:OpResult>"
                  "</OpResponse>"),
         Resultado},
        // The result in another namespace, or under another name, is not the result.
        {envelope("<OpResponse xmlns=\"urn:svc\"><OpResult><Nome xmlns=\"urn:teste/no\">x</Nome></OpResult></OpResponse>"), Erro},
        {envelope("<OpResponse xmlns=\"urn:svc\"><OutroResult xmlns=\"urn:dud\"/></OpResponse>"), Erro},
        // A result twice, a second element in the Body, an empty Body, no Body, SOAP 1.2 without a fault.
        {envelope("<OpResponse xmlns=\"urn:svc\"><OpResult xmlns=\"urn:dud\"/><OpResult xmlns=\"urn:dud\"/></OpResponse>"), Erro},
        {envelope("<OpResponse xmlns=\"urn:svc\"/><Extra/>"), Erro},
        {envelope(""), Nulo},
        {"<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"/>", Erro},
        {"<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body/></s:Envelope>", Erro},
        // A reference never belongs in a literal answer.
        {envelope("<OpResponse xmlns=\"urn:svc\"><OpResult xmlns=\"urn:dud\" href=\"#id1\"/></OpResponse>"
                  "<No id=\"id1\" xmlns=\"urn:teste/no\"><Nome>x</Nome></No>"),
         Erro},
    };
    for (const auto& caso : casos) {
        try {
            const auto lida = soap::lerResposta(caso.xml, esperadaOp());
            // Reaching this line means nothing was thrown, so a row that expects Erro fails here.
            // The next check works in both directions: an object where null was expected fails
            // too.
            EXPECT_NE(caso.esperado, Erro) << caso.xml.constData();
            EXPECT_EQ(lida.resultado != nullptr, caso.esperado == Resultado) << caso.xml.constData();
        } catch (const soap::FalhaSoap&) {
            // No row contains a Fault, so this exception is a failure even where the row expects
            // an error.
            ADD_FAILURE() << caso.xml.constData();
        } catch (const rot::Erro& e) {
            EXPECT_EQ(caso.esperado, Erro) << caso.xml.constData() << ": " << e.message().toStdString();
        }
    }
}

TEST_F(RuntimeSoap, MembroDeOutroNamespaceEAvisado)
{
    QStringList avisos;
    auto lido = soap::lerElemento("<No xmlns=\"urn:teste/no\" xmlns:o=\"urn:outro\"><o:Nome>x</o:Nome><Desconhecido/></No>",
                                  No::info, &avisos);
    EXPECT_FALSE(static_cast<const No&>(*lido).FNome_Specified);
    // Exactly one warning: o:Nome has a known name in a foreign namespace, while Desconhecido, in
    // the contract's own namespace, is skipped without a word. ASSERT protects the front() call
    // below.
    ASSERT_EQ(avisos.size(), 1) << avisos.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(avisos.front().contains(QStringLiteral("{urn:outro}Nome"))) << avisos.front().toStdString();
}

TEST_F(RuntimeSoap, RaizNaoConfiguradaNomeiaAChave)
{
    // Replaces the source from SetUp with one that knows no key. The error has to name the missing
    // key, so that whoever configures the system knows what to fill in.
    soap::definirFonteConfiguracao([](const QString&) { return QString(); });
    try {
        soap::resolverNamespace(kNs);
        FAIL() << "raiz ausente aceita";
    } catch (const rot::Erro& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Teste/Raiz"))) << e.message().toStdString();
    }
}

} // namespace
