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
//
// Storage: one vector of cells per column. The texts of a statement's rows
// stay in UTF-8 in one buffer of the set and become a QString when a value
// is read, so reading 10,000 rows costs no allocation per text; whole and
// real numbers, null, int and bool are kept in the cell; any other value
// (a QString set or appended later, a date, a blob) is kept as a QVariant
// beside the cells. value() gives back the type that was stored.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <string>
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

    // Rows read from a statement, handed to reset() whole: every row gets
    // one value per column, column by column.
    class Carga;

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

    int rowCount() const { return m_rowCount; }
    bool isEmpty() const { return m_rowCount == 0; }
    // Null outside the rows or columns.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& column) const { return value(row, columnIndex(column)); }
    // Fails (DbError) outside the rows or columns.
    void setValue(int row, int column, const QVariant& v);
    void setValue(int row, const QString& column, const QVariant& v);
    // Appends a row (missing values are null, extra ones dropped); returns its index.
    int appendRow(const QVector<QVariant>& values = {});

    // Replaces columns and rows at once (a query's fresh result); the load
    // must have been made for as many columns.
    void reset(QStringList columns, Carga rows);
    // New columns and no rows.
    void reset(QStringList columns);
    // No rows; the columns stay.
    void clearRows();
    // No columns and no rows.
    void clear();

    void addObserver(Observer* o);
    void removeObserver(Observer* o);

private:
    struct Celula {
        enum Tipo : quint8 { Nulo, Inteiro, Int, Real, Logico, Texto, Variante };
        Tipo tipo = Nulo;
        quint32 bytes = 0; // a text's length in the text buffer
        union {
            qint64 inteiro; // Inteiro, Int, Logico
            double real;
            qint64 posicao; // Texto: offset in m_textos; Variante: index in m_variantes
        } v{0};
    };
    using Coluna = std::vector<Celula>;

    QVariant valor(const Celula& c) const;
    // Keeps v in the cell, or in the cell's own QVariant slot once it has one.
    void guarda(Celula& c, const QVariant& v);

    QStringList m_columns;
    int m_rowCount = 0;
    std::vector<Coluna> m_colunas;
    std::string m_textos;
    std::vector<QVariant> m_variantes;
    std::vector<Observer*> m_observers;

    friend class Carga;
};

class RowSet::Carga {
public:
    explicit Carga(int columns) : m_colunas(static_cast<std::size_t>(columns)) {}

    void nulo(int coluna) { m_colunas[coluna].emplace_back(); }
    void inteiro(int coluna, qint64 v)
    {
        Celula& c = m_colunas[coluna].emplace_back();
        c.tipo = Celula::Inteiro;
        c.v.inteiro = v;
    }
    void real(int coluna, double v)
    {
        Celula& c = m_colunas[coluna].emplace_back();
        c.tipo = Celula::Real;
        c.v.real = v;
    }
    // An empty text is kept as null.
    void texto(int coluna, const char* utf8, qsizetype bytes);
    void variante(int coluna, QVariant v);

private:
    friend class RowSet;
    std::vector<Coluna> m_colunas;
    std::string m_textos;
    std::vector<QVariant> m_variantes;
};

} // namespace rot::db
