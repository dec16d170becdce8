#include "routing/remessa_janela.h"

#include "platform/ui/grid.h"
#include "routing/roteirizadores.h"
#include "routing/sefaz/tf_consulta_cliente_sefaz_multi_selecao.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolButton>

namespace rot {

ContextoRemessa contextoRemessa(TF_IntegracaoPedidosRoteirizacao& janela, bool enviados)
{
    ContextoRemessa c;
    c.painel = PainelRemessa(&janela, janela.pnlProgressBar, janela.cxProgressBar, janela.cxLblProgressBar);
    c.layout = janela.layoutExportacao();
    if (janela.Q_Parametros.active() && !janela.Q_Parametros.isEmpty())
        c.diretorio = janela.Q_Parametros.fieldByName(QStringLiteral("CAMINHO_GRAVACAO_ARQUIVO_EXP")).asString();
    c.codigoEmpresa = janela.empresaEscolhida().toLongLong();
    c.pedidos = enviados ? &janela.Q_PedidosEnviados : &janela.Q_Pedidos;
    ui::Grid* grade = enviados ? janela.cxGridEnviados : janela.cxGridPendentes;
    if (grade)
        c.linhasVisiveis = grade->visibleRows();
    c.localizar = [&janela] { janela.B_LocalizarClick(); };
    return c;
}

void geraRemessaPendentes(TF_IntegracaoPedidosRoteirizacao& janela)
{
    ContextoRemessa c = contextoRemessa(janela, false);
    geraRemessaPendentes(c);
}

void geraRemessaEnviados(TF_IntegracaoPedidosRoteirizacao& janela)
{
    ContextoRemessa c = contextoRemessa(janela, true);
    geraRemessaEnviados(c);
}

void geraArquivosRemessa(TF_IntegracaoPedidosRoteirizacao& janela)
{
    PainelRemessa painel(&janela, janela.pnlProgressBar, janela.cxProgressBar, janela.cxLblProgressBar);
    painel.mostra();
    painel.setPosicao(0);
    painel.setRotulo(QString());
    painel.processaMensagens();
    // The pending list stays drawn all along: the question and the boxes of
    // the export stand over it, and it must show what they are about (a
    // blocked customer's order unticked, the list moved up by the progress
    // panel). Its rows are read by number, so nothing here scrolls it.
    try {
        QWidget* aba = janela.pgPedidos ? janela.pgPedidos->currentWidget() : nullptr;
        if (aba && aba == janela.tabPedidoPendente) {
            // The customers of the ticked orders are checked at the taxpayer
            // registry first; a blocked customer's orders come back unticked.
            consultaClientesSefaz(janela);
            geraRemessaPendentes(janela);
            janela.B_LocalizarClick();
        } else if (aba && aba == janela.tabPedidoEnviado) {
            geraRemessaEnviados(janela);
        }
    } catch (...) {
        painel.esconde();
        throw;
    }
    painel.esconde();
}

} // namespace rot
