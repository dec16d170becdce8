// What a newcomer sees on the demo database with the demo's registry peer:
// ticking the first pending orders of company 1 (through the NF-e manager) or
// of the kit's company (through the NF-e kit and the registry service over
// TLS) and pressing "Gerar" shows the check, blocks the order of the customer
// the registry reports as not enabled and exports the others.
#include "fakes/sefaz/gerenciador_nfe_fake.h"
#include "fakes/sefaz/kit_demo.h"
#include "fakes/sefaz/webservice_cadastro_fake.h"
#include "host/demo_data.h"
#include "host/demo_sefaz.h"
#include "host_support/host_fixture.h"
#include "platform/ui/grid.h"
#include "routing/sefaz/consulta_cadastro.h"
#include "routing/sefaz/tf_consulta_cliente_sefaz_multi_selecao.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"

#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>

using namespace rot;

namespace {

// Drives the routing window over the generated demo data, as a user would. gera ticks twelve
// orders and presses "Gerar"; the dialog hook records the situation of each order in `resultados`,
// while `pedidoDo` leads from a customer's CNPJ to one of its orders. The tests join the two maps
// through resultadoDe, then look at the database and the export folder. gera must run before
// either map is read.
class DemoSefaz : public rot::test::LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        host::OpcoesDemo opcoes;
        opcoes.pastaExportacao = dir.path();
        host::geraDadosDemo(host->handle(), opcoes);
        // Company 1 asks the manager at the fake's own port. User and password must equal those
        // set on the fake just below.
        host->exec(QStringLiteral("INSERT INTO VORKA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
                                  "EDOC_USUARIO, EDOC_SENHA, MENSAGEIRO) VALUES (1, '127.0.0.1', ?1, 'DEMO', 'demo', "
                                  "'senha-da-demo', 'M')"),
                   {QString::number(gerenciador.porta())});
        gerenciador.usuario = "demo";
        gerenciador.senha = "senha-da-demo";
        ui->aoExecutar = [this](QDialog* d) {
            if (auto* c = qobject_cast<TF_ConsultaClienteSefazMultiSelecao*>(d)) {
                d->show();
                // Keyed by order number, so the tests can look a result up after the check window
                // is gone.
                for (int r = 0; r < c->memPedidos.rowCount(); ++r)
                    resultados[c->memPedidos.value(r, QStringLiteral("PEDIDO")).toLongLong()] =
                        c->memPedidos.value(r, QStringLiteral("SITUACAO")).toString();
                d->hide();
            }
            return int(QDialog::Rejected);
        };
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down; as a member it would otherwise
        // outlive that step.
        janela.reset();
        // The folder is a setting outside the fixture. The kit test points it at a temporary
        // directory, and it must not carry over to the next test.
        setPastaConfiguracaoNFe(QString());
        LibraryTest::TearDown();
    }
    // Ticks the first 12 pending orders of the company and presses "Gerar";
    // the orders ticked, and the first order of each customer.
    void gera(int empresa)
    {
        // Set before the window is built and shown, so that it opens for this company.
        host->sessao().empresa = empresa;
        janela = std::make_unique<TF_IntegracaoPedidosRoteirizacao>();
        janela->FormShow();
        janela->B_LocalizarClick();
        ui::Grid* grade = janela->cxGridPendentes;
        // The same row number serves the grid's tick and the dataset, so the order read is the one
        // ticked even if the visible rows are not consecutive.
        const QList<int> linhas = grade->visibleRows();
        // A failed ASSERT only leaves this helper. The callers wrap it in ASSERT_NO_FATAL_FAILURE
        // so that they stop too.
        ASSERT_GE(linhas.size(), 12);
        for (int i = 0; i < 12; ++i) {
            grade->setTicked(linhas[i], true);
            const qlonglong pedido = janela->Q_Pedidos.value(linhas[i], QStringLiteral("SEQUENCIAL_PEDIDO")).toLongLong();
            marcados << pedido;
            // emplace keeps the first order of a customer: if orders 5 and 9 share a CNPJ, the map
            // stays at 5.
            pedidoDo.emplace(cgc(pedido), pedido);
        }
        // Checked before the click, so that a change in the demo data is reported by name here and
        // not as an exception from at() later.
        for (const char* especial : {host::kCnpjNaoHabilitado, host::kCnpjVariosCadastros, host::kCnpjNaoContribuinte,
                                     host::kCnpjSoCodigoMunicipio})
            ASSERT_TRUE(pedidoDo.count(QString::fromLatin1(especial))) << especial << " is not among the first orders";
        // The answers are queued first because the message boxes open inside the click.
        ui->respostas = {ui::Yes, ui::Yes, ui::Yes};
        janela->B_GerarClick();
    }
    // Both at() calls throw when the customer was not ticked or its order was not checked, which
    // fails the test.
    QString resultadoDe(const char* cnpj) const { return resultados.at(pedidoDo.at(QString::fromLatin1(cnpj))); }
    QString cgc(qlonglong pedido) const
    {
        return host->valor(QStringLiteral("SELECT C.CGC FROM VORKA_VEN.PEDIDO P JOIN VORKA_FIN.CLIENTE C "
                                          "ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE WHERE P.SEQUENCIAL_PEDIDO = ?1"),
                           {pedido})
            .toString();
    }

    QTemporaryDir dir;
    fakes::GerenciadorNFeFake gerenciador;
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> janela;
    std::map<qlonglong, QString> resultados;
    QList<qlonglong> marcados;
    std::map<QString, qlonglong> pedidoDo;
};

