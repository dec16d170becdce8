/*
 * Builds a throwaway set of X.509 certificates with OpenSSL and writes them to a folder, PEM for
 * the service side and PKCS#12 for the clients. certificado makes and signs one certificate,
 * calling extensao for its extensions; pem and pkcs12 turn the results into bytes, and grava puts
 * those on disk. exige turns a failed OpenSSL call into an exception, while unique_ptr owners free
 * what was built so far. An issuer has to exist before the certificates it signs.
 */
#include "fakes/tls/certificados_tls.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace fakes::tls {

namespace {

// The owners of these five handle types share one deleter; the pointer type picks the overload.
struct Libera {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(PKCS12* p) const { PKCS12_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};
using Chave = std::unique_ptr<EVP_PKEY, Libera>;
using Certificado = std::unique_ptr<X509, Libera>;

// Reports the oldest entry of the thread's error queue and clears the rest, so that a later
// failure does not pick up a stale reason.
[[noreturn]] void falha(const char* onde)
{
    char texto[256] = {};
    ERR_error_string_n(ERR_get_error(), texto, sizeof texto);
    ERR_clear_error();
    throw std::runtime_error(std::string(onde) + ": " + texto);
}

// Hands the pointer back, so a call can be checked inside the constructor of its owner.
template <class T>
T* exige(T* p, const char* onde)
{
    if (!p)
        falha(onde);
    return p;
}

// OpenSSL reports failure as 0 or a negative number; X509_sign returns the signature's length, so
// success is any positive value and not just 1.
void exige(int ok, const char* onde)
{
    if (ok <= 0)
        falha(onde);
}

Chave chaveEc() { return Chave(exige(EVP_EC_gen("P-256"), "EVP_EC_gen")); }
// The company certificates of the tax authority's services are RSA.
Chave chaveRsa() { return Chave(exige(EVP_RSA_gen(2048), "EVP_RSA_gen")); }

void extensao(X509* c, X509* emissor, int nid, const char* valor)
{
    // The context names issuer and subject, which the value "hash" needs to digest the subject's
    // public key; that key must therefore be set before. X509_add_ext stores a copy, so e still
    // frees its own.
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, emissor, c, nullptr, nullptr, 0);
    std::unique_ptr<X509_EXTENSION, Libera> e(exige(X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor), "extension"));
    exige(X509_add_ext(c, e.get(), -1), "X509_add_ext");
}

// A certificate of `chave` for `nome`, signed by `emissor` (itself when null),
// valid from `inicio` to `fim` seconds from now.
Certificado certificado(EVP_PKEY* chave, const char* nome, X509* emissor, EVP_PKEY* chaveEmissor, long inicio,
                        long fim, bool autoridade, const char* usoEstendido, const char* nomeAlternativo = nullptr)
{
    Certificado c(exige(X509_new(), "X509_new"));
    // Versions count from zero: 2 means X.509 v3, the one that allows extensions.
    exige(X509_set_version(c.get(), 2), "X509_set_version");
    unsigned char serie[16];
    exige(RAND_bytes(serie, sizeof serie), "RAND_bytes");
    // With the top bit cleared the serial fits 16 bytes in DER, without a leading zero byte to
    // keep it positive.
    serie[0] &= 0x7f;
    std::unique_ptr<BIGNUM, decltype(&BN_free)> bn(exige(BN_bin2bn(serie, sizeof serie, nullptr), "BN_bin2bn"), &BN_free);
    exige(BN_to_ASN1_INTEGER(bn.get(), X509_get_serialNumber(c.get())) ? 1 : 0, "serial");
    exige(X509_gmtime_adj(X509_getm_notBefore(c.get()), inicio) ? 1 : 0, "notBefore");
    exige(X509_gmtime_adj(X509_getm_notAfter(c.get()), fim) ? 1 : 0, "notAfter");
    exige(X509_set_pubkey(c.get(), chave), "X509_set_pubkey");
    X509_NAME* sujeito = X509_get_subject_name(c.get());
    exige(X509_NAME_add_entry_by_txt(sujeito, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("BR"), -1, -1, 0),
          "C");
    exige(X509_NAME_add_entry_by_txt(sujeito, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(nome), -1, -1, 0),
          "CN");
    // A null issuer makes the certificate self-signed. The signer's subject is copied as the
    // issuer name, so both entries above must already be in place.
    X509* assinante = emissor ? emissor : c.get();
    exige(X509_set_issuer_name(c.get(), X509_get_subject_name(assinante)), "issuer");
    extensao(c.get(), assinante, NID_basic_constraints, autoridade ? "critical,CA:TRUE" : "critical,CA:FALSE");
    extensao(c.get(), assinante, NID_key_usage,
             autoridade ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature,keyEncipherment");
    if (usoEstendido)
        extensao(c.get(), assinante, NID_ext_key_usage, usoEstendido);
    if (nomeAlternativo)
        extensao(c.get(), assinante, NID_subject_alt_name, nomeAlternativo);
    extensao(c.get(), assinante, NID_subject_key_identifier, "hash");
    // The signature covers the fields and extensions set above, so it has to come last.
    exige(X509_sign(c.get(), chaveEmissor ? chaveEmissor : chave, EVP_sha256()), "X509_sign");
    return c;
}

void grava(const QString& arquivo, const std::string& conteudo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(conteudo.data(), qint64(conteudo.size())) < 0)
        throw std::runtime_error("cannot write " + arquivo.toStdString());
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

template <class Escreve>
std::string emMemoria(Escreve&& escreve)
{
    std::unique_ptr<BIO, Libera> bio(exige(BIO_new(BIO_s_mem()), "BIO_new"));
    exige(escreve(bio.get()), "write");
    // The bytes belong to the BIO and go with it, so they are copied out, by length because a
    // PKCS#12 file may contain zero bytes.
    char* dados = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &dados);
    return std::string(dados, static_cast<std::size_t>(n));
}

