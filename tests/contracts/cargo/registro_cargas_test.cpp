// The cargo unit's registrations against the figures of its description:
// 101 operations, 187 parameter entries, 468 classes, 180 arrays and
// enumerations, 117 item names, 2,203 members by kind.
#include "apoio_cargas.h"

#include <map>

namespace {

using apoio::UnidadeCargas;

// Snapshot that contar() takes after each registration. The first two figures belong to ICargas
// alone, while the other three count the whole process-wide type registry, so another unit
// registered in the same process could raise them.
struct Contagens {
    std::size_t metodos, parametros, classes, xsInfos, propriedades;
};

Contagens contar()
{
    const auto& inv = soap::InvRegistry();
    const auto& rem = soap::RemClassRegistry();
    // The values fill the struct by position and all share one type, so swapping two of them would
    // still compile and only show up as wrong figures.
    return {inv.quantidadeMetodos(QStringLiteral("ICargas")), inv.quantidadeParametros(QStringLiteral("ICargas")),
            rem.classes().size(), rem.xsInfos().size(), rem.propriedades().size()};
}

TEST_F(UnidadeCargas, ContagensDoRegistroNaoMudamComSegundoRegistro)
{
    // The second pass registers the unit over a registry that is already full. The same totals
    // must come out, so an entry added twice, for instance 202 methods instead of 101, fails here.
    for (int vez = 0; vez < 2; ++vez) {
        contracts::cargo::RegistraUnidadeCargas();
        const Contagens c = contar();
        EXPECT_EQ(c.metodos, 101u);
        EXPECT_EQ(c.parametros, 187u);
        EXPECT_EQ(c.classes, 468u);
        EXPECT_EQ(c.xsInfos, 180u);
        EXPECT_EQ(c.propriedades, 117u);
    }
    std::size_t arrays = 0, enumeracoes = 0;
    // The conditional yields the chosen counter itself, which is then incremented. The two counts
    // add up to the registry's total: 89 + 91 = 180.
    for (const auto& x : soap::RemClassRegistry().xsInfos())
        (x.array ? arrays : enumeracoes)++;
    EXPECT_EQ(arrays, 89u);
    EXPECT_EQ(enumeracoes, 91u);
}

TEST_F(UnidadeCargas, InterfaceRegistradaComAcaoEEstiloDocumento)
{
    const auto* i = soap::InvRegistry().interfaceRegistrada(QStringLiteral("ICargas"));
    ASSERT_NE(i, nullptr);
    // The registry keeps the namespace with its root as a setting key, so it has to be resolved
    // against the configuration before it can be compared with a real address.
    EXPECT_EQ(soap::resolverNamespace(i->ns), apoio::kRaizServico);
    EXPECT_EQ(i->codificacao, QStringLiteral("utf-8"));
    ASSERT_TRUE(i->acaoPadrao.has_value());
    // The placeholder %operationName% stays in the registered action and gives way to the method's
    // name in a call: AverbarCarga goes out with an action ending in ICargas/AverbarCarga.
    EXPECT_EQ(soap::resolverNamespace(*i->acaoPadrao), apoio::kRaizServico + QStringLiteral("ICargas/%operationName%"));
    EXPECT_TRUE(i->opcoes & soap::ioDocument);
    EXPECT_EQ(i->metodos.front().nome, QStringLiteral("GerarEncaixeRetira"));
    EXPECT_EQ(i->metodos.back().nome, QStringLiteral("AtualizarPrevisaoEntrega"));
    // back() needs a list that is not empty, so the loop relies on each method having at least its
    // return entry, even when it takes no parameters.
    for (const auto& m : i->metodos) {
        EXPECT_EQ(m.flags, 5) << m.nome.toStdString();
        EXPECT_EQ(m.opcoes.returnName, m.nome + QStringLiteral("Result"));
        // The return element's entry comes last, in the envelopes' namespace.
        const auto& retorno = m.parametros.back();
        EXPECT_EQ(retorno.nome, m.opcoes.returnName);
        EXPECT_EQ(retorno.flags, 4);
        ASSERT_TRUE(retorno.opcoes.ns.has_value());
        EXPECT_EQ(soap::resolverNamespace(*retorno.opcoes.ns), apoio::nsContrato(QStringLiteral("DUD.WebService")));
    }
}

TEST_F(UnidadeCargas, EntradasDeParametroPorTipo)
{
    // Kind of each parameter entry, told by its options and flags: a contract
    // entry has a namespace and no item name, an array entry both, the
    // enumeration entry a namespace and flags 0, strings and nullable scalars none.
    std::map<std::string, int> porTipo;
    const auto* i = soap::InvRegistry().interfaceRegistrada(QStringLiteral("ICargas"));
    for (const auto& m : i->metodos) {
        // Stops one short to leave out the return entry. The bound is written k + 1 < size()
        // because size() is unsigned, and size() - 1 would wrap to a huge number on an empty list.
        for (std::size_t k = 0; k + 1 < m.parametros.size(); ++k) {
            const auto& p = m.parametros[k];
            std::string tipo;
            if (!p.opcoes.ns)
                tipo = "sem namespace";
            else if (!p.opcoes.arrayItemName.isEmpty())
                tipo = "array";
            else
                tipo = p.flags == 0 ? "enumeracao" : "contrato";
            // Kind and flags form one key, such as "contrato/4", so an entry with an unexpected
            // combination adds a key of its own and breaks the comparison of the maps.
            ++porTipo[tipo + "/" + std::to_string(p.flags)];
        }
    }
    // These entries sum to 36 + 42 + 7 + 1 = 86. With one return entry for each of the 101 methods
    // that makes the 187 parameter entries of the whole interface.
    const std::map<std::string, int> esperado{
        {"sem namespace/4", 33 + 3}, {"contrato/4", 42}, {"array/4", 7}, {"enumeracao/0", 1}};
    EXPECT_EQ(porTipo, esperado);
    const auto* forma = i->metodo(QStringLiteral("AverbarCarga"))->parametro(QStringLiteral("forma"));
    ASSERT_NE(forma, nullptr);
    EXPECT_EQ(soap::resolverNamespace(*forma->opcoes.ns), apoio::nsContrato(QStringLiteral("Dominio.Enumeradores")));
    // A parameter with nothing to declare gets no entry at all. This decimal cannot be null and
    // needs no options, so looking it up gives null although the method does take it.
    EXPECT_EQ(i->metodo(QStringLiteral("AverbarCarga"))->parametro(QStringLiteral("novoValorMercadoria")), nullptr);
    const auto* lista = i->metodo(QStringLiteral("ConfirmarIntegracaoCargasAgrupadas"))->parametro(QStringLiteral("ListaProtocoloCarga"));
    ASSERT_NE(lista, nullptr);
    // texto() shows the options as registered, with the root still a setting key in braces, so
    // this check does not depend on the configured address.
    EXPECT_EQ(lista->opcoes.texto(), QStringLiteral("[Namespace=\"{GestaoTransporte/RaizNamespaceSerializacao}/2003/10/Serialization/Arrays\", ArrayItemName=\"int\"]"));
}

TEST_F(UnidadeCargas, MembrosPorTipoEFlags)
{
    std::map<std::string, int> contagem;
    int total = 0, comDestrutor = 0, semDestrutor = 0;
    const auto contratos = apoio::contratosRegistrados();
    // Half of the 468 registered classes, since each contract is registered together with a twin.
    EXPECT_EQ(contratos.size(), 234u);
    for (const auto* c : contratos) {
        (c->possuiMembrosProprios() ? comDestrutor : semDestrutor)++;
        for (std::size_t k = 0; k < c->quantidadeMembros; ++k) {
            const auto& m = c->membros[k];
            ++total;
            ++contagem[std::string(soap::nomeTipo(m.tipo)) + "/" + std::to_string(m.flags)];
        }
    }
    EXPECT_EQ(total, 2203);
    // The two groups split the contracts without overlap: 147 + 87 = 234.
    EXPECT_EQ(comDestrutor, 147);
    EXPECT_EQ(semDestrutor, 87);
    // flags: 5 optional and nillable, 1 optional, 4 required and nillable, 0 required.
    const std::map<std::string, int> esperado{
        {"string/5", 986},   {"string/4", 22},
        {"int/1", 215},      {"int/5", 6},       {"int/0", 8},
        {"long/1", 3},       {"long/5", 2},
        {"boolean/1", 173},  {"boolean/5", 11},
        {"double/1", 6},
        {"decimal/1", 204},  {"decimal/5", 5},
        {"dateTime/1", 15},  {"dateTime/5", 9},  {"dateTime/0", 17},
        {"enumeration/1", 92}, {"enumeration/5", 26},
        {"contract/5", 275}, {"contract/4", 9},
        {"array/5", 117},
        {"anyType/5", 2},
    };
    // Comparing whole maps also catches a pair of type and flags that is not in the table. Its
    // values sum to the 2203 above, and its 117 array members match the number of registered item
    // names.
    EXPECT_EQ(contagem, esperado);
}

TEST_F(UnidadeCargas, CadaContratoAntesDoGemeoComOMesmoNomeXml)
{
    const auto& classes = soap::RemClassRegistry().classes();
    for (std::size_t k = 0; k < classes.size(); ++k) {
        const auto& r = classes[k];
        // Only a twin points to a contract. An entry without that pointer is a contract itself and
        // has nothing before it to compare with.
        if (!r.classe->contrato)
            continue;
        ASSERT_GT(k, 0u);
        const auto* contrato = soap::RemClassRegistry().classe(*r.classe->contrato);
        ASSERT_NE(contrato, nullptr);
        // Subtracting the start of the list turns the pointer into an index, which works because
        // classe() returns an element of this same list. The order matters because both entries
        // match a search by XML name and namespace, and the contract has to be found first.
        EXPECT_LT(contrato - classes.data(), static_cast<std::ptrdiff_t>(k));
        EXPECT_EQ(r.nomeXml(), contrato->nomeXml());
        EXPECT_TRUE(r.ns == contrato->ns);
    }
}

TEST_F(UnidadeCargas, HomonimosResolvidosPeloNamespace)
{
    using namespace contracts::cargo;
    const auto& r = soap::RemClassRegistry();
    const auto ns = [](const char* caminho) {
        return soap::Namespace{"GestaoTransporte/RaizNamespaceContratos", caminho};
    };
    // Most names appear twice with different namespaces, so a look-up that ignored the namespace
    // would return the same class for both rows and fail on one of them.
    const struct {
        const char* caminho;
        const char* nome;
        const soap::ClasseInfo* esperado;
    } casos[] = {
        {"/2004/07/Dominio.ObjetosDeValor.Embarcador.Frota", "Veiculo", &Veiculo4::info},
        {"/2004/07/Dominio.ObjetosDeValor.WebService.Rest", "Veiculo", &Veiculo3::info},
        {"/2004/07/Dominio.ObjetosDeValor.Embarcador.Filial", "Filial", &Filial4::info},
        {"/2004/07/Dominio.ObjetosDeValor", "Filial", &Filial3::info},
        {"/2004/07/Dominio.ObjetosDeValor.WebService.Carga", "CargaCancelamento", &CargaCancelamento4::info},
        {"/2004/07/Dominio.ObjetosDeValor.WebService.CargaCancelamento", "CargaCancelamento", &CargaCancelamento3::info},
        {"/2004/07/Dominio.ObjetosDeValor.Embarcador.Financeiro", "CentroResultado", &CentroResultado3::info},
        {"/2004/07/Dominio.ObjetosDeValor.Embarcador.ConfiguracaoContabil", "CentroResultado", &CentroResultado4::info},
        {"/2004/07/Dominio.ObjetosDeValor.Embarcador.CTe", "UnidadeMedida", &UnidadeMedida3::info},
    };
    for (const auto& c : casos) {
        // The same class must be found through the namespace as registered, with its root as a
        // setting key, and through the full address that arrives in a document.
        EXPECT_EQ(r.classePorNome(ns(c.caminho), QString::fromLatin1(c.nome)), c.esperado) << c.caminho << " " << c.nome;
        EXPECT_EQ(r.classePorUri(apoio::kRaizContratos + QString::fromLatin1(c.caminho), QString::fromLatin1(c.nome)),
                  c.esperado);
    }
    // The enumeration of the same XML name lives in another namespace.
    const auto* enumeracao = r.xsInfoPorNome(ns("/2004/07/Dominio.Enumeradores"), QStringLiteral("UnidadeMedida"));
    ASSERT_NE(enumeracao, nullptr);
    EXPECT_EQ(enumeracao->enumeracao, &info_UnidadeMedida2);
    // Classes and enumerations are searched separately, so the class look-up gives null here even
    // though the name and namespace do exist for an enumeration.
    EXPECT_EQ(r.classePorNome(ns("/2004/07/Dominio.Enumeradores"), QStringLiteral("UnidadeMedida")), nullptr);
}

} // namespace
