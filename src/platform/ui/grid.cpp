#include "platform/ui/grid.h"

#include "platform/db/database.h"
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
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace rot::ui {

namespace {

// In a batch, appended rows reach the view four times a second.
constexpr int kIntervaloLotePadrao = 250;

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS": how the database layer hands dates over.
const QRegularExpression& dataIso()
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}:\\d{2})?$"));
    return re;
}

bool ehNumero(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A number as the library writes it without a picture: all significant digits,
// the library's decimal separator.
QString numeroSimples(const QVariant& v)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        QString s = QString::number(v.toDouble(), 'g', 15);
        if (s.contains(QLatin1Char('e')))
            s = QString::number(v.toDouble(), 'f', 6);
        return s.replace(QLatin1Char('.'), formatSettings().decimalSeparator);
    }
    return v.toString();
}

struct Secao {
    QString prefixo;
    QString sufixo;
    int inteirosMin = 0;
    int decimaisMin = 0;
    int decimaisMax = 0;
    bool milhar = false;
    bool temDigitos = false;
};

Secao analisaSecao(const QString& s)
{
    Secao r;
    bool depoisPonto = false;
    bool viuDigito = false;
    QString literal;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"' || c == u'\'') {
            const int fim = s.indexOf(c, i + 1);
            const QString texto = fim < 0 ? s.mid(i + 1) : s.mid(i + 1, fim - i - 1);
            literal += texto;
            i = fim < 0 ? s.size() : fim;
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (!viuDigito) {
                r.prefixo = literal;
                literal.clear();
            }
            viuDigito = true;
            r.temDigitos = true;
            if (depoisPonto) {
                ++r.decimaisMax;
                if (c == u'0')
                    r.decimaisMin = r.decimaisMax;
            } else if (c == u'0') {
                ++r.inteirosMin;
            }
            continue;
        }
        if (c == u'.') {
            depoisPonto = true;
            continue;
        }
        if (c == u',') {
            r.milhar = true;
            continue;
        }
        literal += c;
    }
    if (viuDigito)
        r.sufixo = literal;
    else
        r.prefixo = literal;
    return r;
}

QStringList secoes(const QString& picture)
{
    QStringList out;
    QString atual;
    QChar aspas;
    for (const QChar c : picture) {
        if (!aspas.isNull()) {
            if (c == aspas)
                aspas = QChar();
        } else if (c == u'"' || c == u'\'') {
            aspas = c;
        } else if (c == u';') {
            out << atual;
            atual.clear();
            continue;
        }
        atual += c;
    }
    out << atual;
    return out;
}

} // namespace

