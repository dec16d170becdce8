// Ravex's SOAP contract: the records and lists that share one XML type, what a
// record writes when little of it was set (whole numbers and booleans always),
// the order in which a trip is torn down, and answers read into the class the
// operation declares, whichever interface is called.
#include "apoio_monitoramento.h"
#include "contracts/ravex/wsintegracaoravex_servico.h"
#include "platform/soap/par_soap.h"

#include <functional>
#include <typeinfo>

namespace {

using apoio::UnidadesMonitoramento;
using elementos::filhosDaRaiz;
using namespace contracts::ravex::ws;

// The records without 2 are the element twins of the records with 2.
static_assert(std::is_base_of_v<Retorno2, Retorno>);
static_assert(std::is_base_of_v<StatusVeiculo2, StatusVeiculo>);
static_assert(std::is_base_of_v<sgrCancelaProgramacaoResult2, sgrCancelaProgramacaoResult>);
static_assert(std::is_base_of_v<sgrRetornaReservasClienteResult2, sgrRetornaReservasClienteResult>);

TEST_F(UnidadesMonitoramento, RavexRegistrosComNomeXmlSemO2EUmTipoXmlPorPar)
{
    const auto& tipos = unidade("wsintegracaoravex").tipos;
    const struct {
        const soap::ClasseInfo* classe;
        const char* nomeXml;
    } classes[] = {
        {&Retorno2::info, "Retorno"},
        {&Retorno::info, "Retorno"},
        {&StatusVeiculo2::info, "StatusVeiculo"},
        {&StatusVeiculo::info, "StatusVeiculo"},
        {&sgrCancelaProgramacaoResult2::info, "sgrCancelaProgramacaoResult"},
        {&sgrCancelaProgramacaoResult::info, "sgrCancelaProgramacaoResult"},
        {&sgrRetornaReservasClienteResult2::info, "sgrRetornaReservasClienteResult"},
        {&sgrRetornaReservasClienteResult::info, "sgrRetornaReservasClienteResult"},
        {&ReturnDataset::info, "ReturnDataset"},
        {&ReturnDataset2::info, "ReturnDataset"},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(c.classe->nomeClasse);
        const auto* r = tipos.classe(*c.classe);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->nomeXml(), QLatin1StringView(c.nomeXml));
        EXPECT_EQ(soap::resolverNamespace(r->ns), apoio::kNsRavex);
    }
    const struct {
        const soap::ArrayInfo* array;
        const char* nomeXml;
    } listas[] = {
        {&info_ArrayOfAnomalia2, "ArrayOfAnomalia"},
        {&info_ArrayOfAnomalia, "ArrayOfAnomalia"},
        {&info_ArrayOfNotaEntregue2, "ArrayOfNotaEntregue"},
        {&info_ArrayOfNotaEntregue, "ArrayOfNotaEntregue"},
        {&info_ArrayOfRetornoDevolucao2, "ArrayOfRetornoDevolucao"},
        {&info_ArrayOfRetornoDevolucao, "ArrayOfRetornoDevolucao"},
    };
    for (const auto& l : listas) {
        SCOPED_TRACE(l.array->nomeClasse);
        const auto* r = tipos.array(*l.array);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->nomeXml(), QLatin1StringView(l.nomeXml));
        EXPECT_EQ(soap::resolverNamespace(r->ns), apoio::kNsRavex);
    }
    // The six registered item names; the trip's own lists take the list type's.
    const struct {
        const soap::ClasseInfo* classe;
        const char* membro;
        const char* item;
    } itens[] = {
        {&sgrRetornaReservasCliente::info, "Table", "Table1"},
        {&programacao::info, "destinatarios", "DestinatarioProgramacao"},
        {&Anomalia::info, "ItensDevolvidos", "ItemAnomalia"},
        {&RoteiroViagem::info, "Coordenadas", "CoordenadaRoteiro"},
        {&ViagemPlanejada::info, "Entregas", "EntregaPlanejada"},
        {&RetornoDevolucao::info, "ItensDevolvidos", "ItemDevolucao"},
        {&Viagem::info, "Entregas", ""},
        {&Entrega::info, "NotasFiscais", ""},
        {&NotaFiscal::info, "Itens", ""},
    };
    for (const auto& i : itens)
        EXPECT_EQ(tipos.nomeItem(*i.classe, QString::fromLatin1(i.membro)), QLatin1StringView(i.item)) << i.membro;
}

