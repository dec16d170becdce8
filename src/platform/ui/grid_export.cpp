// Export of what a list grid shows to .xlsx (libxlsxwriter) and .xls (our
// BIFF8 writer): the visible columns with their captions, the rows the grid
// shows in display order, numbers and dates as such with the column's format,
// every other cell as a string.
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/ui/grid.h"
#include "platform/ui/xls_writer.h"

#include <QTableView>

#include <xlsxwriter.h>

namespace rot::ui {

namespace {

// A float-format picture as a spreadsheet number format: digits, separators
// and sections kept, every other character quoted.
QString formatoPlanilha(const QString& picture)
{
    if (picture.isEmpty())
        return {};
    QString out;
    QString literal;
    auto fechaLiteral = [&] {
        if (!literal.isEmpty()) {
            out += QLatin1Char('"') + literal + QLatin1Char('"');
            literal.clear();
        }
    };
    for (int i = 0; i < picture.size(); ++i) {
        const QChar c = picture[i];
        if (c == u'"' || c == u'\'') {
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

// Days since 1899-12-30 with the time as a fraction: the spreadsheet's dates.
double serialPlanilha(const QDateTime& dt)
{
    static const QDate base(1899, 12, 30);
    return double(base.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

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
    switch (model->resolvedType(row, c)) {
    case TipoColuna::Numero:
    case TipoColuna::Marca: {
        bool ok = false;
        const double d = v.toDouble(&ok);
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
        if (!dt.isValid()) {
            out.tipo = Celula::Texto;
            out.texto = v.toString();
            break;
        }
        out.tipo = Celula::Data;
        out.numero = serialPlanilha(dt);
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
    const QByteArray caminho = path.toUtf8();
    lxw_workbook* wb = workbook_new(caminho.constData());
    if (!wb)
        throw Erro(QStringLiteral("Não foi possível criar o arquivo %1.").arg(path));
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* negrito = workbook_add_format(wb);
    format_set_bold(negrito);
    std::map<QString, lxw_format*> formatos;
    auto formato = [&](const QString& f) -> lxw_format* {
        if (f.isEmpty())
            return nullptr;
        auto it = formatos.find(f);
        if (it != formatos.end())
            return it->second;
        lxw_format* fmt = workbook_add_format(wb);
        format_set_num_format(fmt, f.toUtf8().constData());
        formatos[f] = fmt;
        return fmt;
    };
    lxw_error erro = LXW_NO_ERROR;
    auto anota = [&](lxw_error e) {
        if (erro == LXW_NO_ERROR && e != LXW_NO_ERROR)
            erro = e;
    };

    const QList<int> linhas = visibleRows();
    int saida = 0;
    for (int c = 0; c < columnCount(); ++c) {
        if (!m_columns[c].visible)
            continue;
        anota(worksheet_write_string(ws, 0, lxw_col_t(saida), m_columns[c].caption.toUtf8().constData(), negrito));
        int largura = std::max<int>(8, int(m_columns[c].caption.size()) + 2);
        int r = 1;
        for (int row : linhas) {
            const Celula cel = celulaExportada(m_model, m_columns[c], row, c);
            switch (cel.tipo) {
            case Celula::Texto: {
                // Always a string cell: a text that looks like a formula stays text.
                const QString t = cel.texto.left(32767);
                anota(worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(saida), t.toUtf8().constData(), nullptr));
                largura = std::max<int>(largura, std::min<int>(60, int(t.size()) + 2));
                break;
            }
            case Celula::Numero:
            case Celula::Data:
                anota(worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(saida), cel.numero, formato(cel.formato)));
                largura = std::max(largura, 12);
                break;
            case Celula::Vazia:
                break;
            }
            ++r;
        }
        worksheet_set_column(ws, lxw_col_t(saida), lxw_col_t(saida), largura, nullptr);
        ++saida;
    }
    const lxw_error fechou = workbook_close(wb);
    if (erro != LXW_NO_ERROR || fechou != LXW_NO_ERROR)
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                       .arg(path, QString::fromUtf8(lxw_strerror(erro != LXW_NO_ERROR ? erro : fechou))));
}

void Grid::exportXls(const QString& path) const
{
    XlsWriter xls;
    const QList<int> linhas = visibleRows();
    if (linhas.size() + 1 > XlsWriter::maxRows)
        throw Erro(QStringLiteral("O grid tem linhas demais para o formato XLS; exporte em XLSX."));
    int saida = 0;
    for (int c = 0; c < columnCount(); ++c) {
        if (!m_columns[c].visible)
            continue;
        xls.setText(0, saida, m_columns[c].caption);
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
    xls.save(path);
}

} // namespace rot::ui
