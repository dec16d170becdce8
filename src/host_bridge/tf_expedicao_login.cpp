#include "host_bridge/tf_expedicao_login.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace rot {

TF_ExpedicaoLogin::TF_ExpedicaoLogin(QWidget* parent) : TFilter(parent)
{
    setWindowTitle(QStringLiteral("Login"));
}

void TF_ExpedicaoLogin::FormShow() {}
void TF_ExpedicaoLogin::UsuarioExit() {}
void TF_ExpedicaoLogin::SenhaExit() {}
void TF_ExpedicaoLogin::B_OKClick() {}
void TF_ExpedicaoLogin::BitBtn21Click() { close(); }
void TF_ExpedicaoLogin::showEvent(QShowEvent* e) { TFilter::showEvent(e); }
void TF_ExpedicaoLogin::keyPressEvent(QKeyEvent* e) { TFilter::keyPressEvent(e); }
bool TF_ExpedicaoLogin::eventFilter(QObject* w, QEvent* e) { return TFilter::eventFilter(w, e); }

} // namespace rot
