// INFe against a loopback peer: SOAP action, element order and namespaces of
// what reaches the service, values that cannot be sent, and the answers.
#include "apoio_fiscal.h"
#include "platform/soap/par_soap.h"

#include <functional>

namespace {

namespace nfe = contracts::fiscal::nfe;

// The tests check what the INFe client writes and how it reads answers, with a loopback peer in
// place of the service. The fixture only stores the peer's address in the settings; each test then
// obtains its own client, which must happen after that. A table of calls covers the requests: for
// each row the peer gets an answer, the call runs, and the received body is compared with the row.
// The other tests cover refused values, for which the peer must see no call, and answers turned
// into typed objects.
class ServicoNFe : public apoio::UnidadesFiscais {
protected:
    void SetUp() override
    {
        UnidadesFiscais::SetUp();
        configuracoes.insert(QStringLiteral("GestaoTransporte/EnderecoNFe"), par.url());
    }
    ParSoap par;
};

// A row that gives just a name expects an element that is present, not nil and without text. That
// suits empty strings as well as records, whose content lies in child elements.
struct Esperado {
    const char* nome;
    bool nil = false;
    QString texto = {};
};

TEST_F(ServicoNFe, AcaoOrdemENamespacesDoQueChegaAoServico)
{
    // The client comes from the endpoint setting.
    auto cliente = nfe::GetINFe();
    const QString carga = apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.WebService.Carga"));
    const QString nfeNs = apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.Embarcador.NFe"));
    const QString mdfeNs = apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.MDFe"));
    const QString embarcadorCarga = apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.Embarcador.Carga"));
    const struct {
        const char* operacao;
        // The operations return different types, so the table holds them through their common
        // base. The lambdas capture the client and the namespaces by reference, which is sound
        // because they run inside this test.
        std::function<std::unique_ptr<soap::TRemotable>()> chamar;
        std::vector<Esperado> parametros;
        // Elements inside the parameters and the namespace each must stand in.
        std::vector<std::pair<QString, QString>> conteudo;
    } casos[] = {
        {"EnviarImagemCanhoto",
         [&] {
             // The null delivery date is accepted here: the parameter is still written in its
             // place, marked nil. Compare the tare in the next test, where a missing value is
             // refused.
             return cliente->EnviarImagemCanhoto(QStringLiteral("-23.5"), QStringLiteral("-46.6"), 7, 8, QStringLiteral("tk"), nullptr,
                                                 QStringLiteral("3524"), 100, 1, QStringLiteral("12345678000199"));
         },
         {{"latitude", false, QStringLiteral("-23.5")}, {"longitude", false, QStringLiteral("-46.6")}, {"usuario", false, QStringLiteral("7")},
          {"canhoto", false, QStringLiteral("8")}, {"tokenImagem", false, QStringLiteral("tk")}, {"dataEntregaNotaCliente", true},
          {"chaveNFe", false, QStringLiteral("3524")}, {"numeroNota", false, QStringLiteral("100")}, {"serieNota", false, QStringLiteral("1")},
          {"cnpjCpfEmissor", false, QStringLiteral("12345678000199")}},
         {}},
        {"EnviarImagemCanhoto",
         [&] {
             // The local lives until the call has returned, as only a bare pointer is passed. The
             // -03:00 offset must arrive as written, not converted to another zone.
             const auto data = soap::TXSDateTime::criar(QStringLiteral("2024-03-04T05:06:07-03:00"));
             // Empty strings give empty elements, not nil ones, and zeros are written as "0"; no
             // parameter is dropped for holding a default.
             return cliente->EnviarImagemCanhoto({}, {}, 0, 0, {}, data.get(), {}, 0, 0, {});
         },
         {{"latitude"}, {"longitude"}, {"usuario", false, QStringLiteral("0")}, {"canhoto", false, QStringLiteral("0")}, {"tokenImagem"},
          {"dataEntregaNotaCliente", false, QStringLiteral("2024-03-04T05:06:07-03:00")}, {"chaveNFe"}, {"numeroNota", false, QStringLiteral("0")},
          {"serieNota", false, QStringLiteral("0")}, {"cnpjCpfEmissor"}},
         {}},
        {"IntegrarNotasFiscaisComAverbacaoeValePedagio",
         [&] {
             nfe::Protocolos2 protocolo;
             protocolo.SetprotocoloIntegracaoCarga(55);
             nfe::ArrayOfTokenNF tokens;
             tokens.push_back(std::make_unique<nfe::TokenNF2>());
             tokens.back()->SetToken(QStringLiteral("t1"));
             tokens.back()->SetTipoNotaFiscalIntegrada(nfe::TipoNotaFiscalIntegrada::RemessaPallet);
             nfe::Averbacao2 averbacao;
             averbacao.SetNumeroAverbacao(QStringLiteral("AV"));
             nfe::ValePedagio2 vale;
             vale.SetTipoCompra(nfe::TipoCompraValePedagio::Tag);
             // A record's member takes the decimal over, unlike the operations' parameters, which
             // borrow a pointer from the caller.
             vale.SetValorValePedagio(soap::TXSDecimal::criar(QStringLiteral("12.34")));
             return cliente->IntegrarNotasFiscaisComAverbacaoeValePedagio(&protocolo, tokens, &averbacao, &vale);
         },
         {{"protocolo"}, {"TokensXMLNotasFiscais"}, {"Averbacao"}, {"ValePedagio"}},
         {{QStringLiteral("protocoloIntegracaoCarga"), carga}, {QStringLiteral("TokenNF"), nfeNs}, {QStringLiteral("Token"), nfeNs},
          {QStringLiteral("TipoNotaFiscalIntegrada"), nfeNs}, {QStringLiteral("NumeroAverbacao"), embarcadorCarga},
          {QStringLiteral("TipoCompra"), mdfeNs},
          {QStringLiteral("ValorValePedagio"), mdfeNs}}},
        {"EnviarStreamImagemCanhoto",
         [&] {
             // The six bytes 89 50 4E 47 0D 0A are sent as base64: two groups of three bytes give
             // the eight characters iVBORw0K, with no padding.
             const soap::StreamBody imagem{QByteArray("\x89PNG\r\n", 6)};
             return cliente->EnviarStreamImagemCanhoto(&imagem);
         },
         {{"imagem", false, QStringLiteral("iVBORw0K")}},
         {}},
    };
    for (const auto& c : casos) {
        // The answer carries the name of the row's operation and must be in place before the call
        // is made.
        par.responder(apoio::respostaDocumento(QString::fromLatin1(c.operacao), QStringLiteral("<a:Status>true</a:Status>")));
        const auto r = c.chamar();
        ASSERT_TRUE(r) << c.operacao;
        EXPECT_EQ(par.acao(), "\"" + apoio::kRaizServico.toStdString() + "INFe/" + c.operacao + "\"");
        const QByteArray corpo = par.corpo();
        const auto op = apoio::operacaoDaRequisicao(corpo);
        EXPECT_EQ(op.nome, QLatin1StringView(c.operacao));
        EXPECT_EQ(op.ns, apoio::kRaizServico);
        // Stops the test when the counts differ, because the loop below indexes both lists with
        // the same k.
        ASSERT_EQ(op.parametros.size(), c.parametros.size()) << c.operacao;
        for (std::size_t k = 0; k < c.parametros.size(); ++k) {
            const auto& p = op.parametros[k];
            EXPECT_EQ(p.nome, QLatin1StringView(c.parametros[k].nome)) << c.operacao;
            EXPECT_EQ(p.ns, apoio::kRaizServico) << c.parametros[k].nome;
            // Nil is compared apart from the text, since a nil element and an empty one both have
            // empty text.
            EXPECT_EQ(p.nil, c.parametros[k].nil) << c.parametros[k].nome;
            EXPECT_EQ(p.texto, c.parametros[k].texto) << c.parametros[k].nome;
        }
        // Expecting a list of exactly one namespace also demands that the element occurs once in
        // the body. A second token in the row above, for example, would yield two entries and
        // fail.
        for (const auto& [elemento, ns] : c.conteudo)
            EXPECT_EQ(apoio::namespacesDe(corpo, elemento), QStringList{ns}) << elemento.toStdString();
    }
}

TEST_F(ServicoNFe, ValorQueNaoAceitaNuloSemValorNadaEnvia)
{
    auto cliente = nfe::GetINFe();
    // taraContainer has no entry: not nillable, it must hold a value; so must a stream body.
    EXPECT_THROW((void)cliente->EnvioNFeColeta(QStringLiteral("OS"), QStringLiteral("C1"), nullptr, {}, {}), rot::Erro);
    // The stream is this operation's only argument; null is refused and not sent as an empty body.
    EXPECT_THROW((void)cliente->EnviarArquivoXMLNFe(nullptr), rot::Erro);
    // Both refusals must come before any traffic, so the peer has seen no call at all.
    EXPECT_EQ(par.chamadas(), 0);
}

TEST_F(ServicoNFe, RespostasLidasPeloTipoQueAOperacaoDeclara)
{
    auto cliente = nfe::GetINFe();
    // A page of invoices of the NF-e namespace: items named NotaFiscal there.
    const QString nfeNs = apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.Embarcador.NFe"));
    // Two namespaces meet in this answer: the page and its total use prefix a, the invoices and
    // their members prefix n. The first invoice has only a key and the second only a number, so
    // each item must be filled from its own element.
    par.responder(apoio::respostaDocumento(QStringLiteral("BuscarNotasFiscaisVinculadas"),
                                           QStringLiteral("<a:Objeto><a:Itens xmlns:n=\"%1\"><n:NotaFiscal><n:Chave>K1</n:Chave></n:NotaFiscal>"
                                                          "<n:NotaFiscal><n:Numero>9</n:Numero></n:NotaFiscal></a:Itens>"
                                                          "<a:NumeroTotalDeRegistro>2</a:NumeroTotalDeRegistro></a:Objeto>"
                                                          "<a:Status>true</a:Status>")
                                               .arg(nfeNs)));
    const auto r = cliente->BuscarNotasFiscaisVinculadas(1, 2, QStringLiteral("c"), 0, 10);
    ASSERT_TRUE(r);
    ASSERT_NE(r->Objeto(), nullptr);
    // This is a reference into the returned object, so r has to stay alive while the items are
    // read.
    const nfe::ArrayOfNotaFiscal& itens = r->Objeto()->Itens();
    // The size is asserted first because the next lines index the items directly.
    ASSERT_EQ(itens.size(), 2u);
    EXPECT_EQ(itens[0]->Chave(), QStringLiteral("K1"));
    EXPECT_EQ(itens[1]->Numero(), 9);
    // The total is read from its own element; it equals the number of items here only because the
    // answer says 2.
    EXPECT_EQ(r->Objeto()->NumeroTotalDeRegistro(), 2);

    // An absent or nil return element is plainly no envelope.
    for (const QByteArray& resposta :
         {QByteArray("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><IntegrarNotaFiscalResponse xmlns=\"")
              + apoio::kRaizServico.toUtf8() + "\"/></s:Body></s:Envelope>",
          QByteArray("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><IntegrarNotaFiscalResponse xmlns=\"")
              + apoio::kRaizServico.toUtf8() + "\"><IntegrarNotaFiscalResult xmlns=\""
              + apoio::nsContrato(QStringLiteral("DUD.WebService")).toUtf8()
              + "\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" i:nil=\"true\"/></IntegrarNotaFiscalResponse></s:Body></s:Envelope>"}) {
        // The first answer has no result element at all, the second has one marked nil. They are
        // written out by hand as whole envelopes.
        par.responder(resposta);
        nfe::TokenNF2 token;
        // Both forms give a null pointer instead of an exception or an empty object, so a caller
        // has to test the result before using it.
        EXPECT_EQ(cliente->IntegrarNotaFiscal(&token), nullptr);
    }
    // IntegrarNotaFiscal answers an int envelope.
    par.responder(apoio::respostaDocumento(QStringLiteral("IntegrarNotaFiscal"), QStringLiteral("<a:Objeto>31</a:Objeto>")));
    nfe::TokenNF2 token;
    // Here Objeto is a plain number and not a record: the text 31 is read as an int. The answer
    // has no Status element, and the envelope is still returned.
    const std::unique_ptr<nfe::RetornoOfint2> numero = cliente->IntegrarNotaFiscal(&token);
    ASSERT_TRUE(numero);
    EXPECT_EQ(numero->Objeto(), 31);
}

} // namespace
