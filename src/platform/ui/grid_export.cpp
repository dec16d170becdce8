// Export of what a list grid shows to .xlsx and .xls (the workbook module):
// the visible columns with their captions, the rows the grid shows in display
// order, numbers and dates as such with the column's format, every other cell
// as a string. The file replaces one of the same name (the user was asked).
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/planilha/pasta_xlsx.h"
#include "platform/planilha/xls_writer.h"
#include "platform/ui/grid.h"

#include <QFileInfo>
#include <QTableView>

namespace rot::ui {

namespace {

// A float-format picture as a spreadsheet number format: digits, separators
// and sections kept, every other character quoted.
QString formatoPlanilha(const QString& picture)
{
    // An empty picture gives an empty format, so the cell carries none of its own.
    if (picture.isEmpty())
        return {};
    QString out;
    QString literal;
    // Literal characters are gathered and written as one quoted run. It must be closed before each
    // format character and once at the end, or text would move or be lost: Total:,0 becomes
    // "Total:",0.
    auto fechaLiteral = [&] {
        if (!literal.isEmpty()) {
            out += QLatin1Char('"') + literal + QLatin1Char('"');
            literal.clear();
        }
    };
    for (int i = 0; i < picture.size(); ++i) {
        const QChar c = picture[i];
        if (c == u'"' || c == u'\'') {
            // Quoted text joins the literal without its quotes, so a 0 or # inside it is not taken
            // as a digit place. Without a closing quote, the rest of the picture is literal. The
            // index is left on the closing quote, which the loop then steps over.
            const int fim = picture.indexOf(c, i + 1);
            literal += fim < 0 ? picture.mid(i + 1) : picture.mid(i + 1, fim - i - 1);
            i = fim < 0 ? picture.size() : fim;
        } else if (c == u'0' || c == u'#' || c == u',' || c == u'.' || c == u';') {
            fechaLiteral();
            out += c;
        } else {
            literal += c;
        }
    }
    fechaLiteral();
    return out;
}

// One cell ready to write. Texto uses only the text; Numero and Data both use the number and its
// format, a date being held as a serial number; Vazia uses none of them.
struct Celula {
    enum Tipo { Vazia, Texto, Numero, Data } tipo = Vazia;
    QString texto;
    double numero = 0;
    QString formato; // spreadsheet number format
};

} // namespace

// What one cell of the export holds.
static Celula celulaExportada(const RowSetModel* model, const GridColumn& col, int row, int c)
{
    Celula out;
    const QVariant v = model->rawValue(row, c);
    if (v.isNull())
        return out;
    // The type is asked for cell by cell, so one column can yield numbers in some rows and text in
    // others.
    switch (model->resolvedType(row, c)) {
    case TipoColuna::Numero:
    case TipoColuna::Marca: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        // A value that does not convert is exported as the text on screen, not as 0.
        if (!ok) {
            out.tipo = Celula::Texto;
            out.texto = model->displayText(row, c);
            break;
        }
        out.tipo = Celula::Numero;
        out.numero = d;
        out.formato = formatoPlanilha(col.format);
        break;
    }
    case TipoColuna::Data:
    case TipoColuna::DataHora: {
        const QDateTime dt = db::dateTimeFromDb(v.toString());
        // A date that cannot be read keeps its stored text, so nothing is dropped from the sheet.
        if (!dt.isValid()) {
            out.tipo = Celula::Texto;
            out.texto = v.toString();
            break;
        }
        out.tipo = Celula::Data;
        out.numero = planilha::serialData(dt);
        // Dates take one of two fixed formats according to their type; the column's own format is
        // not used for them.
        out.formato = model->resolvedType(row, c) == TipoColuna::Data ? QStringLiteral("dd/mm/yyyy")
                                                                      : QStringLiteral("dd/mm/yyyy hh:mm:ss");
        break;
    }
    default:
        out.tipo = Celula::Texto;
        out.texto = model->displayText(row, c);
    }
    return out;
}

void Grid::exportXlsx(const QString& path) const
{
    planilha::PastaXlsx pasta(QFileInfo(path).path());
    planilha::Folha& folha = pasta.folha();
    const planilha::Formato negrito = pasta.negrito();
    // Taken once, so every column writes the same rows in the same order and the cells of a row
    // stay together.
    const QList<int> linhas = visibleRows();
    // Counts only the columns written, so a hidden one leaves no gap: with the second of three
    // hidden, the third goes to position 1.
    int saida = 0;
    for (int c = 0; c < columnCount(); ++c) {
        if (!m_columns[c].visible)
            continue;
        folha.texto(0, saida, m_columns[c].caption, negrito);
        // Width in characters: the caption plus 2, at least 8. Texts can widen it to 60 at most,
        // so one of 100 characters gives 60, while a caption of 70 still gives 72.
        int largura = std::max<int>(8, int(m_columns[c].caption.size()) + 2);
        int r = 1;
        for (int row : linhas) {
            const Celula cel = celulaExportada(m_model, m_columns[c], row, c);
            switch (cel.tipo) {
            case Celula::Texto:
                folha.texto(r, saida, cel.texto);
                largura = std::max<int>(largura, std::min<int>(60, int(cel.texto.size()) + 2));
                break;
            case Celula::Numero:
            case Celula::Data:
                folha.numero(r, saida, cel.numero, pasta.formatoNumero(cel.formato));
                largura = std::max(largura, 12);
                break;
            case Celula::Vazia:
                break;
            }
            // Advances for empty cells too; otherwise the values below would move up a row.
            ++r;
        }
        folha.largura(saida, largura);
        ++saida;
    }
    pasta.grava(path, true);
}

void Grid::exportXls(const QString& path) const
{
    planilha::XlsWriter xls;
    const QList<int> linhas = visibleRows();
    // The extra row is the caption line. The check comes before any cell is written, so a list
    // that is too long throws without reaching the save.
    if (linhas.size() + 1 > planilha::XlsWriter::maxRows)
        throw Erro(QStringLiteral("O grid tem linhas demais para o formato XLS; exporte em XLSX."));
    int saida = 0;
    for (int c = 0; c < columnCount(); ++c) {
        if (!m_columns[c].visible)
            continue;
        xls.setText(0, saida, m_columns[c].caption);
        // The same width rule as in the other export, in floating point.
        double largura = std::max<double>(8, m_columns[c].caption.size() + 2);
        int r = 1;
        for (int row : linhas) {
            const Celula cel = celulaExportada(m_model, m_columns[c], row, c);
            switch (cel.tipo) {
            case Celula::Texto:
                xls.setText(r, saida, cel.texto);
                largura = std::max<double>(largura, std::min<double>(60, cel.texto.size() + 2));
                break;
            case Celula::Numero:
            case Celula::Data:
                xls.setNumber(r, saida, cel.numero, xls.numberFormat(cel.formato));
                largura = std::max<double>(largura, 12);
                break;
            case Celula::Vazia:
                break;
            }
            ++r;
        }
        xls.setColumnWidth(saida, largura);
        ++saida;
    }
    // The path is used only here, after all the cells are in place, so an error while filling them
    // leaves an existing file as it was.
    xls.save(path);
}

} // namespace rot::ui
