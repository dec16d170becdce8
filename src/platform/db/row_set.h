#pragma once
// Rows in memory under named columns: what a query reads, and the in-memory
// tables that windows fill themselves (check results, searches, answers of
// outside services). The list grid shows a row set.
//
//   db::RowSet tabela({QStringLiteral("CNPJ"), QStringLiteral("SITUACAO")});
//   const int linha = tabela.appendRow({cnpj, QString()});
//   tabela.setValue(linha, QStringLiteral("SITUACAO"), QStringLiteral("Habilitado"));
//   grid->setRowSet(&tabela);          // the grid follows every change by itself
//
// Column names are matched without regard to case. Whoever shows a row set
// registers as an observer and is told of every change; a row set tells its
// observers when it goes away, so it may die before them.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <vector>

namespace rot::db {

class RowSet {
public:
    // Told of every change, in this order for a change of everything:
    // aboutToReset, then reset once the new columns and rows are in place.
    class Observer {
    public:
        virtual void rowSetAboutToReset() {}
        virtual void rowSetReset() {}
        virtual void rowSetAboutToAppend(int /*row*/) {}
        virtual void rowSetAppended(int /*row*/) {}
        virtual void rowSetValueChanged(int /*row*/, int /*column*/) {}
        virtual void rowSetColumnAdded(int /*column*/) {}
        // The row set is being destroyed: forget it.
        virtual void rowSetDestroyed() {}

    protected:
        ~Observer() = default;
    };

    RowSet() = default;
    explicit RowSet(QStringList columns);
    ~RowSet();
    RowSet(const RowSet&) = delete;
    RowSet& operator=(const RowSet&) = delete;

    const QStringList& columns() const { return m_columns; }
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    // -1 when absent.
    int columnIndex(const QString& name) const;
    // Adds a column holding `initial` in every row; an existing column is kept
    // as it is. Returns the column's index.
    int addColumn(const QString& name, const QVariant& initial = {});

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    // Null outside the rows or columns.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& column) const { return value(row, columnIndex(column)); }
    // Fails (DbError) outside the rows or columns.
    void setValue(int row, int column, const QVariant& v);
    void setValue(int row, const QString& column, const QVariant& v);
    // Appends a row (missing values are null, extra ones dropped); returns its index.
    int appendRow(QVector<QVariant> values = {});
    const std::vector<QVector<QVariant>>& rows() const { return m_rows; }

    // Replaces columns and rows at once (a query's fresh result); every row
    // must have one value per column.
    void reset(QStringList columns, std::vector<QVector<QVariant>> rows);
    // No rows; the columns stay.
    void clearRows();
    // No columns and no rows.
    void clear();

    void addObserver(Observer* o);
    void removeObserver(Observer* o);

private:
    QStringList m_columns;
    std::vector<QVector<QVariant>> m_rows;
    std::vector<Observer*> m_observers;
};

} // namespace rot::db
