// IMDFe against a loopback peer: the date-time parameter that must hold a
// value, the status answered as an enumeration payload, and a waterway
// manifest with the manifest inside it.
#include "apoio_fiscal.h"
#include "platform/soap/par_soap.h"

namespace {

namespace mdfe = contracts::fiscal::mdfe;

// The tests drive the IMDFe client against a loopback peer and look at both directions: what a
// call writes and how an answer is read. The fixture stores the peer's address in the settings
// first and obtains the client afterwards, so requests go to that peer. Each test gives the peer
// its answer before a call that is meant to go out, then inspects the returned object, the
// client's warnings or the request body the peer kept.
class ServicoMDFe : public apoio::UnidadesFiscais {
protected:
    void SetUp() override
    {
        UnidadesFiscais::SetUp();
        configuracoes.insert(QStringLiteral("GestaoTransporte/EnderecoMDFe"), par.url());
        cliente = mdfe::GetIMDFe();
    }
    ParSoap par;
    std::unique_ptr<mdfe::IMDFeProxy> cliente;
};

TEST_F(ServicoMDFe, DataDoEventoSemValorNadaEnvia)
{
    // All the other arguments are filled in, so the null event date is the one thing that can be
    // refused here.
    EXPECT_THROW((void)cliente->AtualizarSituacaoMDFeAquaviario(QStringLiteral("k"), mdfe::StatusMDFe::Autorizado, QStringLiteral("p"),
                                                                nullptr, QStringLiteral("m"), QStringLiteral("x")),
                 rot::Erro);
    // The count must be read before the valid call below, which does reach the peer.
    EXPECT_EQ(par.chamadas(), 0);

    par.responder(apoio::respostaDocumento(QStringLiteral("AtualizarSituacaoMDFeAquaviario"), QStringLiteral("<a:Status>true</a:Status>")));
    // Kept in a local because the call receives only a bare pointer. The text, with its Z suffix,
    // is expected in the request exactly as given here.
    const auto data = soap::TXSDateTime::criar(QStringLiteral("2024-06-07T08:09:10Z"));
    const auto r = cliente->AtualizarSituacaoMDFeAquaviario(QStringLiteral("k"), mdfe::StatusMDFe::EventoInclusaoMotoristaEnviado,
                                                            QStringLiteral("p"), data.get(), QStringLiteral("m"), QStringLiteral("x"));
    ASSERT_TRUE(r);
    EXPECT_EQ(par.acao(), "\"" + apoio::kRaizServico.toStdString() + "IMDFe/AtualizarSituacaoMDFeAquaviario\"");
    const auto op = apoio::operacaoDaRequisicao(par.corpo());
    QStringList nomes, textos;
    for (const auto& p : op.parametros) {
        nomes << p.nome;
        textos << p.texto;
    }
    // Names and texts are collected in document order, so a swap of two parameters fails even when
    // both elements are present.
    EXPECT_EQ(nomes, QStringList({"chaveMDFe", "statusMDFe", "protocolo", "dataEvento", "mensagemRetornoSefaz", "motivo"}));
    EXPECT_EQ(textos, QStringList({"k", "EventoInclusaoMotoristaEnviado", "p", "2024-06-07T08:09:10Z", "m", "x"}));
}

TEST_F(ServicoMDFe, StatusAusenteNuloTodosOuDesconhecido)
{
    const struct {
        const char* caso;
        QString objeto;
        // Expected value of the specified flag: true only for a status text that is recognised.
        bool definido;
        // Whether reading the answer must leave a warning. Absent and nil are ordinary answers and
        // leave none; an unknown text such as Arquivado does not throw but is reported.
        bool aviso;
    } casos[] = {
        {"ausente", QString(), false, false},
        {"nulo", QStringLiteral("<a:Objeto i:nil=\"true\"/>"), false, false},
        {"Todos", QStringLiteral("<a:Objeto>Todos</a:Objeto>"), true, false},
        {"Encerrado", QStringLiteral("<a:Objeto>Encerrado</a:Objeto>"), true, false},
        {"desconhecido", QStringLiteral("<a:Objeto>Arquivado</a:Objeto>"), false, true},
    };
    for (const auto& c : casos) {
        par.responder(apoio::respostaDocumento(QStringLiteral("ConsultaStatusMDFePorChaveCTe"),
                                               c.objeto + QStringLiteral("<a:Status>true</a:Status>")));
        const std::unique_ptr<mdfe::RetornoOfStatusMDFeCgwIm_SdB2> r = cliente->ConsultaStatusMDFePorChaveCTe(QStringLiteral("3524"));
        ASSERT_TRUE(r) << c.caso;
        EXPECT_TRUE(r->Status()) << c.caso;
        // Only the flag tells an answer without status from one holding "Todos".
        EXPECT_EQ(r->Objeto_Specified(), c.definido) << c.caso;
        if (!c.definido) {
            EXPECT_EQ(r->Objeto(), mdfe::StatusMDFe::Todos) << c.caso;
        }
        // The client is shared by the whole loop and the case that expects a warning stands last.
        // A case added after it would also depend on the list being emptied between calls.
        EXPECT_EQ(!cliente->rio().avisos().isEmpty(), c.aviso) << c.caso;
    }
}

TEST_F(ServicoMDFe, AquaviarioEscreveOManifestoDentroComOsMembrosDefinidos)
{
    par.responder(apoio::respostaDocumento(QStringLiteral("EnviarMDFeAquaviario"), QStringLiteral("<a:Status>false</a:Status>")));
    mdfe::MDFeAquaviario2 aquaviario;
    auto manifesto = std::make_unique<mdfe::MDFe2>();
    manifesto->SetChave(QStringLiteral("MK"));
    manifesto->SetProtocolosDeCTe(mdfe::ArrayOfint{4, 5});
    // Ownership of the manifest passes to the outer record, so manifesto is empty from here on and
    // must be filled before this line.
    aquaviario.SetMDFe(std::move(manifesto));
    // Setting false still counts as setting: the element is expected in the request below.
    aquaviario.SetUsarDadosCTe(false);
    mdfe::ArrayOfTerminalPorto terminais;
    // The terminal has no members set, yet its item element must still be written.
    terminais.push_back(std::make_unique<mdfe::TerminalPorto2>());
    aquaviario.SetTerminaisOrigem(std::move(terminais));
    const auto r = cliente->EnviarMDFeAquaviario(&aquaviario);
    ASSERT_TRUE(r);
    // A false status is data in the answer, not an error: the call returns an object as usual.
    EXPECT_FALSE(r->Status());
    const QByteArray corpo = par.corpo();
    const QString ws = apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.WebService.MDFe"));
    // The manifest inside, only its members that were set; the terminals by item name.
    EXPECT_EQ(apoio::namespacesDe(corpo, QStringLiteral("MDFe")), QStringList{ws});
    EXPECT_EQ(apoio::namespacesDe(corpo, QStringLiteral("Chave")), QStringList{ws});
    EXPECT_EQ(apoio::namespacesDe(corpo, QStringLiteral("ProtocolosDeCTe")), QStringList{ws});
    // The array 4, 5 becomes two int elements, and the list holds one namespace for each
    // occurrence, hence two equal entries.
    EXPECT_EQ(apoio::namespacesDe(corpo, QStringLiteral("int")), QStringList(2, apoio::nsArrays()));
    // Numero was not set on the manifest, so no such element may appear, not even an empty one.
    EXPECT_TRUE(apoio::namespacesDe(corpo, QStringLiteral("Numero")).isEmpty());
    EXPECT_EQ(apoio::namespacesDe(corpo, QStringLiteral("TerminalPorto")),
              QStringList{apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.Embarcador.Carga"))});
    EXPECT_EQ(apoio::namespacesDe(corpo, QStringLiteral("UsarDadosCTe")), QStringList{ws});
    // This is the request body, so the match cannot come from the false status in the peer's
    // answer.
    EXPECT_TRUE(corpo.contains(">false</")) << corpo.constData();
}

} // namespace
