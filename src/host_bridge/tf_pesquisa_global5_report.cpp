/*
 * Runs a modal lookup over a caller's SQL statement and returns the chosen values as text. Open
 * copies the parameters into members, opens the statement once to learn its fields, builds the
 * grid columns and the search choices from them, and then runs the dialog. FormShow, the two check
 * boxes and the search button all go through executaPesquisa, which rebuilds the statement from
 * parametrosPesquisa.Sql with fresh conditions. The parameters must therefore stay filled until
 * the dialog ends. On acceptance listaEscolhida reads the rows still held by the query, so it has
 * to run before Open closes it.
 */
#include "host_bridge/tf_pesquisa_global5_report.h"

#include "host_bridge/data_module.h"
#include "host_bridge/tf_global_form5.h"
#include "platform/db/database.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/ui.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rot {

namespace {

// Name of the grid's tick column. A statement field of the same name, in any letter case, is kept
// out of m_campos and so out of the data columns, the search choices and the returned values.
const QString campoSel = QStringLiteral("SEL");
// Statement wrapping of this lookup: the caller's rows under the alias T.
const QString aberturaReport = QStringLiteral("SELECT T.*  FROM (");
const QString fechamentoReport = QStringLiteral(") T ");
// The grid shows at most this many of the statement's fields.
constexpr int colunasDeCampo = 9;

// The button is a child of `pai`, so Qt deletes it with its panel. Placing it in a layout and
// connecting it is left to the caller.
QToolButton* botaoRodape(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(texto);
    return b;
}

} // namespace

