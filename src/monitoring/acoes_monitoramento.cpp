/*
 * Carries out the routing window's monitoring actions by opening a trip monitoring window and
 * pressing its buttons from code. instalaAcoesMonitoramento enters the three actions in the shared
 * table. They all go through executaMonitoramentoConduzido, which creates the window, runs the
 * given step and then holds the window open modally. Control comes back once the user closes it,
 * and the routing lists are read again after that.
 */
#include "monitoring/acoes_monitoramento.h"

#include "monitoring/tf_integracao_monitoramento_viagens.h"
#include "platform/core/errors.h"
#include "platform/text/texto.h"
#include "platform/ui/ui.h"
#include "routing/carga_inicial/carga_inicial.h"
#include "routing/export/painel_remessa.h"
#include "routing/export/remessa_pedidos.h"
#include "routing/monitoramento.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>

#include <memory>

namespace rot {

namespace {

// Processing events paints the panel before the work blocks the event loop. User input is held
// back, so no second click can start the action again meanwhile.
void mostraProgresso(TF_IntegracaoPedidosRoteirizacao& janela)
{
    janela.cxProgressBar->setValue(0);
    janela.cxLblProgressBar->clear();
    janela.pnlProgressBar->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

// `prepara` may be empty, but `acao` must hold a function, as it is called without a test. If it
// throws, the modal showing is skipped and the unique_ptr still deletes the window.
void executaMonitoramentoConduzido(TF_IntegracaoPedidosRoteirizacao& janela,
                                   const std::function<void(TF_IntegracaoMonitoramentoViagens&)>& prepara,
                                   const std::function<void(TF_IntegracaoMonitoramentoViagens&)>& acao)
{
    // The window also has a Qt parent; deleting it through the pointer takes it off the parent's
    // children, so it is not deleted twice.
    std::unique_ptr<TF_IntegracaoMonitoramentoViagens> monitoramento(new TF_IntegracaoMonitoramentoViagens(&janela));
    F_IntegracaoMonitoramentoViagens = monitoramento.get();
    monitoramento->roteirizacao = &janela;
    monitoramento->vCodigoEmpresa = janela.empresaEscolhida().toInt();
    if (prepara)
        prepara(*monitoramento);
    monitoramento->pnlRomaneio->hide();
    monitoramento->pnlOperacoes->hide();
    ui::facade().show(monitoramento.get());
    acao(*monitoramento);
    // The window is already on screen without being modal. It is hidden first because Qt applies a
    // change of modality when a window is shown.
    monitoramento->setVisible(false);
    ui::facade().exec(monitoramento.get());
}

void enviaPedidosRavex(TF_IntegracaoPedidosRoteirizacao& janela)
{
    mostraProgresso(janela);
    // A failure hides the panel again; a run that ends normally reopens the
    // lists, which hides it.
    auto escondePainel = qScopeGuard([&janela] { janela.pnlProgressBar->hide(); });
    // With nothing registered the user is warned and Abort leaves by exception, which makes the
    // guard above hide the panel.
    if (registraPedidosSelecionados(janela.Q_Pedidos) == 0) {
        ui::facade().mensagem(&janela,
                              {QString(), t("É necessário selecionar ao menos um pedido. Por favor verifique."),
                               ui::Icone::Aviso, ui::Ok, ui::Ok});
        Abort();
    }
    // The order of the list's current row; the export replaces it per order.
    const db::Query& pedidos = janela.Q_Pedidos;
    // Read from the last row, index 3 in a list of 4; an empty list gives 0.
    const double pedidoAtual =
        pedidos.isEmpty() ? 0 : pedidos.value(pedidos.rowCount() - 1, QStringLiteral("SEQUENCIAL_PEDIDO")).toDouble();
    executaMonitoramentoConduzido(
        janela, [pedidoAtual](TF_IntegracaoMonitoramentoViagens& m) { m.vSequencialPedido = pedidoAtual; },
        [](TF_IntegracaoMonitoramentoViagens& m) { m.btnEnviaPedidosClick(); });
    escondePainel.dismiss();
    janela.B_LocalizarClick();
}

void processaRetornoRavex(TF_IntegracaoPedidosRoteirizacao& janela)
{
    executaMonitoramentoConduzido(janela, nullptr,
                                  [](TF_IntegracaoMonitoramentoViagens& m) { m.btnProcessaRetornoClick(); });
    janela.B_LocalizarClick();
}

void enviaVeiculosRavex(TF_IntegracaoPedidosRoteirizacao& janela)
{
    cargaVeiculosMarcados(janela, [&janela](PainelRemessa& painel) {
        // One action per ticked vehicle, in list order, on the same window;
        // each reads the vehicle on the list's current row.
        db::Query& veiculos = janela.qryVeiculos;
        // Row numbers are gathered before the run moves the list's current row: ticks 1, 0, 1 give
        // rows 0 and 2, hence two actions. They stay valid because the list is reopened only after
        // the run.
        QList<int> marcados;
        for (int linha = 0; linha < veiculos.rowCount(); ++linha)
            if (veiculos.value(linha, QStringLiteral("SELECIONADO")).toInt() == 1)
                marcados << linha;
        // Capturing the locals by reference works because the call does not return before the step
        // has run.
        executaMonitoramentoConduzido(janela, nullptr, [&veiculos, &marcados](TF_IntegracaoMonitoramentoViagens& m) {
            for (int linha : marcados) {
                veiculos.setRecNo(linha);
                m.btnEnviaCargaClick();
            }
        });
        painel.esconde();
        // The list reads again, without ticks.
        veiculos.close();
        veiculos.open();
    });
}

// Plain assignment, so a second call just sets the same three entries again.
void instalaAcoesMonitoramento()
{
    AcoesMonitoramento& acoes = acoesMonitoramento();
    acoes.enviaPedidos = enviaPedidosRavex;
    acoes.processaRetorno = processaRetornoRavex;
    acoes.enviaVeiculos = enviaVeiculosRavex;
}

} // namespace rot
