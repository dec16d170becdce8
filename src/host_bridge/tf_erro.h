#pragma once
// The error dialog: shows the host's translation of a failure and keeps the raw
// message as technical information.
#include <QDialog>
#include <QString>

#include <exception>

class QPlainTextEdit;

namespace rot {

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    // The application's exception handler.
    void Translate(const std::exception& e);

    QPlainTextEdit* Memo1 = nullptr;
    QString sMensagemTecnica;
};

} // namespace rot
