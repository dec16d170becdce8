#pragma once
// The demo's NF-e kit company: the loopback registry service's certificates
// in the data folder, the kit's company asking through the kit ("N") with its
// own certificate and a password made up for the run, and the kit's
// nfeConfig.ini pointing every state at the service.
#include "fakes/tls/certificados_tls.h"

#include <QString>

struct sqlite3;

namespace fakes {

// Makes the certificates in `<pastaDados>/nfe` (the client certificate names
// the kit's company).
tls::CertificadosTls certificadosKitDemo(sqlite3* db, const QString& pastaDados);

// The kit's company asks the registry through the kit with the client certificate.
void configuraEmpresaKitDemo(sqlite3* db, const tls::CertificadosTls& certificados);

// nfeConfig.ini: production, the demo authority trusted, the lookup's 12
// seconds, every state at `endereco` in both environments.
void escreveConfiguracaoKitDemo(const QString& arquivo, const QString& endereco, const tls::CertificadosTls& certificados);

} // namespace fakes
