#pragma once
// The service description (WSDL 1.1) a client may work from: the address of
// one port of one service, which the client then calls.
#include "platform/soap/mensagem.h"

#include <QByteArray>
#include <QString>

namespace soap {

// The location of the SOAP address (SOAP 1.1 or 1.2 binding) of port `porta`
// of service `servico` in a service description. Raises rot::Erro naming the
// service and port when the description has no such port or no address for
// it, and for a description that is no XML (DTDs refused, nesting limited).
QString enderecoDaDescricao(const QByteArray& wsdl, const QString& servico, const QString& porta,
                            const OpcoesLeitura& opcoes = {});

} // namespace soap
