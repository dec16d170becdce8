// The cargo contracts through their member tables: every member of every
// contract written and read back, element order, presence flags, the booking
// records' required members, namesakes and the order of destruction.
#include "apoio_cargas.h"
#include "contracts/destruicao.h"
#include "contracts/preenchimento.h"

#include <QSet>

namespace {

using apoio::UnidadeCargas;
using namespace contracts::cargo;
using soap::Tipo;

using preenchimento::preencher;

// ----- tests

TEST_F(UnidadeCargas, IdaEVoltaDeTodosOsContratosPelaTabelaDeMembros)
{
    // Counts the contracts visited. Without the total checked after the loop, an empty or
    // shortened registry would pass, because the loop body would simply run fewer times.
    int contratos = 0;
    for (const auto* c : apoio::contratosRegistrados()) {
        auto original = c->criar();
        // Each member has to be filled here: the checks below expect every presence flag to be
        // true and one child element per member, so a member left unset fails the test.
        preencher(*original, *c, 0);
        const QString ns = QStringLiteral("urn:elemento");
        const QByteArray xml = soap::escreverElemento(*original, *c, QString::fromUtf8(c->nomeXml), ns);
        QStringList avisos;
        auto lido = soap::lerElemento(xml, *c, &avisos);
        EXPECT_TRUE(avisos.isEmpty()) << c->nomeClasse;
        // Every member came back set, with the same value: written again, the
        // element is byte for byte the same.
        for (std::size_t k = 0; k < c->quantidadeMembros; ++k) {
            // Some members have no presence function in the table. They have no flag to check and
            // rely on the byte comparison and the child count below.
            if (c->membros[k].presenca) {
                EXPECT_TRUE(*c->membros[k].presenca(*lido)) << c->nomeClasse << "." << c->membros[k].nome;
            }
        }
        // Comparing the two written forms checks the values without needing an equality operator
        // on each contract. A member skipped by both writes would go unnoticed here, which is why
        // the children are also counted against the table.
        const QByteArray denovo = soap::escreverElemento(*lido, *c, QString::fromUtf8(c->nomeXml), ns);
        EXPECT_EQ(denovo, xml) << c->nomeClasse;
        // The children are the members, in element order, in the contract's namespace.
        const auto filhos = apoio::filhosDaRaiz(xml);
        // This has to be an ASSERT: the loop below uses the child index to read the member table,
        // so the sizes must agree first. A failure ends the whole test, leaving the remaining
        // contracts unchecked.
        ASSERT_EQ(filhos.size(), c->quantidadeMembros) << c->nomeClasse;
        const QString nsContrato = soap::resolverNamespace(c->ns);
        for (std::size_t k = 0; k < filhos.size(); ++k) {
            EXPECT_EQ(filhos[k].nome, QLatin1StringView(c->membros[k].nome)) << c->nomeClasse;
            EXPECT_EQ(filhos[k].ns, nsContrato) << c->nomeClasse;
        }
        ++contratos;
    }
    // An exact total, so adding or removing a registered contract means updating this number.
    // Element twins do not count, as contratosRegistrados leaves them out.
    EXPECT_EQ(contratos, 234);
}

TEST_F(UnidadeCargas, OrdemDosElementosOrdinalSalvoRegistrosDeOrdemPropria)
{
    // Each row checks the relative order of two elements. In the first six, ordinal and
    // case-insensitive sorting disagree: "CTes" precedes "CanalEntrega" because 'T' (0x54) is
    // below 'a' (0x61), while ignoring case would put "Canal" first. The last two contradict
    // ordinal order, since "UsuarioD" would sort before "UsuarioE" and "Client" before "Protocol".
    const struct {
        const soap::ClasseInfo* classe;
        const char* antes;
        const char* depois;
    } casos[] = {
        {&TipoCargaEmbarcador2::info, "CNPJsDoTipoCargaNoEmbarcador", "ClasseONU"},
        {&Protocolos4::info, "Remetente", "protocoloIntegracaoCarga"},
        {&CargaIntegracao2::info, "CTes", "CanalEntrega"},
        {&CargaIntegracao2::info, "IMOUnidade", "IdAutorizacao"},
        {&Motorista6::info, "Transportador", "tipoMotorista"},
        {&FreteRota2::info, "ValorPedagio", "rotaSemFrete"},
        // Kept as listed, not sorted.
        {&CargaCancelamento4::info, "UsuarioERP", "UsuarioDuzezuzeruzev"},
        {&Booking2::info, "ProtocolReferenceIntegration", "ClientReference"},
    };
    for (const auto& c : casos) {
        auto objeto = c.classe->criar();
        // Optional members without a value are not written, so the object is filled to make both
        // names of the pair appear.
        preencher(*objeto, *c.classe, 0);
        const QStringList ordem = apoio::nomes(apoio::filhosDaRaiz(
            soap::escreverElemento(*objeto, *c.classe, QStringLiteral("X"), QStringLiteral("urn:x"))));
        const auto a = ordem.indexOf(QString::fromLatin1(c.antes));
        const auto b = ordem.indexOf(QString::fromLatin1(c.depois));
        // indexOf gives -1 for a missing name, and -1 would pass the comparison below if only the
        // first name were absent. A missing second name needs no check of its own: with a at least
        // 0, a < -1 fails.
        ASSERT_GE(a, 0) << c.antes;
        EXPECT_LT(a, b) << c.antes << " / " << c.depois;
    }
}

TEST_F(UnidadeCargas, ZeroFalsoEVazioSaoEscritosQuandoDefinidos)
{
    // Nothing has been set, so the presence flags are off and the element has no children. The
    // object below differs only in having its setters called with zero, false and an empty text.
    RetornoOfboolean2 vazio;
    EXPECT_TRUE(apoio::filhosDaRaiz(soap::escreverElemento(vazio, RetornoOfboolean2::info, QStringLiteral("R"), QStringLiteral("urn:x"))).empty());

    RetornoOfboolean2 r;
    r.SetObjeto(false);
    r.SetCodigoMensagem(0);
    // Calling the setter is what marks the member as present, even with a null QString. It is
    // written as an empty element and not as nil. Status is not set, so it is missing from the
    // expected names.
    r.SetMensagem(QString());
    const auto filhos = apoio::filhosDaRaiz(soap::escreverElemento(r, RetornoOfboolean2::info, QStringLiteral("R"), QStringLiteral("urn:x")));
    ASSERT_EQ(apoio::nomes(filhos), (QStringList{QStringLiteral("CodigoMensagem"), QStringLiteral("Mensagem"), QStringLiteral("Objeto")}));
    EXPECT_EQ(filhos[0].texto, QStringLiteral("0"));
    EXPECT_EQ(filhos[1].texto, QString());
    EXPECT_FALSE(filhos[1].nil);
    EXPECT_EQ(filhos[2].texto, QStringLiteral("false"));

    // Read back, an absent Objeto and a false one differ only by the flag.
    const auto relido = soap::lerElemento(soap::escreverElemento(r, RetornoOfboolean2::info, QStringLiteral("R"), QStringLiteral("urn:x")),
                                          RetornoOfboolean2::info);
    // lerElemento returns the base type. The cast holds because the info passed to it belongs to
    // this same class, and the reference is valid only while relido lives.
    const auto& lido = static_cast<const RetornoOfboolean2&>(*relido);
    EXPECT_TRUE(lido.Objeto_Specified());
    EXPECT_FALSE(lido.Objeto());
    EXPECT_FALSE(lido.Status_Specified());
    EXPECT_FALSE(vazio.Objeto_Specified());
}

TEST_F(UnidadeCargas, BookingEscreveTodosOsMembrosNaOrdemPropria)
{
    // No setter is called, yet all eight elements are expected: required members are written
    // regardless of having a value, unlike the optional ones of RetornoOfboolean2.
    Booking2 booking;
    const auto filhos = apoio::filhosDaRaiz(soap::escreverElemento(booking, Booking2::info, QStringLiteral("Booking"), QStringLiteral("urn:x")));
    EXPECT_EQ(apoio::nomes(filhos),
              QStringList({"ProtocolReferenceIntegration", "ClientReference", "Reference", "ModeOfTransport",
                           "TypeOfTransport", "Status", "Portage", "Container"}));
    EXPECT_EQ(filhos[3].texto, QStringLiteral("0"));
    // Required contract members are nillable: written as nil when empty.
    EXPECT_TRUE(filhos[5].nil);
    EXPECT_TRUE(filhos[7].nil);

    auto portagem = std::make_unique<BookingPortage2>();
    const auto ordemPortagem = apoio::nomes(apoio::filhosDaRaiz(
        soap::escreverElemento(*portagem, BookingPortage2::info, QStringLiteral("P"), QStringLiteral("urn:x"))));
    EXPECT_EQ(ordemPortagem, QStringList({"Freight", "RoutingInformation", "CargoDetails"}));

    // A required dateTime is not nillable: without a value nothing is written.
    BookingContainerDetails2 detalhes;
    // With no nil form to fall back on, the writer has to refuse the whole element by throwing, so
    // callers must give the required date a value before writing.
    EXPECT_THROW(soap::escreverElemento(detalhes, BookingContainerDetails2::info, QStringLiteral("D"), QStringLiteral("urn:x")),
                 rot::Erro);
}

TEST_F(UnidadeCargas, HomonimosLemApenasOsProprios)
{
    // A Frota vehicle element whose children belong to the Rest namespace:
    // none of them is a member of this record.
    const QString frota = apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.Embarcador.Frota"));
    const QString rest = apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.WebService.Rest"));
    // The default namespace is the record's own and the prefix r is the foreign one. Placa
    // therefore matches a member by local name but not by namespace and must stay unset, while
    // Renavam matches on both and is read.
    const QByteArray xml = QStringLiteral("<Veiculo xmlns=\"%1\" xmlns:r=\"%2\"><r:Placa>AAA1234</r:Placa><Renavam>99</Renavam></Veiculo>")
                               .arg(frota, rest)
                               .toUtf8();
    auto lido = soap::lerElemento(xml, Veiculo4::info);
    const auto& v = static_cast<const Veiculo4&>(*lido);
    EXPECT_FALSE(v.Placa_Specified());
    EXPECT_TRUE(v.Renavam_Specified());
    EXPECT_EQ(v.Renavam(), QStringLiteral("99"));

    // CodigoIntegracao is no element of Justificativa: only CodigoIntegradao is.
    const QString financeiro = apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.Embarcador.Financeiro"));
    auto j = soap::lerElemento(QStringLiteral("<J xmlns=\"%1\"><CodigoIntegracao>1</CodigoIntegracao></J>").arg(financeiro).toUtf8(),
                               Justificativa2::info);
    EXPECT_FALSE(static_cast<const Justificativa2&>(*j).CodigoIntegradao_Specified());

    // QuantidadeCarga: the enumeration Unidade and the record UnidadeMedida side by side.
    QuantidadeCarga2 q;
    q.SetUnidade(UnidadeMedida2::TON);
    auto registro = std::make_unique<UnidadeMedida3>();
    registro->SetCodigo(7);
    // Ownership moves into q, so registro is null from here on. The two members have similar names
    // but different types, and the round trip shows that neither takes the other's element.
    q.SetUnidadeMedida(std::move(registro));
    auto volta = soap::lerElemento(soap::escreverElemento(q, QuantidadeCarga2::info, QStringLiteral("Q"), QStringLiteral("urn:x")),
                                   QuantidadeCarga2::info);
    const auto& qv = static_cast<const QuantidadeCarga2&>(*volta);
    EXPECT_EQ(qv.Unidade(), UnidadeMedida2::TON);
    ASSERT_NE(qv.UnidadeMedida(), nullptr);
    EXPECT_EQ(qv.UnidadeMedida()->Codigo(), 7);
}

TEST_F(UnidadeCargas, TextoDesconhecidoDeEnumeracaoNaoViraOPrimeiroValor)
{
    const QString ns = apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.WebService.Carga"));
    QStringList avisos;
    auto lido = soap::lerElemento(
        QStringLiteral("<C xmlns=\"%1\"><Mensagem>m</Mensagem><SituacaoCarga>PendenciaDocumentos</SituacaoCarga></C>").arg(ns).toUtf8(),
        CargaSituacao2::info, &avisos);
    const auto& c = static_cast<const CargaSituacao2&>(*lido);
    EXPECT_TRUE(c.Mensagem_Specified());
    // An unknown enumeration text leaves the member unset and adds one warning quoting the text.
    // Reading goes on without an exception, and the sibling Mensagem keeps its value.
    EXPECT_FALSE(c.SituacaoCarga_Specified());
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos.front().contains(QStringLiteral("PendenciaDocumentos")));

