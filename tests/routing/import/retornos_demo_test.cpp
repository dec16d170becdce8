// The route returns on the demo database. The sample returns the demo leaves
// in the companies' export folders import cleanly, each with its company's
// settings (the Visilog sample refuses its one cancelled order and keeps the
// rest); and what a user does: export ticked orders of the Roadnet company
// from the routing window, get the planner's return for them, process it, find
// the orders on the loading list in "Roteirizados" and undo it.
#include "host/demo_data.h"
#include "host_support/host_fixture.h"
#include "platform/text/encoding.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "routing/import/importa_pathfind.h"
#include "routing/import/importa_roadnet.h"
#include "routing/import/importa_visilog.h"
#include "routing/import/tf_roteirizados_detalhes.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <map>

using namespace rot;

namespace {

class RetornosDemo : public rot::test::LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        host::OpcoesDemo opcoes;
        opcoes.pastaExportacao = dir.path();
        host::geraDadosDemo(host->handle(), opcoes);
        // The demo's own shipments (the monitoring services') are not the imports'.
        for (int empresa = 1; empresa <= 6; ++empresa)
            pedidosDoDemo[empresa] = contaPedidosEmRomaneio(empresa);
    }
    ContextoImportacao contexto(int empresa) const
    {
        ContextoImportacao c;
        c.codigoEmpresa = empresa;
        c.fretePadrao = host->valor(QStringLiteral("SELECT FRETE_PADRAO FROM VORKA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = ?1"),
                                    {empresa})
                            .toString();
        c.idTipoDespesaPedagio =
            host->valor(QStringLiteral("SELECT ID_TIPO_DESPESA_PEDAGIO FROM VORKA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = ?1"),
                        {empresa})
                .toLongLong();
        return c;
    }
    QString amostra(int empresa, const char* nome) const
    {
        return QDir(dir.filePath(QStringLiteral("empresa%1/retornos").arg(empresa))).filePath(QString::fromLatin1(nome));
    }
    int contaPedidosEmRomaneio(int empresa) const
    {
        return host->valor(QStringLiteral("SELECT COUNT(*) FROM VORKA_VEN.PEDIDO WHERE CODIGO_EMPRESA = ?1 AND "
                                          "SEQUENCIAL_ROMANEIO IS NOT NULL"),
                           {empresa})
            .toInt();
    }
    // The company's orders the test put on loading lists.
    int pedidosEmRomaneio(int empresa) const { return contaPedidosEmRomaneio(empresa) - pedidosDoDemo.at(empresa); }

    QTemporaryDir dir;
    std::map<int, int> pedidosDoDemo;
};

