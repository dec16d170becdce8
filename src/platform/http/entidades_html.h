#pragma once
// HTML character entities in text that outside services send: "&amp;",
// "&ccedil;", "&#231;", "&#xE7;" and the like become the characters they
// stand for. Unknown or malformed entities stay as written.
#include <QString>

namespace http {

QString decodificaEntidadesHtml(const QString& texto);

} // namespace http
