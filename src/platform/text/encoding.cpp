/*
 * Converts between Unicode and Windows-1252 bytes. Both append functions compose the text before
 * mapping it character by character through paraByte; the UTF-8 one first tries a direct pass
 * without building a QString and falls back to the UTF-16 path when it meets something it cannot
 * settle alone. deAnsi uses the same table in the other direction.
 */
#include "platform/text/encoding.h"

#include <array>

namespace rot {

namespace {
// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five undefined
// positions there map to themselves, as Windows' own converter does.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Nothing below U+0300 (where the combining marks begin) composes with
// anything or changes under NFC.
constexpr char32_t kPrimeiroCombinavel = 0x300;

bool controle(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

char paraByte(char32_t cp, bool controlesEmBranco)
{
    // The blanking comes first because the table below would let the five undefined positions,
    // such as U+0081, through as bytes.
    if (controlesEmBranco && controle(cp))
        return ' ';
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    // The position in the table gives the byte: the euro sign U+20AC is entry 0 and becomes 0x80.
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

// A cheap test that may say yes needlessly, as for the euro sign or a surrogate, but its no is
// certain, and that spares the normalization and its copy.
bool podeCompor(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= kPrimeiroCombinavel)
            return true;
    return false;
}

// UTF-16 already composed.
void acrescentaComposto(QByteArray& out, QStringView text, bool controlesEmBranco)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The pair is consumed together, so an emoji gives one "?" and not two.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.append('?');
            ++i;
        } else if (c.isSurrogate()) {
            out.append('?');
        } else {
            out.append(paraByte(c.unicode(), controlesEmBranco));
        }
    }
}
} // namespace

QString composto(const QString& text)
{
    return podeCompor(text) ? text.normalized(QString::NormalizationForm_C) : text;
}

void acrescentaAnsi(QByteArray& out, QStringView text, bool controlesEmBranco)
{
    if (podeCompor(text)) {
        acrescentaComposto(out, text.toString().normalized(QString::NormalizationForm_C), controlesEmBranco);
        return;
    }
    acrescentaComposto(out, text, controlesEmBranco);
}

// The bytes in utf8 must not belong to out, because the resize below can move or change that
// buffer while p still points to the old one.
void acrescentaAnsiUtf8(QByteArray& out, QByteArrayView utf8, bool controlesEmBranco)
{
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const qsizetype n = utf8.size();
    const qsizetype inicio = out.size();
    out.resize(inicio + n); // never more bytes than the UTF-8 has
    char* d = out.data() + inicio;
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            *d++ = paraByte(b, controlesEmBranco);
            ++i;
            continue;
        }
        // Two-byte sequences reach U+07FF; only U+0080..U+02FF is taken here,
        // anything else (or a malformed sequence) goes the long way.
        if (b >= 0xC2 && b <= 0xCB && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            // The bytes 0xC3 0xA9 give 3 * 64 + 0x29 = 0xE9, the letter "é".
            const char32_t cp = (char32_t(b & 0x1F) << 6) | (p[i + 1] & 0x3F);
            if (cp < kPrimeiroCombinavel) {
                *d++ = paraByte(cp, controlesEmBranco);
                i += 2;
                continue;
            }
        }
        // Everything written by this call is dropped and the whole text redone, because a
        // combining mark can change a letter already written: "e" followed by U+0301 must come out
        // as the single byte 0xE9.
        out.truncate(inicio);
        acrescentaAnsi(out, QString::fromUtf8(utf8), controlesEmBranco);
        return;
    }
    // Two-byte sequences shrink to one byte, so the unused tail of the resize is cut off; bytes
    // present before the call stay.
    out.truncate(d - out.data());
}

QByteArray paraAnsi(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    acrescentaAnsi(out, text);
    return out;
}

QString deAnsi(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        // char may be signed, so without the cast the bytes from 0x80 up could be negative and
        // miss the table.
        const auto b = static_cast<unsigned char>(c);
        out.append(QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b)));
    }
    return out;
}

} // namespace rot
