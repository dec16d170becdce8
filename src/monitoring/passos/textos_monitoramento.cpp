/*
 * Turns values into text and back. textoDoCampo chains valorCampo and textoCampo to give a column
 * in the library's own formats, while numero writes keys and comPonto, iso8601 and lerNumero serve
 * texts exchanged with services. No state is kept between calls.
 */
#include "monitoring/passos/textos_monitoramento.h"

#include "platform/db/database.h"
#include "platform/text/format_settings.h"

#include <QLocale>

#include <cmath>

namespace rot::monitoramento {

namespace {

// Shortest text with up to 15 significant digits, as the host's own
// float-to-text gives it, with the library's decimal separator.
QString numeroComoTexto(double valor)
{
    QString t = QLocale::c().toString(valor, 'g', 15);
    t.replace(QLatin1Char('.'), formatSettings().decimalSeparator);
    return t;
}

} // namespace

QVariant valorCampo(const db::Query& q, const QString& coluna)
{
    if (!q.active() || q.eof() || q.columnIndex(coluna) < 0)
        return {};
    return q.fieldByName(coluna).value();
}

QString textoDoCampo(const db::Query& q, const char* coluna) { return textoCampo(valorCampo(q, QString::fromLatin1(coluna))); }

QString numero(double valor)
{
    // The 1e15 bound keeps the cast exact and within qlonglong, and NaN and infinities fail
    // isfinite first. 7.0 gives "7"; 7.5 goes on to numeroComoTexto.
    if (std::isfinite(valor) && std::trunc(valor) == valor && std::fabs(valor) < 1e15)
        return QString::number(static_cast<qlonglong>(valor));
    return numeroComoTexto(valor);
}

QString textoCampo(const QVariant& valor)
{
    if (valor.isNull())
        return {};
    switch (valor.metaType().id()) {
    case QMetaType::Double:
        return numeroComoTexto(valor.toDouble());
    case QMetaType::QDateTime:
        return formatSettings().formatDateTime(valor.toDateTime());
    case QMetaType::QDate:
        return formatSettings().formatDate(valor.toDate());
    default:
        return valor.toString();
    }
}

QString comPonto(const QString& texto)
{
    QString saida = texto;
    const qsizetype virgula = saida.indexOf(QLatin1Char(','));
    if (virgula >= 0)
        saida[virgula] = QLatin1Char('.');
    return saida;
}

QString iso8601(const QDateTime& valor)
{
    return valor.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

bool lerNumero(const QString& texto, double* valor)
{
    // The C locale accepts group commas when reading, so "1,234" would pass as 1234. With them
    // rejected it fails, and *valor keeps what the caller had.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(texto.trimmed(), &ok);
    if (ok && valor)
        *valor = v;
    return ok;
}

} // namespace rot::monitoramento
