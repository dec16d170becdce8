#pragma once
// Certificates of the loopback TLS services, made fresh when a test or the
// demo starts (nothing secret is kept in the tree): an authority, the
// service's certificate for 127.0.0.1 and localhost, and client identities in
// PKCS#12 files under one password made up for the run.
#include <QDateTime>
#include <QString>

namespace fakes::tls {

struct CertificadosTls {
    QString autoridade;          // PEM: signs the service's certificate and the good client ones
    QString certificadoServidor; // PEM
    QString chaveServidor;       // PEM, readable by its owner only
    QString senha;               // of every PKCS#12 file below
    QString cliente;             // PKCS#12: the client's certificate, valid for ten years
    QString vencido;             // PKCS#12: the client's certificate, expired the day before yesterday
    QString estranho;            // PKCS#12: the client's name, issued by an authority nobody trusts
    QDateTime vencimento;        // when the expired certificate ended (UTC)
};

// Writes the files into `pasta` (created when missing); the client
// certificates name `titular` as their holder ("EMPRESA LTDA:12345678000195").
// Raises std::runtime_error when OpenSSL fails.
CertificadosTls geraCertificados(const QString& pasta, const QString& titular);

} // namespace fakes::tls