std::string pem(X509* c)
{
    return emMemoria([c](BIO* b) { return PEM_write_bio_X509(b, c); });
}

std::string pem(EVP_PKEY* k)
{
    return emMemoria([k](BIO* b) { return PEM_write_bio_PrivateKey(b, k, nullptr, nullptr, 0, nullptr, nullptr); });
}

// The null chain means the file carries the client's key and certificate without the issuer's.
std::string pkcs12(const QByteArray& senha, const char* nome, EVP_PKEY* chave, X509* c)
{
    // OpenSSL's current defaults: AES-256 and a SHA-256 MAC.
    std::unique_ptr<PKCS12, Libera> p(
        exige(PKCS12_create(senha.constData(), nome, chave, c, nullptr, 0, 0, 0, 0, 0), "PKCS12_create"));
    return emMemoria([&p](BIO* b) { return i2d_PKCS12_bio(b, p.get()); });
}

} // namespace

CertificadosTls geraCertificados(const QString& pasta, const QString& titular)
{
    if (!QDir().mkpath(pasta))
        throw std::runtime_error("cannot create " + pasta.toStdString());
    const QDir dir(pasta);
    constexpr long kDia = 24L * 3600;
    constexpr long kDezAnos = 3650 * kDia;

    const Chave chaveAutoridade = chaveEc();
    const Certificado autoridade =
        certificado(chaveAutoridade.get(), "Autoridade de Teste", nullptr, nullptr, -kDia, kDezAnos, true, nullptr);
    const Chave chaveServidor = chaveEc();
    const Certificado servidor = certificado(chaveServidor.get(), "127.0.0.1", autoridade.get(), chaveAutoridade.get(),
                                             -kDia, kDezAnos, false, "serverAuth", "IP:127.0.0.1,DNS:localhost");
    const Chave chaveCliente = chaveRsa();
    const QByteArray nome = titular.toUtf8();
    const Certificado cliente = certificado(chaveCliente.get(), nome.constData(), autoridade.get(),
                                            chaveAutoridade.get(), -kDia, kDezAnos, false, "clientAuth");
    // Same key, name and authority as the good client, but valid from 400 days ago to 2 days ago,
    // so the validity period is what sets it apart.
    const Certificado vencido = certificado(chaveCliente.get(), nome.constData(), autoridade.get(),
                                            chaveAutoridade.get(), -400 * kDia, -2 * kDia, false, "clientAuth");
    // This second authority is not written to the folder, so a peer that trusts autoridade.pem
    // cannot build a chain for estranho.
    const Chave chaveEstranha = chaveEc();
    const Certificado outraAutoridade =
        certificado(chaveEstranha.get(), "Autoridade Desconhecida", nullptr, nullptr, -kDia, kDezAnos, true, nullptr);
    const Certificado estranho = certificado(chaveCliente.get(), nome.constData(), outraAutoridade.get(),
                                             chaveEstranha.get(), -kDia, kDezAnos, false, "clientAuth");

    CertificadosTls c;
    c.autoridade = dir.filePath(QStringLiteral("autoridade.pem"));
    c.certificadoServidor = dir.filePath(QStringLiteral("servidor.pem"));
    c.chaveServidor = dir.filePath(QStringLiteral("servidor-chave.pem"));
    c.cliente = dir.filePath(QStringLiteral("cliente.pfx"));
    c.vencido = dir.filePath(QStringLiteral("vencido.pfx"));
    c.estranho = dir.filePath(QStringLiteral("estranho.pfx"));
    // 64 random bits in base 36 give at most 13 digits and letters.
    c.senha = QString::number(QRandomGenerator::system()->generate64(), 36);
    const QByteArray senha = c.senha.toUtf8();

    grava(c.autoridade, pem(autoridade.get()));
    grava(c.certificadoServidor, pem(servidor.get()));
    grava(c.chaveServidor, pem(chaveServidor.get()));
    grava(c.cliente, pkcs12(senha, nome.constData(), chaveCliente.get(), cliente.get()));
    grava(c.vencido, pkcs12(senha, nome.constData(), chaveCliente.get(), vencido.get()));
    grava(c.estranho, pkcs12(senha, nome.constData(), chaveCliente.get(), estranho.get()));

    // The end is read back from the certificate, as the clock has moved since it was made. tm
    // counts years from 1900 and months from 0: 5 March 2031 arrives as 131, 2, 5.
    const ASN1_TIME* fim = X509_get0_notAfter(vencido.get());
    struct tm t {};
    exige(ASN1_TIME_to_tm(fim, &t), "ASN1_TIME_to_tm");
    c.vencimento = QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday), QTime(t.tm_hour, t.tm_min, t.tm_sec), Qt::UTC);
    return c;
}

} // namespace fakes::tls
