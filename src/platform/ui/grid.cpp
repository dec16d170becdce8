/*
 * Shows a row set in a table view through a model that reads the rows and a proxy that filters and
 * orders them. Callers speak in source row numbers, which are mapped through the proxy on the way
 * to and from the view. The grid keeps the column definitions and hands the whole list to the
 * model when one is added or its format or caption changes. Model and proxy signals drive the
 * footer and the widths. Appended rows are only marked as unsized, then measured together by a
 * queued call, at the end of a batch or when the grid is shown.
 */
#include "platform/ui/grid.h"

#include "platform/db/database.h"
#include "platform/text/float_picture.h"
#include "platform/text/format_settings.h"
#include "platform/ui/guard.h"
#include "platform/ui/ui.h"

#include <QActionGroup>
#include <QBrush>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace rot::ui {

namespace {

// In a batch, appended rows reach the view four times a second.
constexpr int kIntervaloLotePadrao = 250;

} // namespace

// ---------------------------------------------------------------- Grid

Grid::Grid(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_view = new QTableView(this);
    m_model = new RowSetModel(this);
    m_proxy = new GridFilterProxy(this);
    m_proxy->setSourceModel(m_model);
    m_view->setModel(m_proxy);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->verticalHeader()->hide();
    // Without this policy the header does not emit the signal that opens the filter menu below.
    m_view->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_view);
    m_footer = new QLabel(this);
    m_footer->setObjectName(QStringLiteral("rodapeGrid"));
    m_footer->hide();
    layout->addWidget(m_footer);
    // Both are watched because key and show events are taken from the view, while the width to
    // share among the columns is that of its viewport.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);

    connect(m_view->horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
            guarded([this](const QPoint& p) { showHeaderMenu(p); }));
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid())
            emit rowDoubleClicked(m_proxy->mapToSource(i).row());
    });
    // Connected after setModel, which gives the view a new selection model; a connection made
    // earlier would be to the old one.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur, const QModelIndex&) {
                emit currentRowChanged(cur.isValid() ? m_proxy->mapToSource(cur).row() : -1);
            });
    // Edits and ticks can change a sum without adding or removing a row.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { updateFooter(); });
    // A reset (a query opened or closed) loses the header's hidden sections.
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnVisibility();
        sizeColumns();
        updateFooter();
    });
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, [this] { rowsAppended(); });
    // In a batch, the rows appended since the last time are shown together.
    m_anuncio = new QTimer(this);
    m_anuncio->setSingleShot(true);
    m_anuncio->setInterval(kIntervaloLotePadrao);
    connect(m_anuncio, &QTimer::timeout, m_model, &RowSetModel::anunciaPendentes);
    connect(m_model, &RowSetModel::linhasPendentes, this, [this] {
        // A running timer is not restarted, so the first waiting row sets the deadline. Restarting
        // it for each row would put off the display for as long as rows keep coming.
        if (!m_anuncio->isActive())
            m_anuncio->start();
    });
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, [this] { updateFooter(); });
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, [this] { updateFooter(); });
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, [this] { updateFooter(); });
}

Grid::~Grid() = default;

int Grid::addColumn(const QString& field, const QString& caption, const QString& format, bool visible,
                    TipoColuna tipo)
{
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.format = format;
    c.visible = visible;
    c.tipo = tipo;
    m_columns.push_back(c);
    rebuildModelColumns();
    return static_cast<int>(m_columns.size()) - 1;
}

int Grid::addTickColumn(const QString& field, const QString& caption, const QVariant& marcado,
                        const QVariant& desmarcado)
{
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.tipo = TipoColuna::Marca;
    c.marcado = marcado;
    c.desmarcado = desmarcado;
    m_columns.push_back(c);
    rebuildModelColumns();
    return static_cast<int>(m_columns.size()) - 1;
}

void Grid::clearColumns()
{
    m_columns.clear();
    // Filters are set by column number, so one left behind would apply to whichever column takes
    // that number next.
    m_proxy->clearFilters();
    rebuildModelColumns();
}

int Grid::columnCount() const { return static_cast<int>(m_columns.size()); }

