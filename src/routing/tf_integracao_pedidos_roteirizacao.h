#pragma once
// The order routing window: a company's sales orders of a period in three
// lists (pending, blocked at the taxpayer registry, sent to the route
// planner), the ticks through which the user picks orders, and the buttons and
// tabs behind which the exports, the route returns and the initial loads live.
//
// What differs between route planners (caption, tabs, buttons and the
// functions behind them) comes from the planner table (`roteirizadores.h`);
// the window calls those functions directly. Only the trip monitoring window,
// which lives in a layer above, is reached through named actions
// (`monitoramento.h`).
#include "host_bridge/tf_global_form5.h"
#include "platform/db/database.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <memory>
#include <tuple>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QTabWidget;
class QToolButton;
class QWidget;

namespace rot {

namespace ui {
class Grid;
class TNumEdit;
} // namespace ui

struct Roteirizador;
class PastaVisualizacao;

class TF_IntegracaoPedidosRoteirizacao : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_IntegracaoPedidosRoteirizacao(QWidget* parent = nullptr);
    ~TF_IntegracaoPedidosRoteirizacao() override;

    // --- tool bar (B_Sair inherited) ---
    QToolButton* B_Localizar = nullptr;
    QToolButton* B_Gerar = nullptr;
    QToolButton* B_ProcessarRetorno = nullptr;

    // --- filter panel ---
    QWidget* pnlTop = nullptr;
    QComboBox* cmbEmpresa = nullptr;
    QDateEdit* edtDataInicial = nullptr;
    QDateEdit* edtDataFinal = nullptr;
    QCheckBox* cbJanela = nullptr;
    ui::TNumEdit* edtJanela = nullptr;
    QToolButton* btnJanela = nullptr;
    QLabel* lblJanela = nullptr;

    // --- page controls ---
    QTabWidget* pgPrincipal = nullptr;
    QWidget* tabPedidos = nullptr;
    QWidget* tbCargaInicial = nullptr;
    QTabWidget* pgPedidos = nullptr;
    QWidget* tabPedidoPendente = nullptr;
    QWidget* tabPedidosInconsistente = nullptr;
    QWidget* tabPedidoEnviado = nullptr;
    QWidget* tabPedidoRoteirizado = nullptr;

    // "Pendentes"
    ui::Grid* cxGridPendentes = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;
    QToolButton* btnExportaExcel = nullptr;
    // "Inconsistentes"
    ui::Grid* cxGridInconsistentes = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    // "Enviados"
    ui::Grid* cxGridEnviados = nullptr;
    QToolButton* b_SelecionarTodosEnviados = nullptr;
    QToolButton* b_DesmarcarTodosEnviados = nullptr;
    QToolButton* b_InverterSelecaoEnviados = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    // "Roteirizados"
    ui::Grid* cxGridRota = nullptr;
    QToolButton* btnDetalhesRota = nullptr;
    QToolButton* btnExcluirRota = nullptr;
    QToolButton* btnVisualizarArq = nullptr;

    // "Carga Inicial"
    QTabWidget* pgCargaInicial = nullptr;
    QWidget* tbProdutos = nullptr;
    QWidget* tbVeiculos = nullptr;
    QWidget* tbCargaClientes = nullptr;
    ui::Grid* cxGridCargaProduto = nullptr;
    ui::Grid* cxGridCargaVeiculo = nullptr;
    ui::Grid* cxGrid1 = nullptr;
    QToolButton* btnCargaProdutos = nullptr;
    QToolButton* btnSelecionarTodosProdutos = nullptr;
    QToolButton* btnDesmarcarTodosProdutos = nullptr;
    QToolButton* btnInverterSelecaoProdutos = nullptr;
    QToolButton* btnCargaVeiculos = nullptr;
    QToolButton* btnSelecionarTodosVeiculos = nullptr;
    QToolButton* btnDesmarcarTodosVeiculos = nullptr;
    QToolButton* btnInverterSelecaoVeiculos = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QDateEdit* cxDtInicialCargaDados = nullptr;
    QDateEdit* cxDtFinalCargaDados = nullptr;

    // --- progress panel (hidden when idle) ---
    QWidget* pnlProgressBar = nullptr;
    QProgressBar* cxProgressBar = nullptr;
    QLabel* cxLblProgressBar = nullptr;

    // --- queries on the shared connection ---
    db::Query Q_Empresa;
    db::Query Q_Parametros;
    db::Query Q_Pedidos;
    db::Query Q_PedidosInconsistente;
    db::Query Q_PedidosEnviados;
    db::Query qryRetorno;
    db::Query qryDesfazerRoteirizador;
    db::Query qryProdutos;
    db::Query qryVeiculos;
    db::Query Q_CargaIinicialCliente;

