// What a user does on the demo database: open the routing window for a company,
// "Localizar", tick pending orders, "Gerar" — the files land in the company's
// export folder and the orders move from "Pendentes" to "Enviados".
#include "host/demo_data.h"
#include "host_support/host_fixture.h"
#include "platform/ui/grid.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>

using namespace rot;

namespace {

// The fixture prepares the demo data but leaves the window to the test, because the session's
// company has to be set before the window is built.
class JanelaDemo : public rot::test::LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        host::OpcoesDemo opcoes;
        opcoes.pastaExportacao = dir.path();
        host::geraDadosDemo(host->handle(), opcoes);
    }
    void TearDown() override
    {
        // Also covers a test that stopped at a failed ASSERT and so never reached its own reset.
        janela.reset();
        LibraryTest::TearDown();
    }

    // The exports are looked for in a subfolder per company, such as empresa2, below the folder
    // given to the demo data.
    QStringList arquivos(int empresa) const
    {
        return QDir(dir.filePath(QStringLiteral("empresa%1").arg(empresa))).entryList(QDir::Files, QDir::Name);
    }

    QTemporaryDir dir;
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> janela;
};

// The layout text is only a label for failure traces. Nothing passes it to the window, so the
// layout in effect comes from the company's own demo data.
struct CasoDemo {
    int empresa;
    const char* layout;
    QStringList prefixos; // every export file starts with one of these
};

TEST_F(JanelaDemo, TickedPendingOrdersOfEachFileLayoutAreWrittenAndMoveToSent)
{
    const CasoDemo casos[] = {
        {1, "Pathfind", {QStringLiteral("REMESSA_CLIENTE"), QStringLiteral("REMESSA_PEDIDO"), QStringLiteral("REMESSA_PRODUTO")}},
        {2, "Roadnet", {QStringLiteral("Pedido-"), QStringLiteral("Produto-"), QStringLiteral("REMESSA_CLIENTE")}},
        {5, "generic", {QStringLiteral("PED"), QStringLiteral("CLI")}},
        {3, "Visilog", {QStringLiteral("PED"), QStringLiteral("CLI")}},
    };
    for (const CasoDemo& c : casos) {
        SCOPED_TRACE(c.layout);
        // Must precede the window's construction. The assertion below checks that the window came
        // up on this company.
        host->sessao().empresa = c.empresa;
        janela = std::make_unique<TF_IntegracaoPedidosRoteirizacao>();
        janela->FormShow();
        ASSERT_EQ(janela->cmbEmpresa->currentData().toInt(), c.empresa);
        janela->edtDataInicial->setDate(QDate::currentDate().addDays(-30));
        janela->edtDataFinal->setDate(QDate::currentDate());
        janela->B_LocalizarClick();

        ui::Grid* grade = janela->cxGridPendentes;
        const QList<int> linhas = grade->visibleRows();
        // The loop below indexes the first three rows, so fewer must stop the test here.
        ASSERT_GE(linhas.size(), 3);
        QList<qlonglong> marcados;
        for (int i = 0; i < 3; ++i) {
            // The value in linhas, not the position i, addresses both the grid and the query,
            // since the visible rows need not be numbered from zero.
            grade->setTicked(linhas[i], true);
            marcados << janela->Q_Pedidos.value(linhas[i], QStringLiteral("SEQUENCIAL_PEDIDO")).toLongLong();
        }
        // Taken before the export, which reopens the list and changes its count.
        const int pendentesAntes = janela->Q_Pedidos.rowCount();

        ui->respostas = {ui::Yes, ui::Yes, ui::Yes};
        // Leaves only this layout's messages in the text printed if no file appears.
        ui->mensagens.clear();
        janela->B_GerarClick();

        const QStringList gerados = arquivos(c.empresa);
        EXPECT_FALSE(gerados.isEmpty()) << qPrintable(ui->textos().join(QLatin1Char('|')));
        for (const QString& f : gerados) {
            // Each file must start with one of the case's prefixes, ignoring case.
            bool conhecido = false;
            for (const QString& p : c.prefixos)
                conhecido = conhecido || f.startsWith(p, Qt::CaseInsensitive);
            EXPECT_TRUE(conhecido) << qPrintable(f);
        }
        // The pending list was searched again: the ticked orders left it.
        EXPECT_EQ(janela->Q_Pedidos.rowCount(), pendentesAntes - 3);
        for (qlonglong pedido : marcados) {
            EXPECT_EQ(host->valor(QStringLiteral("SELECT COUNT(*) FROM VORKA_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = ?1"),
                                  {pedido}).toInt(), 1) << pedido;
        }
        // ... and show on "Enviados".
        janela->pgPedidos->setCurrentWidget(janela->tabPedidoEnviado);
        // Called directly so that the sent list is up to date when it is read below.
        janela->pgPedidosChange();
        QList<qlonglong> enviados;
        for (int r = 0; r < janela->Q_PedidosEnviados.rowCount(); ++r)
            enviados << janela->Q_PedidosEnviados.value(r, QStringLiteral("SEQUENCIAL_PEDIDO")).toLongLong();
        // Only membership is checked, so other orders in the sent list do no harm.
        for (qlonglong pedido : marcados)
            EXPECT_TRUE(enviados.contains(pedido)) << pedido;
        // Closes this window before the next round changes the session's company.
        janela.reset();
    }
}

} // namespace
