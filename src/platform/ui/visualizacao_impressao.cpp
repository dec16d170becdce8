/*
 * Runs a print preview dialog around QPrintPreviewWidget and keeps a toolbar in step with it. One
 * drawing callback serves three outputs: the preview asks for it through paintRequested, while
 * printing and saving as PDF call it directly with the printer concerned. The page, zoom and
 * orientation actions act on the preview, and its previewChanged signal leads to atualiza(), which
 * copies the resulting state back into the bar. The preview and the layout have to exist before
 * montaBarra() runs, because it uses both. Printing or saving closes the window on success;
 * cancelling leaves it open.
 */
#include "platform/ui/visualizacao_impressao.h"

#include "platform/arquivo/arquivo_novo.h"
#include "platform/ui/guard.h"
#include "platform/ui/ui.h"

#include <QActionGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace rot::ui {

namespace {

// The icon the desktop's theme has for `tema`, else the one Qt's own preview
// window shows (Qt's print support carries it).
QIcon icone(const char* tema, const char* imagemQt)
{
    // The second name completes the fallback path, so "printer" gives printer-24.png. The two
    // names are separate because theme and Qt may call the same picture differently, as with
    // "document-print" and "printer".
    return QIcon::fromTheme(QString::fromLatin1(tema),
                            QIcon(QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/%1-24.png")
                                      .arg(QString::fromLatin1(imagemQt))));
}

// Zoom steps offered in the list, in per cent.
constexpr int kZoomPadrao[] = {12, 25, 50, 75, 100, 125, 150, 200, 400, 800};

} // namespace

