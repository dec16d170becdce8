#pragma once
// "nfeConfig.ini", the kit's configuration file (format in docs/sefaz.md):
//
//   [Kit]
//   Ambiente=producao                  ; or homologacao: which endpoints below are used
//   PrazoSegundos=12                   ; deadline of one query (default 12)
//   AutoridadesCertificadoras=ca.pem   ; optional PEM bundle trusted beside the system's
//   [Producao]
//   MG=https://.../CadConsultaCadastro4
//   [Homologacao]
//   MG=https://.../CadConsultaCadastro4
//
// A relative bundle path is taken from the file's folder.
#include <QList>
#include <QMap>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

namespace nfekit {

// How long one registry query may take when the file does not say.
inline constexpr int kPrazoPadraoMs = 12000;

struct ConfiguracaoKit {
    enum class Ambiente { Producao, Homologacao };
    Ambiente ambiente = Ambiente::Producao;
    QMap<QString, QString> producao;    // state -> endpoint
    QMap<QString, QString> homologacao; // state -> endpoint
    QList<QSslCertificate> autoridades; // trusted beside the system's
    int prazoMs = kPrazoPadraoMs;

    // The endpoint of the registry service of `uf` (upper case) in the chosen
    // environment. Raises rot::Erro naming the state when the file gives none,
    // or when the one it gives is not an https address.
    QUrl enderecoCadastro(const QString& uf) const;
};

// Reads the file. Raises rot::Erro when it is missing or unreadable, when a
// value is invalid, or when the bundle is missing or holds no certificate.
ConfiguracaoKit leConfiguracaoKit(const QString& arquivo);

} // namespace nfekit
