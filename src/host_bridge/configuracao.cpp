/*
 * Reads settings from an INI file opened afresh for each lookup, at a path that can be replaced
 * while running.
 */
#include "host_bridge/configuracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace rot {

namespace {
QString& arquivoSlot()
{
    static QString path;
    return path;
}
} // namespace

QString arquivoConfiguracao()
{
    if (!arquivoSlot().isEmpty())
        return arquivoSlot();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("roteirizacao.ini"));
}

// An empty path brings back the default file beside the executable.
void setArquivoConfiguracao(const QString& path) { arquivoSlot() = path; }

QVariant configuracao(const QString& chave, const QVariant& padrao)
{
    QSettings s(arquivoConfiguracao(), QSettings::IniFormat);
    return s.value(chave, padrao);
}

} // namespace rot
