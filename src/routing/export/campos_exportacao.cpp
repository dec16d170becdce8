/*
 * Turns values into the texts and fixed-width fields of the export files, once on `QString` and
 * once directly in a file's byte buffer. A byte-buffer field notes the buffer's size, appends its
 * column or text, then trims, fills and cuts only the bytes after that mark, so the fields
 * composed earlier stay as they are. `TextoNumero` writes numbers in the host's picture, and
 * `campoValor` refuses one its field would change. Item values are multiplied as `Decimal`, and
 * the customers' clean-up goes through a table worked out on first use.
 */
#include "routing/export/campos_exportacao.h"

#include "host_bridge/rotinas.h"
#include "platform/text/encoding.h"
#include "platform/text/format_settings.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace rot {

void recusaCampo(const QString& registro, const QString& campo, const QString& valor, int tamanho)
{
    throw ErroCampoExportacao(
        QStringLiteral("Atenção! O %1 não pode ser exportado: o valor \"%2\" do campo \"%3\" não cabe nas %4 posições "
                       "do arquivo. Por favor verifique.")
            .arg(registro, valor, campo)
            .arg(tamanho));
}

QString TrimCampo(const QString& valor)
{
    qsizetype inicio = 0;
    qsizetype fim = valor.size();
    while (inicio < fim && valor.at(inicio).unicode() <= u' ')
        ++inicio;
    while (fim > inicio && valor.at(fim - 1).unicode() <= u' ')
        --fim;
    return valor.mid(inicio, fim - inicio);
}

QString CompletaEsquerda(const QString& texto, int tamanho, const QString& preenche)
{
    QString t = texto;
    // An empty filler would never lengthen the text and the loop would not end, so a short text
    // then stays short.
    if (!preenche.isEmpty()) {
        while (t.size() < tamanho)
            t.prepend(preenche);
    }
    // `left` with a negative count returns the whole string; the lower bound of 0 makes a negative
    // width give an empty field instead.
    return t.left(std::max(tamanho, 0));
}

QString CompletaDireita(const QString& texto, int tamanho, const QString& preenche)
{
    QString t = texto;
    if (!preenche.isEmpty()) {
        while (t.size() < tamanho)
            t.append(preenche);
    }
    return t.left(std::max(tamanho, 0));
}

QString FormataCampo(const QString& valor, QChar tipo, int tamanho, bool corta)
{
    QString t = TrimCampo(valor);
    if (t.size() < tamanho) {
        if (tipo == u'A')
            t.append(QString(tamanho - t.size(), QLatin1Char(' ')));
        else if (tipo == u'N')
            t.prepend(QString(tamanho - t.size(), QLatin1Char('0')));
    }
    if (corta)
        t.truncate(std::max(tamanho, 0));
    return t;
}

// Splits the trimmed number at the field's width and looks at what would be lost. "1500.00" in 4
// keeps "1500" and loses ".00", which is accepted; "1234.50" in 4 would lose the 5 and is refused,
// as is "12345" in 4, whose lost part is an integer digit. An empty value fits, and `ajustaCampoN`
// then makes it all zeros.
bool cabeNumero(QByteArrayView valor, int tamanho)
{
    qsizetype inicio = 0;
    qsizetype fim = valor.size();
    while (inicio < fim && static_cast<unsigned char>(valor[inicio]) <= ' ')
        ++inicio;
    while (fim > inicio && static_cast<unsigned char>(valor[fim - 1]) <= ' ')
        --fim;
    const QByteArrayView t = valor.sliced(inicio, fim - inicio);
    if (t.startsWith('-') || t.startsWith('+'))
        return false;
    if (t.size() <= tamanho)
        return true;
    const QByteArrayView mantido = t.first(tamanho);
    QByteArrayView cortado = t.sliced(tamanho);
    // With no point in the kept part, the cut must fall exactly at the point; otherwise integer
    // digits would be lost, even if they are zeros ("1200" in 3 would read 120).
    if (!mantido.contains('.')) {
        if (!cortado.startsWith('.'))
            return false;
        cortado = cortado.sliced(1);
    }
    for (char c : cortado)
        if (c != '0')
            return false;
    return true;
}

// Converted to the code page first, so that the width is compared with bytes, one per character;
// the temporary array lives until the call returns.
bool cabeNumero(const QString& valor, int tamanho) { return cabeNumero(QByteArrayView(paraAnsi(valor)), tamanho); }

