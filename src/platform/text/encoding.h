#pragma once
// The Windows ANSI code page (Windows-1252) that the route planners read and
// write. Text is composed (Unicode NFC) before conversion, so an accent typed
// as a separate combining mark becomes the one accented letter the code page
// has; characters the code page cannot hold become '?', one '?' per
// character (also for one outside the 16-bit range).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace rot {

QByteArray paraAnsi(const QString& text);
QString deAnsi(const QByteArray& bytes);

// The text in composed form (NFC); the text itself when nothing in it can
// compose, which is checked without copying.
QString composto(const QString& text);

// Append the Windows-1252 bytes of `text` (UTF-16, or UTF-8 as the database
// gives it) to `out`, composing it first. With `controlesEmBranco` a control
// character (C0, DEL, C1) becomes a blank.
void acrescentaAnsi(QByteArray& out, QStringView text, bool controlesEmBranco = false);
void acrescentaAnsiUtf8(QByteArray& out, QByteArrayView utf8, bool controlesEmBranco = false);

} // namespace rot
