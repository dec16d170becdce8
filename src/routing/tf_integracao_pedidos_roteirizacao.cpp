/*
 * Runs the routing window, from which pending orders are sent to a route planner and its returned
 * routes are processed, viewed or undone. The chosen company selects a parameters row, that row's
 * layout number selects a Roteirizador, and this decides which tabs and buttons show and which
 * functions the buttons run. Searches share one path: abreLista binds the company and the dates,
 * lets the list add its own filter, opens the query and formats the grid. reabreParametros must
 * therefore run after each change of company and before anything that asks for the current
 * planner. The order queries stay closed until the first search or inner tab change.
 */
#include "routing/tf_integracao_pedidos_roteirizacao.h"

#include "host_bridge/biblioteca.h"
#include "host_bridge/data_module.h"
#include "host_bridge/exporta_grid.h"
#include "host_bridge/rotinas.h"
#include "host_bridge/tf_pesquisa_global5.h"
#include "platform/core/errors.h"
#include "platform/db/transacao.h"
#include "platform/text/texto.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/tnum_edit.h"
#include "platform/ui/ui.h"
#include "routing/carga_inicial/carga_inicial.h"
#include "routing/consultas_pedidos.h"
#include "routing/import/arquivo_visualizado.h"
#include "routing/import/tf_roteirizados_detalhes.h"
#include "routing/operacao_longa.h"
#include "routing/remessa_janela.h"
#include "routing/retorno_janela.h"
#include "routing/roteirizadores.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rot {

// The window used when a caller names none. CriaIntegracaoPedidosRoteirizacao sets it, and being a
// QPointer it becomes null when that window is deleted.
QPointer<TF_IntegracaoPedidosRoteirizacao> F_IntegracaoPedidosRoteirizacao;

namespace {

const QString kPeso = QStringLiteral("##,##0.00");
const QString kVolumes = QStringLiteral("##,##0");

// Hiding the current tab makes the tab widget move to another one and emit currentChanged. With
// the signals blocked, the program's own adjustments do not run the tab-change handlers and their
// searches.
void defineAbaVisivel(QTabWidget* abas, QWidget* aba, bool visivel)
{
    const QSignalBlocker bloqueio(abas);
    abas->setTabVisible(abas->indexOf(aba), visivel);
}

// Signals are blocked for the same reason: selecting a tab from code must not start a search.
void ativaAba(QTabWidget* abas, QWidget* aba)
{
    const QSignalBlocker bloqueio(abas);
    abas->setCurrentWidget(aba);
}

// A tool bar keeps each widget added to it under a QAction, and this finds the one that belongs to
// the button. The result is null when the button sits outside a tool bar.
QAction* acaoDoBotao(const QToolButton* botao)
{
    auto* barra = qobject_cast<QToolBar*>(botao->parentWidget());
    if (!barra)
        return nullptr;
    for (QAction* a : barra->actions())
        if (barra->widgetForAction(a) == botao)
            return a;
    return nullptr;
}

// A button in a tool bar has to be shown or hidden through its action; the tool bar's layout does
// not follow setVisible on the widget itself.
void defineBotaoVisivel(QToolButton* botao, bool visivel)
{
    if (QAction* a = acaoDoBotao(botao))
        a->setVisible(visivel);
    else
        botao->setVisible(visivel);
}

} // namespace

// The queries get their SQL here but are not opened. m_mostrado starts at the planner of layout 0,
// so it points to a valid one before the first show. montaTela must precede FormCreate, which
// already selects a tab.
TF_IntegracaoPedidosRoteirizacao::TF_IntegracaoPedidosRoteirizacao(QWidget* parent)
    : TF_Single_Form5(parent), Q_Empresa(dataBase()), Q_Parametros(dataBase()), Q_Pedidos(dataBase()),
      Q_PedidosInconsistente(dataBase()), Q_PedidosEnviados(dataBase()), qryRetorno(dataBase()),
      qryDesfazerRoteirizador(dataBase()), qryProdutos(dataBase()), qryVeiculos(dataBase()), Q_CargaIinicialCliente(dataBase()),
      m_mostrado(&roteirizador(0))
{
    setObjectName(QStringLiteral("F_IntegracaoPedidosRoteirizacao"));
    setWindowTitle(QStringLiteral("Integração Roteirização"));
    // Opens maximised; the size below is what it restores to.
    resize(1200, 760);
    setWindowState(windowState() | Qt::WindowMaximized);
    Q_Empresa.setSql(consultas::empresas());
    Q_Parametros.setSql(consultas::parametros());
    Q_Pedidos.setSql(consultas::pedidosPendentes());
    Q_PedidosInconsistente.setSql(consultas::pedidosInconsistentes());
    qryRetorno.setSql(consultaRetornos());
    // The package function is called from a SELECT, so opening this query is what carries out the
    // undo; btnExcluirRotaClick does that.
    qryDesfazerRoteirizador.setSql(QStringLiteral(
        "SELECT \"VORKA_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS\"(:p_id_retorno_roteirizador) AS DESFEITO FROM DUAL"));
    Q_PedidosEnviados.setSql(consultas::pedidosEnviados());
    montaTela();
    FormCreate();
}

