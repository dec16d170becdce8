/*
 * Feeds the list grid from a row set in two stages: RowSetModel turns rows and columns into Qt's
 * table interface, and GridFilterProxy filters and sorts what it delivers. The row set reports its
 * changes through observer callbacks, which the model translates into Qt's reset, insert and
 * dataChanged signals. m_rowSetColumns ties grid columns to row-set columns, and mapColumns must
 * rebuild it when either side changes. While the model is held, m_anunciadas freezes the row count
 * the views see. The proxy filters on the displayed text but sorts on the raw value.
 */
#include "platform/ui/grid_modelos.h"

#include "platform/db/database.h"
#include "platform/text/float_picture.h"
#include "platform/text/format_settings.h"

#include <QBrush>

namespace rot::ui {

namespace {

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS": how the database layer hands dates
// over. Checked character by character: a list asks it of every text it shows.
bool ehDataIso(QStringView s)
{
    // A 0 in the pattern accepts any digit; other characters must match exactly. A 10-character
    // text meets only the date half. Ranges are not tested, so "2024-13-45" passes.
    static constexpr char16_t kForma[] = u"0000-00-00 00:00:00";
    if (s.size() != 10 && s.size() != 19)
        return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (kForma[i] == u'0' ? (c < u'0' || c > u'9') : c != kForma[i])
            return false;
    }
    return true;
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
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3". The 'g' form
        // turns to an exponent for very large or small values, so 1e15 gives "1e+15" and is
        // rewritten as "1000000000000000.000000".
        QString s = QString::number(v.toDouble(), 'g', 15);
        if (s.contains(QLatin1Char('e')))
            s = QString::number(v.toDouble(), 'f', 6);
        return s.replace(QLatin1Char('.'), formatSettings().decimalSeparator);
    }
    return v.toString();
}

} // namespace

// ---------------------------------------------------------------- RowSetModel

RowSetModel::RowSetModel(QObject* parent) : QAbstractTableModel(parent) {}

RowSetModel::~RowSetModel()
{
    if (m_rowSet)
        m_rowSet->removeObserver(this);
}

void RowSetModel::setRowSet(db::RowSet* rowSet)
{
    // A reset makes views drop their selection, so setting the same row set again leaves them
    // alone.
    if (rowSet == m_rowSet)
        return;
    beginResetModel();
    if (m_rowSet)
        m_rowSet->removeObserver(this);
    m_rowSet = rowSet;
    if (m_rowSet)
        m_rowSet->addObserver(this);
    mapColumns();
    // A held model must count from the new row set: the old count could exceed its rows.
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
    // A column added below is reported back through rowSetColumnAdded, which would call mapColumns
    // again from inside this loop; the flag stops that.
    m_mapping = true;
    // -1 marks a grid column without a counterpart in the row set; rawValue returns an empty value
    // for it.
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
    // beginResetModel and endResetModel must pair up. The flag keeps a repeated notice from
    // beginning twice, and rowSetReset ends only a reset begun here.
    if (!m_resetting) {
        m_resetting = true;
        beginResetModel();
    }
}

void RowSetModel::rowSetReset()
{
    // The mapping must be current before endResetModel, because views read the model again as soon
    // as that signal arrives.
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
    // While held, neither half of the insertion is signalled: rowCount() does not move, and an
    // insert signal would contradict it.
    if (!segurando())
        beginInsertRows({}, row, row);
}

void RowSetModel::rowSetAppended(int row)
{
    // With 3 rows announced, appending row 3 emits linhasPendentes, while rows 4 and 5 stay quiet
    // until anunciaPendentes moves the count.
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
    // Pending rows must be announced first: once m_anunciadas is -1, anunciaPendentes returns at
    // once and rowCount() would jump without an insert signal.
    anunciaPendentes();
    m_anunciadas = -1;
}

void RowSetModel::anunciaPendentes()
{
    if (!segurando() || !m_rowSet || m_rowSet->rowCount() <= m_anunciadas)
        return;
    // With 3 rows known and 5 in the row set, this inserts rows 3 to 4. The count moves between
    // begin and end, as Qt expects rowCount() to change there.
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
    // Only an Auto column needs the cell's value, so a fixed kind is resolved without reading the
    // row set.
    return tipoDoValor(column, m_columns[column].tipo == TipoColuna::Auto ? rawValue(row, column) : QVariant());
}

TipoColuna RowSetModel::tipoDoValor(int column, const QVariant& v) const
{
    const TipoColuna t = m_columns[column].tipo;
    if (t != TipoColuna::Auto)
        return t;
    if (ehNumero(v))
        return TipoColuna::Numero;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        // "2024-03-05" and "2024-03-05 00:00:00" become Data, while "2024-03-05 14:30:00" becomes
        // DataHora. The choice is made per value, so one Auto column can show both.
        if (ehDataIso(s))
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
    switch (tipoDoValor(column, v)) {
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
        const QDate dia = db::dayFromDb(v.toString());
        // Text that yields no valid date is shown as it came, whether it merely had the right
        // shape or sits in a column fixed as Data.
        return dia.isValid() ? formatSettings().formatDate(dia) : v.toString();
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
        // Whatever differs from marcado counts as unticked: with the default values, a stored 2
        // shows an empty box.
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
    // An empty list is still a filter: no text is in it, so it hides every row. Lifting the
    // restriction takes clearColumnFilter.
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
    // QSet has no defined order; sorting gives the caller a stable list.
    l.sort();
    return l;
}

bool GridFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it) {
        const QModelIndex i = sourceModel()->index(sourceRow, it.key(), sourceParent);
        // One failing column is enough to hide the row. The values must be written as the grid
        // formats them, and an empty string matches null cells.
        if (!it.value().contains(i.data(Qt::DisplayRole).toString()))
            return false;
    }
    return true;
}

bool GridFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QVariant a = left.data(Qt::EditRole);
    const QVariant b = right.data(Qt::EditRole);
    // Nulls come first in ascending order. Two nulls are not less than each other, which keeps the
    // ordering strict as sorting requires.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    // Numbers compare by value, so 9 precedes 10. ISO dates fall through to the text comparison
    // and still sort chronologically, because the year leads.
    if (ehNumero(a) && ehNumero(b))
        return a.toDouble() < b.toDouble();
    return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
}

} // namespace rot::ui
