// Units over one shared catalogue (the generator's sample: alfa and beta reach
// the same fleet records under different class names, alfa2 registers alfa's
// interface a second time, gama's namespaces are whole URIs, delta has four
// interfaces, some without entries, and names its classes itself), registered
// in one process after the units the plug-in registers at load: one C++ class
// per XML type, each unit's figures in its own view of the registries, the
// first registration kept by the process-wide ones, and a call through a
// unit's own names.
#include "amostra/alfa2_registro.h"
#include "amostra/alfa_registro.h"
#include "amostra/alfa_servico.h"
#include "amostra/beta_registro.h"
#include "amostra/beta_servico.h"
#include "amostra/delta_registro.h"
#include "amostra/delta_servico.h"
#include "amostra/gama_registro.h"
#include "amostra/gama_servico.h"
#include "contracts/figuras.h"
#include "contracts/registra_unidades.h"
#include "platform/http/servidor_local.h"
#include "platform/soap/configuracao.h"
#include "platform/soap/registros.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <mutex>
#include <type_traits>

namespace {

namespace catalogo = amostra::catalogo;

const QString kServico = QStringLiteral("http://amostra.teste/servico/");
const QString kContratos = QStringLiteral("http://amostra.teste/contratos");
const QString kSerializacao = QStringLiteral("http://amostra.teste/serializacao");

// Each unit shares the fleet record and its array with the other, by its own names.
static_assert(std::is_same_v<amostra::alfa::Veiculo4, catalogo::Veiculo4>);
static_assert(std::is_same_v<amostra::beta::Veiculo7, catalogo::Veiculo4>);
static_assert(std::is_same_v<amostra::beta::Veiculo8, catalogo::Veiculo2>);
static_assert(std::is_same_v<amostra::beta::ArrayOfVeiculo5, amostra::alfa::ArrayOfVeiculo2>);
// delta names its classes itself: a record's class is its XML name with 2 and
// its twin the bare name; the twins of the two Registro records take the bare
// name and the name with 2, their classes the next numbers.
static_assert(std::is_same_v<amostra::delta::Veiculo2, catalogo::Veiculo4>);
static_assert(std::is_same_v<amostra::delta::Veiculo, catalogo::Veiculo2>);
static_assert(std::is_same_v<amostra::delta::Registro, catalogo::Registro>);
static_assert(std::is_same_v<amostra::delta::Registro3, catalogo::Registro2>);
static_assert(std::is_same_v<amostra::delta::Registro2, catalogo::Registro6>);
static_assert(std::is_same_v<amostra::delta::Registro4, catalogo::Registro5>);
static_assert(std::is_same_v<amostra::delta::ListaDeVeiculos, catalogo::ArrayOfVeiculo2>);

class CatalogoCompartilhado : public ::testing::Test {
protected:
    void SetUp() override
    {
        soap::definirFonteConfiguracao([](const QString& chave) -> QString {
            if (chave == QLatin1StringView("Amostra/RaizNamespaceServico"))
                return kServico;
            if (chave == QLatin1StringView("Amostra/RaizNamespaceContratos"))
                return kContratos;
            if (chave == QLatin1StringView("Amostra/RaizNamespaceSerializacao"))
                return kSerializacao;
            return {};
        });
        registraTodas();
    }
    void TearDown() override { soap::definirFonteConfiguracao(nullptr); }

    static void registraTodas()
    {
        contracts::registraUnidades();
        cargaInicial();
        contracts::unidades::alfa();
        contracts::unidades::beta();
        contracts::unidades::alfa2();
        contracts::unidades::gama();
        contracts::unidades::delta();
    }

    // The process-wide figures once the units of the load were registered, before
    // the sample's: taken the first time, when nothing else was registered yet.
    static const Figuras& cargaInicial();