TF_IntegracaoPedidosRoteirizacao::~TF_IntegracaoPedidosRoteirizacao()
{
    ui::guard([this] { FormDestroy(); });
    // The grids go before the queries they show.
    delete corpo();
    // The base classes' destructors still run after this one and must not find a pointer to the
    // deleted body.
    m_corpo = nullptr;
}

// Uses isHidden and not isVisible for a free button, because isVisible is also false while the
// window around the button is not shown.
bool TF_IntegracaoPedidosRoteirizacao::botaoVisivel(const QToolButton* b)
{
    if (QAction* a = acaoDoBotao(b))
        return a->isVisible();
    return !b->isHidden();
}

// Null when no company is selected. Queries then receive a null parameter, and
// B_ProcessarRetornoClick sees it as company 0.
QVariant TF_IntegracaoPedidosRoteirizacao::empresaEscolhida() const
{
    return cmbEmpresa->currentIndex() < 0 ? QVariant() : cmbEmpresa->currentData();
}

// 0 stands for no planner configured: it results from a closed query, a missing parameters row and
// a null field alike.
int TF_IntegracaoPedidosRoteirizacao::layoutExportacao() const
{
    if (!Q_Parametros.active() || Q_Parametros.isEmpty())
        return 0;
    return static_cast<int>(Q_Parametros.value(0, QStringLiteral("LAYOUT_EXPORTACAO_DADOS")).toLongLong());
}

QString TF_IntegracaoPedidosRoteirizacao::pastaExportacao() const
{
    if (!Q_Parametros.active() || Q_Parametros.isEmpty())
        return {};
    return Q_Parametros.value(0, QStringLiteral("CAMINHO_GRAVACAO_ARQUIVO_EXP")).toString();
}

// Looked up anew at each call, so it follows the company now selected, while m_mostrado keeps the
// planner the window was last shown with.
const Roteirizador& TF_IntegracaoPedidosRoteirizacao::roteirizadorAtual() const
{
    return roteirizador(layoutExportacao());
}

// Runs a planner's function with the window marked busy until it returns or throws. A planner
// without the operation has a null pointer here, so operacaoNaoDisponivel must not return: the
// call below would go through that null pointer.
void TF_IntegracaoPedidosRoteirizacao::executa(void (*acao)(TF_IntegracaoPedidosRoteirizacao&))
{
    if (!acao)
        operacaoNaoDisponivel();
    const OperacaoLonga ocupada(this);
    acao(*this);
}

// --- life cycle -------------------------------------------------------------

void TF_IntegracaoPedidosRoteirizacao::FormCreate()
{
    // The base create handler already ran in the base window's constructor.
    // The details of the routed orders live as long as this window.
    auto* detalhes = new TF_RoteirizadosDetalhes(this);
    // The details window keeps a pointer to this window's member query, so it must be gone before
    // the members are. FormDestroy sees to that.
    detalhes->parametros = &Q_Parametros;
    ativaAba(pgPedidos, tabPedidoPendente);
}

