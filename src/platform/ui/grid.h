#pragma once
// The list grid every window of the plug-in uses: a QTableView over a row set
// (the rows a `db::Query` read, or an in-memory `db::RowSet`), with a tick
// column, the user's column filters, per-row text colours, footer summaries,
// print preview and export of exactly what it shows to .xlsx / .xls.
//
// Usage:
//   auto* grid = new ui::Grid(this);
//   grid->addTickColumn(QStringLiteral("SEL"));                 // 1 ticked, 0 not
//   grid->addColumn(QStringLiteral("NUMERO_PEDIDO"), QStringLiteral("Pedido"));
//   grid->addColumn(QStringLiteral("TOTAL_PESO"), QStringLiteral("Peso"), QStringLiteral("##,##0.00"));
//   grid->addColumn(QStringLiteral("CGC"), QString(), {}, /*visible=*/false);
//   grid->setQuery(&Q_Pedidos);                 // shows the query's row set (not owned)
//   Q_Pedidos.open();                           // the grid follows opens, closes and edits
//   grid->setRowColor([&](int row) {            // row = the row set's row number
//       return Q_Pedidos.value(row, "SITUACAO").toString() == "C" ? QColor(Qt::red) : QColor();
//   });
//   grid->addFooterSummary(QStringLiteral("NUMERO_PEDIDO"), ui::Grid::Count, QStringLiteral("Total:,0"));
//   for (int row : grid->visibleRows()) ...     // the rows the grid shows, in display order
//   grid->setTicked(row, true);
//
// Rows are always addressed by the row set's row number ("source row"); the
// grid maps them to what it shows (filtered, sorted) itself. Columns are sized
// to their content, or share the grid's width (`setColumnsSizedToGrid`).
// Space ticks or unticks the current row.
// Formats follow the classic float-format pictures: "0", "#", ",", ".",
// literal text ("Total:,0"), quoted text, sections separated by ";".
#include <QColor>
#include <QDate>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPainter;
class QPrinter;
class QTableView;
class QTimer;

#include "platform/ui/grid_modelos.h"

namespace rot::db {
class Query;
}

namespace rot::ui {

// Page set-up of the grid's printout; lengths in millimetres.
struct GridPrintSettings {
    bool paisagem = false;        // landscape
    double margemSuperior = 12.7; // top
    double margemInferior = 12.7; // bottom
    double margemEsquerda = 12.7; // left
    double margemDireita = 12.7;  // right
    double cabecalho = 6.35;      // header band height
    double rodape = 6.35;         // footer band height
    QString titulo;               // printed in the header band
    QString textoRodape;          // printed left in the footer band (page number goes right)
    bool sombreamento = true;     // grey shading of the column heads and every other row
    bool ajustarLargura = true;   // fit the columns to the page width
    // Where the preview's "Salvar como PDF" dialog starts: the company's
    // export folder when the caller has one; empty leaves the dialog's own
    // start (the program's working folder).
    QString pastaArquivo;
};

class Grid : public QWidget {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    // Columns, in display order. Return the column's index.
    int addColumn(const QString& field, const QString& caption, const QString& format = {},
                  bool visible = true, TipoColuna tipo = TipoColuna::Auto);
    // A tick column on an in-memory field of the row set (added to its rows
    // whenever they are replaced, when the statement does not select it).
    int addTickColumn(const QString& field, const QString& caption = {}, const QVariant& marcado = 1,
                      const QVariant& desmarcado = 0);
    void clearColumns();
    int columnCount() const;
    int columnIndex(const QString& field) const; // -1 when absent
    const GridColumn& column(int index) const;
    void setColumnVisible(int index, bool visible);
    void setColumnFormat(int index, const QString& format);
    void setColumnCaption(int index, const QString& caption);

