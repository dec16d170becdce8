#pragma once
// The print preview window of the lists: the pages as they will print, with
// zoom, page navigation and orientation, printing on a printer and saving the
// pages as a PDF file.
//
// It names files only through the UI facade's save dialog, which never reads
// the files it lists. Qt's own preview window names them through dialogs that
// do (the print dialog's "print to file" browser, or a plain file dialog),
// and the folder the user browses may hold the host's database files: on
// Linux, closing any descriptor of a file drops every lock the process holds
// on it, those of the host's database connection included. For the same
// reason the print dialog here prints on a printer only, never into a file.
#include <QDialog>
#include <QPageLayout>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QSpinBox;

namespace rot::ui {

class VisualizacaoImpressao : public QDialog {
    Q_OBJECT
public:
    // Draws the document on the printer it is given, in that printer's page
    // orientation (the window's orientation buttons turn the pages).
    using Pintura = std::function<void(QPrinter*)>;

    VisualizacaoImpressao(Pintura pinta, QPageLayout::Orientation orientacao, QWidget* parent = nullptr);
    ~VisualizacaoImpressao() override;

    // The folder the "Salvar como PDF" dialog starts in; empty (the default)
    // leaves the dialog's own start.
    void setPastaArquivo(const QString& pasta) { m_pastaArquivo = pasta; }

private:
    void montaBarra();
    void imprime();
    void salvaPdf();
    void aplicaZoomDigitado();
    // Buttons, page number and zoom text after the preview changed.
    void atualiza();

    Pintura m_pinta;
    QString m_pastaArquivo;
    std::unique_ptr<QPrinter> m_impressora; // the preview's printer, then the one printed on
    QPrintPreviewWidget* m_preview = nullptr;
    QSpinBox* m_pagina = nullptr;
    QLabel* m_totalPaginas = nullptr;
    QComboBox* m_zoom = nullptr;
    QAction* m_primeira = nullptr;
    QAction* m_anterior = nullptr;
    QAction* m_proxima = nullptr;
    QAction* m_ultima = nullptr;
    QAction* m_ajustaLargura = nullptr;
    QAction* m_ajustaPagina = nullptr;
};

} // namespace rot::ui