    static const soap::RegistrosUnidade& unidade(const char* nome)
    {
        const auto* u = soap::unidadeRegistrada(QString::fromLatin1(nome));
        if (!u)
            throw std::runtime_error(std::string("unidade não registrada: ") + nome);
        return *u;
    }
};

const Figuras& CatalogoCompartilhado::cargaInicial()
{
    static const Figuras f = figuras(soap::InvRegistry(), soap::RemClassRegistry());
    return f;
}

TEST_F(CatalogoCompartilhado, FigurasDeCadaUnidadeComTodasRegistradasUmaOuDuasVezes)
{
    const struct {
        const char* unidade;
        Figuras esperado;
    } casos[] = {
        // The cargo unit's figures hold beside the others.
        {"cargas", {1, 101, 187, 468, 180, 117}},
        // Pessoa, Endereco, Veiculo of the fleet and two envelopes, each with its
        // twin; ArrayOfstring, ArrayOfVeiculo, TipoConta; Apelidos and Veiculos.
        {"alfa", {1, 2, 6, 10, 3, 2}},
        // Only the fleet record, its array, ArrayOfstring and one envelope: the
        // copies this unit registers although alfa registered them first.
        {"beta", {1, 1, 2, 4, 2, 1}},
        {"alfa2", {1, 2, 6, 10, 3, 2}},
        {"gama", {1, 1, 2, 4, 0, 0}},
        // The Visilog route service registered at load: three operations, all
        // parameters texts, no contracts.
        {"rotas_visilog", {1, 3, 17, 0, 0, 0}},
        // Four interfaces, one method entry (execute) with its four parameter
        // entries; the fleet record, both Registro records and the two
        // envelopes with their twins, Nota without twin; the two arrays and two
        // named simple types; the envelope's item name.
        {"delta", {4, 1, 4, 11, 4, 1}},
    };
    for (int vez = 0; vez < 2; ++vez) {
        if (vez == 1)
            registraTodas();
        QStringList ordem;
        for (const auto* u : soap::unidadesRegistradas())
            ordem << u->nome;
        // The units of the load first, in the subsystems' order (the Visilog
        // route service's and the postal-code unit, the trip-monitoring units,
        // the cargo unit), then the sample's.
        ASSERT_GE(ordem.size(), 7);
        EXPECT_EQ(ordem.mid(0, 2), QStringList({"rotas_visilog", "ws_cep"}));
        EXPECT_GT(ordem.indexOf(QStringLiteral("cargas")), ordem.indexOf(QStringLiteral("u_averbacaoseguroatm")));
        EXPECT_EQ(ordem.mid(ordem.size() - 5), QStringList({"alfa", "beta", "alfa2", "gama", "delta"}));
        for (const auto& c : casos) {
            const auto& u = unidade(c.unidade);
            EXPECT_EQ(figuras(u.invocacao, u.tipos), c.esperado) << c.unidade;
        }
        // The process-wide registries hold each interface and type once:
        // IAlfa of alfa (not again for alfa2), beta's only new ones its
        // envelope and twin, gama's its record and twin, delta's its
        // interfaces, Nota, its own Registro and twin, NotaArray and the two
        // named simple types.
        EXPECT_EQ(figuras(soap::InvRegistry(), soap::RemClassRegistry()),
                  cargaInicial() + Figuras({3 + 4, 2 + 1 + 1 + 1, 6 + 2 + 2 + 4, 12 + 2 + 3, 3 + 3, 3}));
    }
}

TEST_F(CatalogoCompartilhado, CadaUnidadeRegistraOTipoComSeusNomesEOMesmoTipoXml)
{
    const auto& alfa = unidade("alfa").tipos;
    const auto& beta = unidade("beta").tipos;
    const struct {
        const soap::TRemotableTypeRegistry* registro;
        const soap::ClasseInfo* classe;
        const char* nome;
    } casos[] = {
        {&alfa, &amostra::alfa::Veiculo4::info, "Veiculo4"},
        {&beta, &amostra::beta::Veiculo7::info, "Veiculo7"},
        {&beta, &amostra::beta::Veiculo8::info, "Veiculo8"},
        // The process-wide registry keeps the first unit's name.
        {&soap::RemClassRegistry(), &catalogo::Veiculo4::info, "Veiculo4"},
    };
    for (const auto& c : casos) {
        const auto* r = c.registro->classe(*c.classe);
        ASSERT_NE(r, nullptr) << c.nome;
        EXPECT_EQ(r->nome, QLatin1StringView(c.nome));
        EXPECT_EQ(r->nomeXml(), QStringLiteral("Veiculo"));
        EXPECT_EQ(r->nomeExterno, QStringLiteral("Veiculo"));
        EXPECT_EQ(soap::resolverNamespace(r->ns), kContratos + QStringLiteral("/2004/07/Dominio.Frota"));
    }
    EXPECT_EQ(&amostra::beta::info_ArrayOfVeiculo5, &amostra::alfa::info_ArrayOfVeiculo2);
    const auto* array = beta.array(amostra::beta::info_ArrayOfVeiculo5);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->nome, QStringLiteral("ArrayOfVeiculo5"));
    EXPECT_EQ(array->nomeXml(), QStringLiteral("ArrayOfVeiculo"));
    EXPECT_EQ(soap::RemClassRegistry().array(catalogo::info_ArrayOfVeiculo2)->nome, QStringLiteral("ArrayOfVeiculo2"));
    // Looked up by XML name, the contract comes before its twin in every view.
    EXPECT_EQ(beta.classePorUri(kContratos + QStringLiteral("/2004/07/Dominio.Frota"), QStringLiteral("Veiculo")),
              &catalogo::Veiculo4::info);
}