    // Accented values travel as UTF-8 and come back to the same value.
    DadosBancarios2 d;
    d.SetTipoContaBanco(TipoContaBanco::Poupanca);
    const QByteArray xml = soap::escreverElemento(d, DadosBancarios2::info, QStringLiteral("D"), QStringLiteral("urn:x"));
    // The literal is split because a hex escape takes in every hex digit that follows: joined up,
    // "\xa7a" would be read as a single escape. The bytes C3 A7 are the UTF-8 form of the cedilla.
    EXPECT_TRUE(xml.contains("Poupan\xc3\xa7" "a")) << xml.constData();
    auto dv = soap::lerElemento(xml, DadosBancarios2::info);
    EXPECT_EQ(static_cast<const DadosBancarios2&>(*dv).TipoContaBanco(), TipoContaBanco::Poupanca);
}

// ----- destruction order

class Destruicao : public UnidadeCargas {
protected:
    // Must be declared before the reference below, which binds to its list. The recorded pointers
    // belong to objects already destroyed, so they may be compared as addresses but not
    // dereferenced.
    ObservaDestruicao observador;
    std::vector<const soap::TRemotable*>& destruidos = observador.destruidos;
};

TEST_F(Destruicao, EnvelopeDePaginaDestroiItensDepoisPaginaDepoisResultado)
{
    auto resultado = std::make_unique<RetornoOfPaginacaoOfCarregamentoYCIsJlsP51p1vPsU2>();
    auto pagina = std::make_unique<PaginacaoOfCarregamentoYCIsJlsP2>();
    ArrayOfCarregamento itens;
    std::vector<const soap::TRemotable*> esperado;
    for (int i = 0; i < 3; ++i) {
        itens.push_back(std::make_unique<Carregamento3>());
        // The address is noted before the list is moved away. Moving a unique_ptr changes the
        // owner, not the object's address, so it still matches at destruction.
        esperado.push_back(itens.back().get());
    }
    pagina->SetItens(std::move(itens));
    esperado.push_back(pagina.get());
    resultado->SetObjeto(std::move(pagina));
    esperado.push_back(resultado.get());
    // Frees the whole tree through its root. The expected record is five entries: the three items,
    // the page, then the result.
    resultado.reset();
    EXPECT_EQ(destruidos, esperado);
}

