#pragma once
// The credential text the Visilog route service takes as its first argument
// ("SeacAut"): a JSON list of one object with, in this order, the account
// number (a JSON number), the site code, the password and the user. It holds
// the password: it is never logged nor put into a message.
#include <QString>

namespace rot {

struct CredencialVisilog {
    QString conta;   // installation setting Visilog/Conta (digits)
    QString local;   // installation setting Visilog/Local (three digits)
    QString senha;   // SENHA_WS_VISILOG of the company's parameters row
    QString usuario; // USUARIO_WS_VISILOG of the company's parameters row
};

// The settings of the installation, with the company's user and password.
CredencialVisilog credencialVisilog(const QString& usuario, const QString& senha);

// The JSON text; fails, naming the setting, when the account is not a number
// or the site code is missing.
QString textoCredencialVisilog(const CredencialVisilog& credencial);

} // namespace rot