QString formatFloatPicture(double value, const QString& picture)
{
    if (picture.isEmpty())
        return formatSettings().formatFloat(value, 15).remove(QRegularExpression(QStringLiteral("[,.]?0+$")));
    const QStringList sec = secoes(picture);
    QString fmt = sec.value(0);
    bool usarSinal = true;
    if (value < 0 && sec.size() > 1 && !sec[1].isEmpty()) {
        fmt = sec[1];
        usarSinal = false;
    } else if (value == 0 && sec.size() > 2 && !sec[2].isEmpty()) {
        fmt = sec[2];
    }
    const Secao s = analisaSecao(fmt);
    if (!s.temDigitos)
        return s.prefixo;
    const FormatSettings& fs = formatSettings();
    QString digitos = QString::number(std::fabs(value), 'f', s.decimaisMax);
    QString inteiro = digitos;
    QString fracao;
    const qsizetype ponto = digitos.indexOf(QLatin1Char('.'));
    if (ponto >= 0) {
        inteiro = digitos.left(ponto);
        fracao = digitos.mid(ponto + 1);
    }
    while (fracao.size() > s.decimaisMin && fracao.endsWith(QLatin1Char('0')))
        fracao.chop(1);
    if (inteiro == QLatin1String("0") && s.inteirosMin == 0)
        inteiro.clear();
    while (inteiro.size() < s.inteirosMin)
        inteiro.prepend(QLatin1Char('0'));
    if (s.milhar)
        for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
            inteiro.insert(i, fs.thousandSeparator);
    QString numero = inteiro;
    if (!fracao.isEmpty())
        numero += fs.decimalSeparator + fracao;
    const bool naoZero = std::any_of(numero.cbegin(), numero.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    QString out = s.prefixo + numero + s.sufixo;
    if (value < 0 && usarSinal && naoZero)
        out.prepend(QLatin1Char('-'));
    return out;
}

// ---------------------------------------------------------------- RowSetModel

RowSetModel::RowSetModel(QObject* parent) : QAbstractTableModel(parent) {}

RowSetModel::~RowSetModel()
{
    if (m_rowSet)
        m_rowSet->removeObserver(this);
}

void RowSetModel::setRowSet(db::RowSet* rowSet)
{
    if (rowSet == m_rowSet)
        return;
    beginResetModel();
    if (m_rowSet)
        m_rowSet->removeObserver(this);
    m_rowSet = rowSet;
    if (m_rowSet)
        m_rowSet->addObserver(this);
    mapColumns();
    if (segurando())
        m_anunciadas = m_rowSet ? m_rowSet->rowCount() : 0;
    endResetModel();
}

void RowSetModel::setColumns(std::vector<GridColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    mapColumns();
    endResetModel();
}

void RowSetModel::refresh()
{
    beginResetModel();
    mapColumns();
    if (segurando())
        m_anunciadas = m_rowSet ? m_rowSet->rowCount() : 0;
    endResetModel();
}

void RowSetModel::mapColumns()
{
    m_mapping = true;
    m_rowSetColumns.assign(m_columns.size(), -1);
    // A row set without columns (a closed query) gets no tick column either.
    if (m_rowSet && m_rowSet->columnCount() > 0) {
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const GridColumn& c = m_columns[i];
            int q = m_rowSet->columnIndex(c.field);
            if (q < 0 && c.tipo == TipoColuna::Marca)
                q = m_rowSet->addColumn(c.field, c.desmarcado);
            m_rowSetColumns[i] = q;
        }
    }
    m_mapping = false;
}

void RowSetModel::rowSetAboutToReset()
{
    if (!m_resetting) {
        m_resetting = true;
        beginResetModel();
    }
}

void RowSetModel::rowSetReset()
{
    mapColumns();
    if (segurando())
        m_anunciadas = m_rowSet->rowCount();
    if (m_resetting) {
        m_resetting = false;
        endResetModel();
    }
}

void RowSetModel::rowSetAboutToAppend(int row)
{
    if (!segurando())
        beginInsertRows({}, row, row);
}

void RowSetModel::rowSetAppended(int row)
{
    if (!segurando())
        endInsertRows();
    else if (row == m_anunciadas)
        emit linhasPendentes();
}

