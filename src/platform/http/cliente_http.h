#pragma once
// Synchronous HTTP over QNetworkAccessManager.
//
// A call runs a local event loop that excludes user input, so the host's
// windows repaint but take no clicks while it waits. Redirects are followed
// only to the same origin, TLS peers are always verified, and a transfer that
// stays silent longer than the timeout is aborted. Credentials go only into the
// Authorization header: no message of this layer ever contains them.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace http {

struct Autenticacao {
    enum class Tipo { Nenhuma, Basica, Bearer };
    Tipo tipo = Tipo::Nenhuma;
    QString usuario;
    QString senha;
    QString token;

    static Autenticacao basica(const QString& usuario, const QString& senha);
    static Autenticacao bearer(const QString& token);
};

using Cabecalhos = QList<QPair<QByteArray, QByteArray>>;

struct Requisicao {
    QByteArray metodo = "GET"; // any verb; a GET may carry a body
    QUrl url;
    Cabecalhos cabecalhos;
    QByteArray corpo;
    Autenticacao autenticacao;
    int tempoLimiteMs = 60000; // longest silence of a transfer

    void definirCabecalho(const QByteArray& nome, const QByteArray& valor);
    // Body application/x-www-form-urlencoded from the given fields, in order.
    void definirFormulario(const QList<QPair<QString, QString>>& campos);
};

struct Resposta {
    int status = 0;
    QByteArray corpo;
    Cabecalhos cabecalhos;

    QByteArray cabecalho(const QByteArray& nome) const; // case-insensitive, empty when absent
    bool sucesso() const { return status >= 200 && status < 300; }
};

// Performs the request and returns whatever status the server answered.
// Raises rot::Erro when no answer arrives: connection refused, name not found,
// timeout, TLS failure, a redirect to another origin.
Resposta executar(const Requisicao& requisicao);

} // namespace http