// The base constructor has already made Panel1 and the body layout. What is added to that layout
// here stands in the order of the addWidget calls: filter, grid, selection buttons.
TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : DialogoPesquisa(Variante{QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"), pesquisa::operadores(), true},
                      parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    QVBoxLayout* layout = layoutCorpo();
    QWidget* corpo = Panel1->parentWidget();

    pnlAtivo = new QWidget(corpo);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* la = new QHBoxLayout(pnlAtivo);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkAtivos->setChecked(true);
    la->addWidget(chkAtivos);
    la->addWidget(chkInativos);
    la->addStretch(1);
    layout->addWidget(pnlAtivo);

    grid = new ui::Grid(corpo);
    grid->setObjectName(QStringLiteral("grid"));
    // The current row: white on dark blue, also while the grid has no focus.
    QPalette pal = grid->view()->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::Highlight, QColor(0x0A, 0x24, 0x6A));
        pal.setColor(g, QPalette::HighlightedText, Qt::white);
    }
    grid->view()->setPalette(pal);
    defineResultado(grid->view());
    // The callback reads the members when a row is painted, so one callback serves all later
    // Opens, whatever their active field. A value of 1 gives black; 0 or null, which converts to
    // 0.0, gives red. Without a filter or a query the rows stay black.
    grid->setRowColor([this](int row) {
        if (!m_comAtivo || !m_query)
            return QColor(Qt::black);
        return m_query->value(row, m_campoAtivo).toDouble() == 1.0 ? QColor(Qt::black) : QColor(Qt::red);
    });
    // Stretch 1 gives the grid the spare height when the window grows.
    layout->addWidget(grid, 1);

    pnlMultiplasSelecao = new QWidget(corpo);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto* lm = new QHBoxLayout(pnlMultiplasSelecao);
    b_SelecionarTodos =
        botaoRodape(pnlMultiplasSelecao, QStringLiteral("b_SelecionarTodos"), QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos =
        botaoRodape(pnlMultiplasSelecao, QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao =
        botaoRodape(pnlMultiplasSelecao, QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter Seleção"));
    lm->addWidget(b_SelecionarTodos);
    lm->addWidget(b_DesmarcarTodos);
    lm->addWidget(b_InverterSelecao);
    lm->addStretch(1);
    layout->addWidget(pnlMultiplasSelecao);
    resize(720, 460);

    // `clicked` comes from the user and not from setChecked. The searches started here pass false,
    // so a filter that leaves a single row does not end the dialog while the user is still
    // choosing.
    connect(chkAtivos, &QCheckBox::clicked, this, ui::guarded([this](bool) { executaPesquisa(false); }));
    connect(chkInativos, &QCheckBox::clicked, this, ui::guarded([this](bool) { executaPesquisa(false); }));
    connect(grid, &ui::Grid::rowDoubleClicked, this, ui::guarded([this](int) { gridDblClick(); }));
    connect(b_SelecionarTodos, &QToolButton::clicked, this, ui::guarded([this](bool) { b_SelecionarTodosClick(); }));
    connect(b_DesmarcarTodos, &QToolButton::clicked, this, ui::guarded([this](bool) { b_DesmarcarTodosClick(); }));
    connect(b_InverterSelecao, &QToolButton::clicked, this, ui::guarded([this](bool) { b_InverterSelecaoClick(); }));
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() = default;

// A cancelled run leaves `lista` null, and an exception resets it to null, so the caller sees both
// the same way. An accepted run with nothing to return gives an empty list instead.
std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::Open()
{
    std::unique_ptr<QStringList> lista;
    try {
        const TParametrosPesquisa& p = parametrosPesquisa;
        m_multipla = p.utilizaMultiplasSelecao;
        m_resultField = p.ResultField;
        m_campoAtivo = p.nomeCampoAtivo.trimmed();
        // Without a named field, the text ATIVO anywhere in the statement turns the filter on:
        // "select id, ativo from x" gives m_campoAtivo = "ATIVO".
        if (m_campoAtivo.isEmpty() && p.Sql.contains(QLatin1String("ATIVO"), Qt::CaseInsensitive))
            m_campoAtivo = QStringLiteral("ATIVO");
        m_comAtivo = !m_campoAtivo.isEmpty();
        pnlAtivo->setVisible(m_comAtivo);
        // Hiding the boxes does not switch the filter off. executaPesquisa still reads their
        // state, which FormShow sets to active only, so the list then holds just the active rows.
        chkAtivos->setVisible(!p.EscondeCheckAtivoInativo);
        chkInativos->setVisible(!p.EscondeCheckAtivoInativo);
        pnlMultiplasSelecao->setVisible(m_multipla);
        const bool comPainel = p.Style == pgWordSearch;
        Panel1->setVisible(comPainel);
        B_Localiza->setVisible(comPainel);

        Query().close();
        // The plain statement opened below has no search condition, hence no value from an earlier
        // search may count as bound.
        m_temValor = false;
        m_linhas = pesquisa::linhasBase(p.Sql, aberturaReport, fechamentoReport);
        {
            pesquisa::Ampulheta a;
            // This first opening has to precede montaColunas and the filling of ComboBox1, as both
            // work from the fields it yields.
            abreQuery();
        }
        montaColunas();

        ComboBox1->clear();
        for (const QString& campo : m_campos)
            if (campo.compare(m_campoAtivo, Qt::CaseInsensitive) != 0)
                ComboBox1->addItem(campo);
        // DefaultField counts from 1 over the entries just added, where the active field is
        // missing. With fields ID, ATIVO, NOME a DefaultField of 2 selects index 1, NOME; a 9 is
        // cut back to the last entry.
        ComboBox1->setCurrentIndex(qBound(0, p.DefaultField - 1, ComboBox1->count() - 1));
        ComboBox2->setCurrentIndex(qBound(0, p.DefaultOperator - 1, ComboBox2->count() - 1));

        // The window is reused between runs, so the result of the previous one is cleared.
        setResult(0);
        if (ui::facade().exec(this) == QDialog::Accepted)
            lista = listaEscolhida();
    } catch (...) {
        // Opening this lookup never fails for the caller: it simply gives nothing.
        lista.reset();
    }
    // Standing after the try block, this also closes the query of a run that was cancelled or
    // failed.
    Query().close();
    parametrosPesquisa.reset();
    return lista;
}

// Binds the grid only when it shows another row set, so repeated searches on the same query do not
// bind it again.
void TF_PesquisaGlobal5Report::mostraConsulta()
{
    db::Query& q = Query();
    if (grid->rowSet() != &q.rowSet())
        grid->setQuery(&q);
}

// Runs again for later searches, so the list is cleared first or the names would pile up.
void TF_PesquisaGlobal5Report::QueryAfterOpen()
{
    // The statement's own fields, before the grid adds its tick column.
    m_campos.clear();
    for (const QString& c : Query().columns())
        if (c.compare(campoSel, Qt::CaseInsensitive) != 0)
            m_campos << c;
}

// Starts from no columns because the next Open may bring another statement. The tick column is
// added in both modes and merely hidden for single selection.
void TF_PesquisaGlobal5Report::montaColunas()
{
    grid->clearColumns();
    const int sel = grid->addTickColumn(campoSel);
    grid->setColumnVisible(sel, m_multipla);
    // The limit concerns the display alone: with 12 fields the grid gets 9 columns, while all 12
    // stay in m_campos and are returned for a chosen row.
    const int n = std::min<int>(int(m_campos.size()), colunasDeCampo);
    for (int i = 0; i < n; ++i)
        grid->addColumn(m_campos[i], m_campos[i]);
    if (m_comAtivo)
        grid->addColumn(m_campoAtivo, m_campoAtivo, {}, false); // grdAtivo
    grid->refresh();
    // With more than three fields the columns take their content's width, else they share the grid.
    grid->setColumnsSizedToGrid(m_campos.size() <= 3);
    if (Query().rowCount() > 0)
        grid->setCurrentRow(0);
}

// Distinguishes three cases: the current row without multi-selection, the only row, or the ticked
// rows. With no rows or no ticks the list is empty but not null, which tells it apart from a
// cancelled run.
std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::listaEscolhida() const
{
    auto lista = std::make_unique<QStringList>();
    const db::Query& q = *m_query;
    if (!q.active() || q.isEmpty())
        return lista;
    // Values follow the order of m_campos. A null becomes an empty string, so the later values
    // keep their positions.
    auto todosOsValores = [&](int linha) {
        for (const QString& campo : m_campos)
            *lista << q.value(linha, campo).toString();
    };
    if (!m_multipla) {
        // Row 0 stands in when the grid has no current row; it exists, since an empty query has
        // already returned.
        const int atual = grid->currentRow();
        todosOsValores(atual >= 0 ? atual : 0);
    } else if (q.rowCount() == 1) {
        // No tick is asked for here, because executaPesquisa may accept the dialog on a single
        // match before the user could tick it.
        todosOsValores(0);
    } else {
        // ResultField counts the tick column "SEL" as field 0.
        const QString campo = m_campos.value(m_resultField - 1);
        // The values come in row order, not in the order of ticking.
        for (int linha = 0; linha < q.rowCount(); ++linha)
            if (grid->isTicked(linha))
                *lista << q.value(linha, campo).toString();
    }
    return lista;
}

void TF_PesquisaGlobal5Report::B_LocalizaClick() { executaPesquisa(true); }

void TF_PesquisaGlobal5Report::executaPesquisa(bool fecharComUmaLinha)
{
    // Leaves before anything changes, so the rows on screen still match the last statement run.
    if (m_comAtivo && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::informacao(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"), this);
        return;
    }
    pesquisa::Ampulheta a;
    QStringList condicoes;
    m_temValor = false;
    // An empty text puts no condition on the field: the filter alone decides.
    if (!Word_Search->text().trimmed().isEmpty() && !ComboBox1->currentText().isEmpty()) {
        const CasoPesquisa c = caso();
        const QString coluna = pesquisa::expressaoColuna(ComboBox1->currentText(), c);
        condicoes << pesquisa::Predicado(ComboBox2->currentText(), coluna,
                                         pesquisa::valorPesquisa(Word_Search->text(), c), &m_valorLigado);
        m_temValor = true;
    }
    // A condition is added when exactly one box is ticked. With both ticked there is none, which
    // is also the one setting that lists rows whose field is null, as these match neither = 1 nor
    // = 0.
    if (m_comAtivo && chkAtivos->isChecked() != chkInativos->isChecked())
        condicoes << pesquisa::citado(m_campoAtivo) + (chkAtivos->isChecked() ? QStringLiteral(" = 1")
                                                                               : QStringLiteral(" = 0"));
    // Starting again from the caller's statement keeps conditions of earlier searches from adding
    // up.
    m_linhas = pesquisa::linhasBase(parametrosPesquisa.Sql, aberturaReport, fechamentoReport);
    pesquisa::trocaWhere(m_linhas,
                         condicoes.isEmpty() ? QString() : QStringLiteral("WHERE ") + condicoes.join(" AND "));
    abreQuery();
    const int n = Query().rowCount();
    // Clicking B_OK takes the same way out as the user's own press. With several rows the first
    // becomes current; with none the dialog just stays open.
    if (n == 1 && fecharComUmaLinha)
        B_OK->click();
    else if (n > 0)
        grid->setCurrentRow(0);
}

// Brings the reused window back to active rows only and applies the filter, which the opening in
// Open did not have. Passing false keeps the dialog up even if one row is found.
void TF_PesquisaGlobal5Report::FormShow()
{
    const QSignalBlocker b1(chkAtivos);
    const QSignalBlocker b2(chkInativos);
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    executaPesquisa(false);
    // isVisibleTo tells whether the panel would show within the dialog, even if the dialog itself
    // is not on screen yet.
    if (Panel1->isVisibleTo(this)) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        grid->view()->setFocus();
    }
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick() { marca(1); }
void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick() { marca(0); }
void TF_PesquisaGlobal5Report::b_InverterSelecaoClick() { marca(-1); }

// The tick must be set before the click, since listaEscolhida reads the ticks. Earlier ticks stay:
// with rows 2 and 5 ticked, a double click on row 7 returns three values.
void TF_PesquisaGlobal5Report::gridDblClick()
{
    if (m_multipla && grid->currentRow() >= 0)
        grid->setTicked(grid->currentRow(), true);
    B_OK->click();
}

// Works on the grid's visible rows; any others keep their ticks. The current row is noted first
// and restored at the end, so marking does not move it.
void TF_PesquisaGlobal5Report::marca(int modo)
{
    const int atual = grid->currentRow();
    for (int linha : grid->visibleRows())
        grid->setTicked(linha, modo < 0 ? !grid->isTicked(linha) : modo == 1);
    if (atual >= 0)
        grid->setCurrentRow(atual);
}

} // namespace rot