// The order matters: the company list is filled first, then the parameters of the selected company
// are read, and only then can the planner be asked for the caption, the load tabs and the button
// texts.
void TF_IntegracaoPedidosRoteirizacao::FormShow()
{
    TF_Single_Form5::FormShow();

    // Only a company the session user may work with is preselected: the
    // session's company when allowed, else the first allowed one.
    Q_Empresa.close();
    Q_Empresa.open();
    {
        // Filling and clearing the combo box changes its index several times; none of these
        // changes is a choice by the user.
        const QSignalBlocker bloqueio(cmbEmpresa);
        cmbEmpresa->clear();
        for (int r = 0; r < Q_Empresa.rowCount(); ++r)
            cmbEmpresa->addItem(Q_Empresa.value(r, QStringLiteral("RAZAO_SOCIAL")).toString(),
                                Q_Empresa.value(r, QStringLiteral("CODIGO_EMPRESA")));
        // With companies 3, 7 and 9 allowed, a current company of 7 gives index 1, while 5 gives
        // index 0 and the warning. An empty list leaves -1, so no company is selected and
        // empresaEscolhida returns null.
        const qlonglong atual = EmpresaAtual();
        int indice = -1;
        for (int i = 0; i < cmbEmpresa->count() && indice < 0; ++i)
            if (cmbEmpresa->itemData(i).toLongLong() == atual)
                indice = i;
        if (indice < 0 && cmbEmpresa->count() > 0) {
            indice = 0;
            ui::aviso(QStringLiteral("Atenção: a empresa atual (%1) não está liberada para o usuário. A tela foi aberta "
                                     "na empresa %2.").arg(atual).arg(cmbEmpresa->itemText(0)), this);
        }
        cmbEmpresa->setCurrentIndex(indice);
    }
    reabreParametros();

    // The default periods end on the server's date, not the workstation's: 30 days back for the
    // orders, 360 for the initial loads.
    edtDataInicial->setDate(DataHoraServidor().date().addDays(-30));
    edtDataFinal->setDate(DataHoraServidor().date());
    cxDtInicialCargaDados->setDate(DataHoraServidor().date().addDays(-360));
    cxDtFinalCargaDados->setDate(DataHoraServidor().date());

    // The caption and the adjustments below follow the planner the window is
    // shown for; a later change of company leaves them as they are.
    m_mostrado = &roteirizadorAtual();
    // Layout 0 names no planner, so the general caption set by the constructor stays.
    if (m_mostrado->layout != 0)
        setWindowTitle(QString::fromUtf8(m_mostrado->titulo));
    // cargasOcultas is a set of flags; tabs without a flag in it are not touched here.
    defineAbasCarga(m_mostrado->cargasOcultas, false);
    if (m_mostrado->colunaIdRavex)
        cxGridCargaVeiculo->setColumnVisible(cxGridCargaVeiculo->columnIndex(QStringLiteral("ID_INTEGRACAO_RAVEX")),
                                             true);
    // A null text means the planner keeps the buttons' existing captions.
    if (m_mostrado->textoEnviar) {
        B_Gerar->setText(QString::fromUtf8(m_mostrado->textoEnviar));
        btnCargaVeiculos->setText(QString::fromUtf8(m_mostrado->textoEnviar));
    }

    // The lists stay closed until the first "Localizar" or inner tab change.
    ativaAba(pgPrincipal, tabPedidos);
    ativaAba(pgPedidos, tabPedidoPendente);
    pnlProgressBar->hide();
}

// The details windows are children and Qt would delete them in the base destructor, but by then
// Q_Parametros, which they point to, no longer exists. They are therefore deleted here, while the
// members are still alive. findChildren returns a separate list, so deleting inside the loop does
// not disturb it.
void TF_IntegracaoPedidosRoteirizacao::FormDestroy()
{
    TF_Single_Form5::FormDestroy();
    for (auto* detalhes : findChildren<TF_RoteirizadosDetalhes*>(Qt::FindDirectChildrenOnly))
        delete detalhes;
}

// --- company and parameters ---------------------------------------------------

void TF_IntegracaoPedidosRoteirizacao::reabreParametros()
{
    // The query is closed before the company changes, so the row read afterwards belongs to the
    // new company. The after-open step is called by hand; if open throws, the tabs and buttons
    // stay as they were.
    Q_Parametros.close();
    Q_Parametros.param(QStringLiteral("CODIGO_EMPRESA"), empresaEscolhida());
    Q_Parametros.open();
    Q_ParametrosAfterOpen();
}

// Applies the parts of the window that do follow a change of company, unlike the caption. A
// company without a parameters row gets the settings of layout 0.
void TF_IntegracaoPedidosRoteirizacao::Q_ParametrosAfterOpen()
{
    const Roteirizador& r = roteirizadorAtual();
    defineBotaoVisivel(B_ProcessarRetorno, r.botaoProcessarRetorno);
    defineAbaVisivel(pgPedidos, tabPedidoRoteirizado, r.abaRoteirizados);
    defineAbaVisivel(pgPrincipal, tbCargaInicial, r.abaCargaInicial);
}

// Only the parameters are read again. The lists keep their rows until the next search, which binds
// the new company.
void TF_IntegracaoPedidosRoteirizacao::cmbEmpresaCloseUp()
{
    // The caption and the Ravex adjustments stay as they were when the window was shown.
    reabreParametros();
}

// --- delivery-window filter ---------------------------------------------------

void TF_IntegracaoPedidosRoteirizacao::defineJanelaHabilitada(bool habilitada)
{
    edtJanela->setEnabled(habilitada);
    QPalette p = edtJanela->palette();
    // The field takes the button colour as background while disabled, so it looks inactive
    // together with its label.
    p.setColor(QPalette::Base, palette().color(habilitada ? QPalette::Base : QPalette::Button));
    edtJanela->setPalette(p);
    btnJanela->setEnabled(habilitada);
    lblJanela->setEnabled(habilitada);
}

// Unticking also clears the chosen window, so ticking again starts from 0, which the label shows
// as all windows.
void TF_IntegracaoPedidosRoteirizacao::cbJanelaClick()
{
    defineJanelaHabilitada(cbJanela->isChecked());
    if (!cbJanela->isChecked()) {
        edtJanela->setValue(0);
        lblJanela->setText(kTodas);
    }
}

