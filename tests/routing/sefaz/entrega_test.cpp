// "Gerar" on the routing window: the registry check of the ticked pending
// orders before the export, with a blocked customer's order left out of the
// files; the Ravex hand-over chosen by the current company's planner; the grid
// buttons under the order lists.
#include "fakes/sefaz/respostas_cadastro.h"
#include "host_bridge/biblioteca.h"
#include "host_bridge/tf_erro.h"
#include "platform/http/servidor_local.h"
#include "platform/ui/grid.h"
#include "routing/sefaz/apoio_sefaz.h"
#include "routing/sefaz/tf_consulta_cliente_sefaz_multi_selecao.h"
#include "routing/window/pedidos_fixture.h"
#include "support/utf8.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace rot;
using rot::test::NovoPedido;

namespace {

class Entrega : public rot::test::SefazTest {
protected:
    void SetUp() override
    {
        SefazTest::SetUp();
        diretorio = QDir(temporario.path()).filePath(QStringLiteral("exportacao"));
        host->exec(QStringLiteral("UPDATE VORKA_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = ?1"), {diretorio});
        host->exec(QStringLiteral("INSERT INTO VORKA.SEQUENCIA (NOME, VALOR) VALUES ('VORKA_VEN.SQ_PEDIDO_INTEGRACAO', 0)"));
        parametrosNFe();
        // Customer 1 is not enabled at the registry, any other is.
        gerenciador.responde = [](const fakes::RequisicaoGerenciador& r) {
            fakes::EntradaCadastro e;
            e.cnpj = QString::fromStdString(r.parametros.at("CNPJConsCad"));
            e.uf = QString::fromStdString(r.parametros.at("UF"));
            e.cSit = e.cnpj.startsWith(QStringLiteral("11.222")) ? QStringLiteral("0") : QStringLiteral("1");
            return fakes::respostaUmCadastro(e);
        };
        ui->aoExecutar = [this](QDialog* d) {
            dialogos << d->windowTitle();
            d->show();
            d->hide();
            return int(QDialog::Rejected);
        };
    }
    QString arquivo(const QString& prefixo) const
    {
        for (const QString& nome : QDir(diretorio).entryList(QDir::Files))
            if (nome.startsWith(prefixo)) {
                QFile f(QDir(diretorio).filePath(nome));
                f.open(QIODevice::ReadOnly);
                return QString::fromLatin1(f.readAll());
            }
        return {};
    }
    // The error dialog's text after a click, empty when none was shown.
    QString clica(QToolButton* b)
    {
        ui->dialogosExecutados.clear();
        if (F_Erro)
            F_Erro->Memo1->clear();
        b->click();
        return ui->dialogosExecutados.contains(F_Erro->windowTitle()) ? F_Erro->Memo1->toPlainText() : QString();
    }

    QTemporaryDir temporario;
    QString diretorio;
    QStringList dialogos;
};

TEST_F(Entrega, GerarChecksTheCustomersThenExportsWithoutTheBlockedOrder)
{
    inserePedido(*host, NovoPedido(10));                                           // customer 1: blocked
    inserePedido(*host, NovoPedido(11, {{QStringLiteral("CODIGO_CLIENTE"), 2}})); // customer 2: enabled
    inserePedido(*host, NovoPedido(12, {{QStringLiteral("CODIGO_CLIENTE"), 2}})); // not ticked
    TF_IntegracaoPedidosRoteirizacao& j = abreJanela();
    marca(10);
    marca(11);
    ui->respostas = {ui::Yes};

    EXPECT_EQ(clica(j.B_Gerar), QString());
    EXPECT_EQ(dialogos, QStringList(QStringLiteral("Consulta Cliente Sefaz")));
    EXPECT_FALSE(F_ConsultaClienteSefazMultiSelecao) << "the check window was released";
    EXPECT_EQ(gerenciador.recebidas().size(), 2u);

    const QString pedidos = arquivo(QStringLiteral("REMESSA_PEDIDO"));
    ASSERT_FALSE(pedidos.isEmpty());
    EXPECT_EQ(pedidos.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 1);
    EXPECT_TRUE(pedidos.contains(QStringLiteral("11"))) << qPrintable(pedidos);
    EXPECT_EQ(host->valor(QStringLiteral("SELECT GROUP_CONCAT(SEQUENCIAL_PEDIDO) FROM VORKA_VEN.PEDIDO_INTEGRACAO")).toString(),
              QStringLiteral("11"));
    EXPECT_EQ(host->valor(QStringLiteral("SELECT GROUP_CONCAT(SEQUENCIAL_PEDIDO || SITUACAO_SINTEGRA) FROM "
                                         "(SELECT * FROM VORKA_VEN.PEDIDO ORDER BY 1)"))
                  .toString(),
              QStringLiteral("10B,11H"));
    // The lists reopened: the blocked order left the pending list, the exported one too.
    QStringList pendentes;
    for (int r = 0; r < j.Q_Pedidos.rowCount(); ++r)
        pendentes << j.Q_Pedidos.value(r, QStringLiteral("SEQUENCIAL_PEDIDO")).toString();
    EXPECT_EQ(pendentes, QStringList(QStringLiteral("12")));
    EXPECT_FALSE(j.pnlProgressBar->isVisibleTo(&j));
    EXPECT_TRUE(j.cxGridPendentes->updatesEnabled());
}

namespace {

// Counts the paint events a widget gets.
class ContaPinturas : public QObject {
public:
    explicit ContaPinturas(QWidget* w) : m_w(w) { w->installEventFilter(this); }
    ~ContaPinturas() override { m_w->removeEventFilter(this); }
    int pinturas = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++pinturas;
        return false;
    }

private:
    QWidget* m_w;
};

// What the pending list looks like behind each message box: whether it is
// drawn at all while the box waits, and the tick of one order as it shows it.
class UiQueOlhaALista : public rot::test::ScriptedUi {
public:
    struct Visto {
        QString texto;
        bool desenhada;
        bool listado;
        bool marcado;
    };
    std::function<Visto(const ui::Mensagem&)> olha;
    QList<Visto> vistos;

