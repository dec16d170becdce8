/*
 * Turns nfeConfig.ini into a checked ConfiguracaoKit and later picks a state's endpoint out of it.
 * Reading stops with rot::Erro at the first bad [Kit] value, so a caller receives a complete
 * configuration or none. The endpoint tables are copied unchecked; enderecoCadastro judges an
 * address when it is asked for, so a bad entry for one state does not block queries to the others.
 */
#include "platform/nfekit/configuracao_kit.h"

#include "platform/core/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <cmath>

namespace nfekit {

namespace {

// Keys are trimmed and upper-cased, so "mg" and "MG" land on the same entry and the later one read
// replaces the earlier. The value is fetched with the key as written in the file, before that
// change.
QMap<QString, QString> enderecos(QSettings& ini, const QString& grupo)
{
    QMap<QString, QString> mapa;
    ini.beginGroup(grupo);
    for (const QString& uf : ini.childKeys())
        mapa.insert(uf.trimmed().toUpper(), ini.value(uf).toString().trimmed());
    // Without this, the next call would open its group inside this one, as Producao/Homologacao.
    ini.endGroup();
    return mapa;
}

QString nomeAmbiente(ConfiguracaoKit::Ambiente a)
{
    return a == ConfiguracaoKit::Ambiente::Producao ? QStringLiteral("produção") : QStringLiteral("homologação");
}

} // namespace

QUrl ConfiguracaoKit::enderecoCadastro(const QString& uf) const
{
    const QMap<QString, QString>& mapa = ambiente == Ambiente::Producao ? producao : homologacao;
    // The match is exact, so uf must already be trimmed and upper case. An absent state and a
    // blank address both give an empty text and the same error.
    const QString texto = mapa.value(uf);
    if (texto.isEmpty())
        throw rot::Erro(QStringLiteral("O nfeConfig.ini não tem o endereço do webservice de consulta de cadastro da UF "
                                       "\"%1\" em %2.")
                            .arg(uf, nomeAmbiente(ambiente)));
    const QUrl url(texto, QUrl::StrictMode);
    // The certificate is presented only over TLS.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        throw rot::Erro(QStringLiteral("O endereço do webservice de consulta de cadastro da UF \"%1\" no nfeConfig.ini "
                                       "não é um endereço https válido: %2")
                            .arg(uf, texto));
    return url;
}

ConfiguracaoKit leConfiguracaoKit(const QString& arquivo)
{
    const QFileInfo info(arquivo);
    // QSettings takes a missing file as an empty one without reporting an error, so existence is
    // checked first.
    if (!info.isFile())
        throw rot::Erro(QStringLiteral("O arquivo de configuração do kit NF-e não foi encontrado: %1").arg(arquivo));
    QSettings ini(arquivo, QSettings::IniFormat);
    if (!info.isReadable() || ini.status() != QSettings::NoError)
        throw rot::Erro(QStringLiteral("O arquivo de configuração do kit NF-e não pôde ser lido: %1").arg(arquivo));

    ConfiguracaoKit c;
    const QString ambiente = ini.value(QStringLiteral("Kit/Ambiente")).toString().trimmed();
    // An absent or blank value keeps the default, production.
    if (ambiente.compare(QLatin1String("homologacao"), Qt::CaseInsensitive) == 0)
        c.ambiente = ConfiguracaoKit::Ambiente::Homologacao;
    else if (!ambiente.isEmpty() && ambiente.compare(QLatin1String("producao"), Qt::CaseInsensitive) != 0)
        throw rot::Erro(QStringLiteral("Ambiente \"%1\" inválido no nfeConfig.ini: use producao ou homologacao.")
                            .arg(ambiente));

    const QString prazo = ini.value(QStringLiteral("Kit/PrazoSegundos")).toString().trimmed();
    if (!prazo.isEmpty()) {
        bool ok = false;
        const double segundos = prazo.toDouble(&ok);
        if (!ok || !(segundos > 0) || segundos > 3600)
            throw rot::Erro(QStringLiteral("PrazoSegundos \"%1\" inválido no nfeConfig.ini: use um número de segundos "
                                           "entre 0 e 3600.")
                                .arg(prazo));
        // Fractions count: 2.5 gives 2500 ms. A value such as 0.0001 rounds to 0 and is raised to
        // 1 ms, keeping the deadline positive; the 3600 limit keeps the product well within int.
        c.prazoMs = std::max(1, int(std::lround(segundos * 1000)));
    }

    const QString bundle = ini.value(QStringLiteral("Kit/AutoridadesCertificadoras")).toString().trimmed();
    if (!bundle.isEmpty()) {
        const QString caminho = info.dir().absoluteFilePath(bundle);
        if (!QFileInfo(caminho).isFile())
            throw rot::Erro(QStringLiteral("O arquivo de autoridades certificadoras do nfeConfig.ini não foi encontrado: %1")
                                .arg(caminho));
        // FixedString takes the path literally, so brackets or asterisks in a folder name are not
        // read as a pattern.
        c.autoridades = QSslCertificate::fromPath(caminho, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
        if (c.autoridades.isEmpty())
            throw rot::Erro(QStringLiteral("O arquivo de autoridades certificadoras do nfeConfig.ini não traz nenhum "
                                           "certificado PEM: %1")
                                .arg(caminho));
    }

    c.producao = enderecos(ini, QStringLiteral("Producao"));
    c.homologacao = enderecos(ini, QStringLiteral("Homologacao"));
    return c;
}

} // namespace nfekit