// The search returns null when nothing was chosen, and the filter then goes back to all windows
// instead of keeping the earlier one. Setting the value from code does not count as leaving the
// field, so edtJanelaExit is called to fetch the description.
void TF_IntegracaoPedidosRoteirizacao::btnJanelaClick()
{
    edtJanela->setFocus();
    if (!F_PesquisaGlobal5)
        throw Erro(QStringLiteral("Biblioteca não inicializada."));
    const QVariant v = F_PesquisaGlobal5->Open(consultas::janelasEntrega(), 2, 1, 1, pgWordSearch, QString());
    if (!v.isNull()) {
        edtJanela->setValue(v.toDouble());
        edtJanelaExit();
    } else {
        edtJanela->setValue(0);
        lblJanela->setText(kTodas);
    }
}

// Zero or less means no particular window. Only active ones are looked up, and a null ATIVO counts
// as inactive; when none is found the label is emptied while the number stays in the field.
void TF_IntegracaoPedidosRoteirizacao::edtJanelaExit()
{
    const double valor = edtJanela->Value();
    if (valor <= 0) {
        lblJanela->setText(kTodas);
        return;
    }
    const QVariant descricao = BuscaValorCampo(QStringLiteral("VORKA_VEN.JANELA_ENTREGA"), QStringLiteral("Descricao"),
                                               QStringLiteral("ID_JANELA_ENTREGA"), static_cast<qlonglong>(valor),
                                               QStringLiteral("NVL(ATIVO,0) = 1"));
    lblJanela->setText(descricao.isNull() ? QString() : descricao.toString());
}

// F3 goes through the button's click, so it does nothing while the filter is disabled.
void TF_IntegracaoPedidosRoteirizacao::edtJanelaKeyDown(int key)
{
    if (key == Qt::Key_F3 && btnJanela->isEnabled())
        btnJanela->click();
}

// Returning true consumes F3, so the edit field does not handle the key as well, even when the
// button is disabled.
bool TF_IntegracaoPedidosRoteirizacao::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtJanela && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F3) {
            ui::guard([&] { edtJanelaKeyDown(key); });
            return true;
        }
    }
    return TF_Single_Form5::eventFilter(watched, event);
}

// --- the lists ----------------------------------------------------------------

void TF_IntegracaoPedidosRoteirizacao::abreLista(db::Query& q, const QString& sql,
                                                 void (TF_IntegracaoPedidosRoteirizacao::*antes)(),
                                                 void (TF_IntegracaoPedidosRoteirizacao::*depois)())
{
    // Parameters common to the order lists are bound here. Then antes binds what the single list
    // needs, which has to happen before open, and depois runs only when open has succeeded, since
    // an exception skips it.
    q.close();
    q.setSql(sql);
    q.param(QStringLiteral("CODIGO_EMPRESA"), empresaEscolhida());
    q.param(QStringLiteral("DATA_INICIAL"), edtDataInicial->date());
    q.param(QStringLiteral("DATA_FINAL"), edtDataFinal->date());
    (this->*antes)();
    q.open(); // a failure leaves the list closed and goes on to the error dialog; the grid follows
    (this->*depois)();
}

