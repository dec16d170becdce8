// The plan service's records and registrations: what a plan writes when few of
// its elements are set, how an answer with elements missing or nil reads, the
// order in which a full plan is torn down, and the registrations of ISMP made
// by both contract modules.
#include "apoio_monitoramento.h"
#include "contracts/apisullog/apisullog_servico.h"
#include "contracts/apisullog/apisullogprod_servico.h"

#include <type_traits>

namespace {

using apoio::UnidadesMonitoramento;
using elementos::filhosDaRaiz;
using elementos::nomes;
using namespace contracts::apisullog::prod;

// Both modules name one class per contract; the twin derives from it.
static_assert(std::is_same_v<SMPModeloIntegracao2, contracts::apisullog::modulo::SMPModeloIntegracao2>);
// is_base_of also holds for a class compared with itself, so this line would still pass if the two
// names were one class. It is here for what the other tests rely on: a twin can be handed over
// wherever the record is expected.
static_assert(std::is_base_of_v<SMPModeloIntegracao2, SMPModeloIntegracao>);
// The results derive from their base records.
static_assert(std::is_base_of_v<RetornoMensagemModelo2, RetornoInsereSMP2>);
static_assert(std::is_base_of_v<RetornoModelo2, RetornoBuscaSMP2>);
static_assert(std::is_base_of_v<SMPPontoModeloIntegracao2, SMPPontoReprogramacaoModeloIntegracao2>);

// Writes a record under its own XML name, with the root in a made-up namespace. A child that took
// its namespace from the root and not from its record's registration would therefore show up as
// urn:elemento.
QByteArray escrever(const soap::TRemotable& o, const soap::ClasseInfo& c)
{
    return soap::escreverElemento(o, c, QString::fromUtf8(c.nomeXml), QStringLiteral("urn:elemento"));
}

// Presence is decided by whether a setter was called, not by the value. The plan is written twice,
// first with two elements set and then with a zero added, and the child names are compared as a
// whole list, so an extra element fails the test as surely as a missing one.
TEST_F(UnidadesMonitoramento, PlanoEscreveSoOsElementosDefinidosZeroIncluido)
{
    SMPModeloIntegracao plano; // the element twin writes as the record
    plano.SetDataInicioViagem(soap::TXSDateTime::criar(QStringLiteral("2025-03-04T05:06:07")));
    plano.SetObservacao(QStringLiteral("Carga fr\u00e1gil"));
    auto filhos = filhosDaRaiz(escrever(plano, SMPModeloIntegracao::info));
    // The ASSERT guards the indexing below: with fewer children, filhos[0] would read past the
    // end.
    ASSERT_EQ(nomes(filhos), QStringList({"DataInicioViagem", "Observacao"}));
    for (const auto& f : filhos)
        EXPECT_EQ(f.ns, apoio::nsSmp("ApisulLog.Integracao.Modelo"));
    EXPECT_EQ(filhos[0].texto, QStringLiteral("2025-03-04T05:06:07"));

    // Zero has to reach the service, so a writer that skipped default values would lose it here.
    // Although it is set last, the element comes out between the other two, because the order
    // follows the member table and not the order of the setter calls.
    plano.SetIdTipoOperacao(0);
    filhos = filhosDaRaiz(escrever(plano, SMPModeloIntegracao::info));
    ASSERT_EQ(nomes(filhos), QStringList({"DataInicioViagem", "IdTipoOperacao", "Observacao"}));
    EXPECT_EQ(filhos[1].texto, QStringLiteral("0"));
}

// Both answers are written by hand, so the reader meets shapes that the writer in these tests does
// not produce: absent elements, an empty list element and a nil record.
TEST_F(UnidadesMonitoramento, RespostaComElementosAusentesOuNulos)
{
    // The base's members stand in the base's namespace; without MensagensSucesso
    // and TransacaoOk the list is empty and the outcome false, their flags clear.
    const QByteArray insere = QStringLiteral(
        "<RetornoInsereSMP xmlns=\"%1\" xmlns:b=\"%2\"><b:MensagensErro/><b:MensagensAviso>"
        "<b:RetornoMensagem><b:Codigo>7</b:Codigo><b:Mensagem>Aten\u00e7\u00e3o</b:Mensagem></b:RetornoMensagem>"
        "</b:MensagensAviso><AnoSMP>2025</AnoSMP><NumeroSMP>1234</NumeroSMP></RetornoInsereSMP>")
        .arg(apoio::nsSmp("ApisulLog.Integracao.Modelo.Retorno"), apoio::nsSmp("ApisulLog.Modelo.Retorno"))
        .toUtf8();
    // The reader reports what it can't place through this list. It must stay empty here, since an
    // element that is merely absent is no cause for a warning.
    QStringList avisos;
    const auto lido = soap::lerElemento(insere, RetornoInsereSMP2::info, &avisos);
    // The reader returns the common base, and the downcast is valid because the object was created
    // from the info passed one line up. The reference points into lido, which must stay alive as
    // long as r is used.
    const auto& r = static_cast<const RetornoInsereSMP2&>(*lido);
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'\n').toStdString();
    EXPECT_FALSE(r.TransacaoOk());
    // The value alone can't tell a refusal from a missing element, as both read false. The flag
    // makes the difference.
    EXPECT_FALSE(r.TransacaoOk_Specified());
    EXPECT_TRUE(r.MensagensSucesso().empty());
    EXPECT_FALSE(r.MensagensSucesso_Specified());
    // The element is there but has no content, and that is enough to set the flag, unlike
    // MensagensSucesso, which does not appear at all.
    EXPECT_TRUE(r.MensagensErro_Specified());
    // Exactly one message must have been read before entry 0 is touched.
    ASSERT_EQ(r.MensagensAviso().size(), 1u);
    EXPECT_EQ(r.MensagensAviso()[0]->Codigo(), 7);
    EXPECT_EQ(r.MensagensAviso()[0]->Mensagem(), QStringLiteral("Aten\u00e7\u00e3o"));
    EXPECT_EQ(r.NumeroSMP(), 1234);
    EXPECT_EQ(r.AnoSMP(), 2025);
    EXPECT_FALSE(r.IdSMP_Specified());