    // The rows shown (not owned); nullptr shows nothing. The grid follows the
    // row set's changes by itself.
    void setRowSet(db::RowSet* rowSet);
    db::RowSet* rowSet() const;
    // Shows the rows a query reads (its row set); nullptr shows nothing.
    void setQuery(db::Query* query);
    // Reads the row set anew and sizes the columns again.
    void refresh();
    // A batch of appended rows (a loop that appends a row and lets pending
    // events run each time). While it is open the view learns of the new
    // rows together, at most every `intervaloLote` when pending events run,
    // and the columns keep their widths; when it closes the view has every
    // row and the columns are sized once. Without it the view would take
    // each row on its own and measure the columns again after every one.
    // Batches may nest; the outermost one ends the batch.
    class Lote {
    public:
        explicit Lote(Grid* grid);
        ~Lote();
        Lote(const Lote&) = delete;
        Lote& operator=(const Lote&) = delete;

    private:
        QPointer<Grid> m_grid;
    };

    // How long a batch lets appended rows wait before the view shows them.
    void setIntervaloLote(int ms);
    int intervaloLote() const;

    // Columns share the grid's width instead of taking their content's width.
    void setColumnsSizedToGrid(bool sized);
    bool columnsSizedToGrid() const { return m_sizedToGrid; }
    void setReadOnly(bool readOnly); // default true: only the tick column edits
    void setRowColor(RowSetModel::ColorCallback cb);

    // The rows the grid shows, after the user's filters, in display order.
    QList<int> visibleRows() const;
    int visibleRowCount() const;
    // Current row (source row, -1 when none) and its change.
    int currentRow() const;
    void setCurrentRow(int sourceRow);

    // Ticks.
    bool isTicked(int sourceRow) const;
    void setTicked(int sourceRow, bool ticked);
    int tickColumn() const; // -1 without one

    // The user's column filters (also offered from the header's context menu).
    void setColumnFilter(int column, const QStringList& values);
    void clearFilters();
    // Distinct display texts of a column over all rows (for the filter menu).
    QStringList distinctValues(int column) const;

    // Title-click sorting (off by default).
    void setSortingEnabled(bool on);

    // Footer summaries under a column, shown in the footer bar.
    enum Resumo { Count, Sum };
    void addFooterSummary(const QString& field, Resumo kind, const QString& format);
    // The footer text under a column (empty without a summary).
    QString footerText(int column) const;

    // The grid has no grouping of its own: every row is always expanded.
    void expandAll();

    // Printing: renders the rows the grid shows onto a printer (A4).
    void print(QPrinter* printer, const GridPrintSettings& settings) const;
    // Opens the print preview window (not modal, maximised) through the UI facade.
    void printPreview(const GridPrintSettings& settings);

    // Writes exactly what the grid shows (visible columns, visible rows, with
    // their formats) to a workbook. Text cells are strings, never formulas.
    void exportXlsx(const QString& path) const;
    void exportXls(const QString& path) const;

    QTableView* view() const { return m_view; }
    RowSetModel* model() const { return m_model; }
    GridFilterProxy* proxy() const { return m_proxy; }

signals:
    void rowDoubleClicked(int sourceRow);
    void currentRowChanged(int sourceRow);
    void tickChanged(int sourceRow, bool ticked);

private:
    void rebuildModelColumns();
    void updateFooter();
    void applyColumnVisibility();
    void showHeaderMenu(const QPoint& pos);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Sizes the columns: to their content, or sharing the viewport's width.
    void sizeColumns();
    // Rows were appended: the columns are sized once the appending stops,
    // when the batch closes, or when the grid is shown, whichever is last.
    void rowsAppended();
    void sizeAppendedRows();

    struct Summary {
        QString field;
        Resumo kind;
        QString format;
    };

    QTableView* m_view = nullptr;
    RowSetModel* m_model = nullptr;
    GridFilterProxy* m_proxy = nullptr;
    QLabel* m_footer = nullptr;
    std::vector<GridColumn> m_columns;
    std::vector<Summary> m_summaries;
    bool m_readOnly = true;
    bool m_sizedToGrid = false;
    bool m_sizingPending = false;  // a sizing is queued for when pending events run
    bool m_appendedUnsized = false; // rows were appended since the columns were last sized
    bool m_layoutAdiado = false;    // the view is to lay out new column widths on its next turn
    int m_lotes = 0;                // batches open
    QTimer* m_anuncio = nullptr;    // in a batch: announces the rows appended since the last time
};

} // namespace rot::ui
