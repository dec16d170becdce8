/*
 * Lists the accounting inconsistencies in a grid and prints them as an A4 report drawn with
 * QPainter. The constructor creates the query, binds it to the grid and opens it, and also fixes
 * the company and period texts. Printing copies those texts into the report labels and walks the
 * rows the query already holds, without reading the database again. The report therefore shows the
 * list as last opened by abreInconsistencias.
 */
#include "host_bridge/tf_processar_contabilizacao_inconsistencia.h"

#include "host_bridge/data_module.h"
#include "host_bridge/rotinas.h"
#include "platform/db/database.h"
#include "platform/text/format_settings.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>

namespace rot {

// A QPointer turns null by itself when the window is deleted, so test it before use.
QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    B_Imprime = adicionaBotao(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir o relatório"));
    connect(B_Imprime, &QToolButton::clicked, this, ui::guarded([this](bool) { B_ImprimeClick(); }));

    Q_Inconsistencia = std::make_unique<db::Query>(dataBase());
    // DESCRICAO is the error text cut to 250 characters for the grid. I.* still brings the whole
    // DESCRICAO_ERRO, which the report prints.
    Q_Inconsistencia->setSql(QStringLiteral(
        "SELECT I.*, SUBSTR(I.DESCRICAO_ERRO, 1, 250) AS DESCRICAO "
        "FROM VORKA_FIS.INCONSISTENCIA_CONTABILIZACAO I ORDER BY I.DATA, I.ESPECIE"));
    auto* layout = new QVBoxLayout(corpo());
    cxGrid = new ui::Grid(corpo());
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->addColumn(QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"));
    cxGrid->addColumn(QStringLiteral("DATA"), QStringLiteral("Data"));
    cxGrid->addColumn(QStringLiteral("CHAVE"), QStringLiteral("Chave"));
    cxGrid->addColumn(QStringLiteral("ESPECIE"), QStringLiteral("Espécie"));
    cxGrid->addColumn(QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"));
    cxGrid->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"));
    cxGrid->addFooterSummary(QStringLiteral("CODIGO_EMPRESA"), ui::Grid::Count, QStringLiteral("Total:,0"));
    cxGrid->setQuery(Q_Inconsistencia.get());
    layout->addWidget(cxGrid);
    resize(800, 480);

    // The report's company and period: the session's company, today's server date twice.
    sEmpresaContabil = RazaoSocialEmpresa(double(EmpresaAtual()));
    const QString hoje = formatSettings().formatDate(DataHoraServidor().date());
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
    // Comes last because the grid must already have its columns and query when it is refreshed.
    abreInconsistencias();
}

// The destructor body runs before the members are released, so FormDestroy still finds the query
// and the grid in place.
TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia()
{
    FormDestroy();
}

// The first refresh lets the grid take in the closed query, so old rows do not linger if the
// opening fails.
void TF_ProcessarContabilizacaoInconsistencia::abreInconsistencias()
{
    Q_Inconsistencia->close();
    cxGrid->refresh();
    Q_Inconsistencia->open();
    cxGrid->refresh();
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow() { TF_Single_Form5::FormShow(); }

// Prints straight to the system's default printer, without a dialog.
void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    QPrinter printer(QPrinter::HighResolution);
    imprimeRelatorio(&printer);
}

// Copied at each printout, so a change to the two public texts shows in the next one.
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    pplbEmpresa = sEmpresaContabil;
    pplbPeriodo = sPeriodoContabil;
}

// The printer stays the caller's. Positions are worked out in millimetres; `y` is the top of the
// next row, and a row is moved to a new page before it is drawn if it would reach the footer.
void TF_ProcessarContabilizacaoInconsistencia::imprimeRelatorio(QPrinter* printer)
{
    RelatorioBeforePrint();
    // The page is set up before begin, so that the first page already has it. Margins go left,
    // top, right, bottom: A4 less 6.35 on either side leaves 197.3 mm of width, and less 6.35 and
    // 19.05 it leaves 271.6 mm of height.
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setPageMargins(QMarginsF(6.35, 6.35, 6.35, 19.05), QPageLayout::Millimeter);
    QPainter p;
    if (!p.begin(printer))
        throw Erro(QStringLiteral("Não foi possível iniciar a impressão."));
    const int dpi = printer->resolution();
    // The painter's origin is the corner of the printable area, so just the size of that area is
    // taken and the rectangle starts at 0,0.
    const QRectF pag(QPointF(0, 0), printer->pageLayout().paintRectPixels(dpi).size());
    // Millimetres to device pixels: at 600 dpi, mm(25.4) is 600. Sizes that bypass it would change
    // with the printer's resolution.
    auto mm = [dpi](double v) { return v * dpi / 25.4; };
    QFont normal(QStringLiteral("Sans Serif"), 8);
    QFont titulo(QStringLiteral("Sans Serif"), 12, QFont::Bold);
    // Column positions (millimetres from the left margin) and the memo's width.
    const double xs[] = {0, 18, 40, 75, 95, 120};
    const QStringList cabecalhos = {QStringLiteral("Empresa"), QStringLiteral("Data"),
                                    QStringLiteral("Chave"),   QStringLiteral("Espécie"),
                                    QStringLiteral("Documento"), QStringLiteral("Descrição")};
    // Taken once, so all pages carry the same time of issue.
    const QString emissao = formatSettings().formatDateTime(QDateTime::currentDateTime());
    int pagina = 1;
    double y = 0;
    const double alturaRodape = mm(8);
    // Besides drawing, it leaves the normal font set and `y` at 26 mm, just below the line. It
    // must run before the first row of a page, whose height is measured with that font.
    auto cabecalho = [&] {
        p.setFont(titulo);
        p.drawText(QRectF(0, 0, pag.width(), mm(8)), Qt::AlignCenter,
                   QStringLiteral("Relação Inconsistências Contabilização"));
        p.setFont(normal);
        p.drawText(QRectF(0, mm(9), pag.width(), mm(5)), Qt::AlignLeft,
                   QStringLiteral("Empresa: ") + pplbEmpresa);
        p.drawText(QRectF(0, mm(14), pag.width(), mm(5)), Qt::AlignLeft,
                   QStringLiteral("Período: ") + pplbPeriodo);
        for (int i = 0; i < 6; ++i)
            p.drawText(QRectF(mm(xs[i]), mm(20), mm(40), mm(5)), Qt::AlignLeft, cabecalhos[i]);
        p.drawLine(QPointF(0, mm(25)), QPointF(pag.width(), mm(25)));
        y = mm(26);
    };
    // Prints the value `pagina` has at the time of the call, so it must run before the number goes
    // up.
    auto rodape = [&] {
        const QRectF r(0, pag.height() - alturaRodape, pag.width(), alturaRodape);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Roteirização"));
        p.drawText(r, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Emissão: ") + emissao);
        p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Pag.: ") + QString::number(pagina));
    };
    cabecalho();
    const db::Query& q = *Q_Inconsistencia;
    const QStringList campos = {QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("DATA"), QStringLiteral("CHAVE"),
                                QStringLiteral("ESPECIE"), QStringLiteral("DOCUMENTO")};
    const double larguraMemo = pag.width() - mm(xs[5]);
    // With no rows the loop does nothing and the report is one page of header and footer.
    for (int r = 0; r < q.rowCount(); ++r) {
        const QString descricao = q.value(r, QStringLiteral("DESCRICAO_ERRO")).toString();
        // The description grows with its text.
        const QRectF memo = p.boundingRect(QRectF(0, 0, larguraMemo, 1e6), Qt::TextWordWrap, descricao);
        // At least 5 mm, else the text's height plus 1 mm of space: a text 12 mm high takes a row
        // of 13 mm.
        const double altura = std::max(mm(5), memo.height() + mm(1));
        // The limit is 271.6 - 8 = 263.6 mm. A 5 mm row at 260 mm would end at 265 and goes to the
        // next page.
        if (y + altura > pag.height() - alturaRodape) {
            rodape();
            printer->newPage();
            ++pagina;
            cabecalho();
        }
        for (int i = 0; i < campos.size(); ++i) {
            QVariant v = q.value(r, campos[i]);
            QString texto = v.toString();
            if (campos[i] == QLatin1String("DATA")) {
                // A date that cannot be parsed is printed as the text that came from the query.
                const QDateTime dt = db::dateTimeFromDb(texto);
                if (dt.isValid())
                    texto = formatSettings().formatDate(dt.date());
            }
            // A column ends 1 mm before the next one starts, so the first is 18 - 1 = 17 mm wide.
            // `xs` has one entry more than `campos`, which keeps xs[i + 1] valid for the last
            // field.
            p.drawText(QRectF(mm(xs[i]), y, mm(xs[i + 1] - xs[i]) - mm(1), altura), Qt::AlignLeft | Qt::AlignTop,
                       texto);
        }
        p.drawText(QRectF(mm(xs[5]), y, larguraMemo, altura), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                   descricao);
        y += altura;
    }
    // The loop draws a footer only at a page break, so the last page gets its own here.
    rodape();
    p.end();
}

} // namespace rot
