// ICargas against a loopback fake of the cargo service: what reaches the
// service (SOAP action, element order, namespaces, nil) and how its answers,
// faults, garbage and a closed port come back to the caller.
#include "apoio_cargas.h"
#include "platform/http/servidor_local.h"

#include <functional>
#include <mutex>

namespace {

using namespace contracts::cargo;

const char* const kEnvelope = "http://schemas.xmlsoap.org/soap/envelope/";

// Fixture with an HTTP server that records the last request and answers with whatever status and
// text the test has set. A test prepares the answer, calls the operation through cliente() and
// then inspects the capture. The handler runs on a thread of the server, so the captured fields
// are read under the mutex m.
class ServicoCargas : public apoio::UnidadeCargas {
protected:
    ServicoCargas()
    {
        // Each request overwrites the action, content type and body of the one before, so only the
        // latest can be inspected. The call counter alone accumulates through the test.
        local.servidor.Post("/Cargas.svc", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> trava(m);
            ++chamadas;
            acao = req.get_header_value("SOAPAction");
            tipoConteudo = req.get_header_value("Content-Type");
            corpo = QByteArray::fromStdString(req.body);
            res.status = status;
            res.set_content(resposta.toStdString(), "text/xml; charset=utf-8");
        });
    }

    std::unique_ptr<ICargasProxy> cliente() { return GetICargas(local.url(QStringLiteral("/Cargas.svc"))); }

    // A response envelope whose return element, in the envelopes' namespace,
    // holds `conteudo`.
    void responder(const QString& operacao, const QString& conteudo)
    {
        // All five markers are replaced in one pass, so a percent sign inside the content is not
        // expanded again. For AverbarCarga this gives AverbarCargaResponse around
        // AverbarCargaResult. Empty content still leaves the result element in place, and the
        // prefix i is declared so that a test can add i:nil to it.
        resposta = QStringLiteral("<s:Envelope xmlns:s=\"%1\"><s:Body><%2Response xmlns=\"%3\">"
                                  "<%2Result xmlns=\"%4\" xmlns:a=\"%4\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">%5</%2Result>"
                                  "</%2Response></s:Body></s:Envelope>")
                       .arg(QString::fromLatin1(kEnvelope), operacao, apoio::kRaizServico,
                            apoio::nsContrato(QStringLiteral("DUD.WebService")), conteudo);
    }

    // Children of the operation element of the last request.
    std::vector<apoio::Filho> parametros()
    {
        // Holds the lock while the body is parsed. The operation's name and namespace are stored
        // as a side effect, so operacao and nsOperacao are current only after this method has run
        // for the latest request.
        std::lock_guard<std::mutex> trava(m);
        apoio::Operacao op = apoio::operacaoDaRequisicao(corpo);
        operacao = op.nome;
        nsOperacao = op.ns;
        return op.parametros;
    }

    int totalChamadas()
    {
        // Locks m because the handler changes the counter on the server's thread. Tests compare
        // the result with zero to show that a call was refused before any request left.
        std::lock_guard<std::mutex> trava(m);
        return chamadas;
    }

    ServidorLocal local;
    std::mutex m;
    int chamadas = 0;
    std::string acao, tipoConteudo;
    QByteArray corpo;
    // Keeps the value a test last gave it, so a test that sets an error status and then wants a
    // normal answer has to set 200 again.
    int status = 200;
    QString resposta;
    QString operacao, nsOperacao;
};