int Grid::columnIndex(const QString& field) const
{
    // The first match wins, ignoring case, when two columns use the same field.
    for (int i = 0; i < columnCount(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const GridColumn& Grid::column(int index) const { return m_columns.at(index); }

// Only hides or shows the section: the model is not rebuilt and the widths are not measured again.
// An index out of range throws, as in the other methods that use at().
void Grid::setColumnVisible(int index, bool visible)
{
    m_columns.at(index).visible = visible;
    applyColumnVisibility();
}

// A format or caption set again as it is changes nothing: the lists' open
// handlers set theirs after every open, and each change rebuilds the model
// (and measures the columns) again.
void Grid::setColumnFormat(int index, const QString& format)
{
    if (m_columns.at(index).format == format)
        return;
    m_columns.at(index).format = format;
    rebuildModelColumns();
}

void Grid::setColumnCaption(int index, const QString& caption)
{
    if (m_columns.at(index).caption == caption)
        return;
    m_columns.at(index).caption = caption;
    rebuildModelColumns();
}

void Grid::rebuildModelColumns()
{
    // Kept as a source row number, since the view's current index may not survive the change of
    // columns. It is put back only if there was a current row.
    const int atual = currentRow();
    m_model->setColumns(m_columns);
    applyColumnVisibility();
    if (atual >= 0)
        setCurrentRow(atual);
}

void Grid::applyColumnVisibility()
{
    for (int i = 0; i < columnCount(); ++i)
        m_view->setColumnHidden(i, !m_columns[i].visible);
}

void Grid::setRowSet(db::RowSet* rowSet) { m_model->setRowSet(rowSet); }

db::RowSet* Grid::rowSet() const { return m_model->rowSet(); }

void Grid::setQuery(db::Query* query) { setRowSet(query ? &query->rowSet() : nullptr); }

void Grid::refresh() { m_model->refresh(); }

void Grid::rowsAppended()
{
    // Set before the early return, so that rows arriving in a batch or in a hidden grid are still
    // known to be unmeasured when the batch ends or the grid is shown.
    m_appendedUnsized = true;
    // Rows appended one by one are measured once the appending stops, not
    // inside a batch and not while nobody sees the grid.
    if (m_sizingPending || m_lotes > 0 || !isVisible())
        return;
    // One queued call serves every row appended before the event loop gets to it: 200 rows added
    // in a loop cost one measurement. The grid is the call's context object, so the call is
    // dropped if the grid is destroyed first.
    m_sizingPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_sizingPending = false;
            sizeAppendedRows();
        },
        Qt::QueuedConnection);
}

void Grid::sizeAppendedRows()
{
    // The conditions are tested again because a batch may have opened, or the grid been hidden,
    // since the call was queued. The mark then stays set for the next occasion.
    if (!m_appendedUnsized || m_lotes > 0 || !isVisible())
        return;
    sizeColumns();
}

Grid::Lote::Lote(Grid* grid) : m_grid(grid)
{
    // Only the outermost batch makes the model hold its rows back; inner ones just raise the
    // count. A null grid makes the whole batch do nothing.
    if (m_grid && m_grid->m_lotes++ == 0)
        m_grid->m_model->segura(true);
}

Grid::Lote::~Lote()
{
    // The grid pointer clears itself if the grid is destroyed during the batch, and the count is
    // then not touched.
    if (!m_grid || --m_grid->m_lotes > 0)
        return;
    // The count is already zero here, so rows announced as the model lets go may queue a sizing of
    // their own. The direct sizing below clears the unsized mark, and that queued call then finds
    // nothing to do.
    m_grid->m_anuncio->stop();
    m_grid->m_model->segura(false);
    m_grid->sizeAppendedRows();
}

void Grid::setIntervaloLote(int ms) { m_anuncio->setInterval(ms); }

int Grid::intervaloLote() const { return m_anuncio->interval(); }

void Grid::setColumnsSizedToGrid(bool sized)
{
    m_sizedToGrid = sized;
    sizeColumns();
}

namespace {
// Content widths are measured on the first rows the grid shows, and a long
// text does not take the whole window.
constexpr int kLinhasMedidas = 500;
constexpr int kLarguraMaxima = 420;
constexpr int kLarguraMinima = 24;
} // namespace

// Measures each visible column from its caption and the texts of the first rows shown, limits the
// width, and, when the columns share the grid, scales the results to the viewport. It clears the
// unsized mark first, so any full sizing also settles rows waiting to be measured.
void Grid::sizeColumns()
{
    m_appendedUnsized = false;
    const int n = columnCount();
    if (n == 0)
        return;
    const QFontMetrics fonte = m_view->fontMetrics();
    const QFontMetrics titulo = m_view->horizontalHeader()->fontMetrics();
    const int margem = 2 * m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 12;
    const int marca = m_view->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_view) + 12;
    // Source row numbers of the first rows in display order, as the model is asked for texts by
    // source row. With 2000 rows shown, only the first 500 are measured; a longer text further
    // down does not widen its column.
    std::vector<int> origem(static_cast<std::size_t>(std::min(m_proxy->rowCount(), kLinhasMedidas)));
    for (std::size_t i = 0; i < origem.size(); ++i)
        origem[i] = m_proxy->mapToSource(m_proxy->index(static_cast<int>(i), 0)).row();
    std::vector<int> larguras(n, 0);
    int total = 0;
    for (int c = 0; c < n; ++c) {
        // A hidden column keeps width 0, which the loops below take as the sign to skip it.
        if (!m_columns[c].visible)
            continue;
        int w = titulo.horizontalAdvance(m_columns[c].caption) + margem + 8;
        if (m_columns[c].tipo == TipoColuna::Marca) {
            w = std::max(w, marca);
        } else {
            // A text is measured once however many rows show it (dates,
            // situations, cities, quantities repeat): laying a text out costs
            // far more than looking it up.
            QSet<QString> medidos;
            medidos.reserve(static_cast<qsizetype>(origem.size()));
            for (const int r : origem) {
                QString texto = m_model->displayText(r, c);
                if (medidos.contains(texto))
                    continue;
                w = std::max(w, fonte.horizontalAdvance(texto) + margem);
                medidos.insert(std::move(texto));
            }
        }
        // A measured 900 becomes 420 and a measured 10 becomes 24. The total uses the limited
        // widths, so one very long text cannot squeeze the other columns out when the width is
        // shared.
        larguras[c] = std::clamp(w, kLarguraMinima, kLarguraMaxima);
        total += larguras[c];
    }
    const int disponivel = m_view->viewport()->width();
    if (m_sizedToGrid && total > 0 && disponivel > 0) {
        // The content's proportions, stretched or shrunk to the grid's width.
        int usado = 0;
        int ultima = -1;
        for (int c = 0; c < n; ++c) {
            if (larguras[c] == 0)
                continue;
            // Three columns of 100 in a viewport of 500 get 100 * 500 / 300 = 166 each. The
            // product is taken in 64 bits so that it cannot overflow.
            larguras[c] = std::max(kLarguraMinima, int(qint64(larguras[c]) * disponivel / total));
            usado += larguras[c];
            ultima = c;
        }
        // The last visible column takes what the division left over: three times 166 is 498, so it
        // gets 168. If the minimum width has pushed the others past the viewport, the remainder is
        // negative and this column shrinks, though not below the minimum.
        if (ultima >= 0)
            larguras[ultima] = std::max(kLarguraMinima, larguras[ultima] + disponivel - usado);
    }
    // The view is told of the widths here, not by the header column by
    // column: so told, it lays itself out on its next turn of the event loop,
    // after the first paint, and paints the whole list a second time. With
    // rows it lays out at once; without (a list closed, to be opened again at
    // once) on the next turn, unless rows come first.
    {
        const QSignalBlocker calado(m_view->horizontalHeader());
        for (int c = 0; c < n; ++c)
            if (larguras[c] > 0)
                m_view->setColumnWidth(c, larguras[c]);
    }
    if (m_proxy->rowCount() > 0) {
        m_layoutAdiado = false;
        m_view->doItemsLayout();
    } else if (!m_layoutAdiado) {
        m_layoutAdiado = true;
        QTimer::singleShot(0, this, [this] {
            // If rows arrived first, the branch above has already laid the view out and cleared
            // the flag, so this turn does nothing.
            if (std::exchange(m_layoutAdiado, false))
                m_view->doItemsLayout();
        });
    }
}

