#pragma once
// Texts read in test failures: GoogleTest prints a QString as its text in
// quotes instead of its bytes.
#include <QString>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