    // A nil plan is no plan.
    const QByteArray busca = QStringLiteral(
        "<RetornoBuscaSMP xmlns=\"%1\" xmlns:b=\"%2\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">"
        "<b:TransacaoOk>true</b:TransacaoOk><SMP i:nil=\"true\"/></RetornoBuscaSMP>")
        .arg(apoio::nsSmp("ApisulLog.Integracao.Modelo.Retorno"), apoio::nsSmp("ApisulLog.Modelo.Retorno"))
        .toUtf8();
    const auto semPlano = soap::lerElemento(busca, RetornoBuscaSMP2::info);
    const auto& b = static_cast<const RetornoBuscaSMP2&>(*semPlano);
    EXPECT_TRUE(b.TransacaoOk());
    // Nil leaves the pointer null while the flag on the next line is set, because the element did
    // appear. Code that wants the plan must test the pointer; the flag does not prove that there
    // is one.
    EXPECT_EQ(b.SMP(), nullptr);
    EXPECT_TRUE(b.SMP_Specified());
}

// Destruction is followed by address. Each object's address is noted while the plan is built,
// children before their owner, and the list is then compared with what the observer saw. The lists
// are filled in the order in which they are expected to go, so the notes need no sorting
// afterwards.
TEST_F(UnidadesMonitoramento, PlanoDestroiVeiculosMotoristasPontosEDataNaOrdem)
{
    // These pointers dangle once the plan is gone. They are compared as addresses and must not be
    // dereferenced after the reset.
    std::vector<const soap::TRemotable*> esperado;
    auto plano = std::make_unique<SMPModeloIntegracao2>();

    ArrayOfMotoristaModeloIntegracao motoristas;
    motoristas.push_back(std::make_unique<MotoristaModeloIntegracao2>());
    motoristas.back()->SetDataInclusao(soap::TXSDateTime::criar(QStringLiteral("2025-01-01T00:00:00")));
    // The date-time is noted before the driver that owns it. Both addresses stay good after the
    // list is moved into the plan, since moving a unique_ptr does not move the object it holds.
    esperado.push_back(motoristas.back()->DataInclusao());
    esperado.push_back(motoristas.back().get());
    plano->SetMotoristas(std::move(motoristas));

    auto ponto = std::make_unique<SMPPontoModeloIntegracao2>();
    ArrayOfSMPPontoCargaModeloIntegracao cargas;
    cargas.push_back(std::make_unique<SMPPontoCargaModeloIntegracao2>());
    cargas.back()->SetValorCarga(soap::TXSDecimal::criar(QStringLiteral("1234.5")));
    esperado.push_back(cargas.back()->ValorCarga());
    esperado.push_back(cargas.back().get());
    ponto->SetCargas(std::move(cargas));
    ArrayOfCoordenada coordenadas;
    coordenadas.push_back(std::make_unique<Coordenada2>());
    esperado.push_back(coordenadas.back().get());
    ponto->SetCoordenadas(std::move(coordenadas));
    ArrayOfSMPPontoDocumentoSMPModeloIntegracao documentos;
    documentos.push_back(std::make_unique<SMPPontoDocumentoSMPModeloIntegracao2>());
    ArrayOfSMPPontoDocumentoSMPModeloIntegracao anexos;
    anexos.push_back(std::make_unique<SMPPontoDocumentoSMPModeloIntegracao2>());
    // An attached document belongs to the outer document's list, so it is noted before that
    // document. The address is taken before the move, which leaves anexos without the entry.
    esperado.push_back(anexos.back().get());
    documentos.back()->SetListDocumentoSMP(std::move(anexos));
    esperado.push_back(documentos.back().get());
    ponto->SetDocumentos(std::move(documentos));
    ponto->SetPrevisaoChegada(soap::TXSDateTime::criar(QStringLiteral("2025-01-02T00:00:00")));
    // The point's own date-time comes after the entries of its three lists and just before the
    // point itself.
    esperado.push_back(ponto->PrevisaoChegada());
    esperado.push_back(ponto.get());
    ArrayOfSMPPontoModeloIntegracao pontos;
    pontos.push_back(std::move(ponto));
    plano->SetPontos(std::move(pontos));

    auto veiculo = std::make_unique<VeiculoModeloIntegracao2>();
    ArrayOfRastreadorModeloIntegracao rastreadores;
    rastreadores.push_back(std::make_unique<RastreadorModeloIntegracao2>());
    esperado.push_back(rastreadores.back().get());
    veiculo->SetRastreadores(std::move(rastreadores));
    esperado.push_back(veiculo.get());
    ArrayOfVeiculoModeloIntegracao veiculos;
    veiculos.push_back(std::move(veiculo));
    plano->SetVeiculos(std::move(veiculos));

    plano->SetDataInicioViagem(soap::TXSDateTime::criar(QStringLiteral("2025-01-03T00:00:00")));
    // With the plan's address on the next line this completes thirteen entries: two for the
    // driver, seven for the point and its contents, two for the vehicle and its tracker, then the
    // start date-time and the plan.
    esperado.push_back(plano->DataInicioViagem());
    esperado.push_back(plano.get());

    // Created once the plan is complete and just before the reset, so that what it records is the
    // teardown and not temporaries from the building above.
    ObservaDestruicao observador;
    plano.reset();
    // The lists' entries in member order (drivers, points with their cargo,
    // coordinates and documents, vehicles with their trackers), then the start
    // date-time, then the plan.
    EXPECT_EQ(observador.destruidos, esperado);
}

