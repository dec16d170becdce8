// The fiscal units' contracts through their member tables: every contract of
// every unit written, read back and written again byte for byte; the copies
// a unit shares with the cargo unit; namesakes of other namespaces; the order
// of destruction.
#include "apoio_fiscal.h"
#include "contracts/destruicao.h"
#include "contracts/preenchimento.h"

namespace {

using apoio::UnidadesFiscais;
namespace nfe = contracts::fiscal::nfe;
namespace cte = contracts::fiscal::cte;
namespace mdfe = contracts::fiscal::mdfe;

// The contract classes a unit registered (element twins left out).
std::vector<const soap::ClasseInfo*> contratos(const soap::RegistrosUnidade& u)
{
    std::vector<const soap::ClasseInfo*> r;
    // A null contrato marks the contract itself, while a twin's contrato points to the contract it
    // stands for. Testing for null therefore keeps each contract's own entry and drops the twins.
    for (const auto& c : u.tipos.classes())
        if (!c.classe->contrato)
            r.push_back(c.classe);
    return r;
}

TEST_F(UnidadesFiscais, IdaEVoltaDeTodosOsContratosDeCadaUnidade)
{
    // The counts are exact, so a contract added to or dropped from a unit's registration fails
    // here until its number is changed too.
    const struct {
        const char* unidade;
        std::size_t contratos;
    } casos[] = {{"nfe", 87}, {"cte", 119}, {"mdfe", 47}, {"manifestodestinatario", 1}};
    for (const auto& caso : casos) {
        const auto lista = contratos(unidade(caso.unidade));
        EXPECT_EQ(lista.size(), caso.contratos) << caso.unidade;
        for (const auto* c : lista) {
            // Object and values both come from the class's table, so a newly registered contract
            // is covered without code of its own here.
            auto original = c->criar();
            preenchimento::preencher(*original, *c);
            // The root gets a namespace that belongs to no contract. The check on the children
            // below can then tell a child written in the contract's namespace from one that merely
            // took over the root's.
            const QString ns = QStringLiteral("urn:elemento");
            const QByteArray xml = soap::escreverElemento(*original, *c, QString::fromUtf8(c->nomeXml), ns);
            QStringList avisos;
            auto lido = soap::lerElemento(xml, *c, &avisos);
            EXPECT_TRUE(avisos.isEmpty()) << c->nomeClasse << ": " << avisos.join(u'\n').toStdString();
            for (std::size_t k = 0; k < c->quantidadeMembros; ++k) {
                // presenca is null for a member that keeps no presence flag. Where there is one,
                // it returns a pointer to the flag inside the given object, hence the second
                // dereference.
                if (c->membros[k].presenca) {
                    EXPECT_TRUE(*c->membros[k].presenca(*lido)) << c->nomeClasse << "." << c->membros[k].nome;
                }
            }
            // The flags only show that a member was read. Comparing the second writing with the
            // first also catches a value that was altered or lost on the way.
            EXPECT_EQ(soap::escreverElemento(*lido, *c, QString::fromUtf8(c->nomeXml), ns), xml) << c->nomeClasse;
            // The children are the members, in element order, in the contract's namespace.
            const auto filhos = apoio::filhosDaRaiz(xml);
            // The loop below indexes the member table with the child's position, so the sizes must
            // agree first. A mismatch ends the whole test, not just this contract's turn.
            ASSERT_EQ(filhos.size(), c->quantidadeMembros) << c->nomeClasse;
            const QString nsContrato = soap::resolverNamespace(c->ns);
            for (std::size_t k = 0; k < filhos.size(); ++k) {
                EXPECT_EQ(filhos[k].nome, QLatin1StringView(c->membros[k].nome)) << c->nomeClasse;
                EXPECT_EQ(filhos[k].ns, nsContrato) << c->nomeClasse;
            }
        }
    }
}

TEST_F(UnidadesFiscais, NomesDaPecaLetraPorLetraEOrdemDosElementos)
{
    // Misspellings and case kept; a small initial sorts after every capital.
    cte::DadosAverbacao2 d;
    // The setters run in another order than the elements expected below, which shows that the
    // writer follows the member table and not the calls. Members never set, such as IOF, leave no
    // element at all, so just four children come out.
    d.SetNummeroBooking(QStringLiteral("B1"));
    d.SettentativasIntegracao(3);
    d.SetAdicional(soap::TXSDecimal::criar(QStringLiteral("1.5")));
    d.SetPercentual(nullptr);
    const auto filhos = apoio::filhosDaRaiz(soap::escreverElemento(d, cte::DadosAverbacao2::info, QStringLiteral("D"), QStringLiteral("urn:x")));
    // This must stop the test on a mismatch, because filhos[2] is read next.
    ASSERT_EQ(apoio::nomes(filhos), QStringList({"Adicional", "NummeroBooking", "Percentual", "tentativasIntegracao"}));
    // Percentual is nillable: set without a value it travels as nil.
    EXPECT_TRUE(filhos[2].nil);

    cte::Faturas2 f;
    f.SetSituacaoFatura(cte::SituacaoFatura::EmAntamento);
    // The angle brackets on both sides make the search match the element's whole text, not a part
    // of a longer value.
    EXPECT_TRUE(soap::escreverElemento(f, cte::Faturas2::info, QStringLiteral("F"), QStringLiteral("urn:x")).contains(">EmAntamento<"));
    cte::RetornoIntegracaoPagamento2 r;
    r.SetProtolocoIntegracao(7);
    EXPECT_TRUE(soap::escreverElemento(r, cte::RetornoIntegracaoPagamento2::info, QStringLiteral("R"), QStringLiteral("urn:x"))
                    .contains("ProtolocoIntegracao>7<"));

    // The two SeguradoraAverbacao members are of different enumerations: the
    // third value differs.
    cte::DadosAverbacao2 integradora;
    integradora.SetSeguradoraAverbacao(cte::IntegradoraAverbacao::Quorum);
    cte::ApoliceSeguro2 apolice;
    apolice.SetSeguradoraAverbacao(cte::SeguradoraAverbacao::Bradesco);
    EXPECT_TRUE(soap::escreverElemento(integradora, cte::DadosAverbacao2::info, QStringLiteral("D"), QStringLiteral("urn:x"))
                    .contains(">Quorum<"));
    EXPECT_TRUE(soap::escreverElemento(apolice, cte::ApoliceSeguro2::info, QStringLiteral("A"), QStringLiteral("urn:x"))
                    .contains(">Bradesco<"));

    // A policy whose start date was set to no object cannot be written: it is
    // not nillable.
    apolice.SetInicioVigencia(nullptr);
    // The same object was written without trouble just above, when the date had never been set. An
    // unset member is left out, but one set to null has to be written, and without nil there is no
    // form for it.
    EXPECT_THROW(soap::escreverElemento(apolice, cte::ApoliceSeguro2::info, QStringLiteral("A"), QStringLiteral("urn:x")), rot::Erro);

    // NFeStruct writes its 14 plain fields in its own order, set or not.
    contracts::fiscal::manifesto::NFeStruct nota;
    // No setter is called on nota, yet all the fields are expected, unlike DadosAverbacao2 above,
    // where unset members are left out.
    const auto campos = apoio::filhosDaRaiz(
        soap::escreverElemento(nota, contracts::fiscal::manifesto::NFeStruct::info, QStringLiteral("N"), QStringLiteral("urn:x")));
    EXPECT_EQ(apoio::nomes(campos), QStringList({"chave", "situacao", "serie", "dtautorizacao", "dtemissao", "dtcancelamento",
                                                 "docdestinatario", "nomedestinatario", "cnpj", "nnf", "codnf",
                                                 "xmldestinatario", "eventos", "email"}));
    // Index 9 is nnf, a number, which is written as 0 when unset. Index 0 is chave, which is
    // written as a plain element and not as nil.
    EXPECT_EQ(campos[9].texto, QStringLiteral("0"));
    EXPECT_FALSE(campos[0].nil);
}

TEST_F(UnidadesFiscais, CopiasDoCatalogoCompartilhadasComACargaSaoOMesmoTipo)
{
    const auto& cargas = unidade("cargas").tipos;
    const struct {
        const char* unidade;
        std::size_t envelopes; // envelopes and pages shared with the cargo unit
    } casos[] = {{"nfe", 6}, {"cte", 4}, {"mdfe", 2}};
    for (const auto& caso : casos) {
        std::size_t envelopes = 0, compartilhados = 0;
        for (const auto& r : unidade(caso.unidade).tipos.classes()) {
            // The lookup goes by the class's info and not by the name the unit registered, so a
            // type known under two names is still found. Null means that the cargo unit did not
            // register this class.
            const auto* daCarga = cargas.classe(*r.classe);
            if (!daCarga)
                continue;
            ++compartilhados;
            // One class per XML type: the same XML name, namespace, members
            // and item names in both units, whatever each unit calls it.
            EXPECT_EQ(r.nomeXml(), daCarga->nomeXml()) << r.nome.toStdString();
            // Both sides are resolved first, so the comparison is between the final URIs under the
            // configured roots.
            EXPECT_EQ(soap::resolverNamespace(r.ns), soap::resolverNamespace(daCarga->ns)) << r.nome.toStdString();
            for (std::size_t k = 0; k < r.classe->quantidadeMembros; ++k) {
                const auto& m = r.classe->membros[k];
                if (m.tipo == soap::Tipo::Array) {
                    // Item names are registered apart from the member table, in each unit's own
                    // registry, so sharing the class does not by itself make them equal.
                    EXPECT_EQ(unidade(caso.unidade).tipos.nomeItem(*r.classe, QString::fromLatin1(m.nome)),
                              cargas.nomeItem(*r.classe, QString::fromLatin1(m.nome)))
                        << r.nome.toStdString() << "." << m.nome;
                }
            }
            // Twins are skipped, so an envelope counts once even if its element form is registered
            // too.
            if (!r.classe->contrato && soap::resolverNamespace(r.ns) == apoio::nsContrato(QStringLiteral("DUD.WebService")))
                ++envelopes;
        }
        EXPECT_EQ(envelopes, caso.envelopes) << caso.unidade;
        // This is a loose lower bound beside the exact count above: with 6 envelopes, nfe must
        // share at least 13 registered classes.
        EXPECT_GT(compartilhados, 2 * caso.envelopes) << caso.unidade;
    }
    // Filled alike through either unit's name, a shared record writes the same bytes.
    contracts::cargo::RetornoOfboolean2 daCarga;
    mdfe::RetornoOfboolean2 doMdfe;
    // Both objects are filled through the cargo unit's info, which works only because the two
    // names denote one type.
    for (soap::TRemotable* o : {static_cast<soap::TRemotable*>(&daCarga), static_cast<soap::TRemotable*>(&doMdfe)})
        preenchimento::preencher(*o, contracts::cargo::RetornoOfboolean2::info);
    EXPECT_EQ(soap::escreverElemento(daCarga, contracts::cargo::RetornoOfboolean2::info, QStringLiteral("R"), QStringLiteral("urn:x")),
              soap::escreverElemento(doMdfe, mdfe::RetornoOfboolean2::info, QStringLiteral("R"), QStringLiteral("urn:x")));
}

TEST_F(UnidadesFiscais, HomonimosLemApenasOsProprios)
{
    // The CTe row goes through contrato because those two infos are twins. The other rows name the
    // contracts directly.
    const struct {
        const char* nome;
        const soap::ClasseInfo* a;
        const soap::ClasseInfo* b;
    } pares[] = {
        {"ValePedagio", &nfe::ValePedagio2::info, &contracts::cargo::ValePedagio2::info},
        {"NotaFiscal", &nfe::NotaFiscal4::info, &nfe::NotaFiscal3::info},
        {"CTe", cte::CTe2::info.contrato, cte::CTe::info.contrato},
        {"Empresa", &nfe::Empresa3::info, &nfe::Empresa4::info},
    };
    for (const auto& par : pares) {
        // Each pair is tried both ways: written with the table of one class and read with that of
        // its namesake.
        for (const auto& [de, como] : {std::pair{par.a, par.b}, std::pair{par.b, par.a}}) {
            auto original = de->criar();
            preenchimento::preencher(*original, *de);
            QStringList avisos;
            auto lido = soap::lerElemento(soap::escreverElemento(*original, *de, QString::fromLatin1(par.nome), QStringLiteral("urn:x")),
                                          *como, &avisos);
            // Every flag must stay false: an element with a matching local name but another
            // namespace must not fill the member.
            for (std::size_t k = 0; k < como->quantidadeMembros; ++k) {
                if (como->membros[k].presenca) {
                    EXPECT_FALSE(*como->membros[k].presenca(*lido)) << como->nomeClasse << "." << como->membros[k].nome;
                }
            }
            // The members of the same name are reported, not read.
            EXPECT_FALSE(avisos.isEmpty()) << par.nome;
        }
    }
}

// ----- destruction order

class Destruicao : public UnidadesFiscais {
protected:
    // The observer lives as long as the fixture and the tests compare its whole list. A remotable
    // object destroyed early in a test body, such as a temporary, would add an entry and break the
    // comparison.
    ObservaDestruicao observador;
    // Declared after observador because members are initialised in order of declaration and this
    // reference binds to its vector.
    std::vector<const soap::TRemotable*>& destruidos = observador.destruidos;
};

TEST_F(Destruicao, FaturasCTeItensComSeusValoresDepoisMembrosNaOrdem)
{
    auto faturas = std::make_unique<cte::FaturasCTe2>();
    std::vector<const soap::TRemotable*> esperado;
    cte::ArrayOfFaturas itens;
    for (int i = 0; i < 2; ++i) {
        auto f = std::make_unique<cte::Faturas2>();
        f->SetValorAgrupado(soap::TXSDecimal::criar(QStringLiteral("10")));
        f->SetDataEmissaoFatura(soap::TXSDateTime::criar(QStringLiteral("2024-01-02T03:04:05")));
        // The addresses are noted before f is moved into the list, which leaves f null. Within an
        // item the two values come first and the item itself last, although the setters above ran
        // the other way round.
        esperado.push_back(f->DataEmissaoFatura());
        esperado.push_back(f->ValorAgrupado());
        esperado.push_back(f.get());
        itens.push_back(std::move(f));
    }
    faturas->SetFaturas(std::move(itens));
    // These setters run in the reverse of the expected order, so the result can only come from the
    // destructor. Numero is a plain number and adds no entry. In all, 11 entries are expected: two
    // items of three, four members and the owner.
    faturas->SetViagem(std::make_unique<cte::Viagem2>());
    faturas->SetValorTotal(soap::TXSDecimal::criar(QStringLiteral("20")));
    faturas->SetEmpresa(std::make_unique<cte::Empresa2>());
    faturas->SetDesconto(soap::TXSDecimal::criar(QStringLiteral("1")));
    faturas->SetNumero(4);
    // Favorecido and ValorIndividual stay null and are passed over.
    for (const soap::TRemotable* o : {static_cast<const soap::TRemotable*>(faturas->Desconto()),
                                      static_cast<const soap::TRemotable*>(faturas->Empresa()),
                                      static_cast<const soap::TRemotable*>(faturas->ValorTotal()),
                                      static_cast<const soap::TRemotable*>(faturas->Viagem()),
                                      static_cast<const soap::TRemotable*>(faturas.get())})
        esperado.push_back(o);
    // After this the expected pointers dangle; they are compared as addresses and must not be
    // dereferenced.
    faturas.reset();
    EXPECT_EQ(destruidos, esperado);
}

TEST_F(Destruicao, MDFeAquaviarioTerminaisDestinoOrigemDepoisMembros)
{
    auto m = std::make_unique<mdfe::MDFeAquaviario2>();
    std::vector<const soap::TRemotable*> esperado;
    // The four terminals open the expected list, those of TerminaisDestino before those of
    // TerminaisOrigem. Moving the array moves only the owning pointers, so the noted addresses
    // stay valid.
    for (auto definir : {&mdfe::MDFeAquaviario2::SetTerminaisDestino, &mdfe::MDFeAquaviario2::SetTerminaisOrigem}) {
        mdfe::ArrayOfTerminalPorto terminais;
        for (int i = 0; i < 2; ++i) {
            terminais.push_back(std::make_unique<mdfe::TerminalPorto2>());
            esperado.push_back(terminais.back().get());
        }
        ((*m).*definir)(std::move(terminais));
    }
    auto manifesto = std::make_unique<mdfe::MDFe2>();
    manifesto->SetDataAutorizacao(soap::TXSDateTime::criar(QStringLiteral("2024-05-06T07:08:09")));
    manifesto->SetTransportadoraEmitente(std::make_unique<mdfe::Empresa4>());
    // Taken now because manifesto is null once it has been moved into m.
    const soap::TRemotable* dataAutorizacao = manifesto->DataAutorizacao();
    const soap::TRemotable* transportadoraDoMdfe = manifesto->TransportadoraEmitente();
    m->SetViagem(std::make_unique<mdfe::Viagem2>());
    m->SetTransportadoraEmitente(std::make_unique<mdfe::Empresa3>());
    m->SetPortoEmbarque(std::make_unique<mdfe::Porto2>());
    m->SetOrigem(std::make_unique<mdfe::Localidade2>());
    m->SetMDFe(std::move(manifesto));
    m->SetDestino(std::make_unique<mdfe::Localidade2>());
    // An owned object's values appear at its own place in the sequence: the two values of the
    // MDFe, then the MDFe itself, between Destino and Origem. With the terminals the list has 13
    // entries.
    esperado.push_back(m->Destino());
    esperado.push_back(dataAutorizacao);
    esperado.push_back(transportadoraDoMdfe);
    esperado.push_back(m->MDFe());
    esperado.push_back(m->Origem());
    // PortoDesembarque is null.
    esperado.push_back(m->PortoEmbarque());
    esperado.push_back(m->TransportadoraEmitente());
    esperado.push_back(m->Viagem());
    esperado.push_back(m.get());
    m.reset();
    EXPECT_EQ(destruidos, esperado);
}

TEST_F(Destruicao, DadosAverbacaoApoliceComSeguradoraEPessoa)
{
    auto d = std::make_unique<cte::DadosAverbacao2>();
    auto apolice = std::make_unique<cte::ApoliceSeguro2>();
    auto seguradora = std::make_unique<cte::Seguradora2>();
    seguradora->SetClienteSeguradora(std::make_unique<cte::Pessoa2>());
    // Both addresses are noted before seguradora is handed to the policy and becomes null.
    const soap::TRemotable* cliente = seguradora->ClienteSeguradora();
    const soap::TRemotable* daSeguradora = seguradora.get();
    apolice->SetSeguradora(std::move(seguradora));
    apolice->SetInicioVigencia(soap::TXSDateTime::criar(QStringLiteral("2024-01-01T00:00:00")));
    apolice->SetEmpresa(std::make_unique<cte::Empresa2>());
    std::vector<const soap::TRemotable*> esperado;
    // This block is the policy's whole subtree, innermost first: the client goes before the
    // insurer that owns it, and the insurer before the policy.
    esperado.push_back(apolice->Empresa());
    esperado.push_back(apolice->InicioVigencia());
    esperado.push_back(cliente);
    esperado.push_back(daSeguradora);
    esperado.push_back(apolice.get());
    d->SetAdicional(soap::TXSDecimal::criar(QStringLiteral("2")));
    d->SetApoliceSeguroAverbacao(std::move(apolice));
    d->SetIOF(soap::TXSDecimal::criar(QStringLiteral("0.38")));
    d->SetPercentual(nullptr);
    // Adicional is destroyed before the policy, but the policy's entries are already in the list,
    // so it is put in front. The full order is Adicional, the five policy entries, IOF and the
    // owner.
    esperado.insert(esperado.begin(), d->Adicional());
    // CTe, DataRetorno, Desconto and Percentual hold nothing.
    esperado.push_back(d->IOF());
    esperado.push_back(d.get());
    d.reset();
    EXPECT_EQ(destruidos, esperado);
}

} // namespace
