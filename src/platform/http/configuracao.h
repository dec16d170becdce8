#pragma once
// Installation settings the platform layers read (HTTP limits, SOAP namespace
// roots and service endpoints): roteirizacao.ini beside the host executable.
#include <QString>
#include <functional>

namespace http {

// Value of a setting ("Group/Key"), trimmed; empty when it is not set.
QString valorConfiguracao(const QString& chave);

// Replaces the settings file as the source of values (null restores the file).
// The stand-in host and the tests use it to supply roots, endpoints and limits.
using FonteConfiguracao = std::function<QString(const QString& chave)>;
void definirFonteConfiguracao(FonteConfiguracao fonte);

// Path of the settings file (roteirizacao.ini in the host executable's folder).
QString caminhoArquivoConfiguracao();

} // namespace http
