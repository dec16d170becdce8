#pragma once
// Field filling shared by every route-planner export file: fixed-width fields,
// the number texts the planners expect, the values' clean-up and the file names.
//
// Two forms of the same rules: on text (`QString`, the generic layout's records
// built from the window's rows) and straight into a file's byte buffer in
// Windows-1252 (the Pathfind and Roadnet writers, which stream their rows from
// the database). Widths count characters; in the code page a character is a
// byte, so both count the same once a value is composed (NFC) and a character
// outside the 16-bit range is one "?".
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/text/decimal.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace rot {

// A quantity or value that cannot be written in its fixed-width field without
// changing the number (a negative or too large number). The export is refused
// rather than writing a shifted or different number. Codes and names are cut
// to their fields as the layouts say.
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
bool cabeNumero(QByteArrayView valor, int tamanho);

// A value of a text file as its widths are counted: composed (NFC), one "?"
// for a character outside the 16-bit range (which the planners' code page
// cannot hold anyway), and a control character (a line break, a tab, 0x1A
// that ends a file for some readers) turned into a blank so no value can
// split or end a record.
QString textoArquivo(const QString& valor);
// One character per code point: a character outside the 16-bit range becomes "?".
QString umPorCaractere(const QString& valor);

// Control characters (line breaks and tabs included) become blanks.
QString semQuebras(const QString& valor);
// A value of a ";"-separated file: no control characters, and ";" becomes ",".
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

// The same text made here from a number (`casas` decimals, rounded half away
// from zero, no leading zero before the point); a value that is already text
// is taken as it is and a null gives empty text.
QString textoNumero(const QVariant& valor, int casas);

// The host picture's text of a number, composed without allocating.
class TextoNumero {
public:
    TextoNumero(double valor, int casas);
    TextoNumero(const Decimal& valor, int casas);
    // A column of a streamed row: NULL gives empty text, text is taken as it is.
    TextoNumero(const db::Cursor& linha, int coluna, int casas);
    TextoNumero(const TextoNumero&) = delete;
    TextoNumero& operator=(const TextoNumero&) = delete;
    QByteArrayView texto() const { return m_texto; }

private:
    void deDouble(double valor, int casas);
    void monta(QByteArrayView digitos, bool negativo);
    char m_buf[64];
    QByteArrayView m_texto;
};

// The text of a column of a streamed row as `db::Field::asString` gives it.
QString textoDaColuna(const db::Cursor& linha, int coluna);
// The exact decimal of a numeric column (NULL is 0).
Decimal decimalDaColuna(const db::Cursor& linha, int coluna);
// The value of an order item: quantity x factor x unit price, where a NULL
// factor is none. Summed exactly, so an order's value rounds as the host's does.
Decimal valorItem(const db::Cursor& item, int quantidade, int fator, int valorUnitario);

// --- fields composed into a file's byte buffer ------------------------------

// Appends the Windows-1252 text of a column of a streamed row: a whole number
// as its digits, another number with up to 15 significant digits, text
// composed with its control characters as blanks.
void acrescentaColuna(QByteArray& out, const db::Cursor& linha, int coluna);
// Appends text composed with its control characters as blanks.
void acrescentaTexto(QByteArray& out, QStringView valor);

// The text appended to `out` since `inicio` made a fixed-width field: trimmed,
// then kind "A" filled with blanks on the right or kind "N" with zeros on the
// left, and cut to `tamanho` characters.
void ajustaCampoA(QByteArray& out, qsizetype inicio, int tamanho);
void ajustaCampoN(QByteArray& out, qsizetype inicio, int tamanho);

// A kind "A" field from a column or from text.
void campoA(QByteArray& out, const db::Cursor& linha, int coluna, int tamanho);
void campoA(QByteArray& out, QStringView valor, int tamanho);
// A kind "A" field of a column without accents or special characters: the
// field `campoA` makes of RemoveAcentos(textoArquivo(text), true), where the
// text is `textoDaColuna`'s (the Pathfind and Roadnet customers files).
void campoSemAcentos(QByteArray& out, const db::Cursor& linha, int coluna, int tamanho);
// A kind "N" field of a code or date part from a column, cut to its field.
void campoN(QByteArray& out, const db::Cursor& linha, int coluna, int tamanho);
// A kind "N" field of a quantity or value: false, with nothing appended, when
// the field cannot hold the number (`cabeNumero`).
bool campoValor(QByteArray& out, QByteArrayView numero, int tamanho);
// `n` copies of `c` (blank and zero fillers).
inline void enche(QByteArray& out, char c, int n) { out.append(n, c); }
// Turns every `de` appended since `inicio` into `para`.
void troca(QByteArray& out, qsizetype inicio, char de, char para);

// Time stamp of the generic and Visilog file names: the date-time text in the
// short date and long time formats (at exactly midnight the date only), with
// "/" and ":" removed and blanks turned into "_": 14/12/2026 19:05:12 gives
// "14122026_190512".
QString carimboArquivo(const QDateTime& servidor);
// Date part of the Pathfind and Roadnet file names: "14-12-2026".
QString dataArquivo(const QDate& servidor);

} // namespace rot
