#pragma once
// Synchronous HTTP/1.1: the one client that every SOAP and REST call of the
// library goes through, an exchange of our own over QTcpSocket or QSslSocket.
//
// A call runs a local event loop that excludes user input, so the host's
// windows repaint but take no clicks while it waits. A request goes out at most
// once: each call opens a connection of its own, and a connection lost or reset
// before the answer is whole, or a deadline passed, fails the call; nothing
// ever sends the request again (a trip or a plan created twice at a partner is
// worse than a failed call). Every call has a deadline for the whole exchange
// (connecting, sending, waiting and reading: an answer trickling in slowly, or
// flooding in, is cut off too) and a cap on the size of the answer, which also
// bounds the memory one answer takes. What goes out is checked before a byte is
// sent: a header value with a control character fails the call. Redirects are
// followed only to the same origin and TLS peers are always verified.
// Credentials go only into the Authorization header: no message of this layer
// ever contains them, nor the path or query of the address, nor a header's value.
//
// After each exchange, answered or failed, the client's observer sees the
// request and the answer or the error: the integration log and the masking of
// secrets are written there, once, by the client's user.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QUrl>

#include <functional>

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

// What a call adds to TLS: the certificate it presents to a server that asks
// for one, and authorities it trusts for the server's certificate besides the
// system's. The server is verified either way.
struct IdentidadeTls {
    QSslCertificate certificado; // null: no certificate is presented
    QSslKey chave;
    QList<QSslCertificate> cadeia;      // intermediate authorities sent with the certificate
    QList<QSslCertificate> autoridades; // trusted besides the system's
};

// Default answer-size cap when the setting Http/TamanhoMaximoResposta is not
// given: far above any answer of the services, far below what would strain the
// host process.
inline constexpr qint64 kTamanhoMaximoRespostaPadrao = 64LL * 1024 * 1024;

struct Requisicao {
    QByteArray metodo = "GET"; // any verb; a GET may carry a body
    QUrl url;
    Cabecalhos cabecalhos;
    QByteArray corpo;
    Autenticacao autenticacao;
    int tempoLimiteMs = 60000;        // deadline of the whole exchange
    qint64 tamanhoMaximoResposta = 0; // bytes of the answer's body; 0: the installation's setting
    IdentidadeTls tls;

    void definirCabecalho(const QByteArray& nome, const QByteArray& valor);
    // The body with its content type (e.g. a JSON text and "application/json").
    void definirCorpo(const QByteArray& conteudo, const QByteArray& tipoConteudo);
    // Body application/x-www-form-urlencoded from the given fields, in order.
    void definirFormulario(const QList<QPair<QString, QString>>& campos);
};

struct Resposta {
    int status = 0;
    QByteArray razao; // the status line's reason phrase
    QByteArray corpo;
    Cabecalhos cabecalhos;

    QByteArray cabecalho(const QByteArray& nome) const; // case-insensitive, empty when absent
    bool sucesso() const { return status >= 200 && status < 300; }
};

// One exchange as the observer sees it, after it ended.
struct Troca {
    const Requisicao& requisicao;
    const Resposta* resposta = nullptr; // null when no complete answer arrived
    QString erro;                       // the error the call raises; empty when an answer arrived
    qint64 duracaoMs = 0;
};

class Cliente {
public:
    using Observador = std::function<void(const Troca&)>;

    // Called after every exchange of this client, also when it failed. What
    // the observer raises reaches the caller in place of the call's outcome.
    void setObservador(Observador observador) { m_observador = std::move(observador); }

    // Performs the request and returns whatever status the server answered,
    // with the whole body. Raises rot::Erro when no complete answer arrives:
    // connection refused, name not found, deadline passed, answer larger than
    // the cap, TLS failure, a redirect to another origin, a connection lost or
    // a body that cannot be decoded after the status line; and, before anything
    // is sent, for a method, header name or address that cannot go into a
    // request and for a header value with a control character.
    //
    // The client writes Host, Content-Length (for a body, and 0 for a POST,
    // PUT or PATCH without one) and Connection itself; a caller's header of
    // those names is not sent. It asks for gzip or deflate and sends
    // "User-Agent: Mozilla/5.0" unless the caller set those headers.
    Resposta executar(const Requisicao& requisicao) const;

private:
    Observador m_observador;
};

// True when a header value holds a character no header can carry: any control
// character (CR, LF, NUL, TAB and the others below 0x20) or DEL. Such a value
// would end the header early and let the rest pass for headers of the peer's
// choosing; the client refuses it, and so do those who read a value that is
// to go into a header (an access token).
bool temCaractereDeControle(QByteArrayView valor);

// The answer-size cap of the installation: the setting Http/TamanhoMaximoResposta
// (bytes), else kTamanhoMaximoRespostaPadrao. Raises rot::Erro for a value that
// is not a positive whole number.
qint64 tamanhoMaximoResposta();

// A value percent-encoded for a path segment or a query: every byte of its
// UTF-8 form but letters, digits and "-._~" is written as %XX.
QString codificarValor(const QString& valor);

// The address with every occurrence of each marker (":id_rota") replaced by its
// value, percent-encoded; markers are case-sensitive, scanned left to right,
// the longest marker first where two begin at one place, and a replaced value
// is never scanned again.
QString substituirMarcadores(const QString& endereco, const QList<QPair<QString, QString>>& valores);

// The origin of an address as messages may name it: scheme, host and port,
// never credentials, path or query (a query may hold a token).
QString origem(const QUrl& url);

} // namespace http