    // The company chosen in cmbEmpresa; null when no company may be chosen.
    QVariant empresaEscolhida() const;
    // LAYOUT_EXPORTACAO_DADOS of the parameters row (0 without a row).
    int layoutExportacao() const;
    // CAMINHO_GRAVACAO_ARQUIVO_EXP of the parameters row, as stored (empty
    // without a row): the company's export folder, where the planner's files
    // go and where the file dialogs opened from this window start.
    QString pastaExportacao() const;
    // The planner of the parameters row as it stands.
    const Roteirizador& roteirizadorAtual() const;
    // The planner the window was shown for: caption, "Enviar" and the initial
    // loads' tabs follow it until the window is shown again.
    const Roteirizador& roteirizadorMostrado() const { return *m_mostrado; }
    // Closes and opens qryRetorno (the "Roteirizados" tab) for the company and
    // period; the first return becomes the current one.
    void reabreRetorno();

    // --- handlers ---
    void FormCreate();
    void FormShow() override;
    void FormDestroy();
    void cmbEmpresaCloseUp();
    void cbJanelaClick();
    void btnJanelaClick();
    void edtJanelaExit();
    void edtJanelaKeyDown(int key);
    void B_LocalizarClick();
    void B_GerarClick();
    void B_ProcessarRetornoClick();
    void pgPedidosChange();
    void pgPrincipalChange();
    void tabPedidosShow();
    void Q_ParametrosAfterOpen();
    void Q_PedidosBeforeOpen();
    void Q_PedidosAfterOpen();
    void Q_PedidosEnviadosBeforeOpen();
    void Q_PedidosEnviadosAfterOpen();
    void Q_PedidosInconsistenteBeforeOpen();
    void Q_PedidosInconsistenteAfterOpen();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void b_SelecionarTodosEnviadosClick();
    void b_DesmarcarTodosEnviadosClick();
    void b_InverterSelecaoEnviadosClick();
    void btnExportaExcelClick();
    void SpeedButton1Click();
    void SpeedButton3Click();
    void btnDetalhesRotaClick();
    void btnExcluirRotaClick();
    void btnVisualizarArqClick();
    void qryRetornoBeforeOpen();
    // The routed list's current row (the row drawn as selected) changed.
    void cxGridRotaDBTableView1CustomDrawCell();
    void cxGridRotaDBTableView1DblClick();
    void pgCargaInicialChange();
    void abreClientesCargaInicial();
    void btnCargaProdutosClick();
    void btnCargaVeiculosClick();
    void SpeedButton2Click();
    QColor cxGridPendentesDBTVCustomDrawCell(int row) const;
    QColor cxGridEnviadosDBTVCustomDrawCell(int row) const;

    // Whether a tool-bar button is shown (tool-bar buttons hide through their action).
    static bool botaoVisivel(const QToolButton* botao);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The delivery-window filter's text while no window is chosen.
    static inline const QString kTodas = QStringLiteral("<Todas>");
    // The widgets (tf_integracao_pedidos_roteirizacao_tela.cpp).
    void montaTela();
    void montaGrades();
    void montaCargaInicial(QWidget* pagina);
    QToolButton* botao(QWidget* pai, const QString& nome, const QString& caption, const QString& hint = {});
    // A tick bar under a grid: "Todos", "Nenhum", "Inverter" (named prefixo +
    // "SelecionarTodos" + sufixo, ...) in a row added to `l`, which a caller
    // may extend.
    std::tuple<QToolButton*, QToolButton*, QToolButton*, QHBoxLayout*>
    barraMarcas(QWidget* pai, QBoxLayout* l, const QString& prefixo, const QString& sufixo);
    // Runs a planner's action, or refuses when the planner has none.
    void executa(void (*acao)(TF_IntegracaoPedidosRoteirizacao&));
    // Ticks, unticks (1, 0) or inverts (2) the rows of an initial load's grid.
    void alteraSelecaoCarga(ui::Grid* grade, int modo);
    // Shows or hides the inner tabs of "Carga Inicial" named by the flags.
    void defineAbasCarga(unsigned abas, bool visiveis);
    void reabreParametros();
    void abreLista(db::Query& q, const QString& sql, void (TF_IntegracaoPedidosRoteirizacao::*antes)(),
                   void (TF_IntegracaoPedidosRoteirizacao::*depois)());
    void defineJanelaHabilitada(bool habilitada);
    void marcaPendentes(int valor);
    void inverteSelecaoPendentes();
    void marcaEnviados(int valor);
    void inverteSelecaoEnviados();
    static void marca(ui::Grid* grade, int valor);
    static void inverte(ui::Grid* grade);

    const Roteirizador* m_mostrado;
    // Where the stored return files are written for the user to open.
    std::unique_ptr<PastaVisualizacao> m_arquivosRetorno;
};

// The most recently created routing window (null once it is destroyed).
extern QPointer<TF_IntegracaoPedidosRoteirizacao> F_IntegracaoPedidosRoteirizacao;

// The window an operation acts on: the one handed in, else the most recently
// created one; fails when there is none.
TF_IntegracaoPedidosRoteirizacao& janelaRoteirizacao(TF_IntegracaoPedidosRoteirizacao* janela = nullptr);

// Creates a routing window owned by the library and names it in the global.
TF_IntegracaoPedidosRoteirizacao* CriaIntegracaoPedidosRoteirizacao();

} // namespace rot
