// ISMP called through its client against the loopback plan service: a plan
// inserted, queried and cancelled with the action, namespaces and element
// order the service checks; the client working from the service description
// and over the caller's transport; refusals, faults and a missing address.
#include "apoio_monitoramento.h"
#include "contracts/apisullog/apisullogprod_servico.h"
#include "fakes/apisullog/peer_smp.h"

namespace {

using namespace contracts::apisullog::prod;

// Each test talks to its own fake service over a real loopback connection. The fixture points the
// configuration at that service, so a GetISMP() without arguments finds its address the way the
// application would. Afterwards a test can ask the service what it received, which plans it kept
// and which rules a request broke.
class ServicoSmp : public apoio::UnidadesMonitoramento {
protected:
    void SetUp() override
    {
        // The base goes first, so that the configuration source set next is the one in force
        // during the test.
        UnidadesMonitoramento::SetUp();
        soap::definirFonteConfiguracao(
            [this](const QString& chave) { return apoio::configuracao(chave, [this](const QString& k) { return par.configuracao(k); }); });
    }

    // A plan as the shipment operations build one: a truck with its tracker
    // and a trailer, a driver, the company's site and one delivery point.
    static std::unique_ptr<SMPModeloIntegracao2> plano()
    {
        // Number, year and status are left unset, because the service assigns them. A test later
        // checks that the number was not sent.
        auto p = std::make_unique<SMPModeloIntegracao2>();
        p->SetDataInicioViagem(soap::TXSDateTime::criar(QStringLiteral("2025-05-06T07:30:00")));
        p->SetIdTipoOperacao(3);
        p->SetCNPJEmbarcador(QStringLiteral("11222333000181"));
        p->SetCNPJTransportadora(QStringLiteral("44555666000199"));
        p->SetObservacao(QStringLiteral("Entrega agendada"));
        ArrayOfVeiculoModeloIntegracao veiculos;
        for (const char* placa : {"ABC1D23", "XYZ9K88"}) {
            auto v = std::make_unique<VeiculoModeloIntegracao2>();
            v->SetPlaca(QString::fromLatin1(placa));
            // The vehicle joins the list at the end of the loop body, so the list is still empty
            // for the first one. ABC1D23 gets classification 1 and a tracker, XYZ9K88 gets 2 and
            // none.
            v->SetIdTipoClassificacao(veiculos.empty() ? 1 : 2);
            v->SetIdTipoFaturamento(2);
            v->SetAutonomo(true);
            // For the trailer the setter is not called at all, not even with an empty list, so its
            // Rastreadores element is left out and reads back as not specified.
            if (veiculos.empty()) {
                ArrayOfRastreadorModeloIntegracao rastreadores;
                rastreadores.push_back(std::make_unique<RastreadorModeloIntegracao2>());
                rastreadores.back()->SetNumero(QStringLiteral("R-778"));
                rastreadores.back()->SetIdTipoComunicacao(1);
                v->SetRastreadores(std::move(rastreadores));
            }
            veiculos.push_back(std::move(v));
        }
        p->SetVeiculos(std::move(veiculos));
        ArrayOfMotoristaModeloIntegracao motoristas;
        motoristas.push_back(std::make_unique<MotoristaModeloIntegracao2>());
        motoristas.back()->SetNome(QStringLiteral("Jo\u00e3o da Silva"));
        motoristas.back()->SetIdTipoMotorista(1);
        motoristas.back()->SetIdTipoDocumento(1);
        motoristas.back()->SetNumeroDocumento(QStringLiteral("12345678909"));
        p->SetMotoristas(std::move(motoristas));
        ArrayOfSMPPontoModeloIntegracao pontos;
        for (int i = 0; i < 2; ++i) {
            auto ponto = std::make_unique<SMPPontoModeloIntegracao2>();
            // Gives "1 - Ponto" with type 1 for the site and "2 - Ponto" with type 2 for the
            // delivery.
            ponto->SetIdentificador(QStringLiteral("%1 - Ponto").arg(i + 1));
            ponto->SetIdTipoPontoSMP(i == 0 ? 1 : 2);
            ponto->SetPais(QStringLiteral("BR"));
            ponto->SetTempoPermanencia(1);
            // Cargo goes to the delivery point alone, which is why the checks on cargo look at
            // index 1.
            if (i == 1) {
                ArrayOfSMPPontoCargaModeloIntegracao cargas;
                cargas.push_back(std::make_unique<SMPPontoCargaModeloIntegracao2>());
                cargas.back()->SetProjeto(QStringLiteral("DEMAIS PERCURSOS"));
                cargas.back()->SetTipoCarga(QStringLiteral("DIVERSOS"));
                // Built from text, so the amount makes the round trip without passing through a
                // binary fraction and can be compared as "1234.5".
                cargas.back()->SetValorCarga(soap::TXSDecimal::criar(QStringLiteral("1234.5")));
                ponto->SetCargas(std::move(cargas));
            }
            pontos.push_back(std::move(ponto));
        }
        p->SetPontos(std::move(pontos));
        return p;
    }

