/*
 * Keeps a result table in memory as one vector of small cells per column and tells registered
 * observers of its changes. Rows come in two ways: a `Carga` filled column by column and swapped
 * in whole by `reset`, or single rows and values written through `guarda`. `valor` turns a cell
 * back into a QVariant on each read. Text and variant cells hold only a position in `m_textos` or
 * `m_variantes`, so cells and those two stores must be replaced together. Columns must stay
 * equally long, because `m_rowCount` speaks for them all.
 */
#include "platform/db/row_set.h"

#include "platform/db/database.h"

#include <algorithm>

namespace rot::db {

namespace {
DbError campoAusente(const QString& nome) { return DbError(QStringLiteral("Campo '%1' não encontrado.").arg(nome)); }
} // namespace

// `m_colunas` is sized from `m_columns`, not from the moved-from parameter; this relies on
// `m_columns` being declared first.
RowSet::RowSet(QStringList columns)
    : m_columns(std::move(columns))
    , m_colunas(static_cast<std::size_t>(m_columns.size()))
{
}

RowSet::~RowSet()
{
    // An observer may remove itself while being told.
    const std::vector<Observer*> observers = m_observers;
    // The other notices walk `m_observers` itself, so an observer must not register or remove
    // itself while handling one of those.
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

void RowSet::Carga::texto(int coluna, const char* utf8, qsizetype bytes)
{
    if (bytes <= 0) {
        nulo(coluna);
        return;
    }
    Celula& c = m_colunas[coluna].emplace_back();
    c.tipo = Celula::Texto;
    c.bytes = static_cast<quint32>(bytes);
    // An offset, not a pointer, since the buffer may move as it grows: loading "AB" then "CDE"
    // gives offsets 0 and 2 with lengths 2 and 3.
    c.v.posicao = static_cast<qint64>(m_textos.size());
    m_textos.append(utf8, static_cast<std::size_t>(bytes));
}

void RowSet::Carga::variante(int coluna, QVariant v)
{
    Celula& c = m_colunas[coluna].emplace_back();
    c.tipo = Celula::Variante;
    c.v.posicao = static_cast<qint64>(m_variantes.size());
    m_variantes.push_back(std::move(v));
}

QVariant RowSet::valor(const Celula& c) const
{
    switch (c.tipo) {
    case Celula::Nulo:
        return {};
    case Celula::Inteiro:
        return QVariant::fromValue<qlonglong>(c.v.inteiro);
    case Celula::Int:
        return QVariant(static_cast<int>(c.v.inteiro));
    case Celula::Real:
        return QVariant(c.v.real);
    case Celula::Logico:
        return QVariant(c.v.inteiro != 0);
    case Celula::Texto:
        return QString::fromUtf8(m_textos.data() + c.v.posicao, c.bytes);
    case Celula::Variante:
        return m_variantes[static_cast<std::size_t>(c.v.posicao)];
    }
    return {};
}

void RowSet::guarda(Celula& c, const QVariant& v)
{
    // A cell that keeps its value beside the cells goes on using its slot,
    // whatever it holds next: a cell set over and over never adds slots.
    if (c.tipo == Celula::Variante) {
        m_variantes[static_cast<std::size_t>(c.v.posicao)] = v;
        return;
    }
    c.bytes = 0;
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        c.tipo = Celula::Nulo;
        c.v.inteiro = 0;
        return;
    case QMetaType::LongLong:
        c.tipo = Celula::Inteiro;
        c.v.inteiro = v.toLongLong();
        return;
    case QMetaType::Int:
        c.tipo = Celula::Int;
        c.v.inteiro = v.toInt();
        return;
    case QMetaType::Double:
        c.tipo = Celula::Real;
        c.v.real = v.toDouble();
        return;
    case QMetaType::Bool:
        c.tipo = Celula::Logico;
        c.v.inteiro = v.toBool() ? 1 : 0;
        return;
    // QString values land here too, as only a `Carga` writes to `m_textos`. A loaded text that is
    // overwritten leaves its bytes in the buffer until the next reset.
    default:
        c.tipo = Celula::Variante;
        c.v.posicao = static_cast<qint64>(m_variantes.size());
        m_variantes.push_back(v);
    }
}

int RowSet::addColumn(const QString& name, const QVariant& initial)
{
    const int existente = columnIndex(name);
    if (existente >= 0)
        return existente;
    m_columns << name;
    Coluna& coluna = m_colunas.emplace_back(static_cast<std::size_t>(m_rowCount));
    // Each cell is stored separately: a QString initial over 3 rows takes 3 variant slots, so
    // editing one row leaves the others alone.
    for (Celula& c : coluna)
        guarda(c, initial);
    const int c = columnCount() - 1;
    for (Observer* o : m_observers)
        o->rowSetColumnAdded(c);
    return c;
}

QVariant RowSet::value(int row, int column) const
{
    // An unknown column name arrives here as -1 and so reads as null.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return valor(m_colunas[column][row]);
}

void RowSet::setValue(int row, int column, const QVariant& v)
{
    if (column < 0 || column >= columnCount())
        throw campoAusente(QString::number(column));
    if (row < 0 || row >= rowCount())
        throw DbError(QStringLiteral("Registro %1 não encontrado.").arg(row));
    guarda(m_colunas[column][row], v);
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

int RowSet::appendRow(const QVector<QVariant>& values)
{
    const int row = rowCount();
    for (Observer* o : m_observers)
        o->rowSetAboutToAppend(row);
    for (int c = 0; c < columnCount(); ++c)
        guarda(m_colunas[c].emplace_back(), c < values.size() ? values[c] : QVariant());
    // Raised only once every column has its new cell; during `rowSetAboutToAppend` the count still
    // equals the new row's index.
    ++m_rowCount;
    for (Observer* o : m_observers)
        o->rowSetAppended(row);
    return row;
}

void RowSet::reset(QStringList columns, Carga rows)
{
    // With no columns the predicate never runs, so `front()` is not called on an empty vector.
    const bool mesmasLinhas = std::all_of(rows.m_colunas.begin(), rows.m_colunas.end(), [&](const Coluna& c) {
        return c.size() == rows.m_colunas.front().size();
    });
    // Checked before observers hear anything, so a refused load leaves the set unchanged and no
    // reset half announced.
    if (rows.m_colunas.size() != static_cast<std::size_t>(columns.size()) || !mesmasLinhas)
        throw DbError(QStringLiteral("As linhas lidas não têm as colunas da consulta."));
    for (Observer* o : m_observers)
        o->rowSetAboutToReset();
    m_columns = std::move(columns);
    m_colunas = std::move(rows.m_colunas);
    m_textos = std::move(rows.m_textos);
    m_variantes = std::move(rows.m_variantes);
    m_rowCount = m_colunas.empty() ? 0 : static_cast<int>(m_colunas.front().size());
    for (Observer* o : m_observers)
        o->rowSetReset();
}

void RowSet::reset(QStringList columns)
{
    // Counted first, because the move in the next call could empty `columns` before its size was
    // read.
    const auto n = static_cast<int>(columns.size());
    reset(std::move(columns), Carga(n));
}

void RowSet::clearRows() { reset(m_columns, Carga(columnCount())); }

void RowSet::clear() { reset({}, Carga(0)); }

void RowSet::addObserver(Observer* o)
{
    // Null and repeated registrations are ignored, so an observer gets each notice once.
    if (o && std::find(m_observers.begin(), m_observers.end(), o) == m_observers.end())
        m_observers.push_back(o);
}

void RowSet::removeObserver(Observer* o)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), o), m_observers.end());
}

} // namespace rot::db
