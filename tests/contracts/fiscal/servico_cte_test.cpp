// ICTe against a loopback peer: parameter order and enumeration texts, the two
// CTe records told apart by the operation that answers them, values that
// cannot be sent, and the two operations whose names differ in one letter.
#include "apoio_fiscal.h"
#include "platform/soap/par_soap.h"

namespace {

namespace cte = contracts::fiscal::cte;

// Each test hands the loopback peer a canned answer, calls the ICTe client, then compares the
// request the peer received with literal expectations. The fixture puts the peer's address in the
// settings before it asks for the client, so the calls end up at that peer. responderStatus
// prepares an answer when only the request matters, and conferir reads back what was sent, so the
// order within a test is answer, call, check. Peer and client are shared by all the steps of one
// test.
class ServicoCTe : public apoio::UnidadesFiscais {
protected:
    void SetUp() override
    {
        UnidadesFiscais::SetUp();
        configuracoes.insert(QStringLiteral("GestaoTransporte/EnderecoCTe"), par.url());
        cliente = cte::GetICTe();
    }
    void responderStatus(const char* operacao)
    {
        // Names the answer after the operation about to be called, so this has to run before that
        // call and with the same operation name.
        par.responder(apoio::respostaDocumento(QString::fromLatin1(operacao), QStringLiteral("<a:Status>true</a:Status>")));
    }
    // Names and texts are expected as two parallel lists: entry k of one belongs to entry k of the
    // other. It looks at the request the peer holds, so call it before the next operation is sent.
    void conferir(const char* operacao, const QStringList& nomes, const QStringList& textos)
    {
        // The double quotes are part of the expected action value. Nothing is inserted between the
        // root and "ICTe/", so the root has to bring its own separator.
        EXPECT_EQ(par.acao(), "\"" + apoio::kRaizServico.toStdString() + "ICTe/" + operacao + "\"");
        const auto op = apoio::operacaoDaRequisicao(par.corpo());
        EXPECT_EQ(op.nome, QLatin1StringView(operacao));
        EXPECT_EQ(op.ns, apoio::kRaizServico);
        QStringList lidos, valores;
        for (const auto& p : op.parametros) {
            lidos << p.nome;
            valores << p.texto;
            EXPECT_EQ(p.ns, apoio::kRaizServico) << operacao << " " << p.nome.toStdString();
        }
        // Comparing whole lists makes a missing, an extra or a swapped parameter fail alike, which
        // a lookup by name would not do for order.
        EXPECT_EQ(lidos, nomes) << operacao;
        EXPECT_EQ(valores, textos) << operacao;
    }
    // Declared before the client, so it is destroyed after it and outlives it.
    ParSoap par;
    std::unique_ptr<cte::ICTeProxy> cliente;
};

TEST_F(ServicoCTe, OrdemDosParametrosETextoDasEnumeracoes)
{
    responderStatus("BuscarCTesPorPeriodoTk");
    (void)cliente->BuscarCTesPorPeriodoTk(QStringLiteral("01/02/2024"), QStringLiteral("29/02/2024"), cte::TipoDocumentoRetorno::Todos,
                                          0, 50, QStringLiteral("OP"), QStringLiteral("A"), QStringLiteral("tk"));
    conferir("BuscarCTesPorPeriodoTk",
             {"dataInicial", "dataFinal", "tipoDocumentoRetorno", "inicio", "limite", "codigoTipoOperacao", "situacao", "token"},
             {"01/02/2024", "29/02/2024", "Todos", "0", "50", "OP", "A", "tk"});

    responderStatus("AnularCTe");
    // The call takes a bare pointer, so this local keeps the decimal alive until the call returns.
    // Its text is expected on the wire unchanged, as 150.75.
    const auto valor = soap::TXSDecimal::criar(QStringLiteral("150.75"));
    (void)cliente->AnularCTe(9, QStringLiteral("d"), valor.get(), QStringLiteral("c"), QStringLiteral("oa"), QStringLiteral("os"));
    conferir("AnularCTe",
             {"protocoloCTe", "dataEventoDesacordo", "valorCTeSustituicao", "cnpjTomador", "observacaoCTeAnulacao", "observacaoCTeSustituicao"},
             {"9", "d", "150.75", "c", "oa", "os"});

    responderStatus("BuscarTitulosPorPeriodo");
    (void)cliente->BuscarTitulosPorPeriodo(1, 2, QStringLiteral("i"), QStringLiteral("f"));
    conferir("BuscarTitulosPorPeriodo", {"inicio", "limite", "dataInicial", "dataFinal"}, {"1", "2", "i", "f"});

    // One letter apart, two operations.
    cte::Protocolos2 protocolo;
    responderStatus("IntegrarDadosCTesAnteriores");
    (void)cliente->IntegrarDadosCTesAnteriores(&protocolo, cte::ArrayOfCTe2{});
    // A record with nothing set and an empty array still produce their parameter elements, in
    // order and without text.
    conferir("IntegrarDadosCTesAnteriores", {"protocolo", "Ctes"}, {"", ""});
    responderStatus("IntegrarDadosCTeAnteriores");
    cte::DadosCTes2 dados;
    dados.SetProtocoloDaCarga(3);
    (void)cliente->IntegrarDadosCTeAnteriores(&dados);
    // The text is empty although the record holds 3: only text directly inside the parameter
    // counts, not that of its child elements. The member itself is looked up separately below.
    conferir("IntegrarDadosCTeAnteriores", {"dadosCtes"}, {""});
    EXPECT_EQ(apoio::namespacesDe(par.corpo(), QStringLiteral("ProtocoloDaCarga")),
              QStringList{apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.WebService.CTe"))});
}

TEST_F(ServicoCTe, CadaOperacaoLeOCTeQueDeclara)
{
    const QString ws = apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.WebService.CTe"));
    const QString embarcador = apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.Embarcador.CTe"));
    // The same answer body, its members in one namespace or the other.
    const auto resposta = [](const char* operacao, const QString& ns) {
        // Only the binding of prefix c changes with the argument; Objeto and Status stay under
        // prefix a. The two records can thus be fed bodies that differ in nothing but the members'
        // namespace.
        return apoio::respostaDocumento(QString::fromLatin1(operacao),
                                        QStringLiteral("<a:Objeto xmlns:c=\"%1\"><c:Chave>K</c:Chave><c:Numero>12</c:Numero></a:Objeto>"
                                                       "<a:Status>true</a:Status>")
                                            .arg(ns));
    };
    par.responder(resposta("BuscarCTePorProtocolo", ws));
    // With the return type spelled out, the compiler also checks which record the operation
    // declares; auto would accept either one.
    const std::unique_ptr<cte::RetornoOfCTepIzbOyUQ2> porProtocolo = cliente->BuscarCTePorProtocolo(5, cte::TipoDocumentoRetorno::XML);
    ASSERT_TRUE(porProtocolo && porProtocolo->Objeto());
    EXPECT_EQ(porProtocolo->Objeto()->Chave(), QStringLiteral("K"));
    EXPECT_EQ(porProtocolo->Objeto()->Numero(), 12);
    conferir("BuscarCTePorProtocolo", {"protocoloCTe", "tipoDocumentoRetorno"}, {"5", "XML"});

    par.responder(resposta("BuscarCTePorChave", embarcador));
    const std::unique_ptr<cte::RetornoOfCTe_S2VakUsz2> porChave = cliente->BuscarCTePorChave(QStringLiteral("3524"));
    ASSERT_TRUE(porChave && porChave->Objeto());
    EXPECT_EQ(porChave->Objeto()->Chave(), QStringLiteral("K"));
    EXPECT_TRUE(porChave->Objeto()->Numero_Specified());

    // The other record's members are not this record's: left unread, reported.
    par.responder(resposta("BuscarCTePorChave", ws));
    const auto errado = cliente->BuscarCTePorChave(QStringLiteral("3524"));
    // Objeto is still found because its own element is in the expected namespace; only the members
    // below it are not recognised.
    ASSERT_TRUE(errado && errado->Objeto());
    EXPECT_FALSE(errado->Objeto()->Chave_Specified());
    EXPECT_FALSE(errado->Objeto()->Numero_Specified());
    EXPECT_FALSE(cliente->rio().avisos().isEmpty());
}

TEST_F(ServicoCTe, DecimalSemEntradaSemValorNadaEnvia)
{
    const auto acrescimo = soap::TXSDecimal::criar(QStringLiteral("1"));
    // The surcharge is given and the discount is null, so the missing discount alone must stop the
    // call.
    EXPECT_THROW((void)cliente->QuitarTituloCTe(1, QStringLiteral("d"), QStringLiteral("o"), acrescimo.get(), nullptr), rot::Erro);
    EXPECT_THROW((void)cliente->EnviarArquivoXMLCTe(nullptr), rot::Erro);
    // A policy whose start of validity was set to no object.
    cte::DadosAverbacao2 dados;
    auto apolice = std::make_unique<cte::ApoliceSeguro2>();
    // The null sits inside a policy that is itself inside a valid record, so the error has to come
    // from a nested member and not from a null argument.
    apolice->SetInicioVigencia(nullptr);
    dados.SetApoliceSeguroAverbacao(std::move(apolice));
    EXPECT_THROW((void)cliente->EnviarDadosAverbacao(&dados, {}, {}, {}), rot::Erro);
    // Checked after the three refused calls and before the first valid one, which would raise the
    // count. Zero shows that each error came before anything reached the peer.
    EXPECT_EQ(par.chamadas(), 0);

    responderStatus("QuitarTituloCTe");
    // Zero is a value like any other: it is sent as "0", whereas a null pointer in the same
    // position throws.
    const auto desconto = soap::TXSDecimal::criar(QStringLiteral("0"));
    (void)cliente->QuitarTituloCTe(1, QStringLiteral("d"), QStringLiteral("o"), acrescimo.get(), desconto.get());
    conferir("QuitarTituloCTe", {"codigoTitulo", "dataPagamento", "observacao", "valorAcrescimo", "valorDesconto"},
             {"1", "d", "o", "1", "0"});
}

} // namespace
