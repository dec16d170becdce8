#pragma once
// The library's own number and date formats. The host's process-wide locale is
// never touched: every number or date the plug-in turns into text goes through
// these settings.
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>

namespace rot {

struct FormatSettings {
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy"); // "dd/mm/yyyy"
    QString longTimeFormat = QStringLiteral("HH:mm:ss");
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');

    // Fixed decimals, optional thousands grouping ("1.234,50").
    QString formatFloat(double value, int decimals, bool thousands = false) const;
    // Whole number text with the separators above; false when not a number.
    bool parseFloat(const QString& text, double* out) const;
    QString formatDate(const QDate& d) const { return d.toString(shortDateFormat); }
    QString formatDateTime(const QDateTime& dt) const
    {
        return dt.toString(shortDateFormat + QLatin1Char(' ') + longTimeFormat);
    }
    QDate parseDate(const QString& text) const { return QDate::fromString(text.trimmed(), shortDateFormat); }
};

// The settings the whole library uses.
FormatSettings& formatSettings();

} // namespace rot