void RowSetModel::rowSetValueChanged(int row, int)
{
    // Colours may follow any column of the row: the whole row is repainted.
    // A row the views do not know yet is shown as it is when announced.
    if (!m_columns.empty() && row < rowCount())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void RowSetModel::rowSetColumnAdded(int)
{
    // While mapping, or inside a reset that will map anyway, there is nothing to tell.
    if (m_mapping || m_resetting)
        return;
    // A column that a grid column waited for may have arrived.
    mapColumns();
    if (rowCount() > 0 && !m_columns.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void RowSetModel::rowSetDestroyed()
{
    beginResetModel();
    m_rowSet = nullptr;
    if (segurando())
        m_anunciadas = 0;
    m_rowSetColumns.assign(m_columns.size(), -1);
    endResetModel();
}

int RowSetModel::rowSetColumn(int column) const
{
    if (column < 0 || column >= static_cast<int>(m_rowSetColumns.size()))
        return -1;
    return m_rowSetColumns[column];
}

int RowSetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_rowSet)
        return 0;
    return segurando() ? m_anunciadas : m_rowSet->rowCount();
}

void RowSetModel::segura(bool emEspera)
{
    if (emEspera == segurando())
        return;
    if (emEspera) {
        m_anunciadas = m_rowSet ? m_rowSet->rowCount() : 0;
        return;
    }
    anunciaPendentes();
    m_anunciadas = -1;
}

void RowSetModel::anunciaPendentes()
{
    if (!segurando() || !m_rowSet || m_rowSet->rowCount() <= m_anunciadas)
        return;
    beginInsertRows({}, m_anunciadas, m_rowSet->rowCount() - 1);
    m_anunciadas = m_rowSet->rowCount();
    endInsertRows();
}

int RowSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant RowSetModel::rawValue(int row, int column) const
{
    const int q = rowSetColumn(column);
    if (!m_rowSet || q < 0)
        return {};
    return m_rowSet->value(row, q);
}

TipoColuna RowSetModel::resolvedType(int row, int column) const
{
    if (column < 0 || column >= static_cast<int>(m_columns.size()))
        return TipoColuna::Texto;
    const TipoColuna t = m_columns[column].tipo;
    if (t != TipoColuna::Auto)
        return t;
    const QVariant v = rawValue(row, column);
    if (ehNumero(v))
        return TipoColuna::Numero;
    if (v.typeId() == QMetaType::QString && dataIso().match(v.toString()).hasMatch()) {
        const QString s = v.toString();
        return (s.size() == 10 || s.endsWith(QLatin1String(" 00:00:00"))) ? TipoColuna::Data : TipoColuna::DataHora;
    }
    return TipoColuna::Texto;
}

QString RowSetModel::displayText(int row, int column) const
{
    const QVariant v = rawValue(row, column);
    if (v.isNull())
        return {};
    const GridColumn& c = m_columns[column];
    switch (resolvedType(row, column)) {
    case TipoColuna::Marca:
        return {};
    case TipoColuna::Numero: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            return v.toString();
        return c.format.isEmpty() ? numeroSimples(v) : formatFloatPicture(d, c.format);
    }
    case TipoColuna::Data: {
        const QDateTime dt = db::dateTimeFromDb(v.toString());
        return dt.isValid() ? formatSettings().formatDate(dt.date()) : v.toString();
    }
    case TipoColuna::DataHora: {
        const QDateTime dt = db::dateTimeFromDb(v.toString());
        return dt.isValid() ? formatSettings().formatDateTime(dt) : v.toString();
    }
    default:
        return v.toString();
    }
}

QVariant RowSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= static_cast<int>(m_columns.size()))
        return {};
    const GridColumn& c = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole:
        return rawValue(index.row(), index.column());
    case Qt::CheckStateRole:
        if (c.tipo != TipoColuna::Marca)
            return {};
        return rawValue(index.row(), index.column()) == c.marcado ? Qt::Checked : Qt::Unchecked;
    case Qt::ForegroundRole:
        if (m_color) {
            const QColor cor = m_color(index.row());
            if (cor.isValid())
                return QBrush(cor);
        }
        return {};
    case Qt::TextAlignmentRole:
        if (c.tipo == TipoColuna::Marca)
            return int(Qt::AlignCenter);
        if (resolvedType(index.row(), index.column()) == TipoColuna::Numero)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool RowSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !m_rowSet || role != Qt::CheckStateRole)
        return false;
    const GridColumn& c = m_columns[index.column()];
    const int q = rowSetColumn(index.column());
    if (c.tipo != TipoColuna::Marca || q < 0)
        return false;
    const bool marcado = value.toInt() == Qt::Checked;
    m_rowSet->setValue(index.row(), q, marcado ? c.marcado : c.desmarcado); // the row set tells us
    return true;
}

Qt::ItemFlags RowSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_columns[index.column()].tipo == TipoColuna::Marca)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant RowSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= static_cast<int>(m_columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_columns[section].caption;
}

// ---------------------------------------------------------------- GridFilterProxy

GridFilterProxy::GridFilterProxy(QObject* parent) : QSortFilterProxyModel(parent) {}

void GridFilterProxy::setColumnFilter(int column, const QStringList& values)
{
    m_filters[column] = QSet<QString>(values.begin(), values.end());
    invalidateFilter();
}

void GridFilterProxy::clearColumnFilter(int column)
{
    m_filters.remove(column);
    invalidateFilter();
}

void GridFilterProxy::clearFilters()
{
    m_filters.clear();
    invalidateFilter();
}

QStringList GridFilterProxy::columnFilter(int column) const
{
    const QSet<QString> s = m_filters.value(column);
    QStringList l(s.begin(), s.end());
    l.sort();
    return l;
}

bool GridFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it) {
        const QModelIndex i = sourceModel()->index(sourceRow, it.key(), sourceParent);
        if (!it.value().contains(i.data(Qt::DisplayRole).toString()))
            return false;
    }
    return true;
}