    int mensagem(QWidget* parent, const ui::Mensagem& m) override
    {
        if (olha)
            vistos << olha(m);
        return ScriptedUi::mensagem(parent, m);
    }
};

} // namespace

TEST_F(Entrega, ThePendingListIsDrawnAsItStandsUnderEveryBoxOfTheExport)
{
    inserePedido(*host, NovoPedido(10));                                           // customer 1: blocked
    inserePedido(*host, NovoPedido(11, {{QStringLiteral("CODIGO_CLIENTE"), 2}})); // customer 2: enabled
    // The check window is answered as the fixture answers it; the facade in
    // use is replaced only once the old one has stepped down.
    const auto aoExecutar = ui->aoExecutar;
    ui.reset();
    auto olhos = std::make_unique<UiQueOlhaALista>();
    UiQueOlhaALista& vista = *olhos;
    vista.aoExecutar = aoExecutar;
    ui = std::move(olhos);

    TF_IntegracaoPedidosRoteirizacao& j = abreJanela();
    j.show();
    QCoreApplication::processEvents();
    ui::Grid* grade = j.cxGridPendentes;
    vista.olha = [&](const ui::Mensagem& m) {
        // A repaint asked for while the box waits, run as the box's own event
        // loop would run it.
        QWidget* area = grade->view()->viewport();
        ContaPinturas conta(area);
        area->update();
        QCoreApplication::processEvents();
        int linha10 = -1;
        for (int r : grade->visibleRows())
            if (j.Q_Pedidos.value(r, QStringLiteral("SEQUENCIAL_PEDIDO")).toInt() == 10)
                linha10 = r;
        return UiQueOlhaALista::Visto{m.texto, conta.pinturas > 0, linha10 >= 0,
                                      linha10 >= 0 && grade->isTicked(linha10)};
    };
    marca(10);
    marca(11);
    ui->respostas = {ui::Yes};

    EXPECT_EQ(clica(j.B_Gerar), QString());
    ASSERT_EQ(vista.vistos.size(), 2) << qPrintable(vista.textos().join(u'|'));
    EXPECT_EQ(vista.vistos[0].texto,
              s("Confirma a geração dos Arquivos de Roteirização de Remessa para os pedidos selecionados?"));
    EXPECT_EQ(vista.vistos[1].texto, s("Arquivos gerados com sucesso!"));
    // The question: the blocked order is still listed, unticked.
    EXPECT_TRUE(vista.vistos[0].desenhada);
    EXPECT_TRUE(vista.vistos[0].listado);
    EXPECT_FALSE(vista.vistos[0].marcado);
    // The success: the list is drawn as it now stands, searched again once
    // the orders were recorded and without the progress panel.
    EXPECT_TRUE(vista.vistos[1].desenhada);
}

TEST_F(Entrega, WithTheManagerDownTheOrdersAreExportedAsNotChecked)
{
    parametrosNFe(QStringLiteral("M"), portaFechada());
    inserePedido(*host, NovoPedido(10));
    TF_IntegracaoPedidosRoteirizacao& j = abreJanela();
    marca(10);
    ui->respostas = {ui::Yes};
    EXPECT_EQ(clica(j.B_Gerar), QString());
    EXPECT_EQ(host->valor(QStringLiteral("SELECT SITUACAO_SINTEGRA FROM VORKA_VEN.PEDIDO")).toString(), QStringLiteral("N"));
    EXPECT_EQ(host->valor(QStringLiteral("SELECT COUNT(*) FROM VORKA_VEN.PEDIDO_INTEGRACAO")).toInt(), 1);
}