QString umPorCaractere(const QString& valor)
{
    bool temPar = false;
    for (QChar c : valor)
        if (c.isSurrogate())
            temPar = true;
    if (!temPar)
        return valor;
    QString t;
    t.reserve(valor.size());
    for (qsizetype i = 0; i < valor.size(); ++i) {
        const QChar c = valor.at(i);
        // A valid pair counts as one character and is skipped whole. A surrogate without its
        // partner falls to the next branch and also gives one "?".
        if (c.isHighSurrogate() && i + 1 < valor.size() && valor.at(i + 1).isLowSurrogate()) {
            t += u'?';
            ++i;
        } else if (c.isSurrogate()) {
            t += u'?';
        } else {
            t += c;
        }
    }
    return t;
}

QString semQuebras(const QString& valor)
{
    QString t = valor;
    // The category covers U+0080 to U+009F as well as the characters below the blank. Each one is
    // replaced rather than removed, so the length does not change.
    for (QChar& c : t)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return t;
}

// Composing comes first so that a letter followed by its combining accent takes one position, as
// it does in the code page: "e" and U+0301 become "é".
QString textoArquivo(const QString& valor) { return semQuebras(umPorCaractere(composto(valor))); }

QString valorSeparado(const QString& valor)
{
    QString t = semQuebras(valor);
    t.replace(u';', u',');
    return t;
}

QString formataZeros(double valor, int inteiros, int decimais)
{
    // Formatted without the sign so that the zeros go between the sign and the digits: -1.5 with 3
    // and 2 gives "-001", the separator and "50". The sign comes on top of the digits asked for.
    // `QString::number` writes a point whatever the locale, so the search below can rely on it.
    const QString digitos = QString::number(std::fabs(valor), 'f', decimais);
    const qsizetype ponto = digitos.indexOf(u'.');
    QString parteInteira = ponto < 0 ? digitos : digitos.left(ponto);
    const QString parteDecimal = ponto < 0 ? QString() : digitos.mid(ponto + 1);
    if (parteInteira.size() < inteiros)
        parteInteira.prepend(QString(inteiros - parteInteira.size(), QLatin1Char('0')));
    QString out = parteInteira;
    if (decimais > 0)
        out += formatSettings().decimalSeparator + parteDecimal;
    // Looks at the rounded digits, not at the value: -0.004 with 2 decimals has become "0.00" and
    // must not be given a minus.
    bool zero = true;
    for (QChar c : digitos)
        if (c >= u'1' && c <= u'9')
            zero = false;
    if (std::signbit(valor) && !zero)
        out.prepend(u'-');
    return out;
}

QString sqlNumeroTexto(const QString& expressao, int casas)
{
    // printf('%.Nf') gives "0.50"; the host's picture has no leading zero, so a
    // rounded value below 1 loses the "0" in front of its point.
    const QString e = QStringLiteral("(%1)").arg(expressao);
    const QString n = QString::number(casas);
    // Both tests use the rounded value: 0.999 with 2 decimals is already 1 and prints "1.00",
    // while -0.001 prints ".00" without a minus. For -0.5 the sign is written apart, because
    // SUBSTR drops the first character of "0.50". The number of decimals is put into the printf
    // format too, so '%.%2f' becomes '%.2f'.
    return QStringLiteral("(CASE WHEN %1 IS NULL THEN NULL "
                          "WHEN ROUND(ABS(%1), %2) < 1 THEN "
                          "(CASE WHEN ROUND(%1, %2) < 0 THEN '-' ELSE '' END) || SUBSTR(printf('%.%2f', ROUND(ABS(%1), %2)), 2) "
                          "ELSE printf('%.%2f', ROUND(%1, %2)) END)")
        .arg(e, n);
}

QString textoNumero(const QVariant& valor, int casas)
{
    if (valor.isNull())
        return {};
    const int tipo = valor.metaType().id();
    // Only these three types are formatted; any other value keeps its own text, with neither
    // rounding nor a change to its leading zero.
    if (tipo != QMetaType::Double && tipo != QMetaType::LongLong && tipo != QMetaType::Int)
        return valor.toString();
    return QString::fromLatin1(TextoNumero(valor.toDouble(), casas).texto());
}

TextoNumero::TextoNumero(double valor, int casas) { deDouble(valor, casas); }

