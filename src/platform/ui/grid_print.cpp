// Printing of a list grid: the rows it shows, on A4, with a header and a
// footer band, shaded column heads and rows, and the columns fitted to the page.
#include "platform/db/database.h"
#include "platform/ui/grid.h"
#include "platform/ui/ui.h"
#include "platform/ui/visualizacao_impressao.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTableView>

namespace rot::ui {

namespace {

// An inch is 25.4 mm: 10 mm at 300 dpi is about 118 pixels.
double mmParaPx(double mm, int dpi) { return mm * dpi / 25.4; }

} // namespace

// Measures all visible rows first, then draws them page by page. The row numbers from
// visibleRows() are used directly on m_model. Throws when the printer cannot start painting.
void Grid::print(QPrinter* printer, const GridPrintSettings& s) const
{
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(s.paisagem ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer->setPageMargins(QMarginsF(s.margemEsquerda, s.margemSuperior, s.margemDireita, s.margemInferior),
                            QPageLayout::Millimeter);

    QPainter p;
    if (!p.begin(printer))
        throw std::runtime_error("Não foi possível iniciar a impressão.");
    const int dpi = printer->resolution();
    // The painter's origin is already the corner of the printable area, so the rectangle is moved
    // to (0, 0); otherwise the margins would count twice.
    const QRectF pagina = printer->pageLayout().paintRectPixels(dpi).translated(
        -printer->pageLayout().paintRectPixels(dpi).topLeft());
    const double alturaCabecalho = mmParaPx(s.cabecalho, dpi);
    const double alturaRodape = mmParaPx(s.rodape, dpi);

    QFont fonte(QStringLiteral("Sans Serif"), 8);
    p.setFont(fonte);
    // Metrics tied to the printer measure in its pixels, the unit of the page rectangle and cell
    // widths.
    const QFontMetricsF fm(p.font(), printer);
    const double alturaLinha = fm.height() * 1.4;

    // Columns the grid shows, with widths taken from the text they hold.
    std::vector<int> cols;
    std::vector<double> larguras;
    const QList<int> linhas = visibleRows();
    for (int c = 0; c < columnCount(); ++c) {
        if (!m_columns[c].visible)
            continue;
        // The extra 8 pixels are the 4 left free on each side when the text is drawn.
        double w = fm.horizontalAdvance(m_columns[c].caption) + 8;
        for (int r : linhas)
            w = std::max(w, fm.horizontalAdvance(m_model->displayText(r, c)) + 8);
        // displayText is empty for tick columns, so room for the "X" is taken from the font
        // height.
        if (m_columns[c].tipo == TipoColuna::Marca)
            w = std::max(w, fm.height() + 8);
        cols.push_back(c);
        larguras.push_back(w);
    }
    double total = 0;
    for (double w : larguras)
        total += w;
    // Widths grow or shrink in proportion: on a page 2000 wide, columns of 300 and 700 get factor
    // 2 and become 600 and 1400. The test on total avoids dividing by zero when no column is
    // visible.
    if (s.ajustarLargura && total > 0) {
        const double fator = pagina.width() / total;
        for (double& w : larguras)
            w *= fator;
    }

    int paginaAtual = 1;
    // The page number is captured by reference, so paginaAtual must be raised before the bands of
    // a new page are drawn.
    auto bandas = [&] {
        p.setPen(Qt::black);
        const QRectF cab(pagina.left(), pagina.top(), pagina.width(), alturaCabecalho);
        p.drawText(cab, Qt::AlignCenter, s.titulo);
        const QRectF rod(pagina.left(), pagina.bottom() - alturaRodape, pagina.width(), alturaRodape);
        p.drawText(rod, Qt::AlignLeft | Qt::AlignVCenter, s.textoRodape);
        p.drawText(rod, Qt::AlignRight | Qt::AlignVCenter, QString::number(paginaAtual));
    };
    double y = 0;
    // Also sets y: it starts below the header band and ends where the first row of the page goes.
    auto titulos = [&] {
        y = pagina.top() + alturaCabecalho;
        double x = pagina.left();
        for (std::size_t i = 0; i < cols.size(); ++i) {
            const QRectF cel(x, y, larguras[i], alturaLinha);
            if (s.sombreamento)
                p.fillRect(cel, QColor(0xC0, 0xC0, 0xC0));
            p.drawRect(cel);
            p.drawText(cel.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, m_columns[cols[i]].caption);
            x += larguras[i];
        }
        y += alturaLinha;
    };
    bandas();
    titulos();
    const double limite = pagina.bottom() - alturaRodape;
    // Counts printed rows across pages, so shading alternates evenly even when filtering or
    // sorting leaves the row numbers in r irregular.
    int n = 0;
    for (int r : linhas) {
        // Tested before drawing, so a row is never split. With a limit of 1000 and a height of 40,
        // a row at 960 still fits and one at 970 opens a new page.
        if (y + alturaLinha > limite) {
            printer->newPage();
            ++paginaAtual;
            bandas();
            titulos();
        }
        double x = pagina.left();
        for (std::size_t i = 0; i < cols.size(); ++i) {
            const QRectF cel(x, y, larguras[i], alturaLinha);
            if (s.sombreamento && n % 2 == 1)
                p.fillRect(cel, QColor(0xEE, 0xEE, 0xEE));
            const QModelIndex idx = m_model->index(r, cols[i]);
            QString texto = m_model->displayText(r, cols[i]);
            if (m_columns[cols[i]].tipo == TipoColuna::Marca)
                texto = idx.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("X") : QString();
            const QVariant cor = idx.data(Qt::ForegroundRole);
            p.setPen(cor.isValid() ? cor.value<QBrush>().color() : QColor(Qt::black));
            const int alinh = idx.data(Qt::TextAlignmentRole).toInt();
            p.drawText(cel.adjusted(4, 0, -4, 0), alinh ? alinh : int(Qt::AlignLeft | Qt::AlignVCenter),
                       fm.elidedText(texto, Qt::ElideRight, cel.width() - 8));
            x += larguras[i];
        }
        p.setPen(Qt::black);
        y += alturaLinha;
        ++n;
    }
    p.end();
}

void Grid::printPreview(const GridPrintSettings& settings)
{
    // The callback holds its own copy of the settings, since it can run after this method has
    // returned.
    auto* janela = new VisualizacaoImpressao(
        [this, settings](QPrinter* printer) {
            // The window's orientation buttons turn the pages.
            GridPrintSettings s = settings;
            // print() sets the printer's orientation from paisagem; without this line it would
            // undo the turn chosen in the window.
            s.paisagem = printer->pageLayout().orientation() == QPageLayout::Landscape;
            print(printer, s);
        },
        settings.paisagem ? QPageLayout::Landscape : QPageLayout::Portrait, this);
    janela->setPastaArquivo(settings.pastaArquivo);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    janela->setWindowState(Qt::WindowMaximized);
    facade().show(janela);
}

} // namespace rot::ui
