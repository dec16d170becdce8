#pragma once
// Values as the trip monitoring window writes them into messages, log rows
// and the services' JSON strings.
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace rot::db {
class Query;
}

namespace rot::monitoramento {

// A column of a query's current row; null when the query is closed, past its
// rows, or has no such column.
QVariant valorCampo(const db::Query& q, const QString& coluna);
// The same as textoCampo writes it; empty for null.
QString textoDoCampo(const db::Query& q, const char* coluna);

// A number as a key or an id is written: whole values without decimals
// (vSequencialRomaneio 0 gives "0"), others as numeroComoTexto.
QString numero(double valor);

// A column's value as the window reads a field as text: a number in the
// library's format settings (decimal ",", no grouping, no trailing zeros:
// 12.5 gives "12,5"), dates in the short date format with the time, anything
// else as it is; null gives the empty text.
QString textoCampo(const QVariant& valor);

// The first "," replaced by "." (numbers the services read with a point).
QString comPonto(const QString& texto);

// Date and time with milliseconds and "Z", the value written as it is (no
// conversion to UTC): 2026-12-14T08:30:00.000Z.
QString iso8601(const QDateTime& valor);

// A number the services answered, as JSON number text or with "." whatever
// the locale; false when the text is not a number.
bool lerNumero(const QString& texto, double* valor);

} // namespace rot::monitoramento