TEST_F(UnidadesMonitoramento, RavexNumerosEBooleanosSempreEscritos)
{
    Viagem viagem;
    viagem.SetIdentificador(QStringLiteral("V-1"));
    Entrega entrega;
    Item item;
    item.SetLote(QStringLiteral("L7"));
    const struct {
        const soap::TRemotable* registro;
        const soap::ClasseInfo* classe;
        std::vector<std::pair<const char*, const char*>> esperado; // element and text, in order
    } casos[] = {
        // Only Identificador was set: it, every int and the boolean, and no
        // other text, list, date-time or decimal.
        {&viagem,
         &Viagem::info,
         {{"Identificador", "V-1"}, {"IdCliente", "0"}, {"IdEmbarcador", "0"}, {"IdUnidade", "0"}, {"IdCooperativa", "0"},
          {"IdTransportadora", "0"}, {"TemperaturaMinima", "0"}, {"TemperaturaMaxima", "0"}, {"ViagemPrioritaria", "0"},
          {"QtdCaixas", "0"}, {"PossuiOrdemEspecial", "false"}}},
        // A short among the ints.
        {&entrega, &Entrega::info, {{"Sequencia", "0"}, {"QtdCaixas", "0"}, {"TempoEntrega", "0"}}},
        // An unsigned byte, then the text set.
        {&item, &Item::info, {{"Sequencia", "0"}, {"Lote", "L7"}, {"DiasValidade", "0"}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.classe->nomeClasse);
        const auto filhos = filhosDaRaiz(
            soap::escreverElemento(*c.registro, *c.classe, QString::fromUtf8(c.classe->nomeXml), apoio::kNsRavex));
        std::vector<std::pair<QString, QString>> escrito, esperado;
        for (const auto& f : filhos) {
            escrito.emplace_back(f.nome, f.texto);
            EXPECT_EQ(f.ns, apoio::kNsRavex) << f.nome.toStdString();
        }
        for (const auto& [nome, texto] : c.esperado)
            esperado.emplace_back(QString::fromLatin1(nome), QString::fromLatin1(texto));
        EXPECT_EQ(escrito, esperado);
    }
}

// GCC 12 at -O3 loses track of the vector's size across the inserts below and
// reports a copy past its end (-Wstringop-overflow); every insert grows the
// vector first. The warning is off for this test only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
TEST_F(UnidadesMonitoramento, RavexViagemDestroiEntregasNotasItensDatasEValores)
{
    std::vector<const soap::TRemotable*> esperado;
    auto viagem = std::make_unique<Viagem>();
    viagem->SetEstimativaInicio(soap::TXSDateTime::criar(QStringLiteral("2025-06-01T08:00:00")));
    viagem->SetPeso(soap::TXSDecimal::criar(QStringLiteral("1520.75")));
    viagem->SetInicioPreFrio(soap::TXSDateTime::criar(QStringLiteral("2025-06-01T06:00:00")));

    auto item = std::make_unique<Item>();
    item->SetQuantidade(soap::TXSDecimal::criar(QStringLiteral("12")));
    item->SetValidoAte(soap::TXSDateTime::criar(QStringLiteral("2025-12-31T00:00:00")));
    esperado.insert(esperado.end(), {item->Quantidade(), item->ValidoAte(), item.get()});
    auto nota = std::make_unique<NotaFiscal>();
    ArrayOfItem itens;
    itens.push_back(std::move(item));
    nota->SetItens(std::move(itens));
    nota->SetValor(soap::TXSDecimal::criar(QStringLiteral("980.10")));
    esperado.insert(esperado.end(), {nota->Valor(), nota.get()});
    auto entrega = std::make_unique<Entrega>();
    ArrayOfNotaFiscal notas;
    notas.push_back(std::move(nota));
    entrega->SetNotasFiscais(std::move(notas));
    entrega->SetLatitude(soap::TXSDecimal::criar(QStringLiteral("-23.5")));
    esperado.insert(esperado.end(), {entrega->Latitude(), entrega.get()});
    auto segunda = std::make_unique<Entrega>();
    esperado.push_back(segunda.get());
    ArrayOfEntrega entregas;
    entregas.push_back(std::move(entrega));
    entregas.push_back(std::move(segunda));
    viagem->SetEntregas(std::move(entregas));
    // The deliveries first (each with its invoices and their items), then the
    // trip's own values in member order, then the trip.
    esperado.insert(esperado.end(), {viagem->EstimativaInicio(), viagem->Peso(), viagem->InicioPreFrio(), viagem.get()});

    ObservaDestruicao observador;
    viagem.reset();
    EXPECT_EQ(observador.destruidos, esperado);
}
#pragma GCC diagnostic pop

// The interfaces called at a loopback peer: the SOAP one in document style
// with its action, the HTTP twins as the runtime calls an interface registered
// without invoke options. Each answer is read into the class its operation
// declares, although the twins and the data sets share their XML names.
class ServicoRavex : public UnidadesMonitoramento {
protected:
    ParSoap par;
};

QByteArray envelope(const QByteArray& corpo)
{
    return "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" + corpo
        + "</soap:Body></soap:Envelope>";
}

// GCC 12 at -O3 warns inside libstdc++'s operator+(const char*, std::string&&)
// that its memcpy may overlap (-Wrestrict): `std::string f() { return "x" + g(); }`
// alone shows it. Nothing here overlaps; the warning is off for this test only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
TEST_F(ServicoRavex, RespostaLidaNaClasseDaOperacao)
{
    SiviraFullWebServiceSoapProxy soapRavex(par.url());
    SiviraFullWebServiceHttpPostProxy post(par.url());
    std::unique_ptr<soap::TRemotable> dono;
    const QByteArray ns = apoio::kNsRavex.toUtf8();
    const QByteArray retorno = "<Id>17</Id><Mensagem>Autenticado</Mensagem>";
    const QByteArray dados = "<ReturnID>4</ReturnID><ReturnDataset><schema><linha n=\"1\"/></schema></ReturnDataset>";
    // A document-style answer of an operation of the SOAP interface.
    const auto documento = [&ns](const QByteArray& operacao, const QByteArray& resultado) {
        return envelope("<" + operacao + "Response xmlns=\"" + ns + "\"><" + operacao + "Result>" + resultado + "</" + operacao
                        + "Result></" + operacao + "Response>");
    };
    // The data set of a schedule's answer, the answer kept in `dono`.
    const auto conjunto = [&dono](auto resposta) -> const soap::TRemotable* {
        const soap::TRemotable* dadosLidos = resposta ? resposta->ReturnDataset() : nullptr;
        dono = std::move(resposta);
        return dadosLidos;
    };
    programacao p;
    const struct {
        const char* caso;
        QByteArray resposta;
        std::function<const soap::TRemotable*()> chamar; // what was read, kept in `dono`
        const std::type_info& classe;
        std::string acao;
        QByteArray pedido; // part of the request: document style or rpc
    } casos[] = {
        {"SOAP: Retorno2", documento("Autenticar", retorno),
         [&] { return (dono = soapRavex.Autenticar(QStringLiteral("u"), QStringLiteral("s"))).get(); }, typeid(Retorno2),
         "\"" + ns.toStdString() + "/Autenticar\"", "<Autenticar xmlns=\"" + ns + "\"><Login>u</Login><Senha>s</Senha></Autenticar>"},
        {"HTTP: Retorno",
         envelope("<ns1:AutenticarResponse xmlns:ns1=\"" + ns + "\"><return xmlns=\"" + ns + "\">" + retorno
                  + "</return></ns1:AutenticarResponse>"),
         [&] { return (dono = post.Autenticar(QStringLiteral("u"), QStringLiteral("s"))).get(); }, typeid(Retorno), "\"\"",
         "<Login xsi:type=\"xsd:string\">u</Login><Senha xsi:type=\"xsd:string\">s</Senha>"},
        {"dados de uma programação incluída", documento("sgrAdicionarProgramacao", dados),
         [&] { return conjunto(soapRavex.sgrAdicionarProgramacao(QStringLiteral("u"), QStringLiteral("s"), QString(), 0, &p)); },
         typeid(ReturnDataset), "\"" + ns.toStdString() + "/sgrAdicionarProgramacao\"", "<IdUnidade>0</IdUnidade><programacao/>"},
        {"dados de uma programação editada", documento("sgrEditarProgramacao", dados),
         [&] { return conjunto(soapRavex.sgrEditarProgramacao(QStringLiteral("u"), QStringLiteral("s"), QString(), 0, &p)); },
         typeid(ReturnDataset2), "\"" + ns.toStdString() + "/sgrEditarProgramacao\"", "<IdUnidade>0</IdUnidade><programacao/>"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        par.responder(c.resposta);
        const soap::TRemotable* lido = c.chamar();
        ASSERT_NE(lido, nullptr);
        EXPECT_EQ(typeid(*lido), c.classe);
        EXPECT_EQ(par.acao(), c.acao);
        EXPECT_TRUE(par.corpo().contains(c.pedido)) << par.corpo().constData();
    }
}
#pragma GCC diagnostic pop

} // namespace
