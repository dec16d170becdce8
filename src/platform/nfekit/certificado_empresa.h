#pragma once
// The company's digital certificate: a PKCS#12 file (.pfx) with its password,
// opened into the identity the TLS client presents.
#include "platform/http/cliente_http.h"

#include <QString>

namespace nfekit {

// Opens the file. Raises rot::Erro, with a message naming the file but never
// the password, when no path is given, the file is missing or unreadable, is
// not PKCS#12, the password does not open it, its ciphers are ones this
// installation cannot open, or the certificate has expired (naming the date).
http::IdentidadeTls carregaCertificado(const QString& caminho, const QString& senha);

} // namespace nfekit
