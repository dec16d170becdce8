#pragma once
// The error dialog: shows the host's translation of a failure and keeps the raw
// message as technical information; a failure of the online accounting check
// ("CTB_ONLINE") lists the accounting inconsistencies instead.
#include <QDialog>
#include <QString>

#include <exception>

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace rot {

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    // The application's exception handler.
    void Translate(const std::exception& e);
    // The same for a raw message.
    void TranslateMensagem(const QString& mensagem);

    QPlainTextEdit* Memo1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;
    QString sMensagemTecnica;

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

protected:
    // Enter closes the dialog as it closes every other message box.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void processaInconsistenciaContabil();
};

} // namespace rot
