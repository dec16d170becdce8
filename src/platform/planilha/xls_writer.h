#pragma once
// A small writer of Excel 97-2003 workbooks (BIFF8 inside a compound file):
// one sheet of text and number cells, number formats, column widths.
#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

namespace rot::planilha {

class XlsWriter {
public:
    XlsWriter();

    // The cell style of a number format ("#,##0.00", "dd/mm/yyyy"); 0-based
    // index to pass to setNumber. An empty format is the general style.
    int numberFormat(const QString& format);
    // Cells; rows up to 65535, columns up to 255. Text is always a string cell.
    void setText(int row, int col, const QString& text);
    void setNumber(int row, int col, double value, int style = -1);
    // Width in characters.
    void setColumnWidth(int col, double chars);

    // The whole file.
    QByteArray toBytes() const;
    // Writes the file, replacing one of that name (never through a link
    // planted there); throws rot::Erro on failure and leaves nothing behind.
    void save(const QString& path) const;

    static constexpr int maxRows = 65536;
    static constexpr int maxCols = 256;

private:
    struct Celula {
        bool texto = false;
        QString s;
        double n = 0;
        int xf = 15;
    };
    QByteArray workbookStream() const;

    std::map<std::pair<int, int>, Celula> m_cells;
    std::vector<QString> m_formats; // custom formats, index 164 + i
    std::vector<int> m_xfFormat;    // cell XFs beyond the default: their format code
    std::map<int, double> m_widths;
};

// Wraps a stream into a compound file as its only stream, under `name`.
QByteArray compoundFile(const QString& name, QByteArray stream);

} // namespace rot::planilha