// Searches whatever tab is in front; the initial-load page has its own search and returns early.
// The "Roteirizados" tab has no branch below because reabreRetorno runs for it and for the other
// inner tabs alike.
void TF_IntegracaoPedidosRoteirizacao::B_LocalizarClick()
{
    const OperacaoLonga ocupada(this);
    if (pgPrincipal->currentWidget() == tbCargaInicial) {
        abreClientesCargaInicial();
        return;
    }
    QWidget* aba = pgPedidos->currentWidget();
    if (aba == tabPedidoPendente)
        abreLista(Q_Pedidos, consultas::pedidosPendentes(),
                  &TF_IntegracaoPedidosRoteirizacao::Q_PedidosBeforeOpen,
                  &TF_IntegracaoPedidosRoteirizacao::Q_PedidosAfterOpen);
    else if (aba == tabPedidoEnviado)
        abreLista(Q_PedidosEnviados, consultas::pedidosEnviados(),
                  &TF_IntegracaoPedidosRoteirizacao::Q_PedidosEnviadosBeforeOpen,
                  &TF_IntegracaoPedidosRoteirizacao::Q_PedidosEnviadosAfterOpen);
    else if (aba == tabPedidosInconsistente)
        abreLista(Q_PedidosInconsistente, consultas::pedidosInconsistentes(),
                  &TF_IntegracaoPedidosRoteirizacao::Q_PedidosInconsistenteBeforeOpen,
                  &TF_IntegracaoPedidosRoteirizacao::Q_PedidosInconsistenteAfterOpen);

    reabreRetorno();
    pnlProgressBar->hide();
    // Paints the new rows before the busy state ends; user input is held back so that no click
    // lands in between.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// A planner with its own sending function takes the orders directly; the others, with a null
// enviaPedidos, get files written by geraArquivosRemessa.
void TF_IntegracaoPedidosRoteirizacao::B_GerarClick()
{
    const OperacaoLonga ocupada(this);
    // "Enviar": the planner of the company's parameters row takes the orders
    // itself (the caption may still be that of the company first shown).
    if (const Roteirizador::Acao envia = roteirizadorAtual().enviaPedidos) {
        envia(*this);
        return;
    }
    geraArquivosRemessa(*this);
}

void TF_IntegracaoPedidosRoteirizacao::B_ProcessarRetornoClick()
{
    if (!ui::confirma(QStringLiteral("Deseja Confirmar o Processo de Retorno?"), this))
        return;
    // Only the planners that return routes have a return to process.
    const Roteirizador& r = roteirizadorAtual();
    if (!r.botaoProcessarRetorno)
        return;
    // A null company converts to 0, so this also catches an empty selection.
    if (empresaEscolhida().toLongLong() == 0) {
        ui::informacao(t("Atenção! Selecione a empresa que deseja fazer a importação."), this);
        // Focus is given only to a field that can take it, that is, one both enabled and visible.
        if (cmbEmpresa->isEnabled() && cmbEmpresa->isVisible())
            cmbEmpresa->setFocus();
        return;
    }
    executa(r.processaRetorno);
}

// --- "Roteirizados" ---------------------------------------------------------------

void TF_IntegracaoPedidosRoteirizacao::qryRetornoBeforeOpen()
{
    // The returns are filtered by company and dates only; there is no delivery-window parameter,
    // which is why pgPedidosChange disables that filter on this tab.
    qryRetorno.param(QStringLiteral("CODIGO_EMPRESA"), empresaEscolhida());
    qryRetorno.param(QStringLiteral("DATA_INICIAL"), edtDataInicial->date());
    qryRetorno.param(QStringLiteral("DATA_FINAL"), edtDataFinal->date());
}

// Used after each search and after an undo. The first row becomes current, then the button states
// are worked out by a direct call, which also covers an empty list.
void TF_IntegracaoPedidosRoteirizacao::reabreRetorno()
{
    qryRetorno.close();
    qryRetornoBeforeOpen();
    qryRetorno.open();
    if (!qryRetorno.isEmpty())
        cxGridRota->setCurrentRow(0);
    cxGridRotaDBTableView1CustomDrawCell();
}

// Despite its name this colours nothing: it moves the query to the grid's selected row and sets
// the three buttons to match.
void TF_IntegracaoPedidosRoteirizacao::cxGridRotaDBTableView1CustomDrawCell()
{
    // The list's current return is the grid's selected row: without one there
    // is nothing to detail or undo, and its stored file decides whether it can
    // be viewed.
    const int linha = cxGridRota->currentRow();
    // The detail, view and undo handlers read the query's current record, so it has to follow the
    // selection. With the grid's row 2 selected, the query is placed on record 2.
    if (linha >= 0)
        qryRetorno.setRecNo(linha);
    const bool temRetorno = qryRetorno.active() && !qryRetorno.eof();
    btnDetalhesRota->setEnabled(temRetorno);
    btnExcluirRota->setEnabled(temRetorno);
    // The field is read only after temRetorno has shown that there is a record to read from.
    btnVisualizarArq->setEnabled(temRetorno && !qryRetorno.fieldByName(QStringLiteral("ARQUIVO")).isNull());
}

void TF_IntegracaoPedidosRoteirizacao::cxGridRotaDBTableView1DblClick() { btnDetalhesRotaClick(); }

void TF_IntegracaoPedidosRoteirizacao::btnDetalhesRotaClick()
{
    // The details window shows the return the query stands on, so it gets a pointer to the query
    // and not a copy of the row.
    if (!F_RoteirizadosDetalhes)
        return;
    F_RoteirizadosDetalhes->dsrRetorno = &qryRetorno;
    ui::facade().exec(F_RoteirizadosDetalhes);
}

void TF_IntegracaoPedidosRoteirizacao::btnVisualizarArqClick()
{
    if (!qryRetorno.active() || qryRetorno.eof())
        return;
    const QVariant arquivo = qryRetorno.fieldByName(QStringLiteral("ARQUIVO")).value();
    if (arquivo.isNull())
        return;
    // Created at the first viewing and held by the window, not by this method, as the program that
    // opens the file goes on reading it after the method has returned.
    if (!m_arquivosRetorno)
        m_arquivosRetorno = std::make_unique<PastaVisualizacao>();
    const QString caminho = m_arquivosRetorno->grava(
        arquivo.toByteArray(), qryRetorno.fieldByName(QStringLiteral("NOME_ARQUIVO")).asString());
    // A desktop without a program for the file opens nothing: the user learns
    // where the file is, to open it some other way.
    if (!ui::facade().openWithApplication(caminho))
        ui::facade().mensagem(this, {windowTitle(),
                                     t("Nenhum programa desta estação abre o arquivo de retorno. Ele foi gravado em: ")
                                         + QDir::toNativeSeparators(caminho),
                                     ui::Icone::Aviso, ui::Ok, ui::Ok});
}

// Undoes an imported return after a confirmation, then decides success by looking for it in the
// reopened list. If return 57 is still listed afterwards, it is selected again and the user is
// sent to its inconsistencies; if it is gone, the undo is reported as done.
void TF_IntegracaoPedidosRoteirizacao::btnExcluirRotaClick()
{
    if (!qryRetorno.active() || qryRetorno.isEmpty() || qryRetorno.eof())
        return;
    if (ui::facade().mensagem(this, {windowTitle(), QStringLiteral("Deseja desfazer a rota importada pelo sistema?"),
                                     ui::Icone::Pergunta, ui::Yes | ui::No, ui::Yes}) != ui::Yes)
        return;
    // Taken before the list is reopened, because reabreRetorno moves the query to another record.
    const QVariant id = qryRetorno.fieldByName(QStringLiteral("ID_RETORNO_ROTEIRIZADOR")).value();
    auto informa = [this](const QString& texto) {
        ui::facade().mensagem(this, {windowTitle(), texto, ui::Icone::Informacao, ui::Ok, ui::Ok});
    };
    // This planner's returns cannot be undone, so the method ends before the database is touched.
    if (layoutExportacao() == LayoutRavex) {
        informa(t("Processo desfazer rota Ravex não permitido."));
        return;
    }
    // The host's procedure tells nothing back: whether the return is still
    // there afterwards is the answer. Its own failure is not reported. It
    // reads before it writes: run as a unit, begun as a writer, it waits for
    // another user's write instead of failing halfway.
    try {
        // commit is reached only when the query opened without an exception. The block also ends
        // the transaction object before the list is read again.
        db::Transacao unidade(dataBase());
        qryDesfazerRoteirizador.close();
        qryDesfazerRoteirizador.param(QStringLiteral("p_id_retorno_roteirizador"), id);
        qryDesfazerRoteirizador.open();
        unidade.commit();
    } catch (const std::exception&) {
    }
    reabreRetorno();
    for (int r = 0; r < qryRetorno.rowCount(); ++r) {
        if (qryRetorno.value(r, QStringLiteral("ID_RETORNO_ROTEIRIZADOR")) == id) {
            cxGridRota->setCurrentRow(r);
            informa(t("A rota não pode ser desfeita, verifique o motivo no campo inconsistências."));
            return;
        }
    }
    informa(t("Processo desfazer rota concluído."));
}

// Binds 0 when the filter is unticked, the same value an empty field gives. The edit holds a
// double while the id is an integer, so 12.0 is passed as 12.
void TF_IntegracaoPedidosRoteirizacao::Q_PedidosBeforeOpen()
{
    Q_Pedidos.param(QStringLiteral("ID_JANELA_ENTREGA"),
                    cbJanela->isChecked() ? static_cast<qlonglong>(edtJanela->Value()) : 0LL);
}

void TF_IntegracaoPedidosRoteirizacao::Q_PedidosEnviadosBeforeOpen()
{
    Q_PedidosEnviados.param(QStringLiteral("ID_JANELA_ENTREGA"),
                            cbJanela->isChecked() ? static_cast<qlonglong>(edtJanela->Value()) : 0LL);
}

void TF_IntegracaoPedidosRoteirizacao::Q_PedidosInconsistenteBeforeOpen()
{
    Q_PedidosInconsistente.param(QStringLiteral("ID_JANELA_ENTREGA"),
                                 cbJanela->isChecked() ? static_cast<qlonglong>(edtJanela->Value()) : 0LL);
}

// Columns are found by field name, so the formats still reach the right ones if the SELECT lists
// its fields in another order.
void TF_IntegracaoPedidosRoteirizacao::Q_PedidosAfterOpen()
{
    cxGridPendentes->setColumnFormat(cxGridPendentes->columnIndex(QStringLiteral("TOTAL_PESO")), kPeso);
    cxGridPendentes->setColumnFormat(cxGridPendentes->columnIndex(QStringLiteral("TOTAL_QTDE")), kVolumes);
}

void TF_IntegracaoPedidosRoteirizacao::Q_PedidosEnviadosAfterOpen()
{
    cxGridEnviados->setColumnFormat(cxGridEnviados->columnIndex(QStringLiteral("TOTAL_PESO")), kPeso);
    cxGridEnviados->setColumnFormat(cxGridEnviados->columnIndex(QStringLiteral("TOTAL_QTDE")), kVolumes);
}

void TF_IntegracaoPedidosRoteirizacao::Q_PedidosInconsistenteAfterOpen()
{
    cxGridInconsistentes->setColumnFormat(cxGridInconsistentes->columnIndex(QStringLiteral("TOTAL_PESO")), kPeso);
    cxGridInconsistentes->setColumnFormat(cxGridInconsistentes->columnIndex(QStringLiteral("TOTAL_QTDE")), kVolumes);
}

// --- tabs ---------------------------------------------------------------------

void TF_IntegracaoPedidosRoteirizacao::pgPedidosChange()
{
    // B_LocalizarClick marks the window busy as well, so two OperacaoLonga objects overlap here
    // and the class has to allow nesting.
    const OperacaoLonga ocupada(this);
    if (pgPedidos->currentWidget() == tabPedidoRoteirizado) {
        cbJanela->setEnabled(false);
        defineJanelaHabilitada(false);
    } else {
        cbJanela->setEnabled(true);
        // Back on a tab that uses the filter, the check box decides again; the value typed earlier
        // was not cleared.
        defineJanelaHabilitada(cbJanela->isChecked());
    }
    B_LocalizarClick();
}

// Entering the initial loads sets which load tabs show before the list is opened, since hiding the
// current tab can bring another to the front. Going back to the orders selects the pending tab
// without a search, as ativaAba blocks the signals.
void TF_IntegracaoPedidosRoteirizacao::pgPrincipalChange()
{
    const OperacaoLonga ocupada(this);
    if (pgPrincipal->currentWidget() == tbCargaInicial) {
        // A planner with 0 here leaves the tabs as FormShow set them. Otherwise the flagged tabs
        // show and the rest are hidden: with products and customers flagged, the complement
        // contains the vehicles flag and hides that tab.
        if (const unsigned abas = roteirizadorAtual().cargasAoEntrar) {
            defineAbasCarga(abas, true);
            defineAbasCarga(~abas, false);
        }
        pgCargaInicialChange();
    } else if (pgPrincipal->currentWidget() == tabPedidos) {
        tabPedidosShow();
    }
}

void TF_IntegracaoPedidosRoteirizacao::tabPedidosShow() { ativaAba(pgPedidos, tabPedidoPendente); }

// Acts on the tabs whose flag is set and leaves the others alone. Bits without a tab are ignored,
// which is what allows pgPrincipalChange to pass a plain complement.
void TF_IntegracaoPedidosRoteirizacao::defineAbasCarga(unsigned abas, bool visiveis)
{
    if (abas & CargaProdutos)
        defineAbaVisivel(pgCargaInicial, tbProdutos, visiveis);
    if (abas & CargaVeiculos)
        defineAbaVisivel(pgCargaInicial, tbVeiculos, visiveis);
    if (abas & CargaClientes)
        defineAbaVisivel(pgCargaInicial, tbCargaClientes, visiveis);
}

// --- grid buttons ---------------------------------------------------------------

void TF_IntegracaoPedidosRoteirizacao::btnExportaExcelClick()
{
    // An unopened or empty list is skipped without a message, unlike the printing of inconsistent
    // orders below.
    if (Q_Pedidos.active() && !Q_Pedidos.isEmpty())
        ExportaGridExcel(cxGridPendentes, pastaExportacao());
}

void TF_IntegracaoPedidosRoteirizacao::SpeedButton1Click()
{
    if (Q_PedidosEnviados.active() && !Q_PedidosEnviados.isEmpty())
        ExportaGridExcel(cxGridEnviados, pastaExportacao());
}

void TF_IntegracaoPedidosRoteirizacao::SpeedButton3Click()
{
    if (!Q_PedidosInconsistente.active() || Q_PedidosInconsistente.isEmpty()) {
        ui::facade().mensagem(this, {windowTitle(),
                                     t("ATENÇÃO! Não existem dados inconsistentes visíveis para a impressão"),
                                     ui::Icone::Nenhum, ui::Ok, ui::Ok});
        return;
    }
    // PrintGridInconsistentes: A4 landscape, grey shading, columns fitted to the page.
    ui::GridPrintSettings impressao;
    impressao.paisagem = true;
    impressao.titulo = windowTitle();
    impressao.pastaArquivo = pastaExportacao();
    cxGridInconsistentes->printPreview(impressao);
}

// --- initial loads ----------------------------------------------------------------

void TF_IntegracaoPedidosRoteirizacao::alteraSelecaoCarga(ui::Grid* grade, int modo)
{
    // A grid other than the products one is paired with the vehicles query, so the customers grid
    // must not be passed here.
    const OperacaoLonga ocupada(this);
    marcaLinhasCarga(*this, grade, modo, grade == cxGridCargaProduto ? qryProdutos : qryVeiculos);
}

void TF_IntegracaoPedidosRoteirizacao::pgCargaInicialChange() { abreListaCargaInicial(*this); }
void TF_IntegracaoPedidosRoteirizacao::abreClientesCargaInicial() { reabreClientesCargaInicial(*this); }

// The load buttons may belong to a planner without that load; its null pointer is turned away by
// executa.
void TF_IntegracaoPedidosRoteirizacao::btnCargaProdutosClick() { executa(roteirizadorAtual().cargaProdutos); }
void TF_IntegracaoPedidosRoteirizacao::btnCargaVeiculosClick() { executa(roteirizadorAtual().cargaVeiculos); }
void TF_IntegracaoPedidosRoteirizacao::SpeedButton2Click() { executa(roteirizadorAtual().cargaClientes); }

// --- ticks and colours --------------------------------------------------------

void TF_IntegracaoPedidosRoteirizacao::marca(ui::Grid* grade, int valor)
{
    // Collapsed groups are opened first, because their rows would otherwise be missing from
    // visibleRows and keep their old tick.
    grade->expandAll();
    // Only the rows the grid shows, in display order; the focus ends on the last one.
    for (int row : grade->visibleRows()) {
        grade->setCurrentRow(row);
        // Only the value 1 ticks; another value unticks.
        grade->setTicked(row, valor == 1);
    }
}

void TF_IntegracaoPedidosRoteirizacao::inverte(ui::Grid* grade)
{
    // With three rows shown and the first and third ticked, only the second is ticked afterwards.
    // Rows the grid does not show keep their state.
    grade->expandAll();
    for (int row : grade->visibleRows()) {
        grade->setCurrentRow(row);
        grade->setTicked(row, !grade->isTicked(row));
    }
}

void TF_IntegracaoPedidosRoteirizacao::marcaPendentes(int valor) { marca(cxGridPendentes, valor); }
void TF_IntegracaoPedidosRoteirizacao::inverteSelecaoPendentes() { inverte(cxGridPendentes); }
void TF_IntegracaoPedidosRoteirizacao::marcaEnviados(int valor) { marca(cxGridEnviados, valor); }
void TF_IntegracaoPedidosRoteirizacao::inverteSelecaoEnviados() { inverte(cxGridEnviados); }

void TF_IntegracaoPedidosRoteirizacao::b_SelecionarTodosClick() { marcaPendentes(1); }
void TF_IntegracaoPedidosRoteirizacao::b_DesmarcarTodosClick() { marcaPendentes(0); }
void TF_IntegracaoPedidosRoteirizacao::b_InverterSelecaoClick() { inverteSelecaoPendentes(); }
void TF_IntegracaoPedidosRoteirizacao::b_SelecionarTodosEnviadosClick() { marcaEnviados(1); }
void TF_IntegracaoPedidosRoteirizacao::b_DesmarcarTodosEnviadosClick() { marcaEnviados(0); }
void TF_IntegracaoPedidosRoteirizacao::b_InverterSelecaoEnviadosClick() { inverteSelecaoEnviados(); }

// Gives the text colour of one row, read from the query by the same row number.
QColor TF_IntegracaoPedidosRoteirizacao::cxGridPendentesDBTVCustomDrawCell(int row) const
{
    const QString situacao = Q_Pedidos.value(row, QStringLiteral("SITUACAO")).toString();
    return situacao == QLatin1String("C") ? QColor(Qt::red) : QColor(Qt::black);
}

// Here "R" is red as well as "C". The || binds tighter than the ?:, so either value selects red.
QColor TF_IntegracaoPedidosRoteirizacao::cxGridEnviadosDBTVCustomDrawCell(int row) const
{
    const QString situacao = Q_PedidosEnviados.value(row, QStringLiteral("SITUACAO")).toString();
    return situacao == QLatin1String("C") || situacao == QLatin1String("R") ? QColor(Qt::red) : QColor(Qt::black);
}

// --- the global -----------------------------------------------------------------

TF_IntegracaoPedidosRoteirizacao& janelaRoteirizacao(TF_IntegracaoPedidosRoteirizacao* janela)
{
    // A window passed by the caller takes precedence; the global one is the fallback. The result
    // is a reference, so having neither has to end in an exception.
    if (janela)
        return *janela;
    if (!F_IntegracaoPedidosRoteirizacao)
        throw Erro(t("Janela de integração de pedidos não está aberta."));
    return *F_IntegracaoPedidosRoteirizacao;
}

// The window has no parent, so no other widget deletes it. Creating a second one moves the global
// pointer to it, and calls that name no window then reach the newer one.
TF_IntegracaoPedidosRoteirizacao* CriaIntegracaoPedidosRoteirizacao()
{
    auto* janela = new TF_IntegracaoPedidosRoteirizacao();
    registraJanela(janela);
    F_IntegracaoPedidosRoteirizacao = janela;
    return janela;
}

} // namespace rot
