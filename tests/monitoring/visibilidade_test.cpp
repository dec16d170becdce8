// Every operation that reports success has committed its work: a second
// connection to the host's data files sees the change at once, while the host
// keeps its connection open. One row per operation that writes, on the Ravex
// company of the monitoring tests with its invoiced shipment 504.
#include "monitoring/ravex_viagem_fixture.h"

#include "host_bridge/data_module.h"
#include "platform/ui/grid.h"
#include "routing/carga_inicial/carga_inicial.h"
#include "routing/export/integracao_remessa.h"
#include "routing/import/importa_roadnet.h"
#include "routing/import/tf_roteirizados_detalhes.h"
#include "routing/sefaz/consulta_cadastro.h"
#include "support/utf8.h"

#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using namespace rot;
using namespace rot::test;

namespace {

// What the second connection reads of the returns: how many, and the loading
// list order 103 is on.
const char* const kRetornosEPedido103 =
    "SELECT COUNT(*) || '/' || NVL((SELECT SEQUENCIAL_ROMANEIO FROM VORKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 103), "
    "'-') FROM VORKA_VEN.RETORNO_ROTEIRIZADOR";

class Visibilidade;

struct Operacao {
    const char* nome;
    // Runs the operation as the user would and checks that it reported success.
    void (Visibilidade::*executa)();
    // What a second connection reads, before the operation and after it.
    const char* consulta;
    const char* antes;
    const char* depois;
};
void PrintTo(const Operacao& o, std::ostream* os) { *os << o.nome; }

class Visibilidade : public EmArquivos<RavexViagemTest>, public ::testing::WithParamInterface<Operacao> {
public:
    void SetUp() override
    {
        EmArquivos::SetUp();
        // A free order of the company, for the imports.
        host->exec(u("INSERT INTO VORKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, DATA_EMISSAO, "
                     "FECHADO, SITUACAO, VALOR) VALUES (103, 1, 10, '2026-12-12 10:00:00', 1, 'L', 50)"));
        outra = std::make_unique<HostDb>(dados.path());
    }
    void TearDown() override
    {
        detalhes.reset();
        outra.reset();
        EmArquivos::TearDown();
    }

    QString lidoPelaOutra(const char* sql) const { return outra->valor(u(sql)).toString(); }

    // --- the operations ---------------------------------------------------------

    // A Roadnet return putting order 103 on a loading list of vehicle 1.
    void importaRetorno()
    {
        const QString arquivo = QDir(arquivos.path()).filePath(QStringLiteral("roadnet.txt"));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("KNE-2044;10;1;2026-12-15;103;7\r\n");
        f.close();
        ContextoImportacao c;
        c.codigoEmpresa = 1;
        ui->mensagens.clear();
        EXPECT_GT(importaRetornoRoadnet(c, arquivo).resultado, 0);
        EXPECT_EQ(ui->textos().value(0), u("Arquivo importado com sucesso!"));
    }

    // "Excluir" on the routed tab, for the return just imported.
    void desfazRetorno()
    {
        host->exec(u("UPDATE VORKA_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 5"));
        importaRetorno();
        ASSERT_EQ(lidoPelaOutra(kRetornosEPedido103), u("1/1001")) << "the import is seen before it is undone";
        TF_IntegracaoPedidosRoteirizacao& j = *roteirizacao;
        j.cmbEmpresaCloseUp();
        j.pgPedidos->setCurrentWidget(j.tabPedidoRoteirizado);
        j.B_LocalizarClick();
        j.cxGridRota->setCurrentRow(0);
        ui->mensagens.clear();
        ui->respostas = {ui::Yes};
        j.btnExcluirRota->click();
        EXPECT_EQ(ui->textos().value(1), u("Processo desfazer rota concluído."));
    }