TEST_F(DemoSefaz, GerarBlocksTheNotEnabledCustomerAndExportsTheRest)
{
    ASSERT_NO_FATAL_FAILURE(gera(1));

    const qlonglong bloqueado = pedidoDo.at(QString::fromLatin1(host::kCnpjNaoHabilitado));
    EXPECT_EQ(resultados.at(bloqueado), QStringLiteral("BLOQUEADO"));
    EXPECT_EQ(resultadoDe(host::kCnpjNaoContribuinte), QStringLiteral("ISENTO"));
    EXPECT_EQ(resultadoDe(host::kCnpjVariosCadastros), QStringLiteral("HABILITADO"));
    EXPECT_EQ(resultadoDe(host::kCnpjSoCodigoMunicipio), QStringLiteral("HABILITADO"));
    for (qlonglong pedido : marcados) {
        // Compared by customer and not by order number, since the blocked customer may have
        // several of the ticked orders; none of them may be exported, and each other order exactly
        // once.
        const bool doBloqueado = cgc(pedido) == QString::fromLatin1(host::kCnpjNaoHabilitado);
        EXPECT_EQ(host->valor(QStringLiteral("SELECT COUNT(*) FROM VORKA_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = ?1"),
                              {pedido})
                      .toInt(),
                  doBloqueado ? 0 : 1)
            << pedido;
    }
    // The blocked order now waits on "Inconsistentes".
    janela->pgPedidos->setCurrentWidget(janela->tabPedidosInconsistente);
    bool listado = false;
    for (int r = 0; r < janela->Q_PedidosInconsistente.rowCount(); ++r)
        listado = listado || janela->Q_PedidosInconsistente.value(r, QStringLiteral("SEQUENCIAL_PEDIDO")).toLongLong() == bloqueado;
    EXPECT_TRUE(listado);
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("empresa1"))).entryList(QDir::Files).isEmpty());
}

// Same orders and expectations as for company 1, but the answers must come from the registry
// service. The order of the setup matters: certificates, service, company row, kit settings and
// configuration file all have to be in place before gera.
TEST_F(DemoSefaz, TheKitsCompanyChecksItsCustomersThroughTheRegistryServiceWithItsCertificate)
{
    // As the demo's peer program prepares it.
    QTemporaryDir dados;
    const fakes::tls::CertificadosTls certificados = fakes::certificadosKitDemo(host->handle(), dados.path());
    fakes::WebserviceCadastroFake registro(certificados);
    // The row starts in mode "M" and points at the running manager. If configuraEmpresaKitDemo
    // failed to switch it, the manager would receive the lookups and the empty list expected below
    // would show it.
    host->exec(QStringLiteral("INSERT INTO VORKA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, MENSAGEIRO) "
                              "VALUES (?1, '127.0.0.1', ?2, 'M')"),
               {host::kEmpresaKitNFe, QString::number(gerenciador.porta())});
    fakes::configuraEmpresaKitDemo(host->handle(), certificados);
    fakes::escreveConfiguracaoKitDemo(dados.filePath(QStringLiteral("nfeConfig.ini")), registro.endereco(), certificados);
    setPastaConfiguracaoNFe(dados.path());

    ASSERT_NO_FATAL_FAILURE(gera(host::kEmpresaKitNFe));

    EXPECT_EQ(resultadoDe(host::kCnpjNaoHabilitado), QStringLiteral("BLOQUEADO"));
    EXPECT_EQ(resultadoDe(host::kCnpjNaoContribuinte), QStringLiteral("ISENTO"));
    EXPECT_EQ(resultadoDe(host::kCnpjVariosCadastros), QStringLiteral("HABILITADO"));
    EXPECT_EQ(resultadoDe(host::kCnpjSoCodigoMunicipio), QStringLiteral("HABILITADO"));
    // Covers the remaining orders too: a lookup that failed would show a situation outside these
    // three.
    for (const auto& [pedido, situacao] : resultados)
        EXPECT_TRUE(situacao == QLatin1String("HABILITADO") || situacao == QLatin1String("BLOQUEADO")
                    || situacao == QLatin1String("ISENTO"))
            << pedido << " " << situacao.toStdString();
    EXPECT_TRUE(gerenciador.recebidas().empty()) << "the kit's company never asks the manager";
    const auto consultas = registro.recebidas();
    ASSERT_FALSE(consultas.empty());
    // Only the end of the holder is compared, the colon and the CNPJ, so the company's name in the
    // certificate may change.
    for (const fakes::ConsultaRecebida& c : consultas)
        EXPECT_TRUE(c.titular.endsWith(QStringLiteral(":56789012000131"))) << c.titular.toStdString();
    EXPECT_TRUE(registro.problemas().isEmpty()) << registro.problemas().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("empresa5"))).entryList(QDir::Files).isEmpty());
}

} // namespace
