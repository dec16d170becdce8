/*
 * Asks the session's user for the password and has the database check it. Showing the window runs
 * FormShow, which fills in the user's name and puts the focus on the password. Leaving a field by
 * Tab or mouse reaches UsuarioExit or SenhaExit through eventFilter, and SenhaExit presses B_OK
 * when something was typed. B_OKClick makes the check and leaves the outcome in Conectou,
 * Current_User and Codigo_User for the caller.
 */
#include "host_bridge/tf_expedicao_login.h"

#include "host_bridge/data_module.h"
#include "host_bridge/rotinas.h"
#include "platform/db/database.h"
#include "platform/ui/guard.h"
#include "platform/ui/ui.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace rot {

TF_ExpedicaoLogin::TF_ExpedicaoLogin(QWidget* parent) : TFilter(parent)
{
    setObjectName(QStringLiteral("F_ExpedicaoLogin"));
    setWindowTitle(QStringLiteral("Login"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(corpo());
    auto* topo = new QHBoxLayout;
    auto* figura = new QLabel(corpo());
    figura->setPixmap(style()->standardIcon(QStyle::SP_DialogYesButton).pixmap(32, 32));
    topo->addWidget(figura);
    topo->addWidget(new QLabel(QStringLiteral("Digite o nome do usuário e a senha"), corpo()), 1);
    layout->addLayout(topo);
    auto* form = new QFormLayout;
    Usuario = new QLineEdit(corpo());
    Usuario->setObjectName(QStringLiteral("Usuario"));
    Senha = new QLineEdit(corpo());
    Senha->setObjectName(QStringLiteral("Senha"));
    Senha->setEchoMode(QLineEdit::Password);
    auto* lu = new QLabel(QStringLiteral("&Usuário"), corpo());
    lu->setBuddy(Usuario);
    auto* ls = new QLabel(QStringLiteral("&Senha"), corpo());
    ls->setBuddy(Senha);
    form->addRow(lu, Usuario);
    form->addRow(ls, Senha);
    layout->addLayout(form);
    // The user's name reads in upper case as it is typed.
    connect(Usuario, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText moves the cursor to the end, so its place is saved and put back: typing "x"
        // after the A of "ABC" gives "AXBC" with the cursor still at 2. textEdited is not emitted
        // by setText, so this does not call itself.
        const int pos = Usuario->cursorPosition();
        Usuario->setText(t.toUpper());
        Usuario->setCursorPosition(pos);
    });
    Usuario->installEventFilter(this);
    Senha->installEventFilter(this);
}

void TF_ExpedicaoLogin::FormShow()
{
    Usuario->setText(UsuarioBanco());
    Senha->setFocus();
    // A confirmation from an earlier showing must not count for this one.
    Conectou = false;
}

void TF_ExpedicaoLogin::UsuarioExit() { Usuario->setText(Usuario->text().toUpper()); }

void TF_ExpedicaoLogin::SenhaExit()
{
    // An empty password is not an attempt, so the user can leave the field without an error
    // message. click() takes the same path as pressing the button.
    if (!Senha->text().isEmpty())
        B_OK->click();
}

void TF_ExpedicaoLogin::B_OKClick()
{
    bool confere = false;
    try {
        // Only the session's own user may confirm; the password goes to the
        // host's check as typed (case kept) and is never kept here.
        const QString usuario = Usuario->text().trimmed().toUpper();
        // Both names are trimmed and put in upper case, so " maria " matches MARIA. The empty name
        // is excluded because UsuarioBanco also returns an empty text when it gets no value, and
        // the two would match.
        if (!usuario.isEmpty() && usuario == UsuarioBanco().trimmed().toUpper()) {
            db::Query q(dataBase());
            q.setSql(QStringLiteral("SELECT \"VORKA.PKG_LOGIN.CONFERE_SENHA\"(:usuario, :senha) AS OK FROM DUAL"));
            q.param(QStringLiteral("usuario"), usuario);
            q.param(QStringLiteral("senha"), Senha->text());
            q.open();
            // Only 1 confirms; any other answer counts as a refusal.
            confere = q.fieldByName(QStringLiteral("OK")).asInteger() == 1;
        }
    } catch (const std::exception&) {
        confere = false; // a failed check is not reported as such
    }
    if (confere) {
        Conectou = true;
        Current_User = UsuarioBanco();
        Codigo_User = CodigoUsuarioBanco();
        done(QDialog::Accepted);
        return;
    }
    Conectou = false;
    Current_User.clear();
    ui::erro(QStringLiteral("Senha e usuário não combinam !"), this);
    Senha->setFocus();
}

void TF_ExpedicaoLogin::BitBtn21Click() { close(); }

void TF_ExpedicaoLogin::showEvent(QShowEvent* e)
{
    TFilter::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Running FormShow then would overwrite the name and move the focus.
    if (!e->spontaneous())
        ui::guard([this] { FormShow(); });
}

void TF_ExpedicaoLogin::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Escape goes through the Cancel button, so B_CancelaClick runs instead of QDialog's own
        // reject.
        B_Cancela->click();
        return;
    }
    TFilter::keyPressEvent(e);
}

bool TF_ExpedicaoLogin::eventFilter(QObject* w, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        // Only the user leaving the field counts: a message box taking the
        // focus must not confirm again.
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        const bool saiu = r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason;
        if (!saiu)
            return TFilter::eventFilter(w, e);
        if (w == Usuario)
            ui::guard([this] { UsuarioExit(); });
        else if (w == Senha && isVisible())
            ui::guard([this] { SenhaExit(); });
    }
    // The event is passed on even after it was handled, so the field still completes its normal
    // loss of focus.
    return TFilter::eventFilter(w, e);
}

} // namespace rot
