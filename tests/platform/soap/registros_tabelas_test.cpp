// Registration from constant tables, written by hand: what the generator does
// not emit yet (several interfaces in one unit, an interface without action or
// invoke options, one without method entries, a named simple type, a
// parameter qualified by its type's namespace) and two units registering one
// class under their own names.
#include "platform/soap/registros.h"
#include "platform/soap/remotable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

// The class has no members, hence the null table and the count of 0 in its descriptor: these tests
// look only at names and registrations.
class Registro : public soap::TRemotable {
public:
    static const soap::ClasseInfo info;
};
// A second C++ class for the same XML type. It carries its own descriptor under another member
// name, because info is already inherited from Registro.
class RegistroGemeo final : public Registro {
public:
    static const soap::ClasseInfo gemeo;
};

constexpr soap::Namespace kNs{"Tabelas/Raiz", "/registros"};
const soap::ClasseInfo Registro::info = {"Registro", "Registro", kNs, nullptr, 0,
                                         &soap::OperacoesClasse<Registro>::criar, &soap::OperacoesClasse<Registro>::obter,
                                         &soap::OperacoesClasse<Registro>::atribuir, nullptr};
// The first name differs from Registro's but the second, the XML name, is the same. The last field
// points to the descriptor this one is a twin of, where Registro's own has nullptr.
const soap::ClasseInfo RegistroGemeo::gemeo = {"RegistroGemeo", "Registro", kNs, nullptr, 0,
                                               &soap::OperacoesClasse<RegistroGemeo>::criar,
                                               &soap::OperacoesClasse<RegistroGemeo>::obter,
                                               &soap::OperacoesClasse<RegistroGemeo>::atribuir, &Registro::info};

constexpr soap::Namespace kServico{"Tabelas/Servico", ""};
// The first parameter is qualified by the service and so names no namespace; the result is
// qualified by its type and carries kNs itself.
constexpr soap::EntradaParametro kConsultar[] = {
    {"chave", std::nullopt, nullptr, 4, soap::Qualificacao::Servico},
    {"ConsultarResult", kNs, nullptr, 4, soap::Qualificacao::Tipo},
};
constexpr soap::EntradaMetodo kMetodosSoap[] = {{"Consultar", "ConsultarResult", 5, kConsultar}};
// No result name and no parameters: the test expects empty options and flags of 0 for this method.
constexpr soap::EntradaMetodo kMetodosGet[] = {{"Consultar", nullptr, 0, {}}};
constexpr soap::TabelaInterface kInterfaces[] = {
    {"IServicoSoap", kServico, "utf-8", soap::Namespace{"Tabelas/Servico", "%operationName%"}, soap::ioDocument,
     kMetodosSoap},
    // An HTTP binding: no action, no invoke options.
    {"IServicoHttpGet", kServico, "utf-8", std::nullopt, std::nullopt, kMetodosGet},
    // Calls without method entries.
    {"IServicoSemEntradas", kServico, "iso-8859-1", std::nullopt, soap::ioDocument, {}},
};
constexpr soap::TipoNomeadoInfo kCorpo{"StreamBody", "StreamBody", {"Tabelas/Raiz", "/Message"}, soap::Tipo::StreamBody};
// Registro::info is registered as "Registro2" although its XML name is "Registro", so the registry
// has to keep an external name as well. The twin is registered under the XML name itself and needs
// none.
constexpr soap::EntradaTipo kTiposUm[] = {
    soap::registroClasse(Registro::info, "Registro2"),
    soap::registroClasse(RegistroGemeo::gemeo, "Registro"),
    soap::registroTipoNomeado(kCorpo, "StreamBody"),
};
// The same descriptor as in kTiposUm, here under the plain name: each unit keeps its own answer
// for the one class.
constexpr soap::EntradaTipo kTiposDois[] = {
    soap::registroClasse(Registro::info, "Registro"),
};
constexpr soap::TabelaTipos kPartesUm[] = {{"registros", kTiposUm}};
constexpr soap::TabelaTipos kPartesDois[] = {{"registros", kTiposDois}};
constexpr soap::TabelaUnidade kUm{"tabelas.um", kInterfaces, kPartesUm};
constexpr soap::TabelaUnidade kDois{"tabelas.dois", {}, kPartesDois};