TEST_F(CatalogoCompartilhado, UnidadeRegistraSoOQueSuaInterfaceAlcanca)
{
    const auto& beta = unidade("beta").tipos;
    EXPECT_EQ(beta.classe(catalogo::Pessoa2::info), nullptr);
    EXPECT_EQ(beta.enumeracao(catalogo::info_TipoConta), nullptr);
    EXPECT_NE(unidade("alfa").tipos.classe(catalogo::Pessoa2::info), nullptr);
    // The people's namesake of the fleet record is in the catalogue, but no
    // interface reaches it, so no unit registers it.
    EXPECT_EQ(soap::RemClassRegistry().classe(catalogo::Veiculo3::info), nullptr);
}

TEST_F(CatalogoCompartilhado, SegundaUnidadeDaMesmaInterfaceTemSuaVisaoEABuscaDaAPrimeira)
{
    const auto* global = soap::InvRegistry().interfaceRegistrada(QStringLiteral("IAlfa"));
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->metodos.size(), 2u);
    for (const char* nome : {"alfa", "alfa2"}) {
        const auto* i = unidade(nome).invocacao.interfaceRegistrada(QStringLiteral("IAlfa"));
        ASSERT_NE(i, nullptr) << nome;
        EXPECT_EQ(i->metodos.size(), 2u) << nome;
        EXPECT_EQ(unidade(nome).invocacao.quantidadeParametros(QStringLiteral("IAlfa")), 6u) << nome;
    }
    EXPECT_EQ(unidade("beta").invocacao.interfaceRegistrada(QStringLiteral("IAlfa")), nullptr);
}

TEST_F(CatalogoCompartilhado, EntradasDaInterfaceVindasDaTabela)
{
    const auto* i = unidade("alfa").invocacao.interfaceRegistrada(QStringLiteral("IAlfa"));
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(soap::resolverNamespace(i->ns), kServico);
    EXPECT_EQ(i->codificacao, QStringLiteral("utf-8"));
    ASSERT_TRUE(i->acaoPadrao);
    EXPECT_EQ(soap::resolverNamespace(*i->acaoPadrao), kServico + QStringLiteral("IAlfa/%operationName%"));
    EXPECT_EQ(i->opcoes, soap::ioDocument);
    const auto* gravar = i->metodo(QStringLiteral("GravarPessoa"));
    ASSERT_NE(gravar, nullptr);
    EXPECT_EQ(gravar->flags, 5);
    EXPECT_EQ(gravar->opcoes.texto(), QStringLiteral("[ReturnName=\"GravarPessoaResult\"]"));
    const QString pessoas = QStringLiteral("{Amostra/RaizNamespaceContratos}/2004/07/Dominio.Pessoas");
    // The plain int `tentativas` has no entry; the return element's comes last.
    const struct {
        const char* nome;
        QString opcoes;
        int flags;
    } esperado[] = {
        {"pessoa", QStringLiteral("[Namespace=\"%1\"]").arg(pessoas), 4},
        {"conta", QStringLiteral("[Namespace=\"%1\"]").arg(pessoas), 0},
        {"prazo", QString(), 4},
        {"GravarPessoaResult", QStringLiteral("[Namespace=\"{Amostra/RaizNamespaceContratos}/2004/07/DUD.WebService\"]"), 4},
    };
    ASSERT_EQ(gravar->parametros.size(), std::size(esperado));
    for (std::size_t k = 0; k < std::size(esperado); ++k) {
        EXPECT_EQ(gravar->parametros[k].nome, QLatin1StringView(esperado[k].nome));
        EXPECT_EQ(gravar->parametros[k].opcoes.texto(), esperado[k].opcoes) << esperado[k].nome;
        EXPECT_EQ(gravar->parametros[k].flags, esperado[k].flags) << esperado[k].nome;
    }
    const auto* placas = unidade("beta").invocacao.interfaceRegistrada(QStringLiteral("IBeta"))->metodos.front().parametro(
        QStringLiteral("placas"));
    ASSERT_NE(placas, nullptr);
    EXPECT_EQ(placas->opcoes.texto(), QStringLiteral("[Namespace=\"{Amostra/RaizNamespaceSerializacao}/2003/10/Serialization/"
                                                     "Arrays\", ArrayItemName=\"string\"]"));
    EXPECT_EQ(unidade("alfa").tipos.nomeItem(catalogo::Pessoa2::info, QStringLiteral("Veiculos")), QStringLiteral("VeiculoFrota"));
}

