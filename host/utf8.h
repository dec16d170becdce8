#pragma once
// The demo's texts are written in the sources as UTF-8 (names, streets and
// messages carry accents).
#include <QString>

namespace host {

inline QString u(const char* texto) { return QString::fromUtf8(texto); }

} // namespace host