TEST_F(ServicoCargas, AverbarCargaEnviaParametrosNaOrdemENoNamespaceDoServico)
{
    responder(QStringLiteral("AverbarCarga"),
              QStringLiteral("<a:CodigoMensagem>200</a:CodigoMensagem><a:DataRetorno>17/12/2024 10:00:00</a:DataRetorno>"
                             "<a:Mensagem>Averbada</a:Mensagem><a:Objeto>false</a:Objeto><a:Status>true</a:Status>"));
    // Built from text so that its scale survives: the service must receive 1500.00, not 1500.
    const soap::TXSDecimal valor(QStringLiteral("1500.00"));
    auto r = cliente()->AverbarCarga(12, 0, QStringLiteral("BK-1"), 0, QString(), FormaAverbacaoCTE::Provisoria, &valor);

    // The quotes are part of the header's value, as SOAP 1.1 writes the action.
    EXPECT_EQ(acao, "\"http://servico.teste/ICargas/AverbarCarga\"");
    EXPECT_EQ(tipoConteudo, "text/xml; charset=utf-8");
    const auto p = parametros();
    EXPECT_EQ(operacao, QStringLiteral("AverbarCarga"));
    EXPECT_EQ(nsOperacao, apoio::kRaizServico);
    EXPECT_EQ(apoio::nomes(p), QStringList({"protocoloIntegracaoCarga", "codigoBooking", "numeroBooking", "codigoOrdemServico",
                                            "numeroOrgemServico", "forma", "novoValorMercadoria"}));
    // Expected texts in the order of the names above. The empty string for numeroOrgemServico must
    // arrive as an element without text, not as nil and not left out, which the nil check in the
    // loop confirms.
    const QStringList textos{"12", "0", "BK-1", "0", "", "Provisoria", "1500.00"};
    for (std::size_t i = 0; i < p.size(); ++i) {
        EXPECT_EQ(p[i].ns, apoio::kRaizServico) << p[i].nome.toStdString();
        EXPECT_EQ(p[i].texto, textos[static_cast<int>(i)]) << p[i].nome.toStdString();
        EXPECT_FALSE(p[i].nil) << p[i].nome.toStdString();
    }

    ASSERT_TRUE(r);
    EXPECT_TRUE(r->Status());
    // The answer carried an explicit false. Being specified is what tells it apart from a member
    // that never came, whose value alone would look the same.
    EXPECT_TRUE(r->Objeto_Specified());
    EXPECT_FALSE(r->Objeto());
    EXPECT_EQ(r->CodigoMensagem(), 200);
    EXPECT_EQ(r->DataRetorno(), QStringLiteral("17/12/2024 10:00:00"));
    EXPECT_EQ(r->Mensagem(), QStringLiteral("Averbada"));
}

TEST_F(ServicoCargas, ParametroSemValorQueNaoAceitaNuloNaoChegaAoServico)
{
    responder(QStringLiteral("AverbarCarga"), QString());
    // The null pointer stands for a decimal that has no nil form, so the call must throw while the
    // request is being built. FAIL() returns from the test instead of throwing, so the catch below
    // cannot hide it.
    try {
        (void)cliente()->AverbarCarga(1, 2, QString(), 3, QString(), FormaAverbacaoCTE::Definitiva, nullptr);
        FAIL() << "decimal não anulável sem valor foi enviado";
    } catch (const rot::Erro& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("novoValorMercadoria"))) << e.message().toStdString();
    }
    // The two limits are null here as well. The same values are accepted by
    // AtualizarFaixaTemperatura further down, because whether a parameter may be nil is declared
    // for each operation.
    try {
        (void)cliente()->CriarFaixaTemperatura(QStringLiteral("F1"), QStringLiteral("Frio"), nullptr, nullptr);
        FAIL() << "faixa sem valor foi enviada";
    } catch (const rot::Erro&) {
    }
    // Neither refused call reached the server, so no partial request was sent.
    EXPECT_EQ(totalChamadas(), 0);

    // The nullable ones travel as nil.
    responder(QStringLiteral("AtualizarFaixaTemperatura"), QString());
    (void)cliente()->AtualizarFaixaTemperatura(QStringLiteral("F1"), QString(), nullptr, nullptr);
    const auto p = parametros();
    // Stops the test if the count is wrong, since the next lines index the third and fourth
    // parameters directly. Being nil, both elements are still present in the request.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_TRUE(p[2].nil);
    EXPECT_TRUE(p[3].nil);
    responder(QStringLiteral("BuscarCargasPorTransportadorV2"), QString());
    (void)cliente()->BuscarCargasPorTransportadorV2(std::nullopt);
    EXPECT_TRUE(parametros().at(0).nil);
}

