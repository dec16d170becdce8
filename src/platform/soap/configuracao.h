#pragma once
// Installation settings the SOAP runtime reads: the namespace roots and the
// service endpoints live in roteirizacao.ini beside the host executable.
#include "platform/soap/tipos.h"

#include <QString>
#include <functional>

namespace soap {

// Value of a setting ("Group/Key"); empty when it is not set.
QString valorConfiguracao(const QString& chave);

// Replaces the settings file as the source of values (null restores the file).
// The stand-in host and the tests use it to supply roots and endpoints.
using FonteConfiguracao = std::function<QString(const QString& chave)>;
void definirFonteConfiguracao(FonteConfiguracao fonte);

// The full URI of a namespace; raises rot::Erro naming the missing setting when
// its root is not configured.
QString resolverNamespace(const Namespace& ns);

// Path of the settings file (roteirizacao.ini in the host executable's folder).
QString caminhoArquivoConfiguracao();

} // namespace soap