VisualizacaoImpressao::VisualizacaoImpressao(Pintura pinta, QPageLayout::Orientation orientacao, QWidget* parent)
    : QDialog(parent), m_pinta(std::move(pinta)), m_impressora(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("VisualizacaoImpressao"));
    setWindowTitle(QStringLiteral("Visualizar impressão"));
    // Set before the preview is created so that the first pages are laid out this way;
    // montaBarra() also reads it back to check the matching orientation button.
    m_impressora->setPageOrientation(orientacao);
    m_preview = new QPrintPreviewWidget(m_impressora.get(), this);
    m_preview->setObjectName(QStringLiteral("preview"));
    // Drawing for the screen runs inside Qt's event loop: a failure goes to the error handler.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            guarded([this](QPrinter* printer) { m_pinta(printer); }));
    // atualiza() dereferences widgets that montaBarra() creates, so the bar has to be built before
    // the preview first emits this signal.
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, [this] { atualiza(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Needs the layout above, to which it adds the toolbar; running before the preview is added
    // puts the bar on top.
    montaBarra();
    layout->addWidget(m_preview, 1);
}

// Defined here because the header only forward-declares QPrinter, and unique_ptr needs the
// complete type to delete it.
VisualizacaoImpressao::~VisualizacaoImpressao() = default;

void VisualizacaoImpressao::montaBarra()
{
    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("barraVisualizacao"));
    barra->setMovable(false);
    barra->setFloatable(false);
    layout()->addWidget(barra);

    // Adds a button whose handler runs through guarded(). The handler is captured by value because
    // the connection outlives this call. It hangs on triggered, which setChecked() does not emit,
    // so checking a button from code never runs its action.
    auto acao = [this, barra](const char* nome, const QString& texto, const QIcon& icon, auto executa) {
        QAction* a = barra->addAction(icon, texto);
        a->setObjectName(QString::fromLatin1(nome));
        a->setToolTip(texto);
        connect(a, &QAction::triggered, this, guarded([executa](bool) { executa(); }));
        return a;
    };
    // Makes the actions checkable and mutually exclusive: checking one unchecks the others. The
    // group is returned so that a caller can loosen its policy.
    auto exclusivas = [this](std::initializer_list<QAction*> acoes) {
        auto* grupo = new QActionGroup(this);
        for (QAction* a : acoes) {
            a->setCheckable(true);
            grupo->addAction(a);
        }
        return grupo;
    };

    QAction* imprimir =
        acao("acaoImprimir", QStringLiteral("Imprimir"), icone("document-print", "printer"), [this] { imprime(); });
    QAction* salvar = acao("acaoSalvarPdf", QStringLiteral("Salvar como PDF"),
                           QIcon::fromTheme(QStringLiteral("document-save-as"),
                                            style()->standardIcon(QStyle::SP_DialogSaveButton)),
                           [this] { salvaPdf(); });
    // The two that lead out of the window come first (a narrow screen folds
    // the bar's end away) and say so in words.
    for (QAction* a : {imprimir, salvar})
        if (auto* b = qobject_cast<QToolButton*>(barra->widgetForAction(a)))
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barra->addSeparator();

    m_ajustaLargura = acao("acaoAjustarLargura", QStringLiteral("Ajustar à largura"),
                           icone("zoom-fit-width", "zoom-fit-width"), [this] {
                               // The optional policy set below lets a second click uncheck the
                               // button; checking it again keeps it lit while the fit is still in
                               // force.
                               m_ajustaLargura->setChecked(true);
                               m_preview->fitToWidth();
                           });
    m_ajustaPagina = acao("acaoAjustarPagina", QStringLiteral("Ajustar à página"),
                          icone("zoom-fit-best", "zoom-fit-page"), [this] {
                              m_ajustaPagina->setChecked(true);
                              m_preview->fitInView();
                          });
    // Fitting is a mode the zoom steps leave; no fit checked means a zoom of its own.
    exclusivas({m_ajustaLargura, m_ajustaPagina})->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // Checking the button does not trigger its action, so the matching zoom mode is set
    // separately.
    m_ajustaPagina->setChecked(true);
    m_preview->setZoomMode(QPrintPreviewWidget::FitInView);

    m_zoom = new QComboBox(barra);
    m_zoom->setObjectName(QStringLiteral("zoom"));
    m_zoom->setEditable(true);
    m_zoom->setInsertPolicy(QComboBox::NoInsert);
    m_zoom->setToolTip(QStringLiteral("Zoom"));
    for (int z : kZoomPadrao)
        m_zoom->addItem(QStringLiteral("%1%").arg(z));
    barra->addWidget(m_zoom);
    // Picking a list entry arrives through textActivated; typed text arrives through
    // editingFinished, on Enter or when the focus leaves. Both read the same edit text.
    connect(m_zoom, &QComboBox::textActivated, this, guarded([this](const QString&) { aplicaZoomDigitado(); }));
    connect(m_zoom->lineEdit(), &QLineEdit::editingFinished, this, guarded([this] { aplicaZoomDigitado(); }));
    acao("acaoAmpliar", QStringLiteral("Ampliar"), icone("zoom-in", "zoom-in"), [this] {
        // The zoom buttons are in no group with the fit buttons, which therefore have to be
        // cleared by hand or one would stay lit over a zoom that no longer follows the window.
        m_ajustaLargura->setChecked(false);
        m_ajustaPagina->setChecked(false);
        m_preview->zoomIn();
    });
    acao("acaoReduzir", QStringLiteral("Reduzir"), icone("zoom-out", "zoom-out"), [this] {
        m_ajustaLargura->setChecked(false);
        m_ajustaPagina->setChecked(false);
        m_preview->zoomOut();
    });
    barra->addSeparator();

    QAction* retrato = acao("acaoRetrato", QStringLiteral("Retrato"), icone("layout-portrait", "layout-portrait"),
                            [this] { m_preview->setOrientation(QPageLayout::Portrait); });
    QAction* paisagem = acao("acaoPaisagem", QStringLiteral("Paisagem"), icone("layout-landscape", "layout-landscape"),
                             [this] { m_preview->setOrientation(QPageLayout::Landscape); });
    // Both start unchecked; the next statement checks the one that agrees with the printer's
    // orientation, without turning any page.
    exclusivas({retrato, paisagem});
    (m_impressora->pageLayout().orientation() == QPageLayout::Landscape ? paisagem : retrato)->setChecked(true);
    barra->addSeparator();

    m_primeira = acao("acaoPrimeiraPagina", QStringLiteral("Primeira página"), icone("go-first", "go-first"),
                      [this] { m_preview->setCurrentPage(1); });
    // Pages count from 1. atualiza() disables this button on page 1 and the next-page button on
    // the last, which keeps the step within range.
    m_anterior = acao("acaoPaginaAnterior", QStringLiteral("Página anterior"), icone("go-previous", "go-previous"),
                      [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
    m_pagina = new QSpinBox(barra);
    m_pagina->setObjectName(QStringLiteral("pagina"));
    m_pagina->setToolTip(QStringLiteral("Página"));
    m_pagina->setMinimum(1);
    barra->addWidget(m_pagina);
    // atualiza() blocks this signal while it writes the box, so its own updates do not come back
    // as page jumps.
    connect(m_pagina, &QSpinBox::valueChanged, this, [this](int p) {
        if (p != m_preview->currentPage())
            m_preview->setCurrentPage(p);
    });
    m_totalPaginas = new QLabel(barra);
    m_totalPaginas->setObjectName(QStringLiteral("totalPaginas"));
    m_totalPaginas->setContentsMargins(4, 0, 4, 0);
    barra->addWidget(m_totalPaginas);
    m_proxima = acao("acaoProximaPagina", QStringLiteral("Próxima página"), icone("go-next", "go-next"),
                     [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
    m_ultima = acao("acaoUltimaPagina", QStringLiteral("Última página"), icone("go-last", "go-last"),
                    [this] { m_preview->setCurrentPage(m_preview->pageCount()); });
    barra->addSeparator();

    QAction* uma = acao("acaoUmaPagina", QStringLiteral("Uma página"), icone("view-pages-single", "view-pages-single"),
                        [this] { m_preview->setSinglePageViewMode(); });
    QAction* lado = acao("acaoPaginasLadoALado", QStringLiteral("Páginas lado a lado"),
                         icone("view-pages-facing", "view-pages-facing"),
                         [this] { m_preview->setFacingPagesViewMode(); });
    QAction* todas = acao("acaoTodasAsPaginas", QStringLiteral("Todas as páginas"),
                          icone("view-pages-overview", "view-pages-overview"),
                          [this] { m_preview->setAllPagesViewMode(); });
    exclusivas({uma, lado, todas});
    // Single page is the mode the preview widget starts in, so only the button needs setting.
    uma->setChecked(true);
}

void VisualizacaoImpressao::aplicaZoomDigitado()
{
    QString texto = m_zoom->currentText();
    texto.remove(QLatin1Char('%'));
    texto.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double porCento = texto.trimmed().toDouble(&ok);
    // Empty or unreadable text and values outside 1 to 1000 leave both the zoom and the fit mode
    // as they were.
    if (ok && porCento >= 1 && porCento <= 1000) {
        m_ajustaLargura->setChecked(false);
        m_ajustaPagina->setChecked(false);
        m_preview->setZoomFactor(porCento / 100);
    }
    // Called directly because rejected text changes nothing in the preview and so brings no
    // signal. It puts the real zoom back unless the field still has the focus.
    atualiza();
}

void VisualizacaoImpressao::atualiza()
{
    const int atual = m_preview->currentPage();
    const int total = m_preview->pageCount();
    {
        // Lowering the maximum can clamp the value and emit valueChanged: with 9 in the box and 4
        // pages left, the preview would be sent to page 4 from inside its own update.
        const QSignalBlocker bloqueio(m_pagina);
        // At least 1, because a maximum of 0 would drag the minimum down with it. It is set before
        // the value, which the old maximum could otherwise clamp.
        m_pagina->setMaximum(std::max(1, total));
        m_pagina->setValue(atual);
    }
    m_totalPaginas->setText(QStringLiteral("de %1").arg(total));
    m_primeira->setEnabled(atual > 1);
    m_anterior->setEnabled(atual > 1);
    m_proxima->setEnabled(atual < total);
    m_ultima->setEnabled(atual < total);
    // Skipped while the user is in the field, so that a refresh does not overwrite half-typed
    // text.
    if (!m_zoom->lineEdit()->hasFocus())
        m_zoom->setEditText(QStringLiteral("%1%").arg(qRound(m_preview->zoomFactor() * 100)));
}

void VisualizacaoImpressao::imprime()
{
    // Without a printer Qt's print dialog would offer nothing but a file.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        aviso(QStringLiteral(
                  "Nenhuma impressora instalada. Para gravar as páginas em arquivo, use \"Salvar como PDF\"."),
              this);
        return;
    }
    // The dialog edits the same printer the preview draws on, so the orientation chosen in the
    // window and the settings chosen here both reach the drawing below.
    QPrintDialog dialogo(m_impressora.get(), this);
    dialogo.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (facade().exec(&dialogo) != QDialog::Accepted)
        return;
    m_pinta(m_impressora.get());
    close();
}

void VisualizacaoImpressao::salvaPdf()
{
    const QString filtro = QStringLiteral("Arquivos PDF (*.pdf *.PDF)");
    // A separate copy, because the facade writes the chosen filter back into it.
    QString tipo = filtro;
    QString nome = facade().saveFileName(this, QStringLiteral("Salvar como PDF"), m_pastaArquivo, filtro, &tipo);
    if (nome.isEmpty())
        return;
    // Done before the check for an existing file so that the question concerns the final name:
    // "lista" becomes "lista.pdf", while "lista.v2" already has a suffix and stays as it is.
    if (QFileInfo(nome).suffix().isEmpty())
        nome += QStringLiteral(".pdf");
    // The facade's save dialog has its own overwrite question switched off, so this is where the
    // user is asked.
    if (arquivo::nomeOcupado(nome) && !confirma(QStringLiteral("Arquivo já existe. Deseja substituí-lo?"), this))
        return;
    // Written in a private folder beside the file and moved into place when
    // complete: nobody sees half a file, and a link planted under the name is
    // replaced, never followed.
    arquivo::PastaPrivada pasta(QFileInfo(nome).absolutePath());
    const QString interno = QStringLiteral("impressao.pdf");
    {
        // The inner block destroys this printer before the file is published, so it no longer
        // holds the output when the file is moved.
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(pasta.caminho(interno));
        // A new printer starts with its own default orientation, so the one currently shown is
        // copied over before drawing.
        pdf.setPageOrientation(m_preview->orientation());
        m_pinta(&pdf);
    }
    // Reached only if the drawing did not throw; otherwise the chosen name is left untouched and
    // the window stays open.
    pasta.publica(interno, nome, true);
    close();
}

} // namespace rot::ui