TEST_F(UnidadesMonitoramento, ISMPRegistradoPelosDoisModulosAchadoPeloPrimeiro)
{
    // The look-up of the interface finds one registration: the first module's.
    std::size_t registrosIsmp = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& i : soap::InvRegistry().interfaces())
        registrosIsmp += i.nome == QLatin1StringView("ISMP");
    EXPECT_EQ(registrosIsmp, 1u);
    const auto* ismp = soap::InvRegistry().interfaceRegistrada(QStringLiteral("ISMP"));
    ASSERT_NE(ismp, nullptr);
    EXPECT_EQ(soap::resolverNamespace(ismp->ns), apoio::kRaizSmp);
    EXPECT_EQ(ismp->codificacao, QStringLiteral("utf-8"));
    ASSERT_TRUE(ismp->acaoPadrao);
    // The action is registered as a pattern with a placeholder for the operation. For InsereSMP it
    // ends in ISMP/InsereSMP.
    EXPECT_EQ(soap::resolverNamespace(*ismp->acaoPadrao), apoio::kRaizSmp + QStringLiteral("ISMP/%operationName%"));
    EXPECT_EQ(ismp->opcoes, soap::ioDocument);
    // ...and both modules hold their own, the second registered after the first.
    for (const char* u : {"apisullogprod", "apisullog"})
        EXPECT_NE(unidade(u).invocacao.interfaceRegistrada(QStringLiteral("ISMP")), nullptr) << u;
    QStringList ordem;
    for (const auto* u : soap::unidadesRegistradas())
        ordem << u->nome;
    // indexOf gives -1 for a name that is absent, so the comparison relies on both units being in
    // the list, which the loop above asks for by name.
    EXPECT_LT(ordem.indexOf(QStringLiteral("apisullogprod")), ordem.indexOf(QStringLiteral("apisullog")));

    // Each operation: its result element optional and nillable, in the results'
    // namespace; the request nillable in its record's namespace; token and
    // idSMP without entries.
    const struct {
        const char* operacao;
        // Null for an operation whose request has no registered entry, as with BuscaListaSMP. The
        // checks on the request are then skipped and one entry, the result, is expected instead of
        // two.
        const char* parametro;
        const char* ns;
        // Set for a list parameter, where it names the element of each entry. An empty text stands
        // for a parameter that is a single record.
        const char* item;
        const char* nsResultado;
    } casos[] = {
        {"InsereSMP", "smp", "ApisulLog.Integracao.Modelo", "", "ApisulLog.Integracao.Modelo.Retorno"},
        {"BuscaSMP", "buscaSMPModeloIntegracao", "ApisulLog.Integracao.Modelo.Chamada", "", "ApisulLog.Integracao.Modelo.Retorno"},
        {"BuscaListaSMP", nullptr, nullptr, nullptr, "ApisulLog.Integracao.Modelo.Retorno"},
        {"InserePontoSMP", "listPontoSMP", "ApisulLog.Integracao.Modelo", "SMPPontoModeloIntegracao",
         "ApisulLog.Integracao.Modelo.Retorno"},
        {"ReprogramaSMP", "reprogramacaoModeloIntegracao", "ApisulLog.Integracao.Modelo", "", "ApisulLog.Integracao.Modelo.Retorno"},
        {"InserePreSMP", "preSMP", "ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP", "",
         "ApisulLog.Negocio.Integracao.Modelo.Retorno"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.operacao);
        const auto* m = ismp->metodo(QString::fromLatin1(c.operacao));
        ASSERT_NE(m, nullptr);
        const QString resultado = QString::fromLatin1(c.operacao) + QStringLiteral("Result");
        EXPECT_EQ(m->opcoes.returnName, resultado);
        // The operation's own flags say optional and nillable, while the result's entry, checked
        // further down, carries nillable alone.
        EXPECT_EQ(m->flags, soap::Opcional | soap::Nillable);
        // The request and the result, or just the result. An entry added for a plain parameter
        // such as token would change this count.
        ASSERT_EQ(m->parametros.size(), c.parametro ? 2u : 1u);
        EXPECT_EQ(m->parametro(QStringLiteral("token")), nullptr);
        EXPECT_EQ(m->parametro(QStringLiteral("idSMP")), nullptr);
        if (c.parametro) {
            const auto* p = m->parametro(QString::fromLatin1(c.parametro));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->flags, soap::Nillable);
            EXPECT_EQ(soap::resolverNamespace(*p->opcoes.ns), apoio::nsSmp(c.ns));
            EXPECT_EQ(p->opcoes.arrayItemName, QString::fromLatin1(c.item));
        }
        const auto* r = m->parametro(resultado);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->flags, soap::Nillable);
        EXPECT_EQ(soap::resolverNamespace(*r->opcoes.ns), apoio::nsSmp(c.nsResultado));
    }
}

} // namespace
