#pragma once
// Reading a route planner's return file: its bytes (stored with the return
// record), its lines in the Windows ANSI code page, and fixed-column fields.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace rot {

// The whole file; fails with a message naming it when it cannot be read.
QByteArray leArquivoRetorno(const QString& caminho);

// The lines of the file, decoded from Windows-1252. A line ends at CR LF or
// LF; a last line without a line end counts, an empty one after the last line
// end does not.
QStringList linhasDoRetorno(const QByteArray& bytes);

// Columns `inicio` to `fim` (1-based, both included) trimmed; empty when the
// line is shorter than `inicio`. `fim` 0: to the end of the line.
QString colunas(const QString& linha, int inicio, int fim = 0);

} // namespace rot
