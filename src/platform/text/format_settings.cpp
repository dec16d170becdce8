/*
 * Turns numbers into text and back with the separators held in one shared settings object, so a
 * change to that object affects both directions at once.
 */
#include "platform/text/format_settings.h"

#include <algorithm>
#include <cmath>

namespace rot {

FormatSettings& formatSettings()
{
    static FormatSettings settings;
    return settings;
}

QString FormatSettings::formatFloat(double value, int decimals, bool thousands) const
{
    const bool negative = std::signbit(value) && value != 0.0;
    QString digits = QString::number(std::fabs(value), 'f', decimals);
    QString intPart = digits;
    QString fracPart;
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        intPart = digits.left(dot);
        fracPart = digits.mid(dot + 1);
    }
    if (thousands) {
        // Counts from the right, so an insertion does not shift the positions still to come:
        // 1234567 becomes 1234.567, then 1.234.567.
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, thousandSeparator);
    }
    QString out = intPart;
    if (!fracPart.isEmpty())
        out += decimalSeparator + fracPart;
    // "-0,00" reads badly; only a value that is still negative after rounding keeps its sign.
    const bool anyNonZero = std::any_of(out.cbegin(), out.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    if (negative && anyNonZero)
        out.prepend(QLatin1Char('-'));
    return out;
}

bool FormatSettings::parseFloat(const QString& text, double* out) const
{
    QString t = text.trimmed();
    // Grouping marks must go before the decimal mark becomes a point, or that point would be
    // removed too: 1.234,50 becomes 1234,50, then 1234.50.
    t.remove(thousandSeparator);
    t.replace(decimalSeparator, QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok && out)
        *out = v;
    return ok;
}

} // namespace rot
