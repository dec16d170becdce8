#include "platform/soap/configuracao.h"

#include "platform/core/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace soap {

namespace {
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
        return fonte()(chave);
    QSettings arquivo(caminhoArquivoConfiguracao(), QSettings::IniFormat);
    return arquivo.value(chave).toString().trimmed();
}

void definirFonteConfiguracao(FonteConfiguracao f)
{
    fonte() = std::move(f);
}

QString resolverNamespace(const Namespace& ns)
{
    const QString caminho = QString::fromUtf8(ns.caminho);
    if (!ns.raiz)
        return caminho;
    const QString chave = QString::fromUtf8(ns.raiz);
    QString raiz = valorConfiguracao(chave);
    if (raiz.isEmpty())
        throw rot::Erro(QStringLiteral("A raiz de namespace \"%1\" não está configurada em roteirizacao.ini.").arg(chave));
    // A root given with a trailing slash must not double the separator of the suffix.
    if (raiz.endsWith(QLatin1Char('/')) && caminho.startsWith(QLatin1Char('/')))
        raiz.chop(1);
    return raiz + caminho;
}

} // namespace soap
