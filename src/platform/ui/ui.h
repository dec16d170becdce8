#pragma once
// The one door through which the plug-in talks to the user: message boxes,
// modal dialogs, file dialogs, the clipboard and "open with the associated
// application". Tests replace the facade with scripted answers.
#include <QString>

class QDialog;
class QWidget;

namespace rot::ui {

// Buttons of a message box (combine with |); the answer is one of them.
enum Botao : int {
    Ok = 0x1,
    Cancel = 0x2,
    Yes = 0x4,
    No = 0x8,
};

enum class Icone { Nenhum, Informacao, Aviso, Erro, Pergunta };

struct Mensagem {
    QString titulo;
    QString texto;
    Icone icone = Icone::Nenhum;
    int botoes = Ok;
    int padrao = Ok;
};

class Facade {
public:
    virtual ~Facade() = default;
    // Shows a message box and returns the button chosen.
    virtual int mensagem(QWidget* parent, const Mensagem& m);
    // Runs a dialog modally and returns its result code.
    virtual int exec(QDialog* dialog);
    // Shows a window modelessly.
    virtual void show(QWidget* window);
    // Save and open dialogs, starting in `dir`; empty text when cancelled.
    // `selectedFilter` in/out. They never read the files they list (only
    // their names), so browsing the host's data folder leaves its database
    // files alone.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter, QString* selectedFilter);
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter, QString* selectedFilter);
    // Opens a file with the application the desktop associates with it.
    virtual bool openWithApplication(const QString& path);
    virtual void setClipboardText(const QString& text);
    virtual QString clipboardText();
};

// The facade in use (the real one unless a test installed its own).
Facade& facade();
// Installs a facade (not owned); nullptr restores the real one.
void setFacade(Facade* f);

// Short forms used all over the windows.
void informacao(const QString& texto, QWidget* parent = nullptr);
void aviso(const QString& texto, QWidget* parent = nullptr);
void erro(const QString& texto, QWidget* parent = nullptr);
// A Yes/No question; true on Yes.
bool confirma(const QString& texto, QWidget* parent = nullptr, int padrao = Yes);

} // namespace rot::ui