TEST_F(Destruicao, ItensDosArraysPrimeiroDepoisMembrosNaOrdemNulosPulados)
{
    auto carga = std::make_unique<Carga4>();
    std::vector<const soap::TRemotable*> esperado;
    ArrayOfMotorista2 motoristas;
    for (int i = 0; i < 2; ++i) {
        motoristas.push_back(std::make_unique<Motorista6>());
        esperado.push_back(motoristas.back().get());
    }
    carga->SetMotoristas(std::move(motoristas));
    ArrayOfPedido pedidos;
    pedidos.push_back(std::make_unique<Pedido7>());
    auto notas = ArrayOfNotaFiscal2{};
    notas.push_back(std::make_unique<NotaFiscal4>());
    esperado.push_back(notas.back().get()); // the order's invoice goes before the order
    pedidos.back()->SetNotasFiscais(std::move(notas));
    esperado.push_back(pedidos.back().get());
    carga->SetPedidos(std::move(pedidos));
    // TipoCarga stays null and is passed over; Transportador, then Veiculo.
    carga->SetVeiculo(std::make_unique<Veiculo4>());
    // Set after Veiculo on purpose of the check: Transportador is still expected first, so the
    // order of destruction follows the members and not the order of the setter calls.
    carga->SetTransportador(std::make_unique<Empresa3>());
    esperado.push_back(carga->Transportador());
    esperado.push_back(carga->Veiculo());
    esperado.push_back(carga.get());
    // Seven entries are expected: two drivers, the invoice, its order, Transportador, Veiculo and
    // finally the cargo. The addresses above had to be read through the getters before this reset.
    carga.reset();
    EXPECT_EQ(destruidos, esperado);
}

