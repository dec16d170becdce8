#include "platform/ui/ui.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QStyle>
#include <QUrl>

#include <utility>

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

// Icons and type names of the entries a file dialog lists, told from their
// names alone. Qt's own provider reads the first bytes of every file whose
// name does not settle its type, the host's database files among them (a
// user may well browse the data folder); on Linux closing any descriptor of a
// file drops every lock the process holds on it, those of the host's database
// connection included, and another process may then take the database for
// unused and remove its journal under the host.
//
// The icons of folders, files and places are the desktop theme's, else the
// style's own, which every style carries in sizes the dialog can scale: the
// dialog's side bar draws its places at 32 pixels and warns about an icon it
// cannot draw at all (there is no theme without a desktop session). They are
// taken once, here: the dialog's model asks for icons from a thread of its own.
class IconesPeloNome : public QAbstractFileIconProvider {
public:
    IconesPeloNome()
    {
        const std::pair<IconType, QStyle::StandardPixmap> tipos[] = {
            {Computer, QStyle::SP_ComputerIcon}, {Desktop, QStyle::SP_DesktopIcon},
            {Trashcan, QStyle::SP_TrashIcon},    {Network, QStyle::SP_DriveNetIcon},
            {Drive, QStyle::SP_DriveHDIcon},     {Folder, QStyle::SP_DirIcon},
            {File, QStyle::SP_FileIcon},
        };
        for (const auto& [tipo, doEstilo] : tipos) {
            const QIcon doTema = QAbstractFileIconProvider::icon(tipo);
            m_icones.insert(tipo, doTema.isNull() ? QApplication::style()->standardIcon(doEstilo) : doTema);
        }
    }

    QIcon icon(IconType tipo) const override { return m_icones.value(tipo); }
    QIcon icon(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return icon(info.isDir() ? Folder : File);
        return QIcon::fromTheme(tipoPeloNome(info).iconName(), icon(File));
    }
    QString type(const QFileInfo& info) const override
    {
        // What is not a file (a folder, a drive) is told apart without reading anything.
        if (!info.isFile())
            return QAbstractFileIconProvider::type(info);
        const QMimeType tipo = tipoPeloNome(info);
        return tipo.comment().isEmpty() ? tipo.name() : tipo.comment();
    }

private:
    QMimeType tipoPeloNome(const QFileInfo& info) const
    {
        return m_tipos.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }
    QMimeDatabase m_tipos;
    QHash<IconType, QIcon> m_icones;
};

// Qt's own dialog widget (a desktop's dialog would guess types by reading the
// files as well), with the icons told by name.
QString dialogoDeArquivo(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                         QString* selectedFilter, QFileDialog::AcceptMode modo)
{
    IconesPeloNome icones; // outlives the dialog, which only borrows it
    QFileDialog dialogo(parent, caption, dir, filter);
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setIconProvider(&icones);
    dialogo.setAcceptMode(modo);
    if (modo == QFileDialog::AcceptSave) {
        dialogo.setFileMode(QFileDialog::AnyFile);
        // The caller asks before replacing a file.
        dialogo.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialogo.setFileMode(QFileDialog::ExistingFile);
    }
    if (selectedFilter && !selectedFilter->isEmpty())
        dialogo.selectNameFilter(*selectedFilter);
    if (dialogo.exec() != QDialog::Accepted)
        return {};
    if (selectedFilter)
        *selectedFilter = dialogo.selectedNameFilter();
    return dialogo.selectedFiles().value(0);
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
    return dialogoDeArquivo(parent, caption, dir, filter, selectedFilter, QFileDialog::AcceptSave);
}

QString Facade::openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                             QString* selectedFilter)
{
    return dialogoDeArquivo(parent, caption, dir, filter, selectedFilter, QFileDialog::AcceptOpen);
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
