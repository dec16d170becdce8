#include "platform/nfekit/certificado_empresa.h"

#include "platform/core/errors.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <openssl/err.h>
#include <openssl/pkcs12.h>

#include <memory>

namespace nfekit {

namespace {

enum class MotivoRecusa { NaoEPkcs12, SenhaIncorreta, CifraNaoSuportada };

// Why a file Qt did not open was refused. Qt reports only that it failed;
// the file's integrity code (MAC) tells a wrong password apart from a file
// whose ciphers OpenSSL 3 keeps in its legacy provider (RC2, as older exports
// of A1 certificates use).
MotivoRecusa motivoRecusa(const QByteArray& conteudo, const QByteArray& senha)
{
    const auto* p = reinterpret_cast<const unsigned char*>(conteudo.constData());
    const std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(d2i_PKCS12(nullptr, &p, conteudo.size()), &PKCS12_free);
    MotivoRecusa motivo = MotivoRecusa::NaoEPkcs12;
    if (p12) {
        // An empty password is tried both as absent and as empty, as OpenSSL's own reading does.
        const bool abre = PKCS12_mac_present(p12.get())
                              ? PKCS12_verify_mac(p12.get(), senha.constData(), int(senha.size())) == 1
                                    || (senha.isEmpty() && PKCS12_verify_mac(p12.get(), nullptr, 0) == 1)
                              : true;
        motivo = abre ? MotivoRecusa::CifraNaoSuportada : MotivoRecusa::SenhaIncorreta;
    }
    // Nothing of this reading may stay queued for the next TLS call of the thread.
    ERR_clear_error();
    return motivo;
}

} // namespace

http::IdentidadeTls carregaCertificado(const QString& caminho, const QString& senha)
{
    if (caminho.trimmed().isEmpty())
        throw rot::Erro(QStringLiteral(
            "O certificado digital da empresa não foi informado nos parâmetros NF-e (CAMINHO_CERTIFICADO)."));
    if (!QFileInfo(caminho).isFile())
        throw rot::Erro(QStringLiteral("O certificado digital da empresa não foi encontrado: %1").arg(caminho));
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw rot::Erro(QStringLiteral("O certificado digital %1 não pôde ser lido: %2").arg(caminho, arquivo.errorString()));
    const QByteArray conteudo = arquivo.readAll();

    QByteArray frase = senha.toUtf8();
    QBuffer leitura;
    leitura.setData(conteudo);
    leitura.open(QIODevice::ReadOnly);
    http::IdentidadeTls identidade;
    const bool aberto =
        QSslCertificate::importPkcs12(&leitura, &identidade.chave, &identidade.certificado, &identidade.cadeia, frase);
    const MotivoRecusa motivo = aberto ? MotivoRecusa::NaoEPkcs12 : motivoRecusa(conteudo, frase);
    frase.fill('\0');
    if (!aberto) {
        switch (motivo) {
        case MotivoRecusa::NaoEPkcs12:
            throw rot::Erro(QStringLiteral("O arquivo %1 não é um certificado digital PKCS#12 (.pfx).").arg(caminho));
        case MotivoRecusa::SenhaIncorreta:
            throw rot::Erro(QStringLiteral("A senha do certificado digital %1 está incorreta (SENHA_CERTIFICADO).")
                                .arg(caminho));
        case MotivoRecusa::CifraNaoSuportada:
            throw rot::Erro(QStringLiteral("O certificado digital %1 usa uma cifra antiga que o OpenSSL desta instalação "
                                           "não abre; exporte-o de novo com AES.")
                                .arg(caminho));
        }
    }
    if (identidade.certificado.expiryDate() < QDateTime::currentDateTimeUtc())
        throw rot::Erro(QStringLiteral("O certificado digital %1 venceu em %2.")
                            .arg(caminho, identidade.certificado.expiryDate().toLocalTime().toString(
                                              QStringLiteral("dd/MM/yyyy"))));
    return identidade;
}

} // namespace nfekit
