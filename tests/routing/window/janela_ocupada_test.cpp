// While the routing window searches or writes files it takes no user input: a
// second "Gerar", a "Localizar", "Sair" or Esc pressed meanwhile neither
// re-enters the running operation nor runs once it is over.
#include "host/demo_data.h"
#include "host_support/host_fixture.h"
#include "platform/ui/grid.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

using namespace rot;

namespace {

// Answers Yes to everything and, at the first message, lets the user act:
// clicks and keys are queued for the window while the operation runs.
class UsuarioImpaciente : public rot::test::ScriptedUi {
public:
    std::function<void()> aoPerguntar;
    int mensagem(QWidget* w, const ui::Mensagem& m) override
    {
        if (aoPerguntar) {
            auto f = std::move(aoPerguntar);
            aoPerguntar = nullptr;
            f();
        }
        respostas = {ui::Yes};
        return ScriptedUi::mensagem(w, m);
    }
};

void clica(QWidget* w)
{
    const QPointF centro = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(centro);
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, centro, global, Qt::LeftButton,
                                                   Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, centro, global, Qt::LeftButton,
                                                   Qt::NoButton, Qt::NoModifier));
}

class JanelaOcupada : public rot::test::LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        host::OpcoesDemo opcoes;
        opcoes.pastaExportacao = dir.path();
        host::geraDadosDemo(host->handle(), opcoes);
        usuario = std::make_unique<UsuarioImpaciente>();
    }
    void TearDown() override
    {
        janela.reset();
        usuario.reset();
        ui::setFacade(ui.get());
        LibraryTest::TearDown();
    }

    TF_IntegracaoPedidosRoteirizacao& abre(int empresa)
    {
        host->sessao().empresa = empresa;
        janela = std::make_unique<TF_IntegracaoPedidosRoteirizacao>();
        janela->show();
        QApplication::processEvents();
        janela->edtDataInicial->setDate(QDate::currentDate().addDays(-30));
        janela->edtDataFinal->setDate(QDate::currentDate());
        janela->B_LocalizarClick();
        return *janela;
    }

    int arquivos(int empresa) const
    {
        return int(QDir(dir.filePath(QStringLiteral("empresa%1").arg(empresa))).entryList(QDir::Files).size());
    }

    QTemporaryDir dir;
    std::unique_ptr<UsuarioImpaciente> usuario;
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> janela;
};

TEST_F(JanelaOcupada, InputDuringAnExportIsDroppedNotRunTwice)
{
    // Company 5 writes generic files (its writer lets every window message
    // run between records), company 1 Pathfind files (repaints only).
    for (int empresa : {5, 1}) {
        SCOPED_TRACE(empresa);
        TF_IntegracaoPedidosRoteirizacao& j = abre(empresa);
        const QList<int> linhas = j.cxGridPendentes->visibleRows();
        ASSERT_GE(linhas.size(), 3);
        for (int i = 0; i < 3; ++i)
            j.cxGridPendentes->setTicked(linhas[i], true);
        const int pendentes = j.Q_Pedidos.rowCount();

        usuario->mensagens.clear();
        usuario->aoPerguntar = [&j] {
            clica(j.B_Gerar);
            clica(j.B_Localizar);
            clica(j.B_Sair);
            QCoreApplication::postEvent(&j, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        };
        j.B_Gerar->click();
        QApplication::processEvents();

        // One question, one export, the window still open.
        int perguntas = 0;
        for (const ui::Mensagem& m : usuario->mensagens)
            perguntas += m.texto.startsWith(QStringLiteral("Confirma")) ? 1 : 0;
        EXPECT_EQ(perguntas, 1) << qPrintable(usuario->textos().join(QLatin1Char('|')));
        EXPECT_EQ(arquivos(empresa), empresa == 5 ? 2 : 3) << "the files of one export";
        EXPECT_TRUE(j.isVisible()) << "Sair and Esc during the export were dropped";
        EXPECT_EQ(j.Q_Pedidos.rowCount(), pendentes - 3);

        // Afterwards the window takes input again.
        clica(j.B_Sair);
        QApplication::processEvents();
        EXPECT_FALSE(j.isVisible());
        janela.reset();
    }
}

} // namespace
