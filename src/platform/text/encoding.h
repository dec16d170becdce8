#pragma once
// The Windows ANSI code page (Windows-1252) that the route planners read and
// write. Characters the code page cannot hold become '?'.
#include <QByteArray>
#include <QString>

namespace rot {

QByteArray paraAnsi(const QString& text);
QString deAnsi(const QByteArray& bytes);

} // namespace rot
