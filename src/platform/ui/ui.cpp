#include "platform/ui/ui.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace rot::ui {

namespace {
Facade* g_installed = nullptr;

QMessageBox::Icon iconeQt(Icone i)
{
    switch (i) {
    case Icone::Informacao: return QMessageBox::Information;
    case Icone::Aviso: return QMessageBox::Warning;
    case Icone::Erro: return QMessageBox::Critical;
    case Icone::Pergunta: return QMessageBox::Question;
    case Icone::Nenhum: break;
    }
    return QMessageBox::NoIcon;
}

QString tituloPadrao()
{
    const QString t = QApplication::applicationDisplayName();
    return t.isEmpty() ? QStringLiteral("Roteirização") : t;
}
} // namespace

int Facade::mensagem(QWidget* parent, const Mensagem& m)
{
    QMessageBox box(iconeQt(m.icone), m.titulo.isEmpty() ? tituloPadrao() : m.titulo, m.texto,
                    QMessageBox::NoButton, parent);
    struct Par { int nosso; QMessageBox::StandardButton qt; };
    const Par pares[] = {{Yes, QMessageBox::Yes}, {No, QMessageBox::No}, {Ok, QMessageBox::Ok}, {Cancel, QMessageBox::Cancel}};
    for (const Par& p : pares) {
        if (m.botoes & p.nosso) {
            QPushButton* b = box.addButton(p.qt);
            if (m.padrao == p.nosso)
                box.setDefaultButton(b);
        }
    }
    const auto escolhido = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const Par& p : pares)
        if (p.qt == escolhido)
            return p.nosso;
    // Closed with Esc or the close button: the "cancel" of the box.
    if (m.botoes & Cancel) return Cancel;
    if (m.botoes & No) return No;
    return Ok;
}

int Facade::exec(QDialog* dialog) { return dialog->exec(); }

void Facade::show(QWidget* window) { window->show(); }

QString Facade::saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                             QString* selectedFilter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter,
                                        QFileDialog::DontConfirmOverwrite);
}

QString Facade::openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                             QString* selectedFilter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter, selectedFilter);
}

bool Facade::openWithApplication(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

void Facade::setClipboardText(const QString& text) { QApplication::clipboard()->setText(text); }

QString Facade::clipboardText() { return QApplication::clipboard()->text(); }

Facade& facade()
{
    static Facade real;
    return g_installed ? *g_installed : real;
}

void setFacade(Facade* f) { g_installed = f; }

void informacao(const QString& texto, QWidget* parent)
{
    facade().mensagem(parent, {QString(), texto, Icone::Informacao, Ok, Ok});
}

void aviso(const QString& texto, QWidget* parent)
{
    facade().mensagem(parent, {QString(), texto, Icone::Aviso, Ok, Ok});
}

void erro(const QString& texto, QWidget* parent)
{
    facade().mensagem(parent, {QString(), texto, Icone::Erro, Ok, Ok});
}

bool confirma(const QString& texto, QWidget* parent, int padrao)
{
    return facade().mensagem(parent, {QString(), texto, Icone::Pergunta, Yes | No, padrao}) == Yes;
}

} // namespace rot::ui
