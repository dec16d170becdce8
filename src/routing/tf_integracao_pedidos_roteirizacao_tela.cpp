// The routing window's widgets: the toolbar's buttons, the order lists with
// their grids and tick bars, the initial loads' tab and the progress panel,
// each bound to its handler.
#include "routing/tf_integracao_pedidos_roteirizacao.h"

#include "platform/text/texto.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/tnum_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

namespace rot {

namespace {

// A visible column of a list grid.
struct ColunaGrade {
    // Field name in the query's result. It is also the key colunasDaGrade passes to columnIndex,
    // so it must match the spelling in kTodasColunas for a visible column not to be added a second
    // time as a hidden one.
    const char* campo;
    // Header text. It may hold accented letters, so it goes through t(), while the plain ASCII
    // field names go through fromLatin1.
    const char* titulo;
    // Left at Auto for the text columns; the order tables name a type only for dates and numbers.
    ui::TipoColuna tipo = ui::TipoColuna::Auto;
};

// The columns a list grid shows, in order; the list's other columns follow hidden.
const ColunaGrade kPendentes[] = {
    {"SEQUENCIAL_PEDIDO", "Pedido"},       {"SEQUENCIAL_ROMANEIO", "Romaneio"},
    {"RAZAO_SOCIAL", "Razão Social"},      {"NOME_FANTAZIA", "Nome Fantasia"},
    {"BAIRRO", "Bairro"},                  {"CIDADE", "Cidade"},
    {"REPRESENTANTE", "Vendedor"},         {"DESCRICAO_SETOR_ENTREGA", "Setor Entrega"},
    {"DATA_EMISSAO", "Emissão", ui::TipoColuna::Data},
    {"DATA_ENTREGA", "Entrega", ui::TipoColuna::Data},
    {"TOTAL_PESO", "Peso", ui::TipoColuna::Numero},
    {"TOTAL_QTDE", "Volumes", ui::TipoColuna::Numero},
    {"NOME", "Região Venda"},
};
// Same columns as the pending list plus SITUACAO_SINTEGRA, headed "Motivo" and placed third, so
// the cause of the block is seen beside the order's numbers.
const ColunaGrade kInconsistentes[] = {
    {"SEQUENCIAL_PEDIDO", "Pedido"},       {"SEQUENCIAL_ROMANEIO", "Romaneio"},
    {"SITUACAO_SINTEGRA", "Motivo"},       {"RAZAO_SOCIAL", "Razão Social"},
    {"NOME_FANTAZIA", "Nome Fantasia"},    {"BAIRRO", "Bairro"},
    {"CIDADE", "Cidade"},                  {"REPRESENTANTE", "Vendedor"},
    {"DESCRICAO_SETOR_ENTREGA", "Setor Entrega"},
    {"DATA_EMISSAO", "Emissão", ui::TipoColuna::Data},
    {"DATA_ENTREGA", "Entrega", ui::TipoColuna::Data},
    {"TOTAL_PESO", "Peso", ui::TipoColuna::Numero},
    {"TOTAL_QTDE", "Volumes", ui::TipoColuna::Numero},
    {"NOME", "Região Venda"},
};
// This list heads RAZAO_SOCIAL as "Cliente" and ends with the file name instead of the sales
// region. SEQUENCIAL_ROMANEIO and NOME are not shown here, but colunasDaGrade still adds both as
// hidden columns from kTodasColunas.
const ColunaGrade kEnviados[] = {
    {"SEQUENCIAL_PEDIDO", "Pedido"},       {"RAZAO_SOCIAL", "Cliente"},
    {"NOME_FANTAZIA", "Nome Fantasia"},    {"BAIRRO", "Bairro"},
    {"CIDADE", "Cidade"},                  {"REPRESENTANTE", "Vendedor"},
    {"DESCRICAO_SETOR_ENTREGA", "Setor Entrega"},
    {"DATA_EMISSAO", "Emissão", ui::TipoColuna::Data},
    {"DATA_ENTREGA", "Entrega", ui::TipoColuna::Data},
    {"TOTAL_PESO", "Peso", ui::TipoColuna::Numero},
    {"TOTAL_QTDE", "Volumes", ui::TipoColuna::Numero},
    {"NOME_ARQUIVO", "Arquivo"},
};
// Every column the order lists select, for the hidden columns of the grids.
const char* const kTodasColunas[] = {
    "SITUACAO", "SITUACAO_SINTEGRA", "SEQUENCIAL_ROMANEIO", "CODIGO_EMPRESA", "PEDIDO_INATIVO",
    "OBSERVACAO_PEDIDO", "TEMPO_SERVICO", "VALOR_TOTAL", "CODIGO_CLIENTE", "CGC", "TIPO_PESSOA",
    "INSCRICAO_ESTADUAL", "E_MAIL", "CONTATO", "ID_INTEGRACAO_RAVEX", "ID_SETOR_ENTREGA", "ENDERECO", "NUMERO",
    "UF", "ESTADO", "CEP", "TELEFONE", "FAX", "ID_ENTRADA", "SEQUENCIAL_REGIAO_VENDA", "NOME",
    "CODIGO_REPRESENTANTE", "CONSULTA_SEFAZ", "DESCRICAO_TIPO_CLIENTE", "NOME_ARQUIVO",
};

// Takes the table by array reference so that N is deduced and the range loop knows its length; a
// plain pointer would lose it. Callers that want a tick column add it before this call, since
// columns are appended in call order.
template <std::size_t N>
void colunasDaGrade(ui::Grid* grade, const ColunaGrade (&visiveis)[N])
{
    // The visible columns go in first, both to fix their order and because the next loop relies on
    // finding them already present.
    for (const ColunaGrade& c : visiveis)
        grade->addColumn(QString::fromLatin1(c.campo), t(c.titulo), {}, true, c.tipo);
    // Adds only the names the grid lacks, keeping the field name as title since nobody sees it.
    // For kPendentes, SEQUENCIAL_ROMANEIO and NOME are already visible, so 28 of the 30 names are
    // added hidden; with the 13 visible ones that makes 41 columns, and the other two order lists
    // also reach 41.
    for (const char* campo : kTodasColunas)
        if (grade->columnIndex(QString::fromLatin1(campo)) < 0)
            grade->addColumn(QString::fromLatin1(campo), QString::fromLatin1(campo), {}, false);
}

// Creates a date field with a drop-down calendar. No date is set here, so Qt's default date stands
// until other code writes one.
QDateEdit* campoData(QWidget* pai, const QString& nome)
{
    auto* d = new QDateEdit(pai);
    d->setObjectName(nome);
    d->setCalendarPopup(true);
    // Fixes day before month whatever the system locale: 5 March reads 05/03. The capitals matter,
    // as Qt reads "mm" as minutes.
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

// A page of a tab widget, named as the window's members are.
QWidget* aba(QTabWidget* abas, const QString& nome, const QString& titulo)
{
    // The tab widget is the parent, so Qt destroys the page with it and no caller has to delete
    // it.
    auto* w = new QWidget(abas);
    w->setObjectName(nome);
    // Tabs appear in the order of these calls. Adding the first page to an empty QTabWidget also
    // emits currentChanged, which is why the window connects that signal only after its pages are
    // built.
    abas->addTab(w, titulo);
    return w;
}

// A grid over one of the window's queries.
ui::Grid* grade(QWidget* pai, const QString& nome, db::Query* q)
{
    auto* g = new ui::Grid(pai);
    g->setObjectName(nome);
    // The query is handed over by address: the grid is tied to the window's own member, not to a
    // separate query, so each grid must be given the query whose fields its columns name.
    g->setQuery(q);
    return g;
}

} // namespace

// Common factory for the buttons inside the pages; the toolbar's come from adicionaBotao instead.
// It neither places the button in a layout nor connects it, so each caller must do both.
QToolButton* TF_IntegracaoPedidosRoteirizacao::botao(QWidget* pai, const QString& nome, const QString& caption,
                                                     const QString& hint)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(caption);
    b->setToolTip(hint);
    // Draws the button flat until the mouse is over it.
    b->setAutoRaise(true);
    return b;
}

// The object names are put together to equal the member names: "b_" with "Enviados" gives
// b_SelecionarTodosEnviados, "b_" with an empty suffix gives b_SelecionarTodos, and "btn" with
// "Produtos" gives btnSelecionarTodosProdutos. The clicks are left for the caller to connect.
std::tuple<QToolButton*, QToolButton*, QToolButton*, QHBoxLayout*>
TF_IntegracaoPedidosRoteirizacao::barraMarcas(QWidget* pai, QBoxLayout* l, const QString& prefixo, const QString& sufixo)
{
    // Created without a parent; addLayout below makes it a child of `l`, which then owns it. The
    // buttons belong to `pai` from the start.
    auto* barra = new QHBoxLayout;
    QToolButton* todos = botao(pai, prefixo + QStringLiteral("SelecionarTodos") + sufixo, QStringLiteral("Todos"),
                               QStringLiteral("Selecionar Todos"));
    QToolButton* nenhum = botao(pai, prefixo + QStringLiteral("DesmarcarTodos") + sufixo, QStringLiteral("Nenhum"),
                                QStringLiteral("Desmarcar Todos"));
    QToolButton* inverte = botao(pai, prefixo + QStringLiteral("InverterSelecao") + sufixo, QStringLiteral("Inverter"),
                                 t("Inverter Seleção"));
    barra->addWidget(todos);
    barra->addWidget(nenhum);
    barra->addWidget(inverte);
    // Appends to the end of `l`, so the caller must have added its grid first for the bar to stand
    // under it. No stretch is added here, which lets the caller put more buttons right after
    // "Inverter" and close the row itself.
    l->addLayout(barra);
    // The three buttons share one type, so the compiler cannot catch a swap: the order all, none,
    // invert, row must stay the same here and in every std::tie that unpacks it.
    return std::tuple{todos, nenhum, inverte, barra};
}

// Builds the window from the outside in: toolbar, main tabs, filter panel, then the inner pages
// through montaGrades and montaCargaInicial, and the progress panel last. The order matters,
// because the two helpers add pages to widgets created before them and the tab signals must wait
// until everything exists.
void TF_IntegracaoPedidosRoteirizacao::montaTela()
{
    B_Localizar = adicionaBotao(QStringLiteral("B_Localizar"), QStringLiteral("&Localizar"),
                                QStringLiteral("Localizar Pedidos"));
    B_Gerar = adicionaBotao(QStringLiteral("B_Gerar"), QStringLiteral("&Gerar"), t("Gerar Arquivo Exportação"));
    B_ProcessarRetorno = adicionaBotao(QStringLiteral("B_ProcessarRetorno"), QStringLiteral("&Processar Retorno"),
                                       QStringLiteral("Processar Arquivo de Retorno"));
    // The lambdas drop the checked flag that clicked carries, so the handlers take no arguments
    // and can also be called directly. Each one passes through ui::guarded, as do all the signal
    // connections made while building this window.
    connect(B_Localizar, &QToolButton::clicked, this, ui::guarded([this](bool) { B_LocalizarClick(); }));
    connect(B_Gerar, &QToolButton::clicked, this, ui::guarded([this](bool) { B_GerarClick(); }));
    connect(B_ProcessarRetorno, &QToolButton::clicked, this,
            ui::guarded([this](bool) { B_ProcessarRetornoClick(); }));

    auto* layout = new QVBoxLayout(corpo());
    layout->setContentsMargins(4, 4, 4, 4);

    pgPrincipal = new QTabWidget(corpo());
    pgPrincipal->setObjectName(QStringLiteral("pgPrincipal"));
    // Stretch 1 gives the tabs all the spare height; the progress panel, added later without
    // stretch, takes only what it needs.
    layout->addWidget(pgPrincipal, 1);

    // "Pedidos": the filter panel over the inner tabs of the three lists.
    tabPedidos = new QWidget(pgPrincipal);
    tabPedidos->setObjectName(QStringLiteral("tabPedidos"));
    pgPrincipal->addTab(tabPedidos, QStringLiteral("Pedidos"));
    auto* lp = new QVBoxLayout(tabPedidos);
    pnlTop = new QWidget(tabPedidos);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto* lt = new QHBoxLayout(pnlTop);
    // Removes the panel's own margins so that its fields line up with the tabs below it.
    lt->setContentsMargins(0, 0, 0, 0);
    lt->addWidget(new QLabel(QStringLiteral("Empresa"), pnlTop));
    cmbEmpresa = new QComboBox(pnlTop);
    cmbEmpresa->setObjectName(QStringLiteral("cmbEmpresa"));
    cmbEmpresa->setMinimumWidth(320);
    lt->addWidget(cmbEmpresa);
    lt->addSpacing(12);
    lt->addWidget(new QLabel(t("Período"), pnlTop));
    edtDataInicial = campoData(pnlTop, QStringLiteral("edtDataInicial"));
    edtDataFinal = campoData(pnlTop, QStringLiteral("edtDataFinal"));
    lt->addWidget(edtDataInicial);
    lt->addWidget(edtDataFinal);
    lt->addSpacing(12);
    cbJanela = new QCheckBox(QStringLiteral(" Janela Entrega"), pnlTop);
    cbJanela->setObjectName(QStringLiteral("cbJanela"));
    lt->addWidget(cbJanela);
    edtJanela = new ui::TNumEdit(pnlTop);
    edtJanela->setObjectName(QStringLiteral("edtJanela"));
    // The delivery window is entered as a whole number, so decimals and separator are both
    // switched off.
    edtJanela->setDecimals(0);
    edtJanela->setShowSeparator(false);
    edtJanela->setAlignment(Qt::AlignRight);
    // Equal minimum and maximum widths pin the field at 70 pixels, so the layout neither stretches
    // nor squeezes it.
    edtJanela->setMinimumWidth(70);
    edtJanela->setMaximumWidth(70);
    // Events meant for the field pass through this window's eventFilter first, which can act on a
    // key press before the field does.
    edtJanela->installEventFilter(this);
    lt->addWidget(edtJanela);
    btnJanela = botao(pnlTop, QStringLiteral("btnJanela"), QStringLiteral("..."));
    lt->addWidget(btnJanela);
    // Starts with the text for no chosen window, in agreement with the filter being off at first.
    lblJanela = new QLabel(kTodas, pnlTop);
    lblJanela->setObjectName(QStringLiteral("lblJanela"));
    lt->addWidget(lblJanela);
    lt->addStretch(1);
    lp->addWidget(pnlTop);
    // A new QCheckBox is unticked, so the filter must start disabled to match it. The call comes
    // after the field, the button and the label have been created, so none of them is still null.
    defineJanelaHabilitada(false);
    // QComboBox emits activated only when the user picks an entry, so filling the list or setting
    // its index from code does not run cmbEmpresaCloseUp. Picking the same company again does run
    // it.
    connect(cmbEmpresa, &QComboBox::activated, this, ui::guarded([this](int) { cmbEmpresaCloseUp(); }));
    // Uses clicked rather than toggled: ticking or unticking the box from code does not run the
    // handler, so such code has to update the filter's state itself.
    connect(cbJanela, &QCheckBox::clicked, this, ui::guarded([this](bool) { cbJanelaClick(); }));
    connect(btnJanela, &QToolButton::clicked, this, ui::guarded([this](bool) { btnJanelaClick(); }));
    connect(edtJanela, &ui::TNumEdit::exited, this, ui::guarded([this] { edtJanelaExit(); }));

    pgPedidos = new QTabWidget(tabPedidos);
    pgPedidos->setObjectName(QStringLiteral("pgPedidos"));
    lp->addWidget(pgPedidos, 1);
    // Needs pgPedidos to exist, since each list page is added to it.
    montaGrades();
    // The window's smallest size: every field of the filter bar whole, and
    // room for a few rows of the lists below it.
    pnlTop->setMinimumWidth(pnlTop->sizeHint().width());
    // Set on the tab widget as a whole, so the 260 pixels include the tab bar and the buttons
    // under the grids, not just rows.
    pgPedidos->setMinimumHeight(260);

    tbCargaInicial = new QWidget(pgPrincipal);
    tbCargaInicial->setObjectName(QStringLiteral("tbCargaInicial"));
    pgPrincipal->addTab(tbCargaInicial, QStringLiteral("Carga Inicial"));
    // The page must already exist, because it becomes the parent of a further tab widget with the
    // three loads.
    montaCargaInicial(tbCargaInicial);

    // Progress of the long operations of the other parts; hidden when idle.
    pnlProgressBar = new QWidget(corpo());
    pnlProgressBar->setObjectName(QStringLiteral("pnlProgressBar"));
    auto* lb = new QVBoxLayout(pnlProgressBar);
    lb->setContentsMargins(0, 0, 0, 0);
    cxLblProgressBar = new QLabel(pnlProgressBar);
    cxLblProgressBar->setObjectName(QStringLiteral("cxLblProgressBar"));
    cxLblProgressBar->setStyleSheet(QStringLiteral("QLabel { color: navy; font-weight: bold; }"));
    cxProgressBar = new QProgressBar(pnlProgressBar);
    cxProgressBar->setObjectName(QStringLiteral("cxProgressBar"));
    lb->addWidget(cxLblProgressBar);
    lb->addWidget(cxProgressBar);
    // Added after the tabs, so it appears along the bottom edge of the window.
    layout->addWidget(pnlProgressBar);
    // A child hidden explicitly stays hidden when its window is shown, and a hidden widget takes
    // no room in the layout, so the tabs fill the space until the panel is shown.
    pnlProgressBar->hide();

    // Connected last on purpose. Adding the first page already emits currentChanged; connected
    // earlier, pgPedidosChange and pgPrincipalChange would run while later grids and buttons were
    // still null.
    connect(pgPedidos, &QTabWidget::currentChanged, this, ui::guarded([this](int) { pgPedidosChange(); }));
    connect(pgPrincipal, &QTabWidget::currentChanged, this, ui::guarded([this](int) { pgPrincipalChange(); }));
}

// Builds the four list pages, each tied to its own query. In the three order lists the grid comes
// first with stretch 1 and a button row follows under it; only "Roteirizados" puts its buttons at
// the side.
void TF_IntegracaoPedidosRoteirizacao::montaGrades()
{
    const auto pagina = [this](const QString& nome, const QString& titulo) { return aba(pgPedidos, nome, titulo); };

    // "Pendentes"
    tabPedidoPendente = pagina(QStringLiteral("tabPedidoPendente"), QStringLiteral("Pendentes"));
    auto* l1 = new QVBoxLayout(tabPedidoPendente);
    cxGridPendentes = grade(tabPedidoPendente, QStringLiteral("cxGridPendentes"), &Q_Pedidos);
    // Added before the other columns so that the ticks stand at the left. A ticked row holds 1 in
    // SELECIONADO and an unticked one 0. The field is in neither column table, so colunasDaGrade
    // would not add it.
    cxGridPendentes->addTickColumn(QStringLiteral("SELECIONADO"), QString(), 1, 0);
    colunasDaGrade(cxGridPendentes, kPendentes);
    // The grid asks for a colour by row number and the window answers. The lambda keeps `this`, so
    // it is valid only while the window lives.
    cxGridPendentes->setRowColor([this](int row) { return cxGridPendentesDBTVCustomDrawCell(row); });
    l1->addWidget(cxGridPendentes, 1);
    QHBoxLayout* b1 = nullptr;
    // Fills three members and the local row in one go. The grid has already been added to l1, so
    // the bar lands below it.
    std::tie(b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao, b1) =
        barraMarcas(tabPedidoPendente, l1, QStringLiteral("b_"), QString());
    btnExportaExcel = botao(tabPedidoPendente, QStringLiteral("btnExportaExcel"), QStringLiteral("Excel"),
                            t("Gerar arquivo de Conferência no Excel"));
    b1->addWidget(btnExportaExcel);
    // The closing stretch takes the free width and keeps the buttons together at the left; a
    // button added after it would move to the right edge.
    b1->addStretch(1);
    connect(b_SelecionarTodos, &QToolButton::clicked, this, ui::guarded([this](bool) { b_SelecionarTodosClick(); }));
    connect(b_DesmarcarTodos, &QToolButton::clicked, this, ui::guarded([this](bool) { b_DesmarcarTodosClick(); }));
    connect(b_InverterSelecao, &QToolButton::clicked, this, ui::guarded([this](bool) { b_InverterSelecaoClick(); }));
    connect(btnExportaExcel, &QToolButton::clicked, this, ui::guarded([this](bool) { btnExportaExcelClick(); }));

    // "Inconsistentes"
    tabPedidosInconsistente = pagina(QStringLiteral("tabPedidosInconsistente"), QStringLiteral("Inconsistentes"));
    auto* l2 = new QVBoxLayout(tabPedidosInconsistente);
    cxGridInconsistentes = grade(tabPedidosInconsistente, QStringLiteral("cxGridInconsistentes"),
                                 &Q_PedidosInconsistente);
    // No tick column comes before this call: blocked orders can be viewed and printed here but not
    // picked.
    colunasDaGrade(cxGridInconsistentes, kInconsistentes);
    l2->addWidget(cxGridInconsistentes, 1);
    SpeedButton3 = botao(tabPedidosInconsistente, QStringLiteral("SpeedButton3"), QStringLiteral("Imprimir"));
    // With nothing to tick, barraMarcas is not used and the row is built by hand for the single
    // button.
    auto* b2 = new QHBoxLayout;
    b2->addWidget(SpeedButton3);
    b2->addStretch(1);
    l2->addLayout(b2);
    connect(SpeedButton3, &QToolButton::clicked, this, ui::guarded([this](bool) { SpeedButton3Click(); }));

    // "Enviados"
    tabPedidoEnviado = pagina(QStringLiteral("tabPedidoEnviado"), QStringLiteral("Enviados"));
    auto* l3 = new QVBoxLayout(tabPedidoEnviado);
    cxGridEnviados = grade(tabPedidoEnviado, QStringLiteral("cxGridEnviados"), &Q_PedidosEnviados);
    // The sent orders carry their own ticks, independent of the pending ones, because this grid
    // reads a different query.
    cxGridEnviados->addTickColumn(QStringLiteral("SELECIONADO"), QString(), 1, 0);
    colunasDaGrade(cxGridEnviados, kEnviados);
    cxGridEnviados->setRowColor([this](int row) { return cxGridEnviadosDBTVCustomDrawCell(row); });
    l3->addWidget(cxGridEnviados, 1);
    QHBoxLayout* b3 = nullptr;
    // The suffix keeps these object names apart from the pending page's, which use the same
    // prefix.
    std::tie(b_SelecionarTodosEnviados, b_DesmarcarTodosEnviados, b_InverterSelecaoEnviados, b3) =
        barraMarcas(tabPedidoEnviado, l3, QStringLiteral("b_"), QStringLiteral("Enviados"));
    SpeedButton1 = botao(tabPedidoEnviado, QStringLiteral("SpeedButton1"), QStringLiteral("Excel"),
                         t("Gerar arquivo de Conferência no Excel"));
    b3->addWidget(SpeedButton1);
    b3->addStretch(1);
    connect(b_SelecionarTodosEnviados, &QToolButton::clicked, this,
            ui::guarded([this](bool) { b_SelecionarTodosEnviadosClick(); }));
    connect(b_DesmarcarTodosEnviados, &QToolButton::clicked, this,
            ui::guarded([this](bool) { b_DesmarcarTodosEnviadosClick(); }));
    connect(b_InverterSelecaoEnviados, &QToolButton::clicked, this,
            ui::guarded([this](bool) { b_InverterSelecaoEnviadosClick(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, ui::guarded([this](bool) { SpeedButton1Click(); }));

    // "Roteirizados": the imported returns, with their buttons on the right.
    tabPedidoRoteirizado = pagina(QStringLiteral("tabPedidoRoteirizado"), QStringLiteral("Roteirizados"));
    // A horizontal layout, unlike the other pages, so that the grid and the button column stand
    // side by side.
    auto* l4 = new QHBoxLayout(tabPedidoRoteirizado);
    cxGridRota = grade(tabPedidoRoteirizado, QStringLiteral("cxGridRota"), &qryRetorno);
    // The columns are written out here because this query lists returns, not orders, and
    // colunasDaGrade would add the order fields. The columns passed false are part of the grid
    // without being shown.
    cxGridRota->addColumn(QStringLiteral("ID_RETORNO_ROTEIRIZADOR"), t("Código"), {}, true, ui::TipoColuna::Texto);
    cxGridRota->addColumn(QStringLiteral("DATA_IMPORTACAO"), t("Data Importação"), {}, true, ui::TipoColuna::DataHora);
    cxGridRota->addColumn(QStringLiteral("SITUACAODESC"), t("Situação"), {}, false);
    cxGridRota->addColumn(QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), {}, false);
    cxGridRota->addColumn(QStringLiteral("SITUACAO"), t("Situação"), {}, false);
    // Hidden, and therefore given no title.
    cxGridRota->addColumn(QStringLiteral("ARQUIVO"), QString(), {}, false, ui::TipoColuna::Texto);
    cxGridRota->addColumn(QStringLiteral("INCONSISTENCIAS"), t("Inconsistências"), {}, true, ui::TipoColuna::Texto);
    cxGridRota->setColumnsSizedToGrid(true);
    l4->addWidget(cxGridRota, 1);
    // Despite its name, the handler is tied to the change of current row and not to painting, so
    // it runs once for each change rather than for each cell drawn.
    connect(cxGridRota, &ui::Grid::currentRowChanged, this,
            ui::guarded([this](int) { cxGridRotaDBTableView1CustomDrawCell(); }));
    connect(cxGridRota, &ui::Grid::rowDoubleClicked, this,
            ui::guarded([this](int) { cxGridRotaDBTableView1DblClick(); }));
    auto* direita = new QVBoxLayout;
    btnDetalhesRota = botao(tabPedidoRoteirizado, QStringLiteral("btnDetalhesRota"), QStringLiteral("Detalhes"),
                            QStringLiteral("Visualizar Detalhes"));
    btnExcluirRota = botao(tabPedidoRoteirizado, QStringLiteral("btnExcluirRota"), QStringLiteral("Excluir"),
                           QStringLiteral("Excluir Rota"));
    btnVisualizarArq = botao(tabPedidoRoteirizado, QStringLiteral("btnVisualizarArq"), QStringLiteral("Arquivo"),
                             QStringLiteral("Visualizar Arquivo de Retorno"));
    // The order in the braces is the order from top to bottom.
    for (QToolButton* b : {btnDetalhesRota, btnExcluirRota, btnVisualizarArq}) {
        b->setEnabled(false); // until the list has a current return
        direita->addWidget(b);
    }
    connect(btnDetalhesRota, &QToolButton::clicked, this, ui::guarded([this](bool) { btnDetalhesRotaClick(); }));
    connect(btnExcluirRota, &QToolButton::clicked, this, ui::guarded([this](bool) { btnExcluirRotaClick(); }));
    connect(btnVisualizarArq, &QToolButton::clicked, this, ui::guarded([this](bool) { btnVisualizarArqClick(); }));
    // Pushes the three buttons to the top of the column.
    direita->addStretch(1);
    // Added after the grid and without stretch, so the column sits at the right and is only as
    // wide as its buttons.
    l4->addLayout(direita);
}

// Builds the products, vehicles and customers pages. The first two pair a tick grid with a tick
// bar and a load button, while the customers page has a date range instead of ticks.
void TF_IntegracaoPedidosRoteirizacao::montaCargaInicial(QWidget* pagina)
{
    auto* l = new QVBoxLayout(pagina);
    pgCargaInicial = new QTabWidget(pagina);
    pgCargaInicial->setObjectName(QStringLiteral("pgCargaInicial"));
    l->addWidget(pgCargaInicial);
    // This lambda hides the namespace function of the same name, so the call inside must be
    // written rot::aba; a bare aba would refer to the lambda itself and not compile.
    const auto aba = [this](const QString& nome, const QString& titulo) { return rot::aba(pgCargaInicial, nome, titulo); };

    tbProdutos = aba(QStringLiteral("tbProdutos"), QStringLiteral("Produtos"));
    auto* lp = new QVBoxLayout(tbProdutos);
    cxGridCargaProduto = grade(tbProdutos, QStringLiteral("cxGridCargaProduto"), &qryProdutos);
    cxGridCargaProduto->addTickColumn(QStringLiteral("SELECIONADO"), QString(), 1, 0);
    cxGridCargaProduto->addColumn(QStringLiteral("FAMILIA"), t("Família"));
    cxGridCargaProduto->addColumn(QStringLiteral("GRUPO"), QStringLiteral("Grupo"));
    // The codes behind the family and group names stay in the grid but out of sight.
    cxGridCargaProduto->addColumn(QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("CODIGO_FAMILIA"), {}, false);
    cxGridCargaProduto->addColumn(QStringLiteral("CODIGO_GRUPO"), QStringLiteral("CODIGO_GRUPO"), {}, false);
    lp->addWidget(cxGridCargaProduto, 1);
    btnCargaProdutos = botao(tbProdutos, QStringLiteral("btnCargaProdutos"), QStringLiteral("Gerar Carga"));
    QHBoxLayout* bp = nullptr;
    std::tie(btnSelecionarTodosProdutos, btnDesmarcarTodosProdutos, btnInverterSelecaoProdutos, bp) =
        barraMarcas(tbProdutos, lp, QStringLiteral("btn"), QStringLiteral("Produtos"));
    // The load button was created before the tick bar, but its place comes from this call: to the
    // right of "Inverter".
    bp->addWidget(btnCargaProdutos);
    bp->addStretch(1);

    // The vehicles grid: its "ID Ravex" column shows only for the Ravex layout.
    tbVeiculos = aba(QStringLiteral("tbVeiculos"), t("Veículos"));
    auto* lv = new QVBoxLayout(tbVeiculos);
    cxGridCargaVeiculo = grade(tbVeiculos, QStringLiteral("cxGridCargaVeiculo"), &qryVeiculos);
    cxGridCargaVeiculo->addTickColumn(QStringLiteral("SELECIONADO"), QString(), 1, 0);
    cxGridCargaVeiculo->addColumn(QStringLiteral("CODIGO"), t("Código"));
    // Starts hidden, so it has to be switched on explicitly when it is wanted.
    cxGridCargaVeiculo->addColumn(QStringLiteral("ID_INTEGRACAO_RAVEX"), QStringLiteral("ID Ravex"), {}, false);
    cxGridCargaVeiculo->addColumn(QStringLiteral("DENOMINACAO"), t("Descrição"));
    cxGridCargaVeiculo->addColumn(QStringLiteral("NUMERO_PLACA"), QStringLiteral("Placa"));
    cxGridCargaVeiculo->addColumn(QStringLiteral("UF_PLACA"), QStringLiteral("UF"));
    cxGridCargaVeiculo->addColumn(QStringLiteral("MODELO"), QStringLiteral("Modelo"));
    cxGridCargaVeiculo->addColumn(QStringLiteral("PROPRIETARIO"), t("Proprietário"));
    lv->addWidget(cxGridCargaVeiculo, 1);
    btnCargaVeiculos = botao(tbVeiculos, QStringLiteral("btnCargaVeiculos"), QStringLiteral("Gerar Carga"));
    QHBoxLayout* bv = nullptr;
    // The suffix is written without the accent that the tab title has, so that names such as
    // btnSelecionarTodosVeiculos equal the members.
    std::tie(btnSelecionarTodosVeiculos, btnDesmarcarTodosVeiculos, btnInverterSelecaoVeiculos, bv) =
        barraMarcas(tbVeiculos, lv, QStringLiteral("btn"), QStringLiteral("Veiculos"));
    bv->addWidget(btnCargaVeiculos);
    bv->addStretch(1);

    tbCargaClientes = aba(QStringLiteral("tbCargaClientes"), QStringLiteral("Clientes"));
    auto* lc = new QVBoxLayout(tbCargaClientes);
    // Here the controls stand above the grid, as the row is added to the page's layout before it.
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel(QStringLiteral("Clientes com Fatramento entre"), tbCargaClientes));
    cxDtInicialCargaDados = campoData(tbCargaClientes, QStringLiteral("cxDtInicialCargaDados"));
    cxDtFinalCargaDados = campoData(tbCargaClientes, QStringLiteral("cxDtFinalCargaDados"));
    periodo->addWidget(cxDtInicialCargaDados);
    periodo->addWidget(new QLabel(QStringLiteral("e"), tbCargaClientes));
    periodo->addWidget(cxDtFinalCargaDados);
    SpeedButton2 = botao(tbCargaClientes, QStringLiteral("SpeedButton2"), QStringLiteral("Gerar Carga"));
    periodo->addWidget(SpeedButton2);
    periodo->addStretch(1);
    lc->addLayout(periodo);
    cxGrid1 = grade(tbCargaClientes, QStringLiteral("cxGrid1"), &Q_CargaIinicialCliente);
    // There is no tick column before this one, so the grid offers no way to pick single customers.
    cxGrid1->addColumn(QStringLiteral("CODIGO_CLIENTE"), t("Código"));
    cxGrid1->addColumn(QStringLiteral("RAZAO_SOCIAL"), t("Razão Social"));
    cxGrid1->addColumn(QStringLiteral("ENDERECO"), t("Endereço"));
    cxGrid1->addColumn(QStringLiteral("CEP"), QStringLiteral("CEP"));
    cxGrid1->addColumn(QStringLiteral("MUNICIPIO"), QStringLiteral("Cidade"));
    cxGrid1->addColumn(QStringLiteral("ESTADO"), QStringLiteral("UF"));
    lc->addWidget(cxGrid1, 1);

    // One row per tick button, with the grid and the mode it applies: btnInverterSelecaoVeiculos,
    // for example, leads to alteraSelecaoCarga(cxGridCargaVeiculo, 2). The table copies the
    // pointers as they are now, so it must come after both barraMarcas calls and both grids; any
    // earlier, it would hold nulls.
    const struct {
        QToolButton* botao;
        ui::Grid* grade;
        int modo;
    } ticks[] = {
        {btnSelecionarTodosProdutos, cxGridCargaProduto, 1}, {btnDesmarcarTodosProdutos, cxGridCargaProduto, 0},
        {btnInverterSelecaoProdutos, cxGridCargaProduto, 2}, {btnSelecionarTodosVeiculos, cxGridCargaVeiculo, 1},
        {btnDesmarcarTodosVeiculos, cxGridCargaVeiculo, 0},  {btnInverterSelecaoVeiculos, cxGridCargaVeiculo, 2},
    };
    // The grid and the mode are captured by value because `ticks` is local: a click comes long
    // after this method has returned, when a reference to `tk` would dangle.
    for (const auto& tk : ticks)
        connect(tk.botao, &QToolButton::clicked, this,
                ui::guarded([this, g = tk.grade, m = tk.modo](bool) { alteraSelecaoCarga(g, m); }));
    connect(btnCargaProdutos, &QToolButton::clicked, this, ui::guarded([this](bool) { btnCargaProdutosClick(); }));
    connect(btnCargaVeiculos, &QToolButton::clicked, this, ui::guarded([this](bool) { btnCargaVeiculosClick(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, ui::guarded([this](bool) { SpeedButton2Click(); }));
    // Connected after the three pages are added, so that the signal from the first one does not
    // run pgCargaInicialChange during construction.
    connect(pgCargaInicial, &QTabWidget::currentChanged, this, ui::guarded([this](int) { pgCargaInicialChange(); }));
}

} // namespace rot