bool Grid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Space is taken over only without modifiers and when there is a tick column; otherwise
        // the view handles the key as usual.
        if (k->key() == Qt::Key_Space && k->modifiers() == Qt::NoModifier && tickColumn() >= 0) {
            const int atual = currentRow();
            if (atual >= 0)
                guard([&] { setTicked(atual, !isTicked(atual)); });
            // The key is swallowed even with no current row, so the view never gives it a second
            // meaning in a grid with ticks.
            return true;
        }
    }
    if (watched == m_view->viewport() && event->type() == QEvent::Resize && m_sizedToGrid)
        sizeColumns();
    // Rows appended while the grid was hidden are measured when it shows.
    if (watched == m_view && event->type() == QEvent::Show)
        sizeAppendedRows();
    return QWidget::eventFilter(watched, event);
}

void Grid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // This governs the view's cell editors only. setTicked writes straight to the model, so Space
    // ticks rows in a read-only grid too.
    m_view->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

void Grid::setRowColor(RowSetModel::ColorCallback cb)
{
    m_model->setRowColor(std::move(cb));
    // Rows already on screen need a repaint to take the new colours, as no data has changed.
    m_view->viewport()->update();
}

// Walks the proxy from top to bottom and returns source rows: with row 1 of 0, 1, 2 filtered out
// and the order reversed, the result is 2, 0. Footer sums and both exports rely on this list.
QList<int> Grid::visibleRows() const
{
    QList<int> out;
    const int n = m_proxy->rowCount();
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << m_proxy->mapToSource(m_proxy->index(i, 0)).row();
    return out;
}

int Grid::visibleRowCount() const { return m_proxy->rowCount(); }

int Grid::currentRow() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? m_proxy->mapToSource(i).row() : -1;
}

