// InvoiceCareServicesSoap against a loopback peer: the action without the
// interface's name, the parameters under their declared names, text results
// plain or holding markup, and a failing call that never shows the password.
#include "apoio_fiscal.h"
#include "platform/soap/par_soap.h"

namespace {

namespace invoicecare = contracts::fiscal::invoicecare;

// The password sent by all the calls below. It holds no character that XML must escape, so the
// failing answers of the last test can splice it in raw, and a plain text search finds it wherever
// it leaks.
const QString kSenha = QStringLiteral("s3gr3d0!");

// Gives each test its own loopback peer and a proxy aimed at it. A test loads an answer into
// `par`, calls through `cliente`, then reads back from `par` the action and body that were sent.
class InvoiceCare : public apoio::UnidadesFiscais {
protected:
    void SetUp() override
    {
        UnidadesFiscais::SetUp();
        // The factory takes no address, so the peer's URL must be in the settings before the proxy
        // is asked for.
        configuracoes.insert(QStringLiteral("GestaoTransporte/EnderecoInvoiceCare"), par.url());
        cliente = invoicecare::GetInvoiceCareServicesSoap();
    }
    // The answer: <operation>Result in the service namespace holding `conteudo`.
    void responder(const char* operacao, const QString& conteudo, int status = 200)
    {
        // The four-argument arg() substitutes in one pass, so a percent sign inside `conteudo` is
        // left alone. `conteudo` goes in as raw XML: the caller escapes it or passes well-formed
        // markup.
        par.responder(QStringLiteral("<soap:Envelope xmlns:soap=\"%1\"><soap:Body><%2Response xmlns=\"%3\"><%2Result>%4</%2Result>"
                                     "</%2Response></soap:Body></soap:Envelope>")
                          .arg(QString::fromLatin1(apoio::kEnvelope), QString::fromLatin1(operacao), apoio::kRaizServico, conteudo)
                          .toUtf8(),
                      status);
    }
    // Declared before the proxy and so destroyed after it: the peer outlives the client that
    // points at it.
    ParSoap par;
    std::unique_ptr<invoicecare::InvoiceCareServicesSoapProxy> cliente;
};

// GCC 12 at -O3 warns inside libstdc++'s operator+(const char*, std::string&&)
// that its memcpy may overlap (-Wrestrict): `std::string f() { return "x" + g(); }`
// alone shows it. Nothing here overlaps; the warning is off for this test only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
TEST_F(InvoiceCare, AcaoENomesDeclaradosNoNamespaceDoServico)
{
    responder("ObterDadosNFe", QStringLiteral("ok"));
    EXPECT_EQ(cliente->ObterDadosNFe(QStringLiteral("usuario"), kSenha, QStringLiteral("3524")), QStringLiteral("ok"));
    // The action arrives with its quotes, and the operation follows the service root directly.
    EXPECT_EQ(par.acao(), "\"" + apoio::kRaizServico.toStdString() + "ObterDadosNFe\"");
    auto op = apoio::operacaoDaRequisicao(par.corpo());
    EXPECT_EQ(op.nome, QStringLiteral("ObterDadosNFe"));
    EXPECT_EQ(op.ns, apoio::kRaizServico);
    // ASSERT rather than EXPECT, because index 1 is read further down.
    ASSERT_EQ(apoio::nomes(op.parametros), QStringList({"userName", "Password", "chaveNFe"}));
    for (const auto& p : op.parametros)
        EXPECT_EQ(p.ns, apoio::kRaizServico) << p.nome.toStdString();
    EXPECT_EQ(op.parametros[1].texto, kSenha);

    // tipoNfe is an integer and always written.
    responder("ObterListagemNFe", QStringLiteral("lista"));
    // Zero is what a writer that skips default values would leave out, hence the check for the
    // text "0" at index 2.
    EXPECT_EQ(cliente->ObterListagemNFe(QStringLiteral("u"), kSenha, 0, QStringLiteral("06/2024")), QStringLiteral("lista"));
    EXPECT_EQ(par.acao(), "\"" + apoio::kRaizServico.toStdString() + "ObterListagemNFe\"");
    op = apoio::operacaoDaRequisicao(par.corpo());
    EXPECT_EQ(apoio::nomes(op.parametros), QStringList({"userName", "Password", "tipoNfe", "PeriodoMesAno"}));
    EXPECT_EQ(op.parametros[2].texto, QStringLiteral("0"));
}
#pragma GCC diagnostic pop

TEST_F(InvoiceCare, ResultadoDeTextoEscapadoOuComMarcacao)
{
    // `conteudo` is what the peer puts inside the result element, `esperado` what the call must
    // return. Escaped text is decoded once, so &lt;NFe/&gt; comes back as <NFe/>, while real
    // markup keeps its own escapes and 35&amp;24 stays as it is. The empty case doesn't tell a
    // null QString from an empty one, since Qt compares them equal.
    const struct {
        const char* caso;
        QString conteudo;
        QString esperado;
    } casos[] = {
        {"vazio", QString(), QString()},
        {"escapado", QStringLiteral("&lt;nfeProc versao=\"4.00\"&gt;&lt;NFe/&gt;&lt;/nfeProc&gt;"),
         QStringLiteral("<nfeProc versao=\"4.00\"><NFe/></nfeProc>")},
        {"CDATA", QStringLiteral("<![CDATA[<lista><nota n=\"1\"/></lista>]]>"), QStringLiteral("<lista><nota n=\"1\"/></lista>")},
        // A document sent unescaped comes back as its markup, not dropped.
        {"marcação", QStringLiteral("<nfeProc versao=\"4.00\"><NFe><chave>35&amp;24</chave></NFe></nfeProc>"),
         QStringLiteral("<nfeProc versao=\"4.00\"><NFe><chave>35&amp;24</chave></NFe></nfeProc>")},
        {"texto e marcação", QStringLiteral("a <b>c</b> d"), QStringLiteral("a <b>c</b> d")},
        {"prefixos e namespaces", QStringLiteral("<p:lista xmlns:p=\"urn:p\" p:n=\"2\"><p:nota/><nota xmlns=\"urn:q\">x</nota></p:lista>"),
         QStringLiteral("<p:lista xmlns:p=\"urn:p\" p:n=\"2\"><p:nota/><nota xmlns=\"urn:q\">x</nota></p:lista>")},
    };
    for (const auto& c : casos) {
        responder("ObterDadosNFe", c.conteudo);
        EXPECT_EQ(cliente->ObterDadosNFe(QStringLiteral("u"), kSenha, QStringLiteral("k")), c.esperado) << c.caso;
    }
}

TEST_F(InvoiceCare, ChamadaQueFalhaNaoMostraASenha)
{
    // These are whole HTTP bodies with their status, so they go to the peer directly and not
    // through the fixture's envelope builder.
    const struct {
        const char* caso;
        QByteArray resposta;
        int status;
    } casos[] = {
        {"falha SOAP que repete a senha",
         "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault><faultcode>soap:Client"
         "</faultcode><faultstring>Senha " + kSenha.toUtf8() + " inválida para usuario</faultstring><detail>" + kSenha.toUtf8()
             + "</detail></soap:Fault></soap:Body></soap:Envelope>",
         500},
        {"página de erro que repete a senha", "<html><body><h1>Erro</h1><p>Password=" + kSenha.toUtf8() + "</p></body></html>", 500},
        {"acesso negado que repete a senha", "Acesso negado: " + kSenha.toUtf8(), 403},
    };
    for (const auto& c : casos) {
        par.responder(c.resposta, c.status);
        try {
            (void)cliente->ObterListagemNFe(QStringLiteral("usuario"), kSenha, 1, QStringLiteral("06/2024"));
            // Reached only when the call returns normally; the failure is recorded and the loop
            // goes on to the next case.
            ADD_FAILURE() << c.caso << ": aceito";
        } catch (const soap::FalhaSoap& f) {
            // A fault carries its string and its detail apart, so both are searched.
            EXPECT_FALSE(f.faultString().contains(kSenha)) << c.caso;
            EXPECT_FALSE(f.detalhe().contains(kSenha)) << c.caso;
            // An empty fault string would pass the two checks above; the asterisks show that the
            // text was kept and the password masked in it.
            EXPECT_TRUE(f.faultString().contains(QStringLiteral("***"))) << c.caso;
        } catch (const rot::Erro& e) {
            EXPECT_FALSE(e.message().contains(kSenha)) << c.caso << ": " << e.message().toStdString();
        }
        // Runs after either handler, because a password kept out of the exception could still show
        // up in the warnings.
        EXPECT_TRUE(cliente->rio().avisos().join(u' ').indexOf(kSenha) < 0) << c.caso;
    }
}

} // namespace