TEST_F(ServicoCargas, ConsultaPaginada)
{
    const QString carga = apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.WebService.Carga"));
    // Three shapes of the same page: two items, an empty list element and no list element. The
    // last two must both read as a list of size zero rather than as an error.
    const struct {
        QString itens;
        int quantidade;
    } casos[] = {
        {QStringLiteral("<a:Itens xmlns:b=\"%1\"><b:Protocolos><b:protocoloIntegracaoCarga>10</b:protocoloIntegracaoCarga></b:Protocolos>"
                        "<b:Protocolos><b:RastreamentoPedido>R</b:RastreamentoPedido><b:protocoloIntegracaoCarga>11</b:protocoloIntegracaoCarga>"
                        "</b:Protocolos></a:Itens>").arg(carga), 2},
        {QStringLiteral("<a:Itens/>"), 0},
        {QString(), 0},
    };
    for (const auto& caso : casos) {
        responder(QStringLiteral("BuscarCargasPendentesIntegracao"),
                  QStringLiteral("<a:Objeto>%1<a:NumeroTotalDeRegistro>57</a:NumeroTotalDeRegistro></a:Objeto><a:Status>true</a:Status>")
                      .arg(caso.itens));
        auto r = cliente()->BuscarCargasPendentesIntegracao(0, 50, QStringLiteral("OP"), QStringLiteral("FIL"));
        EXPECT_EQ(acao, "\"http://servico.teste/ICargas/BuscarCargasPendentesIntegracao\"");
        EXPECT_EQ(apoio::nomes(parametros()),
                  QStringList({"inicio", "limite", "codigoIntegracaoTipoOperacao", "codigoIntegracaoFilial"}));
        ASSERT_TRUE(r);
        // Checked before the reference below is taken, because a missing Objeto is a null pointer.
        ASSERT_NE(r->Objeto(), nullptr);
        const auto& pagina = *r->Objeto();
        // The total comes from the service and has nothing to do with the items on the page: it is
        // 57 even in the cases that bring none.
        EXPECT_EQ(pagina.NumeroTotalDeRegistro(), 57);
        ASSERT_EQ(pagina.Itens().size(), static_cast<std::size_t>(caso.quantidade));
        if (caso.quantidade == 2) {
            EXPECT_EQ(pagina.Itens()[0]->protocoloIntegracaoCarga(), 10);
            // The first item came without this element, so the member must stay unspecified and
            // must not pick up the "R" of the second.
            EXPECT_FALSE(pagina.Itens()[0]->RastreamentoPedido_Specified());
            EXPECT_EQ(pagina.Itens()[1]->protocoloIntegracaoCarga(), 11);
            EXPECT_EQ(pagina.Itens()[1]->RastreamentoPedido(), QStringLiteral("R"));
        }
    }
}

TEST_F(ServicoCargas, ArrayDeIntComItensNoNamespaceDeSerializacao)
{
    responder(QStringLiteral("ConfirmarIntegracaoCargasAgrupadas"), QString());
    (void)cliente()->ConfirmarIntegracaoCargasAgrupadas(ArrayOfint{7, 8});
    // The items' namespace is declared under the prefix n1, which the client chooses. The checks
    // compare raw text, so another prefix would fail them even with equivalent XML.
    const QByteArray esperado = QStringLiteral("xmlns:n1=\"%1\"").arg(apoio::nsArrays()).toUtf8();
    std::lock_guard<std::mutex> trava(m);
    EXPECT_TRUE(corpo.contains("<ListaProtocoloCarga"));
    EXPECT_TRUE(corpo.contains(esperado)) << corpo.constData();
    // Both items in one string show that they follow each other directly and keep the order of the
    // array.
    EXPECT_TRUE(corpo.contains("<n1:int>7</n1:int><n1:int>8</n1:int>")) << corpo.constData();
}

