#pragma once
// HTML character entities in text that outside services send: "&amp;",
// "&ccedil;", "&#231;", "&#xE7;" and the like become the characters they
// stand for; a numeric reference may have any number of digits ("&#x000E7;").
// Unknown or malformed entities stay as written. One pass over the text.
#include <QString>

namespace http {

QString decodificaEntidadesHtml(const QString& texto);

} // namespace http