void Grid::setCurrentRow(int sourceRow)
{
    if (columnCount() == 0)
        return;
    // A row that is filtered out or does not exist has no index in the proxy; the current row then
    // stays as it is.
    const QModelIndex p = m_proxy->mapFromSource(m_model->index(sourceRow, 0));
    if (!p.isValid())
        return;
    // Keeps the column the user was on, so that moving to another row does not jump back to the
    // first column.
    int col = m_view->currentIndex().isValid() ? m_view->currentIndex().column() : 0;
    m_view->setCurrentIndex(m_proxy->index(p.row(), col));
}

int Grid::tickColumn() const
{
    // Ticks always refer to the first tick column, even if more than one was added.
    for (int i = 0; i < columnCount(); ++i)
        if (m_columns[i].tipo == TipoColuna::Marca)
            return i;
    return -1;
}

bool Grid::isTicked(int sourceRow) const
{
    const int c = tickColumn();
    if (c < 0)
        return false;
    return m_model->index(sourceRow, c).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

void Grid::setTicked(int sourceRow, bool ticked)
{
    const int c = tickColumn();
    if (c < 0)
        return;
    // The signal goes out only if the model accepted the value.
    if (m_model->setData(m_model->index(sourceRow, c), ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole))
        emit tickChanged(sourceRow, ticked);
}

void Grid::setColumnFilter(int column, const QStringList& values)
{
    m_proxy->setColumnFilter(column, values);
    updateFooter();
}

void Grid::clearFilters()
{
    m_proxy->clearFilters();
    updateFooter();
}

// Goes through all source rows, not just those shown, so the menu still offers values that the
// present filter hides. The order is that of text, so 10 comes before 9.
QStringList Grid::distinctValues(int column) const
{
    QStringList out;
    QSet<QString> vistos;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QString t = m_model->displayText(r, column);
        if (!vistos.contains(t)) {
            vistos.insert(t);
            out << t;
        }
    }
    out.sort();
    return out;
}

void Grid::setSortingEnabled(bool on) { m_view->setSortingEnabled(on); }

void Grid::showHeaderMenu(const QPoint& pos)
{
    const int col = m_view->horizontalHeader()->logicalIndexAt(pos);
    if (col < 0 || m_columns[col].tipo == TipoColuna::Marca)
        return;
    QMenu menu(this);
    QAction* todos = menu.addAction(QStringLiteral("(Todos)"));
    menu.addSeparator();
    const QStringList valores = distinctValues(col);
    const QStringList atuais = m_proxy->columnFilter(col);
    for (const QString& v : valores) {
        QAction* a = menu.addAction(v.isEmpty() ? QStringLiteral("(Vazios)") : v);
        // The real value travels with the action because the caption may be a substitute, as for
        // empty cells.
        a->setData(v);
        a->setCheckable(true);
        a->setChecked(atuais.contains(v));
    }
    QAction* escolhida = menu.exec(m_view->horizontalHeader()->mapToGlobal(pos));
    if (!escolhida)
        return;
    if (escolhida == todos)
        m_proxy->clearColumnFilter(col);
    else
        m_proxy->setColumnFilter(col, {escolhida->data().toString()});
    updateFooter();
}

void Grid::addFooterSummary(const QString& field, Resumo kind, const QString& format)
{
    m_summaries.push_back({field, kind, format});
    updateFooter();
}

QString Grid::footerText(int column) const
{
    if (column < 0 || column >= columnCount())
        return {};
    // The first summary for the field wins; a second one on the same field is not shown.
    for (const Summary& s : m_summaries) {
        if (s.field.compare(m_columns[column].field, Qt::CaseInsensitive) != 0)
            continue;
        double total = 0;
        if (s.kind == Count) {
            total = visibleRowCount();
        } else {
            // Sums only the rows that pass the filters: of 10, 20 and 5 with 20 filtered out, Sum
            // gives 15 and Count gives 2. A value that is not a number adds 0.
            for (int r : visibleRows())
                total += m_model->rawValue(r, column).toDouble();
        }
        return formatFloatPicture(total, s.format);
    }
    return {};
}

void Grid::updateFooter()
{
    // Without summaries the label stays hidden, as the constructor left it.
    if (m_summaries.empty())
        return;
    QStringList partes;
    // Texts follow column order, not the order in which summaries were added, and a summary on a
    // hidden column is shown as well.
    for (int c = 0; c < columnCount(); ++c) {
        const QString t = footerText(c);
        if (!t.isEmpty())
            partes << t;
    }
    m_footer->setText(partes.join(QStringLiteral("    ")));
    m_footer->setVisible(true);
}

void Grid::expandAll()
{
    // Nothing to do: rows are never grouped, so every row is already shown.
}

} // namespace rot::ui
