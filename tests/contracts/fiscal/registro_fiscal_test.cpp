// The units registered at load, all six in one process: each unit's figures
// in its own view of the registries, unchanged by a second registration; the
// interfaces' namespaces, actions and styles; the class names the services'
// descriptions fix where one XML name serves two namespaces; the parameter
// entries that differ from their kind's rule.
#include "apoio_fiscal.h"

#include <algorithm>

namespace {

using apoio::UnidadesFiscais;
namespace nfe = contracts::fiscal::nfe;
namespace cte = contracts::fiscal::cte;
namespace mdfe = contracts::fiscal::mdfe;
namespace manifesto = contracts::fiscal::manifesto;
namespace invoicecare = contracts::fiscal::invoicecare;

// The size of one unit's registration as six counts, in the order the expected rows use: methods,
// parameters, classes, arrays, enumerations, item names. The defaulted comparison covers all of
// them, so one differing count fails the unit.
struct Figuras {
    std::size_t metodos, parametros, classes, arrays, enumeracoes, nomesItem;
    friend bool operator==(const Figuras&, const Figuras&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Figuras. Without it a mismatch would be printed as raw bytes.
void PrintTo(const Figuras& f, std::ostream* os)
{
    *os << f.metodos << " method entries, " << f.parametros << " parameter entries, " << f.classes << " classes, "
        << f.arrays << " arrays and named types, " << f.enumeracoes << " enumerations, " << f.nomesItem << " item names";
}

// Takes the counts from one unit's own view. Classes and item names are the sizes of their lists,
// methods and parameters are summed over the unit's interfaces, and the remaining list is split in
// two below.
Figuras figuras(const soap::RegistrosUnidade& u)
{
    Figuras f{0, 0, u.tipos.classes().size(), 0, 0, u.tipos.propriedades().size()};
    for (const auto& i : u.invocacao.interfaces()) {
        f.metodos += u.invocacao.quantidadeMetodos(i.nome);
        f.parametros += u.invocacao.quantidadeParametros(i.nome);
    }
    // One list holds enumerations, arrays and other named types. Whatever is not an enumeration
    // counts as an array, which is why the two text types of invoicecare give 2 there and 0
    // enumerations.
    for (const auto& x : u.tipos.xsInfos())
        (x.enumeracao ? f.enumeracoes : f.arrays)++;
    return f;
}

TEST_F(UnidadesFiscais, FigurasDeCadaUnidadeComAsSeisRegistradasUmaOuDuasVezes)
{
    // A contract and its twin are two classes, so the 87 of nfe give 174, the 119 of cte 238 and
    // the 47 of mdfe 94. The stream body adds one to the arrays: 29 and 1 make 30 in nfe. Adding a
    // contract with a twin to a unit therefore raises its class figure by two.
    const struct {
        const char* unidade;
        Figuras esperado;
    } casos[] = {
        {"cargas", {101, 187, 468, 89, 91, 117}},
        // 87 contracts and twins; 29 arrays and the stream body; 50 enumerations.
        {"nfe", {34, 82, 174, 30, 50, 32}},
        // 119 contracts and twins; 48 arrays and the stream body; 62 enumerations.
        {"cte", {42, 110, 238, 49, 62, 53}},
        // 47 contracts and twins; 16 arrays and the stream body; 32 enumerations.
        {"mdfe", {11, 28, 94, 17, 32, 21}},
        // No entries; the two named text types.
        {"invoicecare", {0, 0, 0, 2, 0, 0}},
        // No entries; NFeStruct without twin and its array.
        {"manifestodestinatario", {0, 0, 1, 1, 0, 0}},
    };
    // The first pass sees what loading the program registered, the second what is left after
    // registering again. Both are held to the same order and the same figures.
    for (int vez = 0; vez < 2; ++vez) {
        if (vez == 1) {
            // Registers through the common entry point and then through two units' own functions,
            // so that both ways in are shown to be repeatable.
            contracts::registraUnidades();
            nfe::RegistraUnidadeNFe();
            manifesto::RegistraUnidadeManifestoDestinatario();
        }
        // The six contract units in their order (units of other subsystems may
        // register at load too).
        QStringList ordem;
        // Names outside the table are skipped but repeats are kept, so a unit listed twice by the
        // second registration would make the comparison below fail.
        for (const auto* u : soap::unidadesRegistradas())
            if (std::any_of(std::begin(casos), std::end(casos), [u](const auto& c) { return u->nome == QLatin1StringView(c.unidade); }))
                ordem << u->nome;
        EXPECT_EQ(ordem, QStringList({"cargas", "nfe", "cte", "mdfe", "invoicecare", "manifestodestinatario"}));
        for (const auto& c : casos)
            EXPECT_EQ(figuras(unidade(c.unidade)), c.esperado) << c.unidade;
    }
}

TEST_F(UnidadesFiscais, NamespaceAcaoEstiloECodificacaoDeCadaInterface)
{
    const QString raiz = apoio::kRaizServico;
    // `acao` is the stored template, with %operationName% not yet replaced. For INFe and the
    // operation EnviarImagemCanhoto it stands for the service root followed by
    // INFe/EnviarImagemCanhoto, while InvoiceCare puts the operation straight after the root.
    const struct {
        const char* unidade;
        const char* interface;
        QString namespace_;
        QString acao;
        int opcoes;
    } casos[] = {
        {"nfe", "INFe", raiz, raiz + QStringLiteral("INFe/%operationName%"), soap::ioDocument},
        {"cte", "ICTe", raiz, raiz + QStringLiteral("ICTe/%operationName%"), soap::ioDocument},
        {"mdfe", "IMDFe", raiz, raiz + QStringLiteral("IMDFe/%operationName%"), soap::ioDocument},
        // No interface name between the root and the operation.
        {"invoicecare", "InvoiceCareServicesSoap", raiz, raiz + QStringLiteral("%operationName%"), soap::ioDocument},
        // No invoke options: the runtime's default, rpc.
        {"manifestodestinatario", "IZQJ", QStringLiteral("urn:U_ZQJ-IZQJ"), QStringLiteral("urn:U_ZQJ-IZQJ#%operationName%"),
         soap::ioDefault},
    };
    for (const auto& c : casos) {
        const auto& inv = unidade(c.unidade).invocacao;
        // One interface to a unit; front() on an empty list would be undefined, hence the ASSERT.
        ASSERT_EQ(inv.interfaces().size(), 1u) << c.unidade;
        const auto& i = inv.interfaces().front();
        EXPECT_EQ(i.nome, QLatin1StringView(c.interface));
        // The registered namespace is compared after resolving it, here and in the tests below, so
        // the expected values are written out in full.
        EXPECT_EQ(soap::resolverNamespace(i.ns), c.namespace_) << c.interface;
        // The default action is optional and is dereferenced on the next line.
        ASSERT_TRUE(i.acaoPadrao) << c.interface;
        EXPECT_EQ(soap::resolverNamespace(*i.acaoPadrao), c.acao) << c.interface;
        EXPECT_EQ(i.opcoes, c.opcoes) << c.interface;
        EXPECT_EQ(i.codificacao, QStringLiteral("utf-8")) << c.interface;
        // The process-wide registry finds the same interface.
        EXPECT_NE(soap::InvRegistry().interfaceRegistrada(QString::fromLatin1(c.interface)), nullptr);
    }
    // Every operation of the transport-management services: its own name, the
    // return element named after it, optional and nillable, its entry last in
    // the envelopes' namespace.
    for (const char* u : {"nfe", "cte", "mdfe"}) {
        // The rules are checked on every method these three units register, so a new operation is
        // covered without a new row here.
        for (const auto& m : unidade(u).invocacao.interfaces().front().metodos) {
            EXPECT_EQ(m.flags, 5) << m.nome.toStdString();
            // For EnviarImagemCanhoto the return element is EnviarImagemCanhotoResult.
            EXPECT_EQ(m.opcoes.returnName, m.nome + QStringLiteral("Result"));
            // Taking the last entry relies on the return being registered after the method's other
            // parameters. An entry added behind it would be taken for the return, and the name
            // check would fail.
            const auto& retorno = m.parametros.back();
            EXPECT_EQ(retorno.nome, m.opcoes.returnName);
            EXPECT_EQ(retorno.flags, 4);
            // Guards the dereference below; a return entry without a namespace ends the test here.
            ASSERT_TRUE(retorno.opcoes.ns);
            EXPECT_EQ(soap::resolverNamespace(*retorno.opcoes.ns), apoio::nsContrato(QStringLiteral("DUD.WebService")));
        }
    }
}

TEST_F(UnidadesFiscais, NomesDeClasseDeCadaUnidadeEOMesmoTipoXml)
{
    // Namespaces used by several rows below; those needed once are written in their row.
    const QString pessoas = apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.Embarcador.Pessoas"));
    const QString valor = apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor"));
    const QString nfeNs = apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.Embarcador.NFe"));
    const QString carga = apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.WebService.Carga"));
    const QString cteWs = apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.WebService.CTe"));
    const QString cteEmb = apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.Embarcador.CTe"));
    // `nome` is the class name in the registry and `xml` the name on the wire. Four nfe classes
    // share the XML name Empresa, two in each of two namespaces, so neither the XML name nor the
    // namespace identifies a class alone. The digit means nothing across units: Empresa3 belongs
    // to the Pessoas namespace in nfe but to the other one in mdfe. Renumbering a class breaks its
    // row here.
    const struct {
        const char* unidade;
        const soap::ClasseInfo* classe;
        const char* nome;
        const char* xml;
        QString ns;
    } casos[] = {
        {"nfe", &nfe::Empresa3::info, "Empresa3", "Empresa", pessoas},
        {"nfe", &nfe::Empresa::info, "Empresa", "Empresa", pessoas},
        {"nfe", &nfe::Empresa4::info, "Empresa4", "Empresa", valor},
        {"nfe", &nfe::Empresa2::info, "Empresa2", "Empresa", valor},
        {"nfe", &nfe::NotaFiscal4::info, "NotaFiscal4", "NotaFiscal", nfeNs},
        {"nfe", &nfe::NotaFiscal2::info, "NotaFiscal2", "NotaFiscal", nfeNs},
        {"nfe", &nfe::NotaFiscal3::info, "NotaFiscal3", "NotaFiscal", carga},
        {"nfe", &nfe::NotaFiscal::info, "NotaFiscal", "NotaFiscal", carga},
        // A class no description names: the XML name with 2, the twin bare.
        {"nfe", &nfe::ValePedagio2::info, "ValePedagio2", "ValePedagio", apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.MDFe"))},
        {"nfe", &nfe::CanhotoAvulso::info, "CanhotoAvulso", "CanhotoAvulso", nfeNs},
        // The MDF-e unit names the two Empresa records the other way round.
        {"mdfe", &mdfe::Empresa3::info, "Empresa3", "Empresa", valor},
        {"mdfe", &mdfe::Empresa2::info, "Empresa2", "Empresa", pessoas},
        {"cte", &cte::CTe2::info, "CTe2", "CTe", cteWs},
        {"cte", &cte::CTe::info, "CTe", "CTe", cteEmb},
        {"cte", &cte::CTeComplementar3::info, "CTeComplementar3", "CTeComplementar", cteWs},
        {"cte", &cte::CTeComplementar::info, "CTeComplementar", "CTeComplementar", cteWs},
        {"cte", &cte::CTeComplementar2::info, "CTeComplementar2", "CTeComplementar", cteEmb},
        {"cte", &cte::Motorista2::info, "Motorista2", "Motorista",
         apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.Embarcador.Carga"))},
        {"cte", &cte::CentroResultado2::info, "CentroResultado2", "CentroResultado",
         apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.Embarcador.Financeiro"))},
        {"cte", &cte::Observacao2::info, "Observacao2", "Observacao", apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.CTe"))},
        {"manifestodestinatario", &manifesto::NFeStruct::info, "NFeStruct", "NFeStruct", QStringLiteral("urn:U_ZQJ")},
    };
    for (const auto& c : casos) {
        // Looked up by the class's own info object and not by name, so a wrong registered name
        // shows as a mismatch instead of a missing entry.
        const auto* r = unidade(c.unidade).tipos.classe(*c.classe);
        // A null entry can't be examined further, and ASSERT leaves the whole test, so the rows
        // after it are not checked.
        ASSERT_NE(r, nullptr) << c.unidade << " " << c.nome;
        EXPECT_EQ(r->nome, QLatin1StringView(c.nome)) << c.unidade;
        EXPECT_EQ(r->nomeXml(), QLatin1StringView(c.xml)) << c.unidade << " " << c.nome;
        EXPECT_EQ(soap::resolverNamespace(r->ns), c.ns) << c.unidade << " " << c.nome;
    }
    // Arrays follow the same numbering: ArrayOfNotaFiscal and ArrayOfNotaFiscal2 differ in the
    // namespace they are registered under. A swap of the two would show only in these rows, since
    // the counts would stay the same.
    const struct {
        const char* unidade;
        const soap::ArrayInfo* array;
        const char* nome;
        QString ns;
    } arrays[] = {
        {"nfe", &nfe::info_ArrayOfNotaFiscal, "ArrayOfNotaFiscal", nfeNs},
        {"nfe", &nfe::info_ArrayOfNotaFiscal2, "ArrayOfNotaFiscal2", carga},
        {"cte", &cte::info_ArrayOfCTe, "ArrayOfCTe", cteWs},
        {"cte", &cte::info_ArrayOfCTe2, "ArrayOfCTe2", cteEmb},
        {"mdfe", &mdfe::info_ArrayOfTerminalPorto, "ArrayOfTerminalPorto",
         apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.Embarcador.Carga"))},
        {"manifestodestinatario", &manifesto::info_NFeStructArray, "NFeStructArray", QStringLiteral("urn:U_ZQJ")},
    };
    for (const auto& a : arrays) {
        // Again found through the info object, within this unit's view alone.
        const auto* r = unidade(a.unidade).tipos.array(*a.array);
        ASSERT_NE(r, nullptr) << a.nome;
        EXPECT_EQ(r->nome, QLatin1StringView(a.nome)) << a.unidade;
        EXPECT_EQ(soap::resolverNamespace(r->ns), a.ns) << a.nome;
    }
    // ArrayOfTerminalPorto is the MDF-e unit's alone; NFeStruct has no twin.
    for (const char* u : {"cargas", "nfe", "cte"})
        EXPECT_EQ(unidade(u).tipos.array(mdfe::info_ArrayOfTerminalPorto), nullptr) << u;
    // The named text types, in their order, in the service namespace.
    const auto& textos = unidade("invoicecare").tipos.xsInfos();
    // Both indexes are read below, so the size must hold first.
    ASSERT_EQ(textos.size(), 2u);
    // Compared by address: the entry must point at the very object the contract declares, not at
    // one with equal contents.
    EXPECT_EQ(textos[0].nomeado, &invoicecare::info_ObterDadosNFeResult);
    EXPECT_EQ(textos[1].nomeado, &invoicecare::info_ObterListagemNFeResult);
    for (const auto& t : textos) {
        EXPECT_EQ(t.nomeado->base, soap::Tipo::String);
        EXPECT_EQ(soap::resolverNamespace(t.ns), apoio::kRaizServico);
        // No second type competes for these names, so they carry no digit and the registered name
        // equals the XML name.
        EXPECT_EQ(t.nome, t.nomeXml());
    }
}

TEST_F(UnidadesFiscais, EntradasDeParametroForaDaRegraDoTipo)
{
    // Marks a row whose entry must carry no namespace. dataEntregaNotaCliente is one: it has an
    // entry, but solely for its flags.
    const std::optional<QString> nenhum;
    // The namespace of the two stream parameters, imagem and arquivo.
    const QString mensagem = apoio::kRaizSerializacao + QStringLiteral("/Message");
    // Expected state of single parameters. With `temEntrada` false the parameter must have no
    // entry at all, and the columns after it are not read. The rows set neighbours apart:
    // statusMDFe, in an enumeration namespace, has an entry with flags 0, mdfeManual has one with
    // flags 4, and dataEvento has none. `item` is the element name inside an array, such as
    // TokenNF, and "" where none is registered.
    const struct {
        const char* unidade;
        const char* operacao;
        const char* parametro;
        bool temEntrada;
        std::optional<QString> ns;
        const char* item;
        int flags;
    } casos[] = {
        // The one date-time parameter of the NF-e service: nillable, with an entry.
        {"nfe", "EnviarImagemCanhoto", "dataEntregaNotaCliente", true, nenhum, "", 4},
        {"nfe", "EnviarImagemCanhoto", "usuario", false, nenhum, "", 0},
        {"nfe", "EnvioNFeColeta", "taraContainer", false, nenhum, "", 0},
        {"nfe", "EnvioNFeColeta", "listaLacres", true, apoio::nsArrays(), "string", 4},
        {"nfe", "EnviarStreamImagemCanhoto", "imagem", true, mensagem, "", 0},
        {"nfe", "IntegrarNotasFiscais", "TokensXMLNotasFiscais", true,
         apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.Embarcador.NFe")), "TokenNF", 4},
        {"nfe", "IntegrarNotasFiscaisComAverbacaoeValePedagio", "ValePedagio", true,
         apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.MDFe")), "", 4},
        {"cte", "BuscarCTes", "tipoDocumentoRetorno", true,
         apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.Embarcador.Enumeradores")), "", 0},
        {"cte", "QuitarTituloCTe", "valorDesconto", false, nenhum, "", 0},
        {"cte", "IntegrarDadosCTesAnteriores", "Ctes", true, apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.Embarcador.CTe")),
         "CTe", 4},
        {"cte", "EnviarArquivoXMLCTe", "arquivo", true, mensagem, "", 0},
        {"mdfe", "AtualizarSituacaoMDFeAquaviario", "statusMDFe", true, apoio::nsContrato(QStringLiteral("Dominio.Enumeradores")),
         "", 0},
        {"mdfe", "AtualizarSituacaoMDFeAquaviario", "dataEvento", false, nenhum, "", 0},
        {"mdfe", "SolicitarEmissaoMDFe", "mdfeManual", true, apoio::nsContrato(QStringLiteral("Dominio.ObjetosDeValor.WebService.MDFe")),
         "", 4},
    };
    for (const auto& c : casos) {
        const auto& i = unidade(c.unidade).invocacao.interfaces().front();
        // Searched by name in the unit's single interface; a misspelt or renamed operation stops
        // the test at the ASSERT below.
        const auto* m = i.metodo(QString::fromLatin1(c.operacao));
        ASSERT_NE(m, nullptr) << c.operacao;
        // Null is a regular outcome here: it means that the parameter was registered without an
        // entry of its own.
        const auto* p = m->parametro(QString::fromLatin1(c.parametro));
        // Fails in both directions, for a missing entry and for one that should not exist.
        ASSERT_EQ(p != nullptr, c.temEntrada) << c.parametro;
        if (!p)
            continue;
        EXPECT_EQ(p->flags, c.flags) << c.parametro;
        // Compares presence first, so that a namespace on one side only is reported here.
        EXPECT_EQ(p->opcoes.ns.has_value(), c.ns.has_value()) << c.parametro;
        // Reads the two values only when both exist; the check above has already reported the
        // other combinations.
        if (p->opcoes.ns && c.ns) {
            EXPECT_EQ(soap::resolverNamespace(*p->opcoes.ns), *c.ns) << c.parametro;
        }
        // An empty expectation is checked too, so an item name registered where none belongs fails
        // the row.
        EXPECT_EQ(p->opcoes.arrayItemName, QLatin1StringView(c.item)) << c.parametro;
    }
}

} // namespace