TEST_F(CatalogoCompartilhado, NamespacesEAcaoEscritosPorInteiroSemOpcoesDeInvocacao)
{
    const auto* i = soap::InvRegistry().interfaceRegistrada(QStringLiteral("IGama"));
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(soap::resolverNamespace(i->ns), QStringLiteral("urn:Amostra-IGama"));
    ASSERT_TRUE(i->acaoPadrao);
    EXPECT_EQ(soap::resolverNamespace(*i->acaoPadrao), QStringLiteral("urn:Amostra-IGama#%operationName%"));
    EXPECT_EQ(i->codificacao, QStringLiteral("ISO-8859-1"));
    EXPECT_EQ(i->opcoes, soap::ioDefault);
    const auto* registro = soap::RemClassRegistry().classe(catalogo::Registro2::info);
    ASSERT_NE(registro, nullptr);
    EXPECT_EQ(soap::resolverNamespace(registro->ns), QStringLiteral("urn:AmostraWebService"));
    const auto* parametro = i->metodo(QStringLiteral("Consultar"))->parametro(QStringLiteral("registro"));
    ASSERT_NE(parametro, nullptr);
    EXPECT_EQ(parametro->opcoes.texto(), QStringLiteral("[Namespace=\"urn:AmostraWebService\"]"));
}

TEST_F(CatalogoCompartilhado, InterfacesDeUmaUnidadeSemEntradasSemEstiloOuSemQualificacao)
{
    const auto& delta = unidade("delta").invocacao;
    const struct {
        const char* interface;
        QString namespace_;
        std::optional<QString> acao;
        int opcoes;
        std::size_t metodos;
    } casos[] = {
        {"IDelta", QStringLiteral("urn:AmostraConsulta-IDelta"), QStringLiteral("urn:AmostraConsulta-IDelta#%operationName%"),
         soap::ioDefault, 0},
        // An HTTP binding: an empty action registered as such, no style option.
        {"IDeltaHttp", QStringLiteral("urn:AmostraConsulta-IDelta"), QString(), soap::ioDefault, 0},
        {"IDeltaDados", kServico, kServico + QStringLiteral("%operationName%"), soap::ioDocument, 0},
        {"ITransacao", QStringLiteral("http://transacao.amostra/"), std::nullopt, soap::ioDocument, 1},
    };
    ASSERT_EQ(delta.interfaces().size(), std::size(casos));
    for (std::size_t k = 0; k < std::size(casos); ++k) {
        const auto& c = casos[k];
        const auto& i = delta.interfaces()[k];
        EXPECT_EQ(i.nome, QLatin1StringView(c.interface));
        EXPECT_EQ(soap::resolverNamespace(i.ns), c.namespace_) << c.interface;
        ASSERT_EQ(i.acaoPadrao.has_value(), c.acao.has_value()) << c.interface;
        if (c.acao) {
            EXPECT_EQ(soap::resolverNamespace(*i.acaoPadrao), *c.acao) << c.interface;
        }
        EXPECT_EQ(i.opcoes, c.opcoes) << c.interface;
        EXPECT_EQ(i.metodos.size(), c.metodos) << c.interface;
    }
    // The result optional only, unqualified with its item name; the parameter unqualified.
    const auto& execute = delta.interfaces().back().metodos.front();
    EXPECT_EQ(execute.flags, soap::Opcional);
    EXPECT_EQ(execute.opcoes.returnName, QStringLiteral("return"));
    const auto* retorno = execute.parametro(QStringLiteral("return"));
    ASSERT_NE(retorno, nullptr);
    EXPECT_EQ(retorno->opcoes.qualificacao, soap::Qualificacao::Nenhuma);
    EXPECT_EQ(retorno->opcoes.arrayItemName, QStringLiteral("fields"));
    EXPECT_EQ(execute.parametro(QStringLiteral("arg0"))->opcoes.qualificacao, soap::Qualificacao::Nenhuma);
    EXPECT_EQ(execute.parametro(QStringLiteral("estado")), nullptr);
    // The stream body and the named text type, each in its namespace.
    const auto& tipos = unidade("delta").tipos;
    ASSERT_NE(tipos.tipoNomeado(amostra::delta::info_StreamBody), nullptr);
    EXPECT_EQ(soap::resolverNamespace(tipos.tipoNomeado(amostra::delta::info_StreamBody)->ns),
              kSerializacao + QStringLiteral("/Message"));
    ASSERT_NE(tipos.tipoNomeado(amostra::delta::info_ObterDadosResult), nullptr);
    EXPECT_EQ(soap::resolverNamespace(tipos.tipoNomeado(amostra::delta::info_ObterDadosResult)->ns), kServico);
}