    // "Selecionar Todos" of the details of a return holding shipment 504's orders.
    void marcaCrossDocking()
    {
        host->exec(u("UPDATE VORKA_VEN.PARAMETROS SET ROTEIRIZACAO_CROSSDOCKING = 1;"
                     "INSERT INTO VORKA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, "
                     "DATA_IMPORTACAO, SITUACAO) VALUES (10, 1, '2026-12-14 08:00:00', 'F');"
                     "INSERT INTO VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
                     "ID_RETORNO_ROTEIRIZADOR, SEQUENCIAL_PEDIDO) VALUES (1, 10, 101), (2, 10, 102)"));
        retornos = std::make_unique<db::Query>(dataBase());
        retornos->setSql(u("SELECT * FROM VORKA_VEN.RETORNO_ROTEIRIZADOR"));
        retornos->open();
        parametros = std::make_unique<db::Query>(dataBase());
        parametros->setSql(u("SELECT * FROM VORKA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
        parametros->open();
        detalhes = std::make_unique<TF_RoteirizadosDetalhes>();
        detalhes->dsrRetorno = retornos.get();
        detalhes->parametros = parametros.get();
        detalhes->FormShow();
        detalhes->b_SelecionarTodos->click();
        EXPECT_TRUE(ui->textos().isEmpty()) << qPrintable(ui->textos().join(u'\n'));
    }

    // The registry check's answer kept for the day.
    void gravaConsultaCadastro()
    {
        EXPECT_NO_THROW(gravaCacheCadastro(u("11222333000181"), u("PE"), u("<retConsCad><cStat>111</cStat></retConsCad>")));
    }

    // An export recording order 101 as sent.
    void registraRemessa()
    {
        ListaExportacao<TPedidoRoteirizador> pedidos;
        auto p = std::make_unique<TPedidoRoteirizador>();
        p->numeroPedido = u("101");
        p->sequencial = 101;
        p->situacaoPedido = u("L");
        p->situacaoIntegracao = u("E");
        const QString chave = p->numeroPedido;
        pedidos.adiciona(chave, std::move(p));
        int localizacoes = 0;
        EXPECT_NO_THROW(atualizaPedidoIntegracao(pedidos, u("PED14122026.txt"), [&] { ++localizacoes; }));
        EXPECT_EQ(localizacoes, 1);
    }

    // The initial load's ticked vehicles (1 and 2) under their key list.
    void registraCargaInicial()
    {
        db::Query veiculos(dataBase());
        veiculos.setSql(u("SELECT CODIGO_EQUIPAMENTO AS CODIGO, CASE WHEN CODIGO_EQUIPAMENTO < 3 THEN 1 ELSE 0 END "
                          "AS SELECIONADO FROM VORKA_FRO.EQUIPAMENTO ORDER BY 1"));
        veiculos.open();
        EXPECT_EQ(registraVeiculosSelecionados(veiculos), 2);
    }

    // "Processar Retorno" of the monitoring window: Ravex's route 9001 with order 103.
    void importaRotasRavex()
    {
        definePonteiro(QStringLiteral("obterRotas"), QDateTime(QDate(2026, 11, 14), QTime(10, 0, 0)));
        ravex.adicionaRota({"9001", "KNE-2044", "12345", {{"103", "1"}}});
        abreJanela().btnProcessaRetornoClick();
        EXPECT_TRUE(linhasDaCor(TF_IntegracaoMonitoramentoViagens::corVermelha()).isEmpty());
    }

    // "Envia" of the operations panel on shipment 504: the trip goes to Ravex.
    void enviaViagem()
    {
        abreRomaneio().btn_EnviaClick();
        EXPECT_TRUE(linhasDaCor(TF_IntegracaoMonitoramentoViagens::corVermelha()).isEmpty());
    }

protected:
    QTemporaryDir arquivos;
    std::unique_ptr<HostDb> outra;
    std::unique_ptr<db::Query> retornos;
    std::unique_ptr<db::Query> parametros;
    std::unique_ptr<TF_RoteirizadosDetalhes> detalhes;
};

TEST_P(Visibilidade, ASecondConnectionSeesWhatTheOperationReportedDone)
{
    const Operacao& o = GetParam();
    ASSERT_EQ(lidoPelaOutra(o.consulta), u(o.antes));
    (this->*o.executa)();
    EXPECT_FALSE(dataBase().inTransaction()) << "the operation left a transaction open";
    EXPECT_EQ(lidoPelaOutra(o.consulta), u(o.depois));
}

INSTANTIATE_TEST_SUITE_P(
    Operacoes, Visibilidade,
    ::testing::Values(
        Operacao{"RouteReturnImport", &Visibilidade::importaRetorno, kRetornosEPedido103, "0/-", "1/1001"},
        Operacao{"UndoOfAReturn", &Visibilidade::desfazRetorno, kRetornosEPedido103, "0/-", "0/-"},
        Operacao{"CrossDocking", &Visibilidade::marcaCrossDocking,
                 "SELECT NVL(CROSS_DOCKING, 0) FROM VORKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 504", "0", "1"},
        Operacao{"RegistryCheckCache", &Visibilidade::gravaConsultaCadastro,
                 "SELECT COUNT(*) FROM VORKA.CACHE_CADASTRO WHERE CNPJ = '11222333000181'", "0", "1"},
        Operacao{"ExportRecording", &Visibilidade::registraRemessa,
                 "SELECT COUNT(*) FROM VORKA_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = 101", "0", "1"},
        Operacao{"InitialLoadVehicles", &Visibilidade::registraCargaInicial,
                 "SELECT NVL(GROUP_CONCAT(NUMERO), '-') FROM (SELECT NUMERO FROM VORKA.CLAUSULA_IN WHERE CHAVE = 2 "
                 "ORDER BY 1)",
                 "-", "1,2"},
        Operacao{"RavexRouteImport", &Visibilidade::importaRotasRavex,
                 "SELECT COUNT(*) || '/' || NVL((SELECT SEQUENCIAL_ROMANEIO FROM VORKA_VEN.PEDIDO "
                 "WHERE SEQUENCIAL_PEDIDO = 103), '-') FROM VORKA_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX = '9001'",
                 "0/-", "1/1001"},
        Operacao{"MonitoringTripSent", &Visibilidade::enviaViagem,
                 "SELECT COUNT(*) FROM VORKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 504 "
                 "AND ID_VIAGEM_MONITORAMENTO IS NOT NULL",
                 "0", "1"}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
