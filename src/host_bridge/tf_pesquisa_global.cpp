/*
 * Runs a modal lookup over a statement that the caller places in Query() before calling Open. Open
 * goes through FormShow to reabre, which executes the query and fits the grid, then shows the
 * dialog and copies the chosen row into Results. A search sets the parameter in defineParametro
 * and calls reabre again, while a click on a column title rewrites the ORDER BY of the same
 * statement. All of these share one query object, and the grid's model points at its row set.
 */
#include "host_bridge/tf_pesquisa_global.h"

#include "host_bridge/data_module.h"
#include "host_bridge/tf_global_form5.h"
#include "platform/db/database.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/ui.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rot {

namespace {

// The outermost WHERE and ORDER BY of a statement: positions of the keywords
// (-1 when absent) and where the text after each keyword starts. Text inside
// brackets, quotes and comments is skipped, so sub-statements and names that
// contain the words are left alone.
struct Clausulas {
    // These are offsets into the scanned string and lose their meaning once that text changes.
    int where = -1;
    int aposWhere = -1;
    int orderBy = -1;
    int aposOrderBy = -1;
};

using pesquisa::palavraEm;

// For "select a from t where b=1 order by a" the result is where 16, aposWhere 21, orderBy 26 and
// aposOrderBy 34.
Clausulas clausulasExternas(const QString& t)
{
    Clausulas c;
    int nivel = 0;
    const int n = int(t.size());
    for (int i = 0; i < n; ++i) {
        // fim is the last position of the skipped piece; the loop's own ++i then steps past it.
        if (const int fim = pesquisa::fimDeLiteral(t, i); fim >= 0) {
            i = fim;
            continue;
        }
        const QChar ch = t[i];
        if (ch == QLatin1Char('(')) {
            ++nivel;
            continue;
        }
        if (ch == QLatin1Char(')')) {
            --nivel;
            continue;
        }
        if (nivel != 0)
            continue;
        // Only the first WHERE counts, and none after an ORDER BY. Adding 4 here and 1 in the loop
        // steps over the five letters.
        if (c.where < 0 && c.orderBy < 0 && palavraEm(t, i, QLatin1String("where"))) {
            c.where = i;
            c.aposWhere = i + 5;
            i += 4;
            continue;
        }
        // "order" alone is not enough: at least one space and then "by" must follow, with any
        // amount of white space between them. The scan resumes right after "by".
        if (c.orderBy < 0 && palavraEm(t, i, QLatin1String("order"))) {
            int j = i + 5;
            while (j < n && t[j].isSpace())
                ++j;
            if (j > i + 5 && palavraEm(t, j, QLatin1String("by"))) {
                c.orderBy = i;
                c.aposOrderBy = j + 2;
                i = j + 1;
            }
        }
    }
    return c;
}

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    const pesquisa::BarraPesquisa barra =
        pesquisa::criaBarraPesquisa(this, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"), {});
    B_OK = barra.B_OK;
    B_Cancela = barra.B_Cancela;
    B_Pesquisa = barra.busca;
    QWidget* corpo = barra.corpo;

    auto* layout = new QVBoxLayout(corpo);
    Panel1 = new QWidget(corpo);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* lp = new QHBoxLayout(Panel1);
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    RadioConteudo = new QRadioButton(QStringLiteral("Conteúdo"), Panel1);
    RadioConteudo->setToolTip(QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioIniciado = new QRadioButton(QStringLiteral("Iniciado por"), Panel1);
    RadioIniciado->setToolTip(QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioFinalizado = new QRadioButton(QStringLiteral("Finalizado por"), Panel1);
    RadioFinalizado->setToolTip(QStringLiteral("Considera o final do campo para executar a pesquisa"));
    // Radio buttons with the same parent exclude each other, so one is checked from the start and
    // defineParametro can treat this one as the remaining case.
    RadioConteudo->setChecked(true);
    lp->addWidget(Label1);
    lp->addWidget(Word_Search, 1);
    lp->addWidget(RadioConteudo);
    lp->addWidget(RadioIniciado);
    lp->addWidget(RadioFinalizado);
    layout->addWidget(Panel1);

    m_model = new ui::RowSetModel(this);
    DBGrid1 = pesquisa::criaTabelaResultado(corpo, m_model);
    layout->addWidget(DBGrid1, 1);
    resize(640, 420);

    Pesquisar1 = new QAction(QStringLiteral("&Pesquisar"), this);
    Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    addAction(Pesquisar1);
    Pesquisar2 = new QAction(QStringLiteral("Pesquisar"), this);
    // Right-click: the search on the window and its grid, the search text's own item on the text.
    PopupMenu1 = pesquisa::menuSuspenso(this, this, {Pesquisar1});
    pesquisa::mostraMenuSuspenso(DBGrid1, PopupMenu1);
    PopupMenu2 = pesquisa::menuSuspenso(this, Word_Search, {Pesquisar2});

    connect(B_OK, &QToolButton::clicked, this, ui::guarded([this](bool) { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, ui::guarded([this](bool) { B_CancelaClick(); }));
    connect(B_Pesquisa, &QToolButton::clicked, this, ui::guarded([this](bool) { B_PesquisaClick(); }));
    connect(Pesquisar1, &QAction::triggered, this, ui::guarded([this](bool) { Pesquisar1Click(); }));
    connect(Pesquisar2, &QAction::triggered, this, ui::guarded([this](bool) { Pesquisar2Click(); }));
    // Double-click and Enter in the grid both press B_OK, so accepting a row has a single path.
    connect(DBGrid1, &QTableView::doubleClicked, this, ui::guarded([this](const QModelIndex&) { B_OK->click(); }));
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            ui::guarded([this](int c) { DBGrid1TitleClick(c); }));
    // Filtering these two widgets catches Enter and Esc before the widgets, or QDialog after them,
    // act on the key.
    Word_Search->installEventFilter(this);
    DBGrid1->installEventFilter(this);
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() = default;

// Created on first use and then kept as long as the dialog, so text and parameters set before Open
// are the ones it runs.
db::Query& TF_PesquisaGlobal::Query()
{
    if (!m_query)
        m_query = std::make_unique<db::Query>(dataBase());
    return *m_query;
}

// The query is executed before the window appears, so a failing statement throws to the caller
// without showing the dialog. Cancelling, or accepting an empty result, returns a null QVariant
// and leaves Results empty.
QVariant TF_PesquisaGlobal::Open()
{
    Results.clear();
    FormShow();
    QVariant resultado;
    // The dialog is reused, so the outcome of the previous run is cleared.
    setResult(0);
    if (ui::facade().exec(this) == QDialog::Accepted) {
        const db::Query& q = Query();
        if (q.active() && !q.isEmpty()) {
            const QModelIndex atual = DBGrid1->currentIndex();
            // Without a current cell the first row is taken.
            const int linha = atual.isValid() ? atual.row() : 0;
            for (int c = 0; c < q.columns().size(); ++c)
                Results << q.value(linha, c);
            // ResultField counts from 1: a value of 2 reads Results[1]. A number outside the row
            // gives a null QVariant.
            resultado = Results.value(ResultField - 1);
        }
    }
    // The values were copied into Results above, so GetResults keeps working after the query is
    // closed, until the next Open.
    Query().close();
    m_model->refresh();
    return resultado;
}

// Index 1 is the first field; 0 or a number past the last one gives a null QVariant.
QVariant TF_PesquisaGlobal::GetResults(int index) const { return Results.value(index - 1); }

void TF_PesquisaGlobal::B_OKClick() { done(QDialog::Accepted); }
void TF_PesquisaGlobal::B_CancelaClick() { done(QDialog::Rejected); }

void TF_PesquisaGlobal::Pesquisar1Click()
{
    if (Pesquisar1->isEnabled())
        B_Pesquisa->click();
}

void TF_PesquisaGlobal::B_PesquisaClick()
{
    pesquisa::Ampulheta a;
    defineParametro();
    reabre();
}

// Moving to the grid lets a second Enter accept the current row. If the search throws, the focus
// stays in the text for a correction.
void TF_PesquisaGlobal::Pesquisar2Click()
{
    B_PesquisaClick();
    DBGrid1->setFocus();
}

// Typing " silva " gives "%SILVA%" for content, "SILVA%" for start and "%SILVA" for end. The
// wildcards are added after literalLike, so they alone act as wildcards. An empty text becomes "%"
// or "%%", which matches any value except NULL.
void TF_PesquisaGlobal::defineParametro()
{
    const QString texto = pesquisa::literalLike(Word_Search->text().trimmed().toUpper());
    const QString pct = QStringLiteral("%");
    QString valor;
    if (RadioIniciado->isChecked())
        valor = texto + pct;
    else if (RadioFinalizado->isChecked())
        valor = pct + texto;
    else
        valor = pct + texto + pct;
    Query().param(QStringLiteral("WordSearch"), valor);
}

// Reopens the query with its present text and parameters and rebuilds the columns from the result,
// because the caller's statement may differ from one use to the next.
void TF_PesquisaGlobal::reabre()
{
    db::Query& q = Query();
    if (m_model->rowSet() != &q.rowSet())
        m_model->setRowSet(&q.rowSet());
    // The search value is an escaped pattern: the caller's "LIKE :WordSearch"
    // gets the escape clause that makes it match the typed text literally.
    const QString comEscape = pesquisa::comEscapeLike(q.sql(), QStringLiteral("WordSearch"));
    if (comEscape != q.sql())
        q.setSql(comEscape);
    try {
        q.close();
        q.open();
    } catch (...) {
        // The grid must follow the state the failed open left behind before the error goes on to
        // the caller.
        m_model->refresh();
        throw;
    }
    std::vector<ui::GridColumn> cols;
    for (const QString& nome : q.columns()) {
        ui::GridColumn c;
        c.field = nome;
        c.caption = nome;
        cols.push_back(c);
    }
    m_model->setColumns(cols);
    m_model->refresh();
    // The host's row address is for the statement, not for the user.
    for (int i = 0; i < int(cols.size()); ++i)
        DBGrid1->setColumnHidden(i, cols[i].field.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0);
    if (m_model->rowCount() > 0) {
        // Finds the first visible column: with ROWID, NOME it is 1. The bound stops at the last
        // column if all are hidden. Making row 0 current lets Enter accept it at once.
        int primeira = 0;
        while (primeira + 1 < int(cols.size()) && DBGrid1->isColumnHidden(primeira))
            ++primeira;
        DBGrid1->setCurrentIndex(m_model->index(0, primeira));
    }
}

// Called by Open before the window is shown. The text is cleared before defineParametro, so the
// first result is not narrowed by an earlier search. Without WordSearch the parameter is not set
// here.
void TF_PesquisaGlobal::FormShow()
{
    Pesquisar1->setEnabled(WordSearch);
    B_Pesquisa->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch)
        defineParametro();
    pesquisa::Ampulheta a;
    reabre();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column) { OrdenaGridPorColuna(DBGrid1, column); }

void TF_PesquisaGlobal::OrdenaGridPorColuna(QTableView* grid, int column)
{
    pesquisa::Ampulheta a;
    // Only the rows of this dialog's query can be sorted by rewriting a statement.
    auto* modelo = grid ? qobject_cast<ui::RowSetModel*>(grid->model()) : nullptr;
    // The grid has to show this dialog's own query and the column has to exist; otherwise the call
    // does nothing.
    if (!modelo || !m_query || modelo->rowSet() != &m_query->rowSet() || column < 0
        || column >= int(modelo->columns().size()))
        return;
    db::Query& q = *m_query;
    const QString anterior = q.sql();
    const QString campo = pesquisa::citado(modelo->columns()[size_t(column)].field);

    const Clausulas c = clausulasExternas(anterior);
    const int fimWhere = c.orderBy >= 0 ? c.orderBy : int(anterior.size());
    // Keeps the text before WHERE or, without one, the text up to ORDER BY or the end. The
    // condition is then put back, and the old ordering is left out.
    QString novo = anterior.left(c.where >= 0 ? c.where : fimWhere);
    if (c.where >= 0)
        novo += QStringLiteral(" where ") + anterior.mid(c.aposWhere, fimWhere - c.aposWhere).trimmed();
    const QString ordemAnterior = c.orderBy >= 0 ? anterior.mid(c.aposOrderBy).trimmed() : QString();

    // The direction lives in the statement itself: the ASC marker written by one click is found by
    // the next, which writes DESC; a third finds no ASC marker and returns to ASC. Another column,
    // or a new statement from the caller, starts ascending.
    const bool estavaAscendente =
        anterior.contains(QStringLiteral(" order by ") + campo + QStringLiteral(" ASC /* ORDER ASC */"),
                          Qt::CaseInsensitive);
    const QString direcao =
        estavaAscendente ? QStringLiteral(" DESC /* ORDER DESC */") : QStringLiteral(" ASC /* ORDER ASC */");
    if (ordemAnterior != campo)
        novo += QStringLiteral(" order by ") + campo + direcao;

    // The parameters stay with the query across the change of statement.
    try {
        q.setSql(novo);
        reabre();
    } catch (...) {
        ui::erro(QStringLiteral("Erro no filtro!"), this);
        try {
            // Brings back the statement from before the click, so a rejected ordering does not
            // stay in the query. An error here goes no further, and the refresh below still runs.
            q.setSql(anterior);
            q.open();
        } catch (...) {
        }
        modelo->refresh();
    }
}

void TF_PesquisaGlobal::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    // The text can take the focus because FormShow made its panel visible before the window was
    // shown.
    if (WordSearch) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

// Returning true keeps Enter from QDialog, which would otherwise look for a default button to
// press. Enter in the text searches, Enter in the grid accepts, and Esc in the grid cancels
// through the button.
bool TF_PesquisaGlobal::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (watched == Word_Search && enter) {
            ui::guard([this] { Pesquisar2Click(); });
            return true;
        }
        if (watched == DBGrid1 && enter) {
            ui::guard([this] { B_OK->click(); });
            return true;
        }
        if (watched == DBGrid1 && k->key() == Qt::Key_Escape) {
            ui::guard([this] { B_Cancela->click(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace rot