TEST_F(Destruicao, ReboquesAninhadosEMembroSubstituido)
{
    // Rest vehicle: each trailer frees its own trailers before its holder's base runs.
    auto veiculo = std::make_unique<Veiculo3>();
    ArrayOfVeiculo reboques;
    reboques.push_back(std::make_unique<Veiculo3>());
    reboques.push_back(std::make_unique<Veiculo3>());
    ArrayOfVeiculo doSegundo;
    doSegundo.push_back(std::make_unique<Veiculo3>());
    const soap::TRemotable* netoDoSegundo = doSegundo.back().get();
    reboques.back()->SetReboques(std::move(doSegundo));
    // Built before the list is moved into the vehicle, while reboques still holds both trailers.
    // The nested trailer comes between them because it goes just before its own holder, the second
    // one.
    const std::vector<const soap::TRemotable*> esperado{reboques[0].get(), netoDoSegundo, reboques[1].get(), veiculo.get()};
    veiculo->SetReboques(std::move(reboques));
    veiculo.reset();
    EXPECT_EQ(destruidos, esperado);

    // Setting a member twice frees the object it held: nothing leaks, nothing is freed twice.
    destruidos.clear();
    Protocolos4 p;
    p.SetRemetente(std::make_unique<Pessoa2>());
    const soap::TRemotable* primeiro = p.Remetente();
    p.SetRemetente(std::make_unique<Pessoa2>());
    // Checked while p is still alive, so the list holds the replaced object alone. The second
    // Pessoa2 is freed later, with p.
    EXPECT_EQ(destruidos, std::vector<const soap::TRemotable*>{primeiro});
}

} // namespace