// GCC 12 at -O3 warns inside libstdc++'s operator+(const char*, std::string&&)
// that its memcpy may overlap (-Wrestrict): `std::string f() { return "x" + g(); }`
// alone shows it. Nothing here overlaps; the warning is off for this test only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
TEST_F(CatalogoCompartilhado, ChamadaPelosNomesDaUnidadeLeAsClassesDoCatalogo)
{
    ServidorLocal local;
    std::mutex m;
    std::string acao;
    QByteArray corpo;
    local.servidor.Post("/beta", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> trava(m);
        acao = req.get_header_value("SOAPAction");
        corpo = QByteArray::fromStdString(req.body);
        const QString resposta =
            QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                           "<ListarVeiculosResponse xmlns=\"%1\"><ListarVeiculosResult xmlns=\"%2/2004/07/DUD.WebService\""
                           " xmlns:a=\"%2/2004/07/DUD.WebService\""
                           " xmlns:f=\"%2/2004/07/Dominio.Frota\"><a:Objeto>"
                           "<f:VeiculoFrota><f:Ano>2020</f:Ano><f:Placa>ABC1D23</f:Placa></f:VeiculoFrota>"
                           "<f:VeiculoFrota><f:Placa>XYZ9K87</f:Placa><f:Tara>3500.50</f:Tara></f:VeiculoFrota>"
                           "</a:Objeto><a:Status>true</a:Status></ListarVeiculosResult></ListarVeiculosResponse>"
                           "</s:Body></s:Envelope>")
                .arg(kServico, kContratos);
        res.set_content(resposta.toStdString(), "text/xml; charset=utf-8");
    });
    auto cliente = amostra::beta::GetIBeta(local.url(QStringLiteral("/beta")));
    const std::unique_ptr<amostra::beta::RetornoOfArrayOfVeiculo2> r =
        cliente->ListarVeiculos(amostra::beta::ArrayOfstring{QStringLiteral("ABC1D23"), QStringLiteral("XYZ9K87")});

    {
        std::lock_guard<std::mutex> trava(m);
        EXPECT_EQ(acao, "\"" + kServico.toStdString() + "IBeta/ListarVeiculos\"");
        // The array parameter's items: named by the registered item name, in
        // the serialization namespace.
        QStringList itens;
        QXmlStreamReader xml(corpo);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1StringView("string")) {
                EXPECT_EQ(xml.namespaceUri(), kSerializacao + QStringLiteral("/2003/10/Serialization/Arrays"));
                itens << xml.readElementText();
            }
        }
        EXPECT_FALSE(xml.hasError()) << corpo.constData();
        EXPECT_EQ(itens, QStringList({"ABC1D23", "XYZ9K87"}));
    }
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->Status());
    const amostra::beta::ArrayOfVeiculo5& veiculos = r->Objeto();
    ASSERT_EQ(veiculos.size(), 2u);
    const amostra::beta::Veiculo7& primeiro = *veiculos[0];
    EXPECT_EQ(primeiro.Ano(), 2020);
    EXPECT_EQ(primeiro.Placa(), QStringLiteral("ABC1D23"));
    EXPECT_FALSE(primeiro.Tara_Specified());
    ASSERT_NE(veiculos[1]->Tara(), nullptr);
    EXPECT_EQ(veiculos[1]->Tara()->DecimalString(), QStringLiteral("3500.50"));
    EXPECT_FALSE(veiculos[1]->Ano_Specified());
}
#pragma GCC diagnostic pop

} // namespace
