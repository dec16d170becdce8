#pragma once
// What the step frame's calls share (passos.cpp, autenticacao.cpp): the Accept
// header and the rule that a failing service gave no answer.
#include "platform/core/errors.h"
#include "platform/http/cliente_http.h"

#include <QByteArray>

namespace rot::monitoramento {

// The Accept header of every call: JSON first.
inline const QByteArray kAceitaJson = "application/json, text/plain; q=0.9, text/html;q=0.8,";

// A call that brought no usable answer: nothing arrived, or the service
// failed (status 500 and above). The text is the answer's, or what went wrong.
class FalhaChamada : public Erro {
public:
    explicit FalhaChamada(const QString& texto) : Erro(texto) {}
};

// A service that fails (status 500 and above) gave no usable answer, whatever
// its body holds: the token request and every step treat it as a failed call.
inline void recusaFalhaDoServico(const http::Resposta& resposta, const QString& texto)
{
    if (resposta.status >= 500)
        throw FalhaChamada(
            texto.isEmpty() ? QStringLiteral("HTTP %1 %2").arg(resposta.status).arg(QString::fromLatin1(resposta.razao))
                            : texto);
}

} // namespace rot::monitoramento
