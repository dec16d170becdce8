/*
 * Looks a setting up through the installed function if there is one, otherwise in the ini file,
 * through a QSettings built anew for each lookup.
 */
#include "platform/http/configuracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace http {

namespace {
// Built on first use, so static initializers elsewhere may already call it.
FonteConfiguracao& fonte()
{
    static FonteConfiguracao f;
    return f;
}
} // namespace

QString caminhoArquivoConfiguracao()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("roteirizacao.ini"));
}

QString valorConfiguracao(const QString& chave)
{
    if (fonte())
        return fonte()(chave).trimmed();
    QSettings arquivo(caminhoArquivoConfiguracao(), QSettings::IniFormat);
    return arquivo.value(chave).toString().trimmed();
}

void definirFonteConfiguracao(FonteConfiguracao f)
{
    fonte() = std::move(f);
}

} // namespace http