TEST_F(ServicoCargas, ContratoComoParametroQualificadoPeloSeuNamespace)
{
    responder(QStringLiteral("ConfirmarFrete"), QString());
    Protocolos4 protocolo;
    // The only member set. The text compared below spans the whole element from opening to closing
    // tag, so anything written for another member would break the match.
    protocolo.SetprotocoloIntegracaoCarga(5);
    (void)cliente()->ConfirmarFrete(&protocolo);
    const QByteArray ns = apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.WebService.Carga")).toUtf8();
    std::lock_guard<std::mutex> trava(m);
    EXPECT_TRUE(corpo.contains("<protocolo xmlns:n1=\"" + ns + "\"><n1:protocoloIntegracaoCarga>5</n1:protocoloIntegracaoCarga></protocolo>"))
        << corpo.constData();
}

TEST_F(ServicoCargas, ParametrosNoNamespaceDoSeuContratoOndeAssimDeclarados)
{
    const QString servico = apoio::kRaizServico;
    const auto ns = [](const char* caminho) { return apoio::nsContrato(QString::fromLatin1(caminho)); };
    // These contracts are left empty because only the name and namespace of the parameter elements
    // are checked. The table's lambdas hold references to them, so they must live until the loop
    // has ended.
    const Carregamento3 carregamento;
    const Viagem2 viagem;
    const Protocolos4 protocolo;
    const FreteValor2 frete;
    const Protocolos3 protocoloDocumentos;
    const ModeloVeicular2 modelo;
    const Produto3 produto;
    const struct {
        const char* operacao;
        // Wrapping each call gives operations with different parameters one common signature, so a
        // single loop can run them all.
        std::function<void(ICargasProxy&)> chamar;
        std::vector<std::pair<QString, QString>> elementos; // name and namespace of each parameter element
    } casos[] = {
        {"GerarCarregamento", [&](ICargasProxy& c) { (void)c.GerarCarregamento(&carregamento); },
         {{"carregamento", ns("Dominio.ObjetosDeValor.Embarcador.Carga")}}},
        {"SalvarNavioViagemDirecao", [&](ICargasProxy& c) { (void)c.SalvarNavioViagemDirecao(&viagem); },
         {{"viagem", ns("Dominio.ObjetosDeValor.Embarcador.Carga")}}},
        {"AtualizarValorFrete", [&](ICargasProxy& c) { (void)c.AtualizarValorFrete(&protocolo, &frete); },
         {{"protocolo", servico}, {"valorFrete", ns("Dominio.ObjetosDeValor.Embarcador.Frete")}}},
        {"BuscarDocumentacao", [&](ICargasProxy& c) { (void)c.BuscarDocumentacao(&protocoloDocumentos); },
         {{"protocolo", ns("Dominio.ObjetosDeValor.Embarcador.Documentos")}}},
        {"AtualizarModeloVeicularCarga", [&](ICargasProxy& c) { (void)c.AtualizarModeloVeicularCarga(&modelo, &protocolo); },
         {{"modeloVeicular", ns("Dominio.ObjetosDeValor.Embarcador.Carga")}, {"protocolo", servico}}},
        {"SalvarProduto", [&](ICargasProxy& c) { (void)c.SalvarProduto(&produto); },
         {{"produto", ns("Dominio.ObjetosDeValor.Embarcador.Pedido")}}},
        // Every other contract parameter stays in the service namespace.
        {"ConfirmarFrete", [&](ICargasProxy& c) { (void)c.ConfirmarFrete(&protocolo); }, {{"protocolo", servico}}},
    };
    auto c = cliente();
    for (const auto& caso : casos) {
        // The prepared answer has to carry the name of the operation about to be called, so it is
        // rebuilt for every row.
        responder(QString::fromLatin1(caso.operacao), QString());
        caso.chamar(*c);
        const auto p = parametros();
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(p.size(), caso.elementos.size()) << caso.operacao;
        for (std::size_t i = 0; i < p.size(); ++i) {
            EXPECT_EQ(p[i].nome, caso.elementos[i].first) << caso.operacao;
            EXPECT_EQ(p[i].ns, caso.elementos[i].second) << caso.operacao << " " << p[i].nome.toStdString();
        }
    }
}