bool GridFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QVariant a = left.data(Qt::EditRole);
    const QVariant b = right.data(Qt::EditRole);
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    if (ehNumero(a) && ehNumero(b))
        return a.toDouble() < b.toDouble();
    return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
}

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
    m_view->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_view);
    m_footer = new QLabel(this);
    m_footer->setObjectName(QStringLiteral("rodapeGrid"));
    m_footer->hide();
    layout->addWidget(m_footer);
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);

    connect(m_view->horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
            guarded([this](const QPoint& p) { showHeaderMenu(p); }));
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid())
            emit rowDoubleClicked(m_proxy->mapToSource(i).row());
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur, const QModelIndex&) {
                emit currentRowChanged(cur.isValid() ? m_proxy->mapToSource(cur).row() : -1);
            });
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
    m_proxy->clearFilters();
    rebuildModelColumns();
}

int Grid::columnCount() const { return static_cast<int>(m_columns.size()); }

int Grid::columnIndex(const QString& field) const
{
    for (int i = 0; i < columnCount(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const GridColumn& Grid::column(int index) const { return m_columns.at(index); }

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
    m_appendedUnsized = true;
    // Rows appended one by one are measured once the appending stops, not
    // inside a batch and not while nobody sees the grid.
    if (m_sizingPending || m_lotes > 0 || !isVisible())
        return;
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
    if (!m_appendedUnsized || m_lotes > 0 || !isVisible())
        return;
    sizeColumns();
}

Grid::Lote::Lote(Grid* grid) : m_grid(grid)
{
    if (m_grid && m_grid->m_lotes++ == 0)
        m_grid->m_model->segura(true);
}

Grid::Lote::~Lote()
{
    if (!m_grid || --m_grid->m_lotes > 0)
        return;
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
    const int linhas = std::min(m_proxy->rowCount(), kLinhasMedidas);
    std::vector<int> larguras(n, 0);
    int total = 0;
    for (int c = 0; c < n; ++c) {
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
            medidos.reserve(linhas);
            for (int i = 0; i < linhas; ++i) {
                const int r = m_proxy->mapToSource(m_proxy->index(i, 0)).row();
                QString texto = m_model->displayText(r, c);
                if (medidos.contains(texto))
                    continue;
                w = std::max(w, fonte.horizontalAdvance(texto) + margem);
                medidos.insert(std::move(texto));
            }
        }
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
            larguras[c] = std::max(kLarguraMinima, int(qint64(larguras[c]) * disponivel / total));
            usado += larguras[c];
            ultima = c;
        }
        if (ultima >= 0)
            larguras[ultima] = std::max(kLarguraMinima, larguras[ultima] + disponivel - usado);
    }
    for (int c = 0; c < n; ++c)
        if (larguras[c] > 0)
            m_view->setColumnWidth(c, larguras[c]);
}

bool Grid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Space && k->modifiers() == Qt::NoModifier && tickColumn() >= 0) {
            const int atual = currentRow();
            if (atual >= 0)
                guard([&] { setTicked(atual, !isTicked(atual)); });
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
    m_view->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

void Grid::setRowColor(RowSetModel::ColorCallback cb)
{
    m_model->setRowColor(std::move(cb));
    m_view->viewport()->update();
}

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
    const QModelIndex p = m_proxy->mapFromSource(m_model->index(sourceRow, 0));
    if (!p.isValid())
        return;
    int col = m_view->currentIndex().isValid() ? m_view->currentIndex().column() : 0;
    m_view->setCurrentIndex(m_proxy->index(p.row(), col));
}

int Grid::tickColumn() const
{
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
    for (const Summary& s : m_summaries) {
        if (s.field.compare(m_columns[column].field, Qt::CaseInsensitive) != 0)
            continue;
        double total = 0;
        if (s.kind == Count) {
            total = visibleRowCount();
        } else {
            for (int r : visibleRows())
                total += m_model->rawValue(r, column).toDouble();
        }
        return formatFloatPicture(total, s.format);
    }
    return {};
}

void Grid::updateFooter()
{
    if (m_summaries.empty())
        return;
    QStringList partes;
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
