#include "platform/db/row_set.h"

#include "platform/db/database.h"

#include <algorithm>

namespace rot::db {

namespace {
DbError campoAusente(const QString& nome) { return DbError(QStringLiteral("Campo '%1' não encontrado.").arg(nome)); }
} // namespace

RowSet::RowSet(QStringList columns) : m_columns(std::move(columns)) {}

RowSet::~RowSet()
{
    // An observer may remove itself while being told.
    const std::vector<Observer*> observers = m_observers;
    for (Observer* o : observers)
        o->rowSetDestroyed();
}

int RowSet::columnIndex(const QString& name) const
{
    for (int i = 0; i < columnCount(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int RowSet::addColumn(const QString& name, const QVariant& initial)
{
    const int existente = columnIndex(name);
    if (existente >= 0)
        return existente;
    m_columns << name;
    for (auto& r : m_rows)
        r.append(initial);
    const int c = columnCount() - 1;
    for (Observer* o : m_observers)
        o->rowSetColumnAdded(c);
    return c;
}

QVariant RowSet::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return m_rows[row][column];
}

void RowSet::setValue(int row, int column, const QVariant& v)
{
    if (column < 0 || column >= columnCount())
        throw campoAusente(QString::number(column));
    if (row < 0 || row >= rowCount())
        throw DbError(QStringLiteral("Registro %1 não encontrado.").arg(row));
    m_rows[row][column] = v;
    for (Observer* o : m_observers)
        o->rowSetValueChanged(row, column);
}

void RowSet::setValue(int row, const QString& column, const QVariant& v)
{
    const int c = columnIndex(column);
    if (c < 0)
        throw campoAusente(column);
    setValue(row, c, v);
}

int RowSet::appendRow(QVector<QVariant> values)
{
    values.resize(columnCount());
    const int row = rowCount();
    for (Observer* o : m_observers)
        o->rowSetAboutToAppend(row);
    m_rows.push_back(std::move(values));
    for (Observer* o : m_observers)
        o->rowSetAppended(row);
    return row;
}

void RowSet::reset(QStringList columns, std::vector<QVector<QVariant>> rows)
{
    for (Observer* o : m_observers)
        o->rowSetAboutToReset();
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    for (auto& r : m_rows)
        r.resize(columnCount());
    for (Observer* o : m_observers)
        o->rowSetReset();
}

void RowSet::clearRows() { reset(m_columns, {}); }

void RowSet::clear() { reset({}, {}); }

void RowSet::addObserver(Observer* o)
{
    if (o && std::find(m_observers.begin(), m_observers.end(), o) == m_observers.end())
        m_observers.push_back(o);
}

void RowSet::removeObserver(Observer* o)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), o), m_observers.end());
}

} // namespace rot::db