TEST_F(ServicoCargas, ResultadoSoNoNamespaceDosEnvelopes)
{
    // The return element in the service namespace is not the result: an error,
    // never an empty answer.
    resposta = QStringLiteral("<s:Envelope xmlns:s=\"%1\"><s:Body><FecharCargaResponse xmlns=\"%2\">"
                              "<FecharCargaResult xmlns:a=\"%3\"><a:Status>true</a:Status></FecharCargaResult>"
                              "</FecharCargaResponse></s:Body></s:Envelope>")
                   .arg(QString::fromLatin1(kEnvelope), apoio::kRaizServico, apoio::nsContrato(QStringLiteral("DUD.WebService")));
    try {
        (void)cliente()->FecharCarga(1);
        FAIL() << "resultado fora do namespace dos envelopes aceito";
    } catch (const rot::Erro& e) {
        // The message must name the element that was expected, so that whoever reads the error can
        // tell what the answer lacked.
        EXPECT_TRUE(e.message().contains(QStringLiteral("FecharCargaResult"))) << e.message().toStdString();
    }
    // Items of a paged answer in another namespace than their array's.
    responder(QStringLiteral("BuscarCargasPendentesIntegracao"),
              QStringLiteral("<a:Objeto><a:Itens><a:Protocolos/></a:Itens></a:Objeto>"));
    // The list holds a Protocolos in the envelopes' namespace instead of the one for its items.
    // Skipping it would return an empty page that looks valid, so the call has to throw.
    EXPECT_THROW((void)cliente()->BuscarCargasPendentesIntegracao(0, 1, QString(), QString()), rot::Erro);
}

TEST_F(ServicoCargas, ErroHttpGuardaStatusEMotivo)
{
    // Each row gives a status, a body and the pieces of text that the error message must contain.
    // With an empty body the status and its standard reason are all there is to show.
    const struct {
        int status;
        QString corpo;
        QStringList trechos;
    } casos[] = {
        {500, QStringLiteral("<html><head><title>Erro</title><style>p{}</style></head><body><h1>Runtime Error</h1>"
                             "<p>Server Error in '/' Application.</p></body></html>"),
         {"500", "Internal Server Error", "Runtime Error", "Server Error in '/' Application."}},
        {503, QString(), {"503", "Service Unavailable"}},
        // A well-formed answer that came with an error status is not read as the answer.
        {500, QStringLiteral("<s:Envelope xmlns:s=\"%1\"><s:Body><FecharCargaResponse xmlns=\"%2\"/></s:Body></s:Envelope>")
                  .arg(QString::fromLatin1(kEnvelope), apoio::kRaizServico),
         {"500"}},
    };
    for (const auto& caso : casos) {
        status = caso.status;
        resposta = caso.corpo;
        try {
            (void)cliente()->FecharCarga(9);
            // Records the failure without leaving the test, so the remaining rows still run.
            ADD_FAILURE() << "status " << caso.status << " aceito";
        } catch (const soap::FalhaSoap&) {
            // None of these bodies holds a SOAP fault, so being caught as one is also a failure.
            // This clause stands before the one for rot::Erro so that a fault is told apart from a
            // plain error.
            ADD_FAILURE() << "status " << caso.status << " lido como falha SOAP";
        } catch (const rot::Erro& e) {
            for (const QString& t : caso.trechos)
                EXPECT_TRUE(e.message().contains(t)) << e.message().toStdString() << " / " << t.toStdString();
            // Text taken from an HTML page must leave out the style sheet: the heading and the
            // paragraph are kept, the rule p{} is not.
            EXPECT_FALSE(e.message().contains(QStringLiteral("p{}"))) << e.message().toStdString();
        }
    }
    // A SOAP 1.2 fault keeps its reason.
    status = 500;
    // SOAP 1.2 puts the reason in Reason/Text and the code in Code/Value, where SOAP 1.1 has
    // faultstring and faultcode. Unlike the ordinary answer sent with status 500 above, a fault
    // with that status is read.
    resposta = QStringLiteral("<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body><e:Fault>"
                              "<e:Code><e:Value>e:Receiver</e:Value></e:Code><e:Reason><e:Text xml:lang=\"pt\">Banco indisponível</e:Text>"
                              "</e:Reason></e:Fault></e:Body></e:Envelope>");
    try {
        (void)cliente()->FecharCarga(9);
        FAIL() << "falha SOAP 1.2 não levantada";
    } catch (const soap::FalhaSoap& f) {
        EXPECT_EQ(f.message(), QStringLiteral("Banco indisponível"));
        // The code is kept as written in the answer, including its prefix.
        EXPECT_EQ(f.faultCode(), QStringLiteral("e:Receiver"));
    }
}