// Checks each interface in two places, the unit's own registry and the global one, since one
// registraUnidade call has to fill both.
TEST(RegistroPorTabelas, InterfacesComEsemAcaoOpcoesOuEntradas)
{
    const soap::RegistrosUnidade& um = soap::registraUnidade(kUm);
    // Registering a unit again returns the same object, so each test can call registraUnidade for
    // itself without depending on which test ran first.
    EXPECT_EQ(&soap::registraUnidade(kUm), &um);
    EXPECT_EQ(soap::unidadeRegistrada(QStringLiteral("tabelas.um")), &um);
    ASSERT_EQ(um.invocacao.interfaces().size(), 3u);
    // One row per interface. The second has std::nullopt for its options in the table and is
    // expected to report ioDefault; the third has options but counts 0 methods and 0 parameters.
    const struct {
        const char* nome;
        bool acao;
        int opcoes;
        std::size_t metodos, parametros;
        const char* codificacao;
    } casos[] = {
        {"IServicoSoap", true, soap::ioDocument, 1, 2, "utf-8"},
        {"IServicoHttpGet", false, soap::ioDefault, 1, 0, "utf-8"},
        {"IServicoSemEntradas", false, soap::ioDocument, 0, 0, "iso-8859-1"},
    };
    for (const soap::TInvokableClassRegistry* registro :
         std::array<const soap::TInvokableClassRegistry*, 2>{&um.invocacao, &soap::InvRegistry()}) {
        for (const auto& c : casos) {
            const QString nome = QString::fromLatin1(c.nome);
            const auto* i = registro->interfaceRegistrada(nome);
            // Fatal, because the lines below dereference the pointer.
            ASSERT_NE(i, nullptr) << c.nome;
            EXPECT_EQ(i->acaoPadrao.has_value(), c.acao) << c.nome;
            EXPECT_EQ(i->opcoes, c.opcoes) << c.nome;
            EXPECT_EQ(i->codificacao, QLatin1StringView(c.codificacao)) << c.nome;
            EXPECT_EQ(registro->quantidadeMetodos(nome), c.metodos) << c.nome;
            EXPECT_EQ(registro->quantidadeParametros(nome), c.parametros) << c.nome;
        }
    }
    const auto* get = um.invocacao.interfaceRegistrada(QStringLiteral("IServicoHttpGet"))->metodo(QStringLiteral("Consultar"));
    ASSERT_NE(get, nullptr);
    EXPECT_TRUE(get->opcoes.texto().isEmpty());
    EXPECT_EQ(get->flags, 0);
    const auto* consultar = um.invocacao.interfaceRegistrada(QStringLiteral("IServicoSoap"))->metodo(QStringLiteral("Consultar"));
    EXPECT_EQ(consultar->parametro(QStringLiteral("chave"))->opcoes.qualificacao, soap::Qualificacao::Servico);
    EXPECT_EQ(consultar->parametro(QStringLiteral("ConsultarResult"))->opcoes.qualificacao, soap::Qualificacao::Tipo);
    const auto* corpo = um.tipos.tipoNomeado(kCorpo);
    ASSERT_NE(corpo, nullptr);
    EXPECT_EQ(corpo->nome, QStringLiteral("StreamBody"));
    EXPECT_TRUE(corpo->nomeExterno.isEmpty());
    // Only the named type counts here; the two classes of the unit are kept apart from it.
    EXPECT_EQ(um.tipos.xsInfos().size(), 1u);
}

