// Every contract unit registered in one process, as at load: each unit's
// figures in its own view of the registries against the services' own
// numbers, the cargo unit's beside them, the order of registration and the
// operations each interface declares.
#include "apoio_monitoramento.h"
#include "contracts/apisullog/apisullog_servico.h"
#include "contracts/apisullog/apisullogprod_servico.h"
#include "contracts/averbacao/u_averbacaoseguroatm_servico.h"
#include "contracts/cep/ws_cep_servico.h"
#include "contracts/pamcard/ws_pamcard_servico.h"
#include "contracts/ravex/wsintegracaoravex_servico.h"
#include "contracts/safetrace/wsintegracaosafetrace_servico.h"

#include <span>

namespace {

using apoio::UnidadesMonitoramento;

QStringList nomes(std::span<const char* const> operacoes)
{
    QStringList n;
    for (const char* o : operacoes)
        n << QString::fromLatin1(o);
    return n;
}

TEST_F(UnidadesMonitoramento, FigurasDeCadaUnidadeRegistradaUmaVezPorCarga)
{
    const struct {
        const char* unidade;
        Figuras esperado;
        std::size_t elementos; // members the records declare themselves
    } casos[] = {
        // The postal-code service: no entries; CepStruct without twin and its array.
        {"ws_cep", {1, 0, 0, 1, 1, 0}, 6},
        // 12 operations, 23 parameter entries (12 results, 11 requests), 44
        // contracts as pairs (88 classes), 19 lists; an item name per list
        // member a record declares.
        {"apisullogprod", {1, 12, 23, 88, 19, 29}, 246},
        // The second module registers the same interface and records again.
        {"apisullog", {1, 12, 23, 88, 19, 29}, 246},
        // Three interfaces without entries; 35 records (the four "2" records
        // with their twins), 16 lists, six item names.
        {"wsintegracaoravex", {3, 0, 0, 35, 16, 6}, 346},
        {"wsintegracaosafetrace", {1, 0, 0, 0, 0, 0}, 0},
        // execute with its parameter and its result; requestTO, fieldTO, responseTO.
        {"ws_pamcard", {1, 1, 2, 2, 1, 1}, 4},
        {"u_averbacaoseguroatm", {1, 0, 0, 0, 0, 0}, 0},
        // The cargo unit's figures hold beside them.
        {"cargas", {1, 101, 187, 468, 180, 117}, 2203},
    };
    for (int vez = 0; vez < 2; ++vez) {
        if (vez == 1)
            contracts::registraUnidades(); // once per load: a second call adds nothing
        for (const auto& c : casos) {
            const auto& u = unidade(c.unidade);
            EXPECT_EQ(figuras(u.invocacao, u.tipos), c.esperado) << c.unidade;
            std::size_t elementos = 0;
            for (const auto* r : apoio::registros(u))
                elementos += apoio::membrosProprios(*r);
            EXPECT_EQ(elementos, c.elementos) << c.unidade;
        }
    }
    // 31 of Ravex's records have members of their own; the other four are the
    // twins of its "2" records.
    std::size_t comMembros = 0;
    for (const auto* r : apoio::registros(unidade("wsintegracaoravex")))
        comMembros += r->quantidadeMembros > 0;
    EXPECT_EQ(comMembros, 31u);
}

TEST_F(UnidadesMonitoramento, OrdemDeRegistroDosSubsistemas)
{
    QStringList ordem;
    for (const auto* u : soap::unidadesRegistradas())
        ordem << u->nome;
    // Routing's units (route return, postal code), the trip-monitoring units,
    // then the cargo and fiscal units.
    const QStringList esperada{"rotas_visilog", "ws_cep", "apisullogprod", "apisullog", "wsintegracaoravex",
                               "wsintegracaosafetrace", "ws_pamcard", "u_averbacaoseguroatm", "cargas", "nfe"};
    ASSERT_GE(ordem.size(), esperada.size());
    EXPECT_EQ(ordem.mid(0, esperada.size()), esperada);
}

TEST_F(UnidadesMonitoramento, OperacoesDeCadaInterfaceNaOrdemDeclarada)
{
    EXPECT_EQ(nomes(contracts::apisullog::prod::ISMP::operacoes),
              QStringList({"InsereSMP", "BuscaSMP", "BuscaListaSMP", "CancelaSMP", "InserePontoSMP", "FinalizaSMP",
                           "BuscaTiposCarga", "BuscaTipoCarga", "BuscaSMPPlanoViagem", "AtualizaPreSMPCarregamento",
                           "ReprogramaSMP", "InserePreSMP"}));
    EXPECT_EQ(nomes(contracts::apisullog::modulo::ISMP::operacoes), nomes(contracts::apisullog::prod::ISMP::operacoes));

    namespace ravex = contracts::ravex::ws;
    const QStringList soap = nomes(ravex::SiviraFullWebServiceSoap::operacoes);
    EXPECT_EQ(soap.size(), 27);
    EXPECT_EQ(soap.mid(0, 6), QStringList({"sgrImportarProgramacao", "sgrAdicionarProgramacao", "sgrCancelaProgramacao",
                                           "sgrEditarProgramacao", "sgrRetornaReservasCliente", "Autenticar"}));
    EXPECT_EQ(soap.back(), QStringLiteral("CancelarViagemPlanejada"));
    const QStringList gemeas{"sgrCancelaProgramacao", "sgrRetornaReservasCliente", "Autenticar", "GravarLog",
                             "RetornarViagemDevolucao", "CancelarViagem", "RetornarAnomalias", "RetornarNFsEntregues",
                             "RetornarStatusVeiculo", "ConsultarPlacaDisponivel", "CancelarViagemPlanejada"};
    EXPECT_EQ(nomes(ravex::SiviraFullWebServiceHttpGet::operacoes), gemeas);
    EXPECT_EQ(nomes(ravex::SiviraFullWebServiceHttpPost::operacoes), gemeas);
    for (const QString& o : gemeas)
        EXPECT_TRUE(soap.contains(o)) << o.toStdString();

    EXPECT_EQ(nomes(contracts::safetrace::ws::LeitorCarnesWS::operacoes), QStringList{"xml"});
    EXPECT_EQ(nomes(contracts::pamcard::ws::WSTransacional::operacoes), QStringList{"execute"});
    EXPECT_EQ(nomes(contracts::averbacao::atm::ATMWebSvrPortType::operacoes),
              QStringList({"averbaCTe", "averbaCTe20", "averbaNFe", "averbaNFe20", "averbaATM", "listaErros", "AddBackMail"}));
    EXPECT_EQ(nomes(contracts::cep::ws::IZQJCep::operacoes),
              QStringList({"AS_ApplyUpdates", "AS_GetRecords", "AS_DataRequest", "AS_GetProviderNames", "AS_GetParams",
                           "AS_RowRequest", "AS_Execute", "ConsultaCep", "ConsultaEndereco"}));
}

} // namespace
