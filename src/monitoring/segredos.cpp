/*
 * Hides credentials in text in two passes: first the values registered through adiciona, wherever
 * they occur, then whatever follows a credential-like name in JSON or form syntax, registered or
 * not. The list is shared by both methods, so a value must be added before the text holding it is
 * masked.
 */
#include "monitoring/segredos.h"

#include "platform/http/json.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace rot::monitoramento {

namespace {

const QString kNomes = QStringLiteral("access_token|refresh_token|id_token|token|password|senha|uuid");

const QRegularExpression& membroJson()
{
    // "name": "value" (a string, escapes included) or "name": a bare scalar.
    static const QRegularExpression re(QStringLiteral("(\"(?:%1)\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\]\\s]+)")
                                           .arg(kNomes),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& campoFormulario()
{
    static const QRegularExpression re(QStringLiteral("(^|[&?\\s])((?:%1)=)[^&\\s]*").arg(kNomes),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

} // namespace

void MascaraSegredos::adiciona(const QString& segredo)
{
    if (segredo.size() < 4)
        return;
    QStringList formas{segredo, QString::fromLatin1(QUrl::toPercentEncoding(segredo))};
    try {
        const QByteArray emJson = http::json::Valor::texto(segredo).escrever();
        // Drops the enclosing quotes, so the escaped value is also found inside a longer JSON
        // string.
        formas << QString::fromUtf8(emJson.mid(1, emJson.size() - 2));
    } catch (const std::exception&) {
        // A text JSON cannot hold never reaches a JSON body either.
    }
    for (const QString& f : formas)
        if (!m_segredos.contains(f))
            m_segredos << f;
    // aplica replaces in this order: with abcd and abcd1234 both stored, taking abcd first would
    // leave ****1234.
    std::sort(m_segredos.begin(), m_segredos.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
}

QString MascaraSegredos::aplica(const QString& texto) const
{
    QString saida = texto;
    for (const QString& s : m_segredos)
        saida.replace(s, mascara());
    // The name and colon are put back and the quotes added here, so a bare scalar becomes a
    // string: "token": 12 turns into "token": "****".
    saida.replace(membroJson(), QStringLiteral("\\1\"") + mascara() + QStringLiteral("\""));
    saida.replace(campoFormulario(), QStringLiteral("\\1\\2") + mascara());
    return saida;
}

} // namespace rot::monitoramento
