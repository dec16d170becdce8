/*
 * Declares the login dialog, which adds name and password fields to TFilter and keeps the outcome
 * of the check in public members that the caller reads after it closes.
 */
#pragma once
// The password confirmation dialog: the session's own user confirms their
// database password.
#include "host_bridge/tf_filter.h"

#include <QString>

class QLabel;
class QLineEdit;

namespace rot {

class TF_ExpedicaoLogin : public TFilter {
    Q_OBJECT
public:
    explicit TF_ExpedicaoLogin(QWidget* parent = nullptr);

    QLineEdit* Usuario = nullptr;
    QLineEdit* Senha = nullptr;

    // Set back to false by FormShow and by a refused check.
    bool Conectou = false;
    QString Current_User;
    qlonglong Codigo_User = 0;

    void FormShow();
    void UsuarioExit();
    void SenhaExit();
    void B_OKClick() override;
    void BitBtn21Click();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace rot
