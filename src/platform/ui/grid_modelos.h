#pragma once
// The two models of the list grid (grid.h): the table model over a row set and
// the proxy of the user's column filters and sorting.
#include "platform/db/row_set.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QMap>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace rot::ui {

// What a column holds; Auto decides per value (numbers, ISO dates, text).
enum class TipoColuna { Auto, Texto, Numero, Data, DataHora, Marca };

struct GridColumn {
    QString field;    // the row set's column name (case-insensitive)
    QString caption;  // header text
    QString format;   // float-format picture for numbers; date pictures use dd/mm/yyyy style
    bool visible = true;
    TipoColuna tipo = TipoColuna::Auto;
    QVariant marcado = 1;    // tick column: value of a ticked row
    QVariant desmarcado = 0; // tick column: value of an unticked row
};

// Table model over a row set (not owned). It follows every change of the row
// set by itself; a row set that goes away leaves the model empty.
class RowSetModel : public QAbstractTableModel, private db::RowSet::Observer {
    Q_OBJECT
public:
    explicit RowSetModel(QObject* parent = nullptr);
    ~RowSetModel() override;

    void setRowSet(db::RowSet* rowSet);
    db::RowSet* rowSet() const { return m_rowSet; }
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return m_columns; }
    // Reads the row set anew (the model already follows its changes).
    void refresh();
    // While held, rows appended to the row set are not announced one by one:
    // views see them when `anunciaPendentes` runs or the hold ends.
    void segura(bool emEspera);
    bool segurando() const { return m_anunciadas >= 0; }
    void anunciaPendentes();

    using ColorCallback = std::function<QColor(int sourceRow)>;
    void setRowColor(ColorCallback cb) { m_color = std::move(cb); }

    // The text the grid shows for a cell (format applied).
    QString displayText(int row, int column) const;
    // The raw value of a cell.
    QVariant rawValue(int row, int column) const;
    // The kind of a cell's value once Auto is resolved.
    TipoColuna resolvedType(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

signals:
    // A row was appended while held (the first one since the last announcement).
    void linhasPendentes();

public:
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // The kind of a column's value v (read only when the column's kind is Auto).
    TipoColuna tipoDoValor(int column, const QVariant& v) const;

    void rowSetAboutToReset() override;
    void rowSetReset() override;
    void rowSetAboutToAppend(int row) override;
    void rowSetAppended(int row) override;
    void rowSetValueChanged(int row, int column) override;
    void rowSetColumnAdded(int column) override;
    void rowSetDestroyed() override;

    // Which row-set column each grid column shows; adds the tick columns the
    // row set lacks.
    void mapColumns();
    int rowSetColumn(int column) const;
    db::RowSet* m_rowSet = nullptr;
    std::vector<GridColumn> m_columns;
    std::vector<int> m_rowSetColumns;
    bool m_resetting = false;
    bool m_mapping = false;
    int m_anunciadas = -1; // while held: the rows the views know; -1 when not held
    ColorCallback m_color;
};

// The user's column filters: a row shows when, in every filtered column, its
// displayed text is one of the chosen values.
class GridFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit GridFilterProxy(QObject* parent = nullptr);
    void setColumnFilter(int column, const QStringList& values);
    void clearColumnFilter(int column);
    void clearFilters();
    bool hasFilter(int column) const { return m_filters.contains(column); }
    QStringList columnFilter(int column) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QMap<int, QSet<QString>> m_filters;
};

} // namespace rot::ui