TEST_F(ServicoCargas, RespostaSemEnvelopeOuComEnumeracaoDesconhecida)
{
    const auto c = cliente();
    resposta = QStringLiteral("<s:Envelope xmlns:s=\"%1\"><s:Body><FecharCargaResponse xmlns=\"%2\"/></s:Body></s:Envelope>")
                   .arg(QString::fromLatin1(kEnvelope), apoio::kRaizServico);
    // A response element with no result inside is a valid answer without a value and gives null.
    // This differs from a result in the wrong namespace, which is an error.
    EXPECT_EQ(c->FecharCarga(1), nullptr);
    responder(QStringLiteral("FecharCarga"), QString());
    // The space at the end of the searched text matches the opening tag only, since the closing
    // tag has none. The attribute works because responder() already declares the prefix i.
    resposta.replace(QStringLiteral("<FecharCargaResult "), QStringLiteral("<FecharCargaResult i:nil=\"true\" "));
    EXPECT_EQ(c->FecharCarga(1), nullptr);

    responder(QStringLiteral("SolicitarCancelamentoDaCarga"),
              QStringLiteral("<a:Objeto>Cancelado</a:Objeto><a:Status>true</a:Status>"));
    auto r = c->SolicitarCancelamentoDaCarga(3, QStringLiteral("motivo"), QStringLiteral("usuario"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->Status());
    // An enumeration text that is not recognised does not discard the answer: Status is still
    // read, Objeto stays unspecified and a single warning quotes the text. The warnings belong to
    // the client that made the call, so the same one is kept in c.
    EXPECT_FALSE(r->Objeto_Specified());
    ASSERT_EQ(c->rio().avisos().size(), 1);
    EXPECT_TRUE(c->rio().avisos().front().contains(QStringLiteral("Cancelado")));
}

TEST_F(ServicoCargas, FalhaLixoEStatusHttp)
{
    status = 500;
    resposta = QStringLiteral("<s:Envelope xmlns:s=\"%1\"><s:Body><s:Fault><faultcode>s:Server</faultcode>"
                              "<faultstring xml:lang=\"pt-BR\">Carga não encontrada</faultstring></s:Fault></s:Body></s:Envelope>")
                   .arg(QString::fromLatin1(kEnvelope));
    try {
        (void)cliente()->FecharCarga(9);
        FAIL() << "falha SOAP não levantada";
    } catch (const soap::FalhaSoap& f) {
        EXPECT_EQ(f.message(), QStringLiteral("Carga não encontrada"));
    }

    // Bodies that are not SOAP, with success and error statuses alike. Status 200 is no proof of
    // an answer: a proxy's page, control characters and an empty body must all end in an error.
    const struct {
        int status;
        const char* corpo;
    } casos[] = {
        {200, "<html><body>proxy</body></html>"},
        {200, "\x01\x02 lixo"},
        {200, ""},
        {404, "não existe"},
        {500, "erro interno"},
    };
    for (const auto& caso : casos) {
        status = caso.status;
        resposta = QString::fromUtf8(caso.corpo);
        EXPECT_THROW((void)cliente()->FecharCarga(9), rot::Erro) << caso.corpo;
    }
}

TEST_F(ServicoCargas, PortaFechadaEEnderecoDasConfiguracoes)
{
    // The address points to a port where nothing listens, so the failure comes from the connection
    // itself and must reach the caller as the same error type as a bad answer.
    auto fechado = GetICargas(QStringLiteral("http://127.0.0.1:%1/Cargas.svc").arg(portaFechada()));
    EXPECT_THROW((void)fechado->FecharCarga(1), rot::Erro);

    // No endpoint given and none set: a clear error naming the setting.
    try {
        (void)GetICargas();
        FAIL() << "cliente criado sem endereço";
    } catch (const rot::Erro& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("GestaoTransporte/EnderecoCargas"))) << e.message().toStdString();
    }
    const QString endereco = local.url(QStringLiteral("/Cargas.svc"));
    // Supplies the service's address and two of the namespace roots, and answers any other key
    // with an empty text, meaning not set. The address is captured by value because the function
    // is kept after this statement.
    soap::definirFonteConfiguracao([endereco](const QString& chave) -> QString {
        if (chave == QLatin1StringView("GestaoTransporte/EnderecoCargas"))
            return endereco;
        if (chave == QLatin1StringView("GestaoTransporte/RaizNamespaceServico"))
            return apoio::kRaizServico;
        if (chave == QLatin1StringView("GestaoTransporte/RaizNamespaceContratos"))
            return apoio::kRaizContratos;
        return {};
    });
    EXPECT_EQ(GetICargas()->rio().endereco(), endereco);

    // A namespace root missing is reported before anything is sent.
    responder(QStringLiteral("ConfirmarIntegracaoCargasAgrupadas"), QString());
    // The items of an integer array belong to the serialization namespace, whose root is the key
    // left out of the source above. The call therefore throws, and the counter shows that the
    // server received nothing.
    EXPECT_THROW((void)GetICargas()->ConfirmarIntegracaoCargasAgrupadas(ArrayOfint{1}), rot::Erro);
    EXPECT_EQ(totalChamadas(), 0);
}

TEST_F(ServicoCargas, GanchoAntesDeExecutarVeEAlteraARequisicao)
{
    responder(QStringLiteral("FecharCarga"), QStringLiteral("<a:Status>true</a:Status>"));
    auto c = cliente();
    QString vista;
    // The hook gets the operation's name and the finished request by reference just before it is
    // sent, so what it changes is what the service receives. It holds a reference to vista, which
    // must outlive the calls made through c.
    c->rio().setAntesDeExecutar([&vista](const QString& operacao, QByteArray& requisicao) {
        vista = operacao;
        // The angle brackets on both sides of the 4 make the match cover the whole value, turning
        // 4 into 44 without touching other digits.
        requisicao.replace("<protocoloIntegracaoCarga>4<", "<protocoloIntegracaoCarga>44<");
    });
    auto r = c->FecharCarga(4);
    EXPECT_EQ(vista, QStringLiteral("FecharCarga"));
    // Read from the request as the server received it, which proves that the changed bytes were
    // sent and not just a copy given to the hook.
    EXPECT_EQ(parametros().at(0).texto, QStringLiteral("44"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->Status());
}

} // namespace
