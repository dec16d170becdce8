#pragma once
// The tests' texts are written in the sources as UTF-8 (captions, messages and
// data carry accents): u("...") and s("...") are that text as a QString.
#include <QString>

inline QString u(const char* texto) { return QString::fromUtf8(texto); }
inline QString s(const char* texto) { return QString::fromUtf8(texto); }
