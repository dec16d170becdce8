#pragma once
// Installation settings of the plug-in: "roteirizacao.ini" in the host
// executable's folder. Secrets kept here (the role password, service
// passwords) are read only where they are used and never logged or shown.
#include <QString>
#include <QVariant>

namespace rot {

// The settings file in use (tests may point it elsewhere).
QString arquivoConfiguracao();
void setArquivoConfiguracao(const QString& path);

// One value of the settings file, "section/key"; `padrao` when missing.
QVariant configuracao(const QString& chave, const QVariant& padrao = {});

} // namespace rot
