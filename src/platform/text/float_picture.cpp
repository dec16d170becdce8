/*
 * Formats a number by splitting the picture into sections, choosing one by the sign of the value
 * and reducing it to a Secao of counts and literal text. The digits are then produced without sign
 * or separators, trimmed or padded to those counts, and only afterwards given the separators from
 * formatSettings() and the sign.
 */
#include "platform/text/float_picture.h"

#include "platform/text/format_settings.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace rot {

namespace {

// Between decimaisMin and decimaisMax the decimals are optional: "0.0#" gives 1 and 2. Without
// temDigitos the section is plain text, kept in prefixo.
struct Secao {
    QString prefixo;
    QString sufixo;
    int inteirosMin = 0;
    int decimaisMin = 0;
    int decimaisMax = 0;
    bool milhar = false;
    bool temDigitos = false;
};

Secao analisaSecao(const QString& s)
{
    Secao r;
    bool depoisPonto = false;
    bool viuDigito = false;
    QString literal;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"' || c == u'\'') {
            const int fim = s.indexOf(c, i + 1);
            const QString texto = fim < 0 ? s.mid(i + 1) : s.mid(i + 1, fim - i - 1);
            literal += texto;
            // Jumps to the closing quote, which the loop then steps past; an unclosed quote takes
            // the rest of the section as text.
            i = fim < 0 ? s.size() : fim;
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (!viuDigito) {
                r.prefixo = literal;
                literal.clear();
            }
            viuDigito = true;
            r.temDigitos = true;
            if (depoisPonto) {
                ++r.decimaisMax;
                if (c == u'0')
                    r.decimaisMin = r.decimaisMax;
            } else if (c == u'0') {
                ++r.inteirosMin;
            }
            continue;
        }
        if (c == u'.') {
            depoisPonto = true;
            continue;
        }
        if (c == u',') {
            r.milhar = true;
            continue;
        }
        literal += c;
    }
    if (viuDigito)
        r.sufixo = literal;
    else
        r.prefixo = literal;
    return r;
}

// A ";" inside quotes does not split. The quotes stay in the pieces, since analisaSecao still
// needs them, and the list has at least one entry even for an empty picture.
QStringList secoes(const QString& picture)
{
    QStringList out;
    QString atual;
    QChar aspas;
    for (const QChar c : picture) {
        if (!aspas.isNull()) {
            if (c == aspas)
                aspas = QChar();
        } else if (c == u'"' || c == u'\'') {
            aspas = c;
        } else if (c == u';') {
            out << atual;
            atual.clear();
            continue;
        }
        atual += c;
    }
    out << atual;
    return out;
}

} // namespace

QString formatFloatPicture(double value, const QString& picture)
{
    if (picture.isEmpty())
        return formatSettings().formatFloat(value, 15).remove(QRegularExpression(QStringLiteral("[,.]?0+$")));
    const QStringList sec = secoes(picture);
    QString fmt = sec.value(0);
    bool usarSinal = true;
    // A negative section supplies its own sign or brackets, so no "-" is added: "0;(0)" writes -5
    // as "(5)". If that section is empty, the first one is used with the sign.
    if (value < 0 && sec.size() > 1 && !sec[1].isEmpty()) {
        fmt = sec[1];
        usarSinal = false;
    } else if (value == 0 && sec.size() > 2 && !sec[2].isEmpty()) {
        fmt = sec[2];
    }
    const Secao s = analisaSecao(fmt);
    if (!s.temDigitos)
        return s.prefixo;
    const FormatSettings& fs = formatSettings();
    // QString::number writes "." whatever the locale, so the search for the point below is
    // reliable.
    QString digitos = QString::number(std::fabs(value), 'f', s.decimaisMax);
    QString inteiro = digitos;
    QString fracao;
    const qsizetype ponto = digitos.indexOf(QLatin1Char('.'));
    if (ponto >= 0) {
        inteiro = digitos.left(ponto);
        fracao = digitos.mid(ponto + 1);
    }
    // With "0.0##", 1.5 is first "1.500" and is cut back to "1.5".
    while (fracao.size() > s.decimaisMin && fracao.endsWith(QLatin1Char('0')))
        fracao.chop(1);
    if (inteiro == QLatin1String("0") && s.inteirosMin == 0)
        inteiro.clear();
    while (inteiro.size() < s.inteirosMin)
        inteiro.prepend(QLatin1Char('0'));
    if (s.milhar)
        for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
            inteiro.insert(i, fs.thousandSeparator);
    QString numero = inteiro;
    if (!fracao.isEmpty())
        numero += fs.decimalSeparator + fracao;
    // Looks at the rounded digits, so -0.001 under "0.00" is written without a minus sign.
    const bool naoZero = std::any_of(numero.cbegin(), numero.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    QString out = s.prefixo + numero + s.sufixo;
    if (value < 0 && usarSinal && naoZero)
        out.prepend(QLatin1Char('-'));
    return out;
}

} // namespace rot
