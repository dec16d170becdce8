#pragma once
// Field filling shared by every route-planner export file: fixed-width fields,
// the number texts the planners expect, the values' clean-up and the file names.
#include "platform/core/errors.h"

#include <QDateTime>
#include <QString>

namespace rot {

// A value that cannot be written in its fixed-width field without changing it
// (a code longer than the field, a negative or too large number). The export is
// refused rather than writing a shifted or cut record.
class ErroCampoExportacao : public Erro {
public:
    using Erro::Erro;
};

// "Atenção! ..." naming the record (e.g. "pedido 123"), the field and the value.
[[noreturn]] void recusaCampo(const QString& registro, const QString& campo, const QString& valor, int tamanho);

// Removes the characters up to and including the blank from both ends (control
// characters included), as the planners' field rules expect.
QString TrimCampo(const QString& valor);

// Right-aligns `texto` in `tamanho` characters putting `preenche` in front while
// it is shorter; keeps the first `tamanho` characters ("1234567" in 5 gives "12345").
QString CompletaEsquerda(const QString& texto, int tamanho, const QString& preenche);
// The same with the fill appended: left-aligns the text.
QString CompletaDireita(const QString& texto, int tamanho, const QString& preenche);

// One field of a fixed-width file: the value trimmed, then kind "A" filled with
// blanks on the right, kind "N" with "0" on the left (any other kind: no fill);
// with `corta` the result is its first `tamanho` characters.
QString FormataCampo(const QString& valor, QChar tipo, int tamanho, bool corta);

// True when a numeric field of `tamanho` characters holds `valor` (trimmed)
// without changing the number: no sign, and a cut may only drop zeros of the
// decimal part ("120.00" in 5 is "120.0", still 120).
bool cabeNumero(const QString& valor, int tamanho);

// One character per code point: a character outside the 16-bit range (which
// the planners' code page cannot hold anyway) becomes "?", so widths counted
// here are the widths written.
QString umPorCaractere(const QString& valor);

// A line break, carriage return or tab inside a value would split the record:
// each becomes a blank.
QString semQuebras(const QString& valor);
// A value of a ";"-separated file: no line breaks, and ";" becomes ",".
QString valorSeparado(const QString& valor);

// Number text with at least `inteiros` integer digits (zeros in front) and
// exactly `decimais` decimals, the separator of the library's format settings
// ("000000000.000000" of 1234.5 is "000001234,500000"; a negative value is
// preceded by "-").
QString formataZeros(double valor, int inteiros, int decimais);

// The SQL text of a number the way the host database's "FM9999999999999D00"
// picture writes it with a point as decimal separator: no leading zero before
// the point (0.5 is ".50"), `casas` decimals, NULL stays NULL. `expressao` is an
// SQL expression of our own statements, never text from outside.
QString sqlNumeroTexto(const QString& expressao, int casas);

// The same text made here from a number (`casas` decimals, no leading zero
// before the point); a value that is already text is taken as it is and a null
// gives empty text. The writers read numbers of their queries through it.
QString textoNumero(const QVariant& valor, int casas);

// Time stamp of the generic and Visilog file names: the date-time text in the
// short date and long time formats (at exactly midnight the date only), with
// "/" and ":" removed and blanks turned into "_": 14/12/2026 19:05:12 gives
// "14122026_190512".
QString carimboArquivo(const QDateTime& servidor);
// Date part of the Pathfind and Roadnet file names: "14-12-2026".
QString dataArquivo(const QDate& servidor);

} // namespace rot