TEST(RegistroPorTabelas, DuasUnidadesUmaClasseCadaUmaComSeuNome)
{
    const soap::RegistrosUnidade& um = soap::registraUnidade(kUm);
    const soap::RegistrosUnidade& dois = soap::registraUnidade(kDois);
    // The last row is the global registry, where both units registered Registro::info. It answers
    // "Registro2", the name from kUm, which is registered before kDois.
    const struct {
        const soap::TRemotableTypeRegistry* registro;
        const soap::ClasseInfo* classe;
        const char* nome;
        const char* externo;
    } casos[] = {
        {&um.tipos, &Registro::info, "Registro2", "Registro"},
        {&um.tipos, &RegistroGemeo::gemeo, "Registro", ""},
        {&dois.tipos, &Registro::info, "Registro", ""},
        {&soap::RemClassRegistry(), &Registro::info, "Registro2", "Registro"},
    };
    for (const auto& c : casos) {
        const auto* r = c.registro->classe(*c.classe);
        ASSERT_NE(r, nullptr) << c.nome;
        EXPECT_EQ(r->nome, QLatin1StringView(c.nome));
        EXPECT_EQ(r->nomeExterno, QLatin1StringView(c.externo)) << c.nome;
        // Whatever the registered name, the name in XML stays "Registro": from the external name
        // where there is one, otherwise from the registered name, which is then the same.
        EXPECT_EQ(r->nomeXml(), QStringLiteral("Registro"));
    }
    EXPECT_EQ(dois.tipos.classes().size(), 1u);
    EXPECT_TRUE(dois.invocacao.interfaces().empty());
}

// A registration left for the first use: the units a program registers when
// a lookup first needs them.
constexpr soap::TabelaUnidade kAdiada{"tabelas.adiada", {}, kPartesDois};
// Shares its types with kAdiada, since only the unit names and their order matter to the test.
constexpr soap::TabelaUnidade kDepois{"tabelas.depois", {}, kPartesDois};
// registraAdiada takes no arguments and returns nothing, so it leaves its results in these two
// globals.
int g_registrosAdiados = 0;
const soap::RegistrosUnidade* g_vistaDuranteORegistro = nullptr;

void registraAdiada()
{
    ++g_registrosAdiados;
    soap::registraUnidade(kAdiada);
    // The registration reads the registries itself, without waiting for itself.
    g_vistaDuranteORegistro = soap::unidadeRegistrada(QStringLiteral("tabelas.adiada"));
}

// Follows one deferred registration from being left for later, through the event that sets it off,
// to the proof that it does not run again.
TEST(RegistroPorTabelas, RegistroAdiadoRodaUmaVezNaPrimeiraConsultaEAntesDeOutroRegistro)
{
    soap::registraNoPrimeiroUso(registraAdiada);
    EXPECT_TRUE(soap::registroPendente());
    // Neither leaving the function for later nor asking whether something is pending runs it.
    EXPECT_EQ(g_registrosAdiados, 0);

    // A unit registered in the meantime comes after the ones left for later.
    const soap::RegistrosUnidade& depois = soap::registraUnidade(kDepois);
    // Registering kDepois first ran what was pending, so the count is already 1 without a lookup
    // in between.
    EXPECT_EQ(g_registrosAdiados, 1);
    EXPECT_FALSE(soap::registroPendente());
    const soap::RegistrosUnidade* adiada = soap::unidadeRegistrada(QStringLiteral("tabelas.adiada"));
    ASSERT_NE(adiada, nullptr);
    EXPECT_EQ(g_vistaDuranteORegistro, adiada);
    const std::vector<const soap::RegistrosUnidade*> unidades = soap::unidadesRegistradas();
    // For a unit that is not in the list this gives the list's size, which is why the second
    // comparison below, position less than size, proves that kDepois was found.
    const auto posicao = [&unidades](const soap::RegistrosUnidade* u) {
        return std::find(unidades.begin(), unidades.end(), u) - unidades.begin();
    };
    EXPECT_LT(posicao(adiada), posicao(&depois));
    EXPECT_LT(posicao(&depois), static_cast<std::ptrdiff_t>(unidades.size()));

    // Both global registries are asked for once more; with nothing left pending the count has to
    // stay at 1.
    soap::InvRegistry();
    soap::RemClassRegistry();
    EXPECT_EQ(g_registrosAdiados, 1);
}

} // namespace