    // A template because insertion and query answer with different result types. Anything with a
    // MensagensErro list of code and text will do, and each entry becomes one line such as "401
    // Token inválido."
    template <class R>
    static QStringList erros(const R& r)
    {
        QStringList e;
        for (const auto& m : r.MensagensErro())
            e << QStringLiteral("%1 %2").arg(m->Codigo()).arg(m->Mensagem());
        return e;
    }

    // GoogleTest builds a new fixture for each test, so numbering, kept plans, recorded calls and
    // problems start afresh. That is why the first insertion can be expected to give 1001.
    fakes::PeerSmp par{apoio::kRaizSmp, apoio::kContratosSmp};
};

// One plan goes through its whole life, and the order matters: the query uses the number the
// insertion returned, and the second query and second cancellation depend on the first
// cancellation having taken effect.
TEST_F(ServicoSmp, PlanoInseridoConsultadoECancelado)
{
    auto smp = GetISMP();
    // The plan stays owned by the test. The client is handed a plain pointer, which must be valid
    // during the call.
    const auto enviado = plano();
    const auto insercao = smp->InsereSMP(par.token, enviado.get());
    ASSERT_NE(insercao, nullptr);
    EXPECT_TRUE(insercao->TransacaoOk());
    EXPECT_EQ(insercao->NumeroSMP(), 1001);
    EXPECT_EQ(insercao->AnoSMP(), 2025);
    EXPECT_TRUE(insercao->IdSMP_Specified());
    ASSERT_EQ(insercao->MensagensSucesso().size(), 1u);
    EXPECT_EQ(insercao->MensagensSucesso()[0]->Mensagem(), QStringLiteral("SMP 1001/2025 inclu\u00edda."));
    EXPECT_TRUE(insercao->MensagensAviso().empty());

    // A copy taken after the first call. The later calls do not show in it, so the full list is
    // fetched again at the end.
    const auto chamadas = par.chamadas();
    ASSERT_EQ(chamadas.size(), 1u);
    // The quotation marks are part of the header's value, as SOAP 1.1 writes the action, and are
    // therefore part of the expected text.
    EXPECT_EQ(chamadas[0].acao, QStringLiteral("\"http://smp.teste/ISMP/InsereSMP\""));
    EXPECT_EQ(chamadas[0].tipoConteudo, QStringLiteral("text/xml; charset=utf-8"));
    EXPECT_TRUE(chamadas[0].corpo.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // What the service kept: the plan's elements and lists as sent.
    const auto planos = par.planos();
    ASSERT_EQ(planos.size(), 1u);
    const auto& smpRecebido = planos[0].smp;
    ASSERT_NE(smpRecebido.filho(u"Veiculos"), nullptr);
    EXPECT_EQ(smpRecebido.filho(u"Veiculos")->filhos.size(), 2u);
    EXPECT_EQ(smpRecebido.filho(u"Veiculos")->filhos[0].nome, QStringLiteral("VeiculoModeloIntegracao"));
    // An integer that was not set must be absent. Sent as 0, it would look like a number chosen by
    // the caller.
    EXPECT_EQ(smpRecebido.filho(u"NumeroSMP"), nullptr);

    BuscaSMPModeloIntegracao2 busca;
    busca.SetNumeroSMP(insercao->NumeroSMP());
    busca.SetAnoSMP(insercao->AnoSMP());
    // The result owns the plan it brings, so consulta has to outlive the reference lido taken from
    // it below.
    auto consulta = smp->BuscaSMP(par.token, &busca);
    ASSERT_NE(consulta, nullptr);
    EXPECT_TRUE(consulta->TransacaoOk());
    ASSERT_NE(consulta->SMP(), nullptr);
    const auto& lido = *consulta->SMP();
    EXPECT_EQ(lido.Status(), QStringLiteral("Aprovada"));
    EXPECT_EQ(lido.NumeroSMP(), 1001);
    EXPECT_EQ(lido.DataInicioViagem()->NativeToXS(), QStringLiteral("2025-05-06T07:30:00"));
    EXPECT_EQ(lido.Observacao(), QStringLiteral("Entrega agendada"));
    ASSERT_EQ(lido.Veiculos().size(), 2u);
    EXPECT_EQ(lido.Veiculos()[0]->Placa(), QStringLiteral("ABC1D23"));
    EXPECT_EQ(lido.Veiculos()[0]->IdTipoFaturamento(), 2);
    ASSERT_EQ(lido.Veiculos()[0]->Rastreadores().size(), 1u);
    EXPECT_EQ(lido.Veiculos()[0]->Rastreadores()[0]->Numero(), QStringLiteral("R-778"));
    // Absent on the way out, absent on the way back: the trailer did not gain an empty list in
    // between.
    EXPECT_FALSE(lido.Veiculos()[1]->Rastreadores_Specified());
    ASSERT_EQ(lido.Motoristas().size(), 1u);
    EXPECT_EQ(lido.Motoristas()[0]->Nome(), QStringLiteral("Jo\u00e3o da Silva"));
    ASSERT_EQ(lido.Pontos().size(), 2u);
    ASSERT_EQ(lido.Pontos()[1]->Cargas().size(), 1u);
    EXPECT_EQ(lido.Pontos()[1]->Cargas()[0]->ValorCarga()->DecimalString(), QStringLiteral("1234.5"));

    CancelaSMPModeloIntegracao2 cancela;
    cancela.SetNumeroSMP(1001);
    cancela.SetAnoSMP(2025);
    const auto cancelamento = smp->CancelaSMP(par.token, &cancela);
    EXPECT_TRUE(cancelamento->TransacaoOk());
    EXPECT_TRUE(cancelamento->SMPCancelada());
    // The same query object serves again, now to see the new status. The temporary result lives
    // until the end of the full expression, long enough for the comparison.
    EXPECT_EQ(smp->BuscaSMP(par.token, &busca)->SMP()->Status(), QStringLiteral("Cancelada"));
    // Cancelling a plan that is already cancelled is answered with SMPCancelada false, not with an
    // exception.
    EXPECT_FALSE(smp->CancelaSMP(par.token, &cancela)->SMPCancelada());

    // Every request passed the service's checks: action, content type, the
    // operation and its parameters in the service namespace and in order, the
    // records' elements in their namespaces and in element order.
    EXPECT_TRUE(par.problemas().isEmpty()) << par.problemas().join(u'\n').toStdString();
    // Five requests in all: insertion, query, cancellation and then the two repeats. A request
    // sent twice or out of turn would change this list.
    QStringList acoes;
    for (const auto& c : par.chamadas())
        acoes << c.acao;
    EXPECT_EQ(acoes, QStringList({"\"http://smp.teste/ISMP/InsereSMP\"", "\"http://smp.teste/ISMP/BuscaSMP\"",
                                  "\"http://smp.teste/ISMP/CancelaSMP\"", "\"http://smp.teste/ISMP/BuscaSMP\"",
                                  "\"http://smp.teste/ISMP/CancelaSMP\""}));
}

TEST_F(ServicoSmp, PelaDescricaoDoServicoESobOComponenteDoChamador)
{
    // The window's own component: it sees each request just before it goes out.
    soap::HttpRIO componente;
    QStringList vistos;
    // The hook sees the finished request bytes, so looking for the token there proves that the
    // parameters were already written. It holds vistos by reference, so that list must exist for
    // as long as calls are made.
    componente.setAntesDeExecutar([&vistos](const QString& operacao, QByteArray& requisicao) {
        vistos << operacao;
        EXPECT_TRUE(requisicao.contains(">4321</")) << requisicao.constData();
    });
    // No address is given, so the configured one is used, and the flag makes it the description's
    // location with ?singleWsdl appended. The client is declared after the component it works over
    // and is thus destroyed before it.
    auto smp = GetISMP(true, {}, &componente);
    EXPECT_EQ(componente.descricao(), par.endereco() + QStringLiteral("?singleWsdl"));
    EXPECT_EQ(componente.servico(), QStringLiteral("SMP"));
    EXPECT_EQ(componente.porta(), QStringLiteral("BasicHttpBinding_ISMP"));
    const auto enviado = plano();
    EXPECT_TRUE(smp->InsereSMP(par.token, enviado.get())->TransacaoOk());
    // One call, one reading of the description.
    EXPECT_EQ(par.leiturasDescricao(), 1);
    // The component keeps the address the description named until it is set up again.
    EXPECT_EQ(componente.endereco(), par.endereco());
    // Fetching the description does not pass through the hook; the operation is all it reports.
    EXPECT_EQ(vistos, QStringList{"InsereSMP"});

    // With an address given the flag reads it as the description's location.
    auto outro = GetISMP(true, par.endereco() + QStringLiteral("?singleWsdl"));
    CancelaSMPModeloIntegracao2 cancela;
    cancela.SetNumeroSMP(1001);
    cancela.SetAnoSMP(2025);
    // The plan inserted through the first client is found here because the service keeps it, not
    // the client. The number is again 1001, the first one this service gave out.
    EXPECT_TRUE(outro->CancelaSMP(par.token, &cancela)->SMPCancelada());
    // The second client does not share what the first one learned and reads the description for
    // itself, which takes the count from 1 to 2.
    EXPECT_EQ(par.leiturasDescricao(), 2);
    // Without the flag, the address is the service's.
    auto direto = GetISMP(false, par.endereco());
    EXPECT_EQ(direto->rio().endereco(), par.endereco());
    // Checked without making a call: the client goes straight to the address and has no
    // description to read.
    EXPECT_TRUE(direto->rio().descricao().isEmpty());
    EXPECT_TRUE(par.problemas().isEmpty()) << par.problemas().join(u'\n').toStdString();
}

// There are three ways to fail, and callers must handle each differently. A refusal is a normal
// result with TransacaoOk false and messages, a fault arrives as FalhaSoap, and a missing address
// already fails when the client is made.
TEST_F(ServicoSmp, RecusasDoServicoFalhasEEnderecoAusente)
{
    auto smp = GetISMP();
    const auto enviado = plano();
    // Any number other than the service's token will do; one more is certain to differ.
    const auto recusada = smp->InsereSMP(par.token + 1, enviado.get());
    EXPECT_FALSE(recusada->TransacaoOk());
    EXPECT_EQ(erros(*recusada), QStringList{QStringLiteral("401 Token inv\u00e1lido.")});
    // A refused insertion must leave nothing behind at the service.
    EXPECT_TRUE(par.planos().empty());

    BuscaSMPModeloIntegracao2 busca;
    busca.SetNumeroSMP(77);
    busca.SetAnoSMP(2024);
    const auto naoAchada = smp->BuscaSMP(par.token, &busca);
    EXPECT_FALSE(naoAchada->TransacaoOk());
    EXPECT_EQ(naoAchada->SMP(), nullptr);
    EXPECT_EQ(erros(*naoAchada), QStringList{QStringLiteral("404 SMP 77/2024 n\u00e3o encontrada.")});

    // These switches on the service stay on for the rest of the test. With this one an insertion
    // succeeds without a success message, so TransacaoOk decides and not the presence of a
    // message.
    par.semMensagemSucesso = true;
    const auto semSucesso = smp->InsereSMP(par.token, enviado.get());
    EXPECT_TRUE(semSucesso->TransacaoOk());
    EXPECT_TRUE(semSucesso->MensagensSucesso().empty());
    par.buscaSemPlano = true;
    busca.SetNumeroSMP(semSucesso->NumeroSMP());
    busca.SetAnoSMP(semSucesso->AnoSMP());
    const auto nula = smp->BuscaSMP(par.token, &busca);
    EXPECT_TRUE(nula->TransacaoOk());
    // A successful transaction can still bring no plan, so code that reads the plan has to check
    // the pointer as well.
    EXPECT_EQ(nula->SMP(), nullptr);

    par.falha = QStringLiteral("Servi\u00e7o em manuten\u00e7\u00e3o");
    // FAIL returns from the test, so it is reached just when no exception came. Without it a
    // swallowed fault would pass unnoticed.
    try {
        (void)smp->BuscaSMP(par.token, &busca);
        FAIL() << "a falha do serviço não chegou";
    } catch (const soap::FalhaSoap& f) {
        EXPECT_EQ(f.faultString(), QStringLiteral("Servi\u00e7o em manuten\u00e7\u00e3o"));
    }
    // Refusals and faults that the service was told to give are not breaches of the contract; the
    // requests themselves were well formed.
    EXPECT_TRUE(par.problemas().isEmpty()) << par.problemas().join(u'\n').toStdString();

    // Replaces the fixture's source with one that does not ask the fake service, so the address is
    // no longer found.
    soap::definirFonteConfiguracao([](const QString& chave) { return apoio::configuracao(chave); });
    try {
        GetISMP();
        FAIL() << "cliente sem endereço";
    } catch (const rot::Erro& e) {
        // The message has to name the setting, so that whoever reads it knows what to fill in.
        EXPECT_TRUE(e.message().contains(QStringLiteral("ApisulLog/EnderecoSMP"))) << e.message().toStdString();
    }
}

} // namespace

namespace {

// The service's checks have teeth: a request the runtime would never write is
// refused with a fault and named in problemas().
TEST_F(ServicoSmp, OServicoRecusaOQueFogeDoContrato)
{
    const QString svc = apoio::kRaizSmp;
    const QString modelo = apoio::nsSmp("ApisulLog.Integracao.Modelo");
    // Wraps a plan fragment in an otherwise correct request with the accepted token, so what is
    // wrong comes from the case alone. The two-argument arg fills both places in one pass and
    // leaves any percent sign inside the fragment as it is.
    auto envelope = [&](const QString& smp) {
        return QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                              "<InsereSMP xmlns=\"%1\"><token>4321</token>%2</InsereSMP></s:Body></s:Envelope>")
            .arg(svc, smp)
            .toUtf8();
    };
    // Each case breaks one rule: the body says InsereSMP under the action of BuscaSMP, two members
    // are swapped, or a member without a prefix falls into the service's default namespace. The
    // last field is a part of the expected problem text, not the whole of it.
    const struct {
        const char* caso;
        QByteArray corpo;
        QByteArray acao;
        const char* problema;
    } casos[] = {
        {"ação de outra operação", envelope(QStringLiteral("<smp/>")), "\"http://smp.teste/ISMP/BuscaSMP\"", "a ação"},
        {"membros fora de ordem",
         envelope(QStringLiteral("<smp xmlns:a=\"%1\"><a:Observacao>x</a:Observacao><a:DataInicioViagem>2025-01-01T00:00:00"
                                 "</a:DataInicioViagem></smp>").arg(modelo)),
         "\"http://smp.teste/ISMP/InsereSMP\"", "DataInicioViagem depois de Observacao"},
        {"membro no namespace do serviço", envelope(QStringLiteral("<smp><Observacao>x</Observacao></smp>")),
         "\"http://smp.teste/ISMP/InsereSMP\"", "smp/Observacao no namespace"},
    };
    // A bare HTTP client, because the generated one would not write these requests.
    http::Cliente cliente;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        http::Requisicao r;
        r.metodo = "POST";
        r.url = QUrl(par.endereco());
        r.definirCorpo(c.corpo, "text/xml; charset=utf-8");
        r.definirCabecalho("SOAPAction", c.acao);
        EXPECT_EQ(cliente.executar(r).status, 500);
        // Must come before back(), which may not be called on an empty list.
        ASSERT_FALSE(par.problemas().isEmpty());
        // Problems pile up over the cases, so the newest entry is the one that belongs to this
        // request.
        EXPECT_TRUE(par.problemas().back().contains(QString::fromUtf8(c.problema))) << par.problemas().back().toStdString();
    }
    EXPECT_TRUE(par.planos().empty());
}

} // namespace
