#pragma once
// Installation settings the SOAP runtime reads: the namespace roots and the
// service endpoints live in roteirizacao.ini beside the host executable, read
// through the same source as the HTTP layer's limits.
#include "platform/http/configuracao.h"
#include "platform/soap/tipos.h"

#include <QHash>
#include <QString>

namespace soap {

using http::caminhoArquivoConfiguracao;
using http::definirFonteConfiguracao;
using http::FonteConfiguracao;
using http::valorConfiguracao;

// The full URI of a namespace; raises rot::Erro naming the missing setting when
// its root is not configured.
QString resolverNamespace(const Namespace& ns);

// Resolves the namespaces of one message: the writer and the reader ask it for
// the URI of a registered type, of a parameter's namespace option or of any
// namespace, and each root is read from the settings once per message.
class ResolvedorNamespaces {
public:
    QString uri(const Namespace& ns);
    // The namespace under which a contract, array or enumeration is registered;
    // raises rot::Erro when the type is not registered.
    QString daClasse(const ClasseInfo& classe);
    QString doArray(const ArrayInfo& array);
    QString daEnumeracao(const EnumInfo& enumeracao);

private:
    QString guardar(const void* chave, const Namespace* ns, const char* nomeClasse);

    QHash<QString, QString> m_raizes;     // settings key -> root as configured
    QHash<const void*, QString> m_tipos; // registered type -> its namespace URI
};

} // namespace soap