TEST_F(RetornosDemo, EverySampleReturnImportsIntoTheDemoDatabase)
{
    EXPECT_GT(importaRetornoPathfind(contexto(1), amostra(1, "retorno_pathfind_14_6.txt"),
                                     VariantePathfind::Monitoramento14_6)
                  .resultado,
              0);
    EXPECT_EQ(pedidosEmRomaneio(1), 15);
    // Two of company 1's three routes have toll: booked as trip expenses.
    EXPECT_EQ(host->valor(QStringLiteral("SELECT COUNT(*) FROM VORKA_FRO.ITEM_LANCAMENTO_DESPESA")).toInt(), 2);

    EXPECT_GT(importaRetornoPathfind(contexto(6), amostra(6, "retorno_pathfind.txt"), VariantePathfind::Padrao).resultado,
              0);
    EXPECT_EQ(pedidosEmRomaneio(6), 12);

    EXPECT_GT(importaRetornoRoadnet(contexto(2), amostra(2, "retorno_roadnet.txt")).resultado, 0);
    EXPECT_EQ(pedidosEmRomaneio(2), 15);

    QFile json(amostra(3, "retorno_visilog.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    EXPECT_EQ(importaRetornoVisilog(contexto(3), QString::fromUtf8(json.readAll())).resultado, 0);
    EXPECT_EQ(pedidosEmRomaneio(3), 12);
    EXPECT_EQ(host->valor(QStringLiteral("SELECT DESCRICAO_INCONSISTENCIA FROM VORKA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS"))
                  .toString(),
              QString::fromUtf8("O pedido está cancelado ou reprovado."));

    const QString ok = QStringLiteral("Arquivo importado com sucesso!");
    EXPECT_EQ(ui->textos(), (QStringList{ok, ok, ok,
                                         QString::fromUtf8("Os pedidos listados não foram importados, existe(m) "
                                                           "inconsistência(s) nos dados! Favor verique.")}));
}

TEST_F(RetornosDemo, RoadnetExportFromTheWindowReturnedProcessedListedAndUndone)
{
    host->sessao().empresa = 2;
    {
        TF_IntegracaoPedidosRoteirizacao janela;
        janela.FormShow();
        ASSERT_EQ(janela.cmbEmpresa->currentData().toInt(), 2);
        janela.B_LocalizarClick();

        // Four pending orders exported to Roadnet.
        QList<qlonglong> exportados;
        const QList<int> linhas = janela.cxGridPendentes->visibleRows();
        ASSERT_GE(linhas.size(), 4);
        for (int i = 0; i < 4; ++i) {
            janela.cxGridPendentes->setTicked(linhas[i], true);
            exportados << janela.Q_Pedidos.value(linhas[i], QStringLiteral("SEQUENCIAL_PEDIDO")).toLongLong();
        }
        ui->respostas = {ui::Yes, ui::Yes, ui::Yes};
        ui::guard([&] { janela.B_GerarClick(); });
        const QDir pasta(dir.filePath(QStringLiteral("empresa2")));
        const QStringList pedidos = pasta.entryList({QStringLiteral("Pedido-*.txt")}, QDir::Files);
        ASSERT_EQ(pedidos.size(), 1) << qPrintable(ui->textos().join(u'|'));

        // The planner's answer: one route of a demo vehicle, stops in file order.
        QFile exportacao(pasta.filePath(pedidos[0]));
        ASSERT_TRUE(exportacao.open(QIODevice::ReadOnly));
        const QStringList linhasExportadas = deAnsi(exportacao.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_EQ(linhasExportadas.size(), 4);
        QByteArray retorno;
        for (int i = 0; i < linhasExportadas.size(); ++i)
            retorno += paraAnsi(QStringLiteral("AAX-1020;35,5;%1;2026-12-15;%2;1\r\n")
                                    .arg(i + 1)
                                    .arg(linhasExportadas[i].section(u';', 0, 0)));
        const QString arquivoRetorno = dir.filePath(QStringLiteral("retorno_roadnet.txt"));
        QFile f(arquivoRetorno);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(retorno);
        f.close();

        // "Processar Retorno": confirmed, the file chosen, imported.
        ui->mensagens.clear();
        ui->respostas = {ui::Yes};
        ui->arquivosAbrir = {arquivoRetorno};
        ui::guard([&] { janela.B_ProcessarRetornoClick(); });
        EXPECT_EQ(ui->textos(), (QStringList{QStringLiteral("Deseja Confirmar o Processo de Retorno?"),
                                               QStringLiteral("Arquivo importado com sucesso!")}));

        // "Roteirizados" lists the return; its details hold the four orders in loading order.
        janela.pgPedidos->setCurrentWidget(janela.tabPedidoRoteirizado);
        ASSERT_EQ(janela.qryRetorno.rowCount(), 1);
        EXPECT_EQ(janela.qryRetorno.value(0, QStringLiteral("NOME_ARQUIVO")).toString(), QStringLiteral("retorno_roadnet.txt"));
        QList<qlonglong> detalhados;
        ui->aoExecutar = [&](QDialog* d) {
            auto* detalhes = static_cast<TF_RoteirizadosDetalhes*>(d);
            detalhes->FormShow();
            for (int r : detalhes->cxGridPedidosDBTableView2->visibleRows())
                detalhados << detalhes->qryPedidos.value(r, QStringLiteral("SEQUENCIAL_PEDIDO")).toLongLong();
            return 0;
        };
        janela.btnDetalhesRota->click();
        QList<qlonglong> esperados;
        for (const QString& l : linhasExportadas)
            esperados << l.section(u';', 0, 0).toLongLong();
        EXPECT_EQ(detalhados, esperados);
        QList<qlonglong> ordenados = exportados;
        std::sort(ordenados.begin(), ordenados.end());
        std::sort(esperados.begin(), esperados.end());
        EXPECT_EQ(esperados, ordenados);

        // Undone: the return leaves the tab, the orders their loading list.
        ui->mensagens.clear();
        ui->respostas = {ui::Yes};
        janela.btnExcluirRota->click();
        EXPECT_EQ(ui->textos().last(), QStringLiteral("Processo desfazer rota concluído."));
        EXPECT_EQ(janela.qryRetorno.rowCount(), 0);
        EXPECT_EQ(pedidosEmRomaneio(2), 0);
    }
}

} // namespace