void TextoNumero::deDouble(double valor, int casas)
{
    // Rounded half away from zero, as the database rounds.
    static constexpr double kEscalas[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    const double escala = casas >= 0 && casas < 7 ? kEscalas[casas] : std::pow(10.0, casas);
    // Rounding is done before `to_chars`, which would send an exact half to the even digit: 0.125
    // with 2 decimals becomes 12.5, then 13, then 0.13, where `to_chars` alone would write 0.12.
    const double arredondado = std::round(std::fabs(valor) * escala) / escala;
    char digitos[48];
    const auto r = std::to_chars(digitos, digitos + sizeof digitos, arredondado, std::chars_format::fixed, casas);
    // The minus depends on the rounded value, so -0.001 with 2 decimals gives ".00".
    monta(QByteArrayView(digitos, r.ptr), valor < 0 && arredondado != 0);
}

TextoNumero::TextoNumero(const Decimal& valor, int casas)
{
    const Decimal arredondado = valor.arredondado(casas);
    const QByteArray digitos = arredondado.digitos(casas);
    // `digitos` ends with this constructor, so `monta` has to copy it into the object's own buffer
    // before `texto()` can hand out a view.
    monta(digitos, arredondado.negativo());
}

TextoNumero::TextoNumero(const db::Cursor& linha, int coluna, int casas)
{
    const db::Cursor::Cell v = linha.cell(coluna);
    switch (v.type) {
    case db::Cursor::Type::Null:
        m_texto = QByteArrayView(m_buf, qsizetype(0));
        break;
    case db::Cursor::Type::Text:
    case db::Cursor::Type::Blob:
        m_texto = v.text; // taken as it is; valid until the next row
        break;
    default:
        // Whole and real numbers both come here and are read through `v.real`, so a whole number
        // also gets its decimals: 3 with 2 gives "3.00".
        deDouble(v.real, casas);
    }
}

void TextoNumero::monta(QByteArrayView digitos, bool negativo)
{
    // The picture has no "0" before the point: 0.5 is ".50", zero ".00".
    if (!digitos.isEmpty() && digitos[0] == '0' && (digitos.size() == 1 || digitos[1] == '.'))
        digitos = digitos.sliced(1);
    char* p = m_buf;
    if (negativo)
        *p++ = '-';
    // At most 63 digits are copied, which leaves one of the 64 bytes for the sign. The resulting
    // view points into this object, so a copied object would view the other's buffer; that is why
    // copying is deleted.
    const qsizetype n = std::min<qsizetype>(digitos.size(), qsizetype(sizeof m_buf) - 1);
    std::memcpy(p, digitos.data(), size_t(n));
    m_texto = QByteArrayView(m_buf, (p - m_buf) + n);
}

namespace {
// The text of a value read from a streamed row (see acrescentaColuna).
void acrescentaCelula(QByteArray& out, const db::Cursor::Cell& v)
{
    char buf[40];
    switch (v.type) {
    case db::Cursor::Type::Null:
        return;
    case db::Cursor::Type::Integer:
        out.append(buf, std::to_chars(buf, buf + sizeof buf, v.integer).ptr - buf);
        return;
    case db::Cursor::Type::Real:
        // Fifteen significant digits hide the binary remainder: 0.1 + 0.2 is written "0.3".
        // Trailing zeros are dropped, and a real of 1e15 or more comes out with an exponent.
        out.append(buf, std::to_chars(buf, buf + sizeof buf, v.real, std::chars_format::general, 15).ptr - buf);
        return;
    default:
        acrescentaAnsiUtf8(out, v.text, true);
    }
}

Decimal decimalDe(const db::Cursor& linha, int coluna, const db::Cursor::Cell& v)
{
    switch (v.type) {
    case db::Cursor::Type::Null:
        return {};
    case db::Cursor::Type::Integer:
        return Decimal::deInteiro(v.integer);
    case db::Cursor::Type::Real:
        return Decimal::deDouble(v.real);
    case db::Cursor::Type::Text: {
        bool ok = false;
        const double d = QString::fromUtf8(v.text).trimmed().toDouble(&ok);
        if (!ok)
            throw Erro(QStringLiteral("'%1' não é um valor numérico válido.").arg(QString::fromUtf8(v.text)));
        return Decimal::deDouble(d);
    }
    default:
        return Decimal::deDouble(linha.real(coluna)); // a blob, as the database reads it as a number
    }
}
} // namespace

void acrescentaColuna(QByteArray& out, const db::Cursor& linha, int coluna) { acrescentaCelula(out, linha.cell(coluna)); }

QString textoDaColuna(const db::Cursor& linha, int coluna)
{
    const db::Cursor::Cell v = linha.cell(coluna);
    // Text is decoded straight from UTF-8 so that characters the code page lacks survive; numbers
    // take the same path as in the files, so both forms show the same digits.
    if (v.type == db::Cursor::Type::Text)
        return QString::fromUtf8(v.text);
    QByteArray numero;
    acrescentaCelula(numero, v);
    return QString::fromLatin1(numero);
}

Decimal decimalDaColuna(const db::Cursor& linha, int coluna) { return decimalDe(linha, coluna, linha.cell(coluna)); }

Decimal valorItem(const db::Cursor& item, int quantidade, int fator, int valorUnitario)
{
    Decimal v = decimalDaColuna(item, quantidade) * decimalDaColuna(item, valorUnitario);
    // A NULL factor must be skipped, since `decimalDaColuna` would read it as 0 and wipe out the
    // value. Quantity 10 at 2.50 gives 25.00 without a factor and 12.50 with a factor of 0.5.
    if (const db::Cursor::Cell f = item.cell(fator); f.type != db::Cursor::Type::Null)
        v = v * decimalDe(item, fator, f);
    return v;
}

void acrescentaTexto(QByteArray& out, QStringView valor) { acrescentaAnsi(out, valor, true); }

namespace {
// Trims the bytes up to and including the blank from both ends of the field
// begun at `inicio`.
void apara(QByteArray& out, qsizetype inicio)
{
    qsizetype a = inicio;
    qsizetype b = out.size();
    const char* d = out.constData();
    while (a < b && static_cast<unsigned char>(d[a]) <= ' ')
        ++a;
    while (b > a && static_cast<unsigned char>(d[b - 1]) <= ' ')
        --b;
    // The ranges can overlap, hence `memmove`; nothing moves when there was no leading blank.
    if (a > inicio)
        std::memmove(out.data() + inicio, out.constData() + a, size_t(b - a));
    out.truncate(inicio + (b - a));
}
} // namespace

// Takes everything from `inicio` to the end of the buffer as the field, so it must run before
// anything else is appended.
void ajustaCampoA(QByteArray& out, qsizetype inicio, int tamanho)
{
    apara(out, inicio);
    const qsizetype n = out.size() - inicio;
    if (n < tamanho)
        out.append(tamanho - n, ' ');
    else
        out.truncate(inicio + tamanho);
}

void ajustaCampoN(QByteArray& out, qsizetype inicio, int tamanho)
{
    apara(out, inicio);
    const qsizetype n = out.size() - inicio;
    // The zeros go in at the field's start, not at the buffer's: " 7 " in 4 becomes "0007". An
    // empty text becomes all zeros, and "12345" in 4 is cut to "1234" without a warning, so
    // quantities go through `campoValor`.
    if (n < tamanho)
        out.insert(inicio, tamanho - n, '0');
    else
        out.truncate(inicio + tamanho);
}

void campoA(QByteArray& out, const db::Cursor& linha, int coluna, int tamanho)
{
    const qsizetype inicio = out.size();
    acrescentaColuna(out, linha, coluna);
    ajustaCampoA(out, inicio, tamanho);
}

void campoA(QByteArray& out, QStringView valor, int tamanho)
{
    const qsizetype inicio = out.size();
    acrescentaTexto(out, valor);
    ajustaCampoA(out, inicio, tamanho);
}

void campoN(QByteArray& out, const db::Cursor& linha, int coluna, int tamanho)
{
    const qsizetype inicio = out.size();
    acrescentaColuna(out, linha, coluna);
    ajustaCampoN(out, inicio, tamanho);
}

namespace {
// What the customers' clean-up (textoArquivo, then RemoveAcentos removing
// special characters, then the code page) makes of each character below
// U+0300: its byte, or -1 when the character is removed. The table is worked
// out once by those functions themselves. Below U+0300 nothing composes,
// and each of those steps takes a character on its own, so a text of such
// characters is cleaned character by character through the table.
constexpr char32_t kLimiteTabela = 0x300;

const std::array<qint16, kLimiteTabela>& semAcentosPorCaractere()
{
    static const std::array<qint16, kLimiteTabela> tabela = [] {
        std::array<qint16, kLimiteTabela> t{};
        for (char32_t cp = 0; cp < kLimiteTabela; ++cp) {
            QByteArray b;
            acrescentaTexto(b, RemoveAcentos(textoArquivo(QString(QChar(char16_t(cp)))), true));
            // `qint16` has room for all bytes from 0 to 255 beside the -1 that marks a removed
            // character.
            t[cp] = b.isEmpty() ? qint16(-1) : qint16(static_cast<unsigned char>(b.front()));
        }
        return t;
    }();
    return tabela;
}
} // namespace

void campoSemAcentos(QByteArray& out, const db::Cursor& linha, int coluna, int tamanho)
{
    const std::array<qint16, kLimiteTabela>& tabela = semAcentosPorCaractere();
    const qsizetype inicio = out.size();
    if (!linha.isText(coluna)) {
        // A number's digits (or a blob's bytes, read as Latin-1), cleaned where they are.
        acrescentaColuna(out, linha, coluna);
        char* d = out.data();
        qsizetype fim = inicio;
        // Compacts in place: `fim` never gets ahead of `i`, so no byte is overwritten before it is
        // read.
        for (qsizetype i = inicio; i < out.size(); ++i)
            if (const qint16 b = tabela[static_cast<unsigned char>(d[i])]; b >= 0)
                d[fim++] = char(b);
        out.truncate(fim);
        ajustaCampoA(out, inicio, tamanho);
        return;
    }
    const QByteArrayView utf8 = linha.utf8(coluna);
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const qsizetype n = utf8.size();
    out.resize(inicio + n); // never more bytes than the UTF-8 has
    char* d = out.data();
    qsizetype fim = inicio;
    for (qsizetype i = 0; i < n;) {
        char32_t cp = p[i];
        if (cp < 0x80) {
            // The lead bytes C2 to CB cover U+0080 to U+02FF, so the index stays inside the table.
            // "ã" is C3 A3, which gives 3 * 64 + 35 = 227, U+00E3.
            ++i;
        } else if (cp >= 0xC2 && cp <= 0xCB && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            // Two-byte sequences up to U+02FF; anything else (or a malformed
            // sequence) goes the long way, through the text.
            cp = ((cp & 0x1F) << 6) | (p[i + 1] & 0x3F);
            i += 2;
        } else {
            // Drops what was already written and starts again from the whole value, because a
            // combining mark found here may compose with a letter that has already been handled.
            out.truncate(inicio);
            campoA(out, RemoveAcentos(textoArquivo(QString::fromUtf8(utf8)), true), tamanho);
            return;
        }
        if (const qint16 b = tabela[cp]; b >= 0)
            d[fim++] = char(b);
    }
    out.truncate(fim);
    ajustaCampoA(out, inicio, tamanho);
}

bool campoValor(QByteArray& out, QByteArrayView numero, int tamanho)
{
    const qsizetype inicio = out.size();
    acrescentaAnsiUtf8(out, numero, true);
    // Checked after conversion but before the field is filled, since a cut would hide the lost
    // digits. ".50" in 6 passes and becomes "000.50"; a signed number is taken out again, leaving
    // the buffer as it was.
    if (!cabeNumero(QByteArrayView(out).sliced(inicio), tamanho)) {
        out.truncate(inicio);
        return false;
    }
    ajustaCampoN(out, inicio, tamanho);
    return true;
}

void troca(QByteArray& out, qsizetype inicio, char de, char para)
{
    // One byte replaces another, so field widths hold and this may run after the fields are
    // filled.
    char* d = out.data();
    for (qsizetype i = inicio; i < out.size(); ++i)
        if (d[i] == de)
            d[i] = para;
}

QString carimboArquivo(const QDateTime& servidor)
{
    const FormatSettings& fs = formatSettings();
    QString texto = fs.formatDate(servidor.date());
    if (servidor.time() != QTime(0, 0))
        texto += QLatin1Char(' ') + servidor.time().toString(fs.longTimeFormat);
    // Only "/" and ":" are removed; another separator of the format settings, such as "-", stays
    // in the name.
    texto.remove(u'/');
    texto.remove(u':');
    texto.replace(u' ', u'_');
    return texto;
}

QString dataArquivo(const QDate& servidor)
{
    QString texto = formatSettings().formatDate(servidor);
    texto.replace(u'/', u'-');
    return texto;
}

} // namespace rot