TEST_F(Entrega, OnTheSentTabNoCheckRuns)
{
    inserePedido(*host, NovoPedido(10, {}, {rot::test::Item{}}, QStringLiteral("E")));
    TF_IntegracaoPedidosRoteirizacao& j = abreJanela();
    j.pgPedidos->setCurrentWidget(j.tabPedidoEnviado);
    ASSERT_EQ(j.Q_PedidosEnviados.rowCount(), 1);
    j.cxGridEnviados->setTicked(0, true);
    ui->respostas = {ui::Yes};
    EXPECT_EQ(clica(j.B_Gerar), QString());
    EXPECT_TRUE(dialogos.isEmpty());
    EXPECT_TRUE(gerenciador.recebidas().empty());
    EXPECT_FALSE(arquivo(QStringLiteral("REMESSA_PEDIDO")).isEmpty());
}

TEST_F(Entrega, RavexHandOverFollowsThePlannerOfTheChosenCompany)
{
    const QString naoDisponivel = s("Operação ainda não disponível nesta versão.");
    host->exec(QStringLiteral("UPDATE VORKA_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 4 WHERE CODIGO_EMPRESA = 2"));
    inserePedido(*host, NovoPedido(10, {{QStringLiteral("ID_CATEGORIA_PEDIDO"), 2}}));
    TF_IntegracaoPedidosRoteirizacao& j = abreJanela(); // shown for company 1, Pathfind
    marca(10);

    // Company 2 uses Ravex: "Gerar" goes to the trip monitoring window, whatever the caption says.
    j.cmbEmpresa->setCurrentIndex(j.cmbEmpresa->findData(2));
    j.cmbEmpresaCloseUp();
    EXPECT_EQ(j.B_Gerar->text(), QStringLiteral("&Gerar"));
    EXPECT_EQ(clica(j.B_Gerar), naoDisponivel);
    EXPECT_TRUE(ui->mensagens.isEmpty()) << "no file export was asked for";

    // Back to company 1: the files.
    j.cmbEmpresa->setCurrentIndex(j.cmbEmpresa->findData(1));
    j.cmbEmpresaCloseUp();
    ui->respostas = {ui::No};
    EXPECT_EQ(clica(j.B_Gerar), QString());
    ASSERT_EQ(ui->mensagens.size(), 1);
    EXPECT_EQ(ui->mensagens[0].texto,
              s("Confirma a geração dos Arquivos de Roteirização de Remessa para os pedidos selecionados?"));
}

TEST_F(Entrega, GridButtonsExportAndPrintOnlyWhatThereIs)
{
    TF_IntegracaoPedidosRoteirizacao& j = abreJanela();
    // Empty lists: no file dialog, and the print refuses with its message.
    j.btnExportaExcel->click();
    j.pgPedidos->setCurrentWidget(j.tabPedidoEnviado);
    j.SpeedButton1->click();
    EXPECT_TRUE(ui->mensagens.isEmpty());
    j.pgPedidos->setCurrentWidget(j.tabPedidosInconsistente);
    j.SpeedButton3->click();
    EXPECT_EQ(ui->textos(), QStringList(s("ATENÇÃO! Não existem dados inconsistentes visíveis para a impressão")));
    EXPECT_TRUE(ui->janelasMostradas.isEmpty());

    // A blocked order: its list prints in a preview window.
    inserePedido(*host, NovoPedido(10, {{QStringLiteral("SITUACAO_SINTEGRA"), QStringLiteral("B")}}));
    j.B_LocalizarClick();
    ASSERT_EQ(j.Q_PedidosInconsistente.rowCount(), 1);
    j.SpeedButton3->click();
    EXPECT_EQ(ui->janelasMostradas.size(), 1);

    // A pending order: its grid goes to the workbook the user names.
    inserePedido(*host, NovoPedido(11));
    j.pgPedidos->setCurrentWidget(j.tabPedidoPendente);
    ASSERT_EQ(j.Q_Pedidos.rowCount(), 1);
    const QString planilha = QDir(temporario.path()).filePath(QStringLiteral("pendentes.xlsx"));
    ui->arquivosSalvar = {planilha};
    j.btnExportaExcel->click();
    EXPECT_TRUE(QFile::exists(planilha));
}

} // namespace
