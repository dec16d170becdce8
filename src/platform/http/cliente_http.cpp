#include "platform/http/cliente_http.h"

#include "platform/core/errors.h"
#include "platform/http/configuracao.h"
#include "platform/http/leitor_resposta.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTcpSocket>
#include <QTimer>
#include <QtNetwork/qtnetworkglobal.h>
#if QT_CONFIG(ssl)
#include <QSslConfiguration>
#include <QSslSocket>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>
#endif

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace http {

namespace {

// Technical detail a person does not read (what OpenSSL said of a refused
// session): off unless QT_LOGGING_RULES="rot.http.debug=true".
Q_LOGGING_CATEGORY(lcHttp, "rot.http", QtInfoMsg)

using detalhe::LeitorResposta;
using detalhe::ehToken;

// Bytes read from the connection at a time; also the most the socket buffers
// for us, so an answer that floods in waits in the kernel, not in our memory.
constexpr qint64 kBlocoLeitura = 64 * 1024;
// Redirects followed in one call before it gives up.
constexpr int kRedirecionamentosMaximo = 50;

bool cabecalhoReservado(const QByteArray& nome)
{
    for (const char* r : {"Host", "Content-Length", "Transfer-Encoding", "Connection"})
        if (nome.compare(r, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool temCabecalho(const Cabecalhos& cabecalhos, const char* nome)
{
    for (const auto& c : cabecalhos)
        if (c.first.compare(nome, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void substituirCabecalho(Cabecalhos& cabecalhos, const QByteArray& nome, const QByteArray& valor)
{
    for (auto& c : cabecalhos) {
        if (c.first.compare(nome, Qt::CaseInsensitive) == 0) {
            c.second = valor;
            return;
        }
    }
    cabecalhos.append({nome, valor});
}

void removerCabecalho(Cabecalhos& cabecalhos, const char* nome)
{
    cabecalhos.removeIf([nome](const auto& c) { return c.first.compare(nome, Qt::CaseInsensitive) == 0; });
}

// One request as it goes out; a redirect changes its address (and for 301,
// 302 and 303 its method and body).
struct Envio {
    QByteArray metodo;
    QUrl url;
    Cabecalhos cabecalhos; // the caller's and the authorization
    QByteArray corpo;
    IdentidadeTls tls;
};

// The path and query as the request line carries them.
QByteArray alvoDe(const QUrl& url)
{
    QByteArray alvo = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!alvo.startsWith('/'))
        alvo.prepend('/');
    return alvo;
}

// Everything that goes out is checked before a byte is sent: a control
// character in a header would end it early and start another one of the
// peer's choosing, so the call fails instead, naming the header and never its
// value (which may be a token).
QString conferir(const Envio& envio, const QString& destino)
{
    if (!ehToken(envio.metodo))
        return QStringLiteral("O método HTTP da chamada a %1 não é válido; nada foi enviado.").arg(destino);
    for (const auto& [nome, valor] : envio.cabecalhos) {
        if (!ehToken(nome))
            return QStringLiteral("Um nome de cabeçalho da chamada a %1 não é válido; nada foi enviado.").arg(destino);
        if (temCaractereDeControle(valor))
            return QStringLiteral("O valor do cabeçalho %1 da chamada a %2 tem caracteres de controle (CR, LF, NUL ou outro); "
                                  "nada foi enviado.")
                .arg(QString::fromLatin1(nome), destino);
    }
    for (char c : alvoDe(envio.url))
        if (static_cast<uchar>(c) <= 0x20 || static_cast<uchar>(c) >= 0x7f)
            return QStringLiteral("O endereço da chamada a %1 tem caracteres que não podem ir numa requisição; nada foi enviado.")
                .arg(destino);
    return {};
}

QByteArray bytesDoPedido(const Envio& envio)
{
    const QUrl& url = envio.url;
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int portaPadrao = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    if (url.port() != -1 && url.port() != portaPadrao)
        host += ':' + QByteArray::number(url.port());

    QByteArray b = envio.metodo + ' ' + alvoDe(url) + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto& [nome, valor] : envio.cabecalhos)
        if (!cabecalhoReservado(nome))
            b += nome + ": " + valor + "\r\n";
    if (!envio.corpo.isEmpty() || envio.metodo == "POST" || envio.metodo == "PUT" || envio.metodo == "PATCH")
        b += "Content-Length: " + QByteArray::number(envio.corpo.size()) + "\r\n";
    if (!temCabecalho(envio.cabecalhos, "Accept-Encoding"))
        b += "Accept-Encoding: gzip, deflate\r\n";
    if (!temCabecalho(envio.cabecalhos, "User-Agent"))
        b += "User-Agent: Mozilla/5.0\r\n";
    // One exchange per connection: nothing is kept for a later call, and no
    // request ever waits on a connection the server may be closing.
    b += "Connection: close\r\n\r\n";
    b += envio.corpo;
    return b;
}

QString mensagemDoSocket(QAbstractSocket::SocketError erro, const QString& destino, const QString& texto)
{
    switch (erro) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("Conexão recusada por %1.").arg(destino);
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("Servidor não encontrado: %1.").arg(destino);
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        qCDebug(lcHttp).noquote() << destino << texto;
        return QStringLiteral("Falha na negociação TLS com %1.").arg(destino);
    default:
        return QStringLiteral("Falha de comunicação com %1: %2.").arg(destino, texto);
    }
}

#if QT_CONFIG(ssl)
// What a person reads of a server certificate the handshake refused: who
// signed it, whose name it bears, when it is valid; the rest in the debug log.
// An error that says only that the chain reaches no trusted authority.
bool deEmissor(const QSslError& e)
{
    switch (e.error()) {
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::CertificateUntrusted:
        return true;
    default:
        return false;
    }
}

QString mensagemDoCertificado(const QList<QSslError>& erros, const QString& destino)
{
    const auto tem = [&erros](std::initializer_list<QSslError::SslError> tipos) {
        return std::any_of(erros.cbegin(), erros.cend(), [&tipos](const QSslError& e) {
            return std::find(tipos.begin(), tipos.end(), e.error()) != tipos.end();
        });
    };
    for (const QSslError& e : erros)
        qCDebug(lcHttp).noquote() << destino << e.errorString();
    // The name and the validity first: a certificate whose authority the
    // call names, for another host, is refused for its name.
    if (tem({QSslError::HostNameMismatch}))
        return QStringLiteral("O certificado TLS de %1 é de outro nome de servidor; nada foi enviado.").arg(destino);
    if (tem({QSslError::CertificateExpired, QSslError::CertificateNotYetValid}))
        return QStringLiteral("O certificado TLS de %1 está fora da validade; nada foi enviado.").arg(destino);
    if (std::any_of(erros.cbegin(), erros.cend(), deEmissor) || tem({QSslError::CertificateRejected}))
        return QStringLiteral("O certificado TLS de %1 não é de uma autoridade certificadora confiável; nada foi enviado.")
            .arg(destino);
    return QStringLiteral("Falha na verificação do certificado TLS de %1; nada foi enviado.").arg(destino);
}

X509* x509De(const QSslCertificate& certificado)
{
    const QByteArray der = certificado.toDer();
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    return d2i_X509(nullptr, &p, static_cast<long>(der.size()));
}

// Whether the server's chain (its certificate first) leads to one of the
// given authorities, valid now and for a TLS server, by OpenSSL's own
// verification with those authorities alone as the trusted ones.
bool chegaAUmaAutoridade(const QList<QSslCertificate>& cadeia, const QList<QSslCertificate>& autoridades)
{
    if (cadeia.isEmpty() || autoridades.isEmpty())
        return false;
    const std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> confiaveis(X509_STORE_new(), X509_STORE_free);
    const std::unique_ptr<X509, decltype(&X509_free)> folha(x509De(cadeia.front()), X509_free);
    const auto liberaPilha = [](STACK_OF(X509)* p) { sk_X509_pop_free(p, X509_free); };
    const std::unique_ptr<STACK_OF(X509), decltype(liberaPilha)> intermediarios(sk_X509_new_null(), liberaPilha);
    const std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> contexto(X509_STORE_CTX_new(),
                                                                                 X509_STORE_CTX_free);
    if (!confiaveis || !folha || !intermediarios || !contexto)
        return false;
    for (const QSslCertificate& a : autoridades) {
        X509* x = x509De(a);
        if (!x)
            continue;
        X509_STORE_add_cert(confiaveis.get(), x); // takes a reference of its own
        X509_free(x);
    }
    for (qsizetype i = 1; i < cadeia.size(); ++i)
        if (X509* x = x509De(cadeia[i]); x && !sk_X509_push(intermediarios.get(), x))
            X509_free(x);
    if (X509_STORE_CTX_init(contexto.get(), confiaveis.get(), folha.get(), intermediarios.get()) != 1)
        return false;
    X509_STORE_CTX_set_purpose(contexto.get(), X509_PURPOSE_SSL_SERVER);
    return X509_verify_cert(contexto.get()) == 1;
}

// The errors a handshake reports when the server's chain ends at an
// authority the system does not know; any other error (another host's name,
// a certificate out of its validity) is never passed over.
bool soEmissorDesconhecido(const QList<QSslError>& erros)
{
    return !erros.isEmpty() && std::all_of(erros.cbegin(), erros.cend(), deEmissor);
}
#endif

// A second descriptor of a plain (not TLS) connection's socket. Qt reads a reset
// (ECONNRESET) as it reads the peer's FIN, and closes its own descriptor on
// either; through this one the socket's TCP state still tells them apart: after
// the peer's FIN it waits for our side to close (CLOSE_WAIT), after a reset it
// is closed.
class SegundoDescritor {
public:
    SegundoDescritor() = default;
    ~SegundoDescritor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SegundoDescritor(const SegundoDescritor&) = delete;
    SegundoDescritor& operator=(const SegundoDescritor&) = delete;

    void guarda(qintptr fd)
    {
        if (m_fd < 0 && fd >= 0)
            m_fd = ::fcntl(static_cast<int>(fd), F_DUPFD_CLOEXEC, 0);
    }
    // The peer ended the connection with its FIN (not with a reset).
    bool fechadaPeloPeer() const
    {
        tcp_info info{};
        socklen_t tamanho = sizeof info;
        if (m_fd < 0 || ::getsockopt(m_fd, IPPROTO_TCP, TCP_INFO, &info, &tamanho) != 0)
            return false;
        return info.tcpi_state == TCP_CLOSE_WAIT || info.tcpi_state == TCP_LAST_ACK;
    }

private:
    int m_fd = -1;
};

QString mensagemDoLeitor(const LeitorResposta& leitor, const QString& destino, const QString& mensagemPrazo)
{
    const int status = leitor.status();
    switch (leitor.falha()) {
    case LeitorResposta::Falha::Nenhuma:
        return {};
    case LeitorResposta::Falha::Interrompida:
        return status > 0 ? QStringLiteral("%1 encerrou a conexão antes do fim da resposta (código HTTP %2).").arg(destino).arg(status)
                          : QStringLiteral("%1 encerrou a conexão antes de responder.").arg(destino);
    case LeitorResposta::Falha::Malformada:
        return status > 0 ? QStringLiteral("Falha de comunicação com %1 depois do código HTTP %2: a resposta está incompleta ou "
                                           "não pôde ser decodificada.")
                                .arg(destino)
                                .arg(status)
                          : QStringLiteral("Falha de comunicação com %1: a resposta não é HTTP.").arg(destino);
    case LeitorResposta::Falha::Excede:
        return QStringLiteral("A resposta de %1 excede o limite de %2 bytes (Http/TamanhoMaximoResposta em roteirizacao.ini).")
            .arg(destino)
            .arg(leitor.limiteCorpo());
    case LeitorResposta::Falha::CabecalhosDemais:
        return QStringLiteral("Os cabeçalhos da resposta de %1 passam de %2 bytes.").arg(destino).arg(LeitorResposta::kCabecalhosMaximo);
    case LeitorResposta::Falha::Prazo:
        return mensagemPrazo;
    }
    return {};
}

struct Resultado {
    Resposta resposta;
    QString erro; // empty when the whole answer arrived
};

// One request on a connection of its own, sent once whatever happens: a
// connection lost or reset before the answer is whole, or the deadline, fails
// the exchange, and nothing here ever sends the request again.
Resultado trocarUmaVez(const Envio& envio, qint64 limite, const QDeadlineTimer& prazo, const QString& destino, int tempoLimiteMs)
{
    Resultado resultado;
    const QString mensagemPrazo = QStringLiteral("Tempo limite esgotado aguardando %1 (%2 ms).").arg(destino).arg(tempoLimiteMs);
    if (prazo.hasExpired()) {
        resultado.erro = mensagemPrazo;
        return resultado;
    }
    const bool tls = envio.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    std::unique_ptr<QTcpSocket> socket;
#if QT_CONFIG(ssl)
    QSslSocket* socketTls = nullptr;
    if (tls) {
        auto s = std::make_unique<QSslSocket>();
        QSslConfiguration configuracao = QSslConfiguration::defaultConfiguration();
        configuracao.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!envio.tls.certificado.isNull()) {
            configuracao.setLocalCertificateChain(QList<QSslCertificate>{envio.tls.certificado} + envio.tls.cadeia);
            configuracao.setPrivateKey(envio.tls.chave);
        }
        // The call's own authorities are not handed to Qt: naming any ends its
        // on-demand lookup of the system's, which it would then load whole for
        // every connection. They are asked when the handshake reports a chain
        // that reaches no authority of the system's (below).
        s->setSslConfiguration(configuracao);
        socketTls = s.get();
        socket = std::move(s);
    }
#endif
    if (!socket)
        socket = std::make_unique<QTcpSocket>();
    socket->setReadBufferSize(kBlocoLeitura);
    SegundoDescritor descritor;

    LeitorResposta leitor(limite, envio.metodo == "HEAD", prazo);
    QEventLoop espera;
    bool acabou = false;
    const auto termina = [&](const QString& erro) {
        if (acabou)
            return;
        acabou = true;
        resultado.erro = erro;
        espera.quit();
    };
    QByteArray bloco(kBlocoLeitura, Qt::Uninitialized);
    // The deadline is checked before every block, and by the reader inside
    // long work: an answer that floods in keeps this handler busy and may hold
    // the timer back, never the deadline.
    const auto ler = [&] {
        while (!acabou) {
            if (prazo.hasExpired()) {
                termina(mensagemPrazo);
                return;
            }
            const qint64 n = socket->read(bloco.data(), bloco.size());
            if (n <= 0)
                return;
            try {
                if (leitor.alimentar(bloco.constData(), n) != LeitorResposta::Situacao::Lendo)
                    termina(mensagemDoLeitor(leitor, destino, mensagemPrazo));
            } catch (const std::bad_alloc&) {
                // Nothing may leave this handler but through the loop.
                termina(QStringLiteral("Memória insuficiente para a resposta de %1.").arg(destino));
            }
        }
    };
    // With TLS 1.3 a server refuses a client certificate only after the
    // handshake: it sends an alert and closes, and the close may overtake the
    // alert. Either way nothing of an answer came.
    bool cifrada = false;
    // Over TLS the end of the connection is an orderly one only after the
    // peer's close_notify: a TCP close without it may be anyone on the path
    // cutting the answer short.
    bool encerramentoTls = false;
    const bool apresentaCertificado = tls && !envio.tls.certificado.isNull();
    const auto recusaTls = [&] {
        qCDebug(lcHttp).noquote() << destino << socket->errorString();
        return QStringLiteral("%1 recusou a conexão TLS: não aceitou o certificado digital apresentado.").arg(destino);
    };
    const auto fechou = [&] {
        ler();
        if (!acabou) {
            if (cifrada && apresentaCertificado && leitor.status() == 0) {
                termina(recusaTls());
                return;
            }
            const bool ordenado = tls ? encerramentoTls : descritor.fechadaPeloPeer();
            if (leitor.fimDaConexao(ordenado) == LeitorResposta::Situacao::Completa) {
                termina({});
                return;
            }
            QString erro = mensagemDoLeitor(leitor, destino, mensagemPrazo);
            if (!ordenado && leitor.status() > 0)
                erro += tls ? QStringLiteral(" A sessão TLS terminou sem o aviso de encerramento (close_notify) do servidor: "
                                             "a resposta pode ter sido cortada.")
                            : QStringLiteral(" A conexão foi derrubada (reset).");
            termina(erro);
        }
    };
    const QByteArray pedido = bytesDoPedido(envio);
    const auto enviar = [&] {
        if (!tls)
            descritor.guarda(socket->socketDescriptor());
        socket->write(pedido);
    };

    QObject::connect(socket.get(), &QIODevice::readyRead, &espera, ler);
    QObject::connect(socket.get(), &QAbstractSocket::disconnected, &espera, fechou);
    QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, &espera, [&](QAbstractSocket::SocketError erro) {
        if (erro == QAbstractSocket::RemoteHostClosedError)
            fechou();
        else if (cifrada && apresentaCertificado && leitor.status() == 0)
            termina(recusaTls());
#if QT_CONFIG(ssl)
        else if (socketTls && erro == QAbstractSocket::SslHandshakeFailedError && !socketTls->sslHandshakeErrors().isEmpty())
            termina(mensagemDoCertificado(socketTls->sslHandshakeErrors(), destino));
#endif
        else
            termina(mensagemDoSocket(erro, destino, socket->errorString()));
    });
    QTimer relogio;
    relogio.setTimerType(Qt::PreciseTimer);
    relogio.setSingleShot(true);
    QObject::connect(&relogio, &QTimer::timeout, &espera, [&] { termina(mensagemPrazo); });

    const QString host = envio.url.host(QUrl::FullyEncoded);
    const quint16 porta = static_cast<quint16>(envio.url.port(tls ? 443 : 80));
#if QT_CONFIG(ssl)
    if (socketTls) {
        QObject::connect(socketTls, &QSslSocket::alertReceived, &espera,
                         [&](QSsl::AlertLevel, QSsl::AlertType tipo, const QString&) {
                             if (tipo == QSsl::AlertType::CloseNotify)
                                 encerramentoTls = true;
                         });
        // A chain that reaches no authority of the system's may reach one the
        // call names: then, and only then, its issuer errors are passed over.
        QObject::connect(socketTls, &QSslSocket::sslErrors, &espera, [&](const QList<QSslError>& erros) {
            if (soEmissorDesconhecido(erros) && chegaAUmaAutoridade(socketTls->peerCertificateChain(), envio.tls.autoridades))
                socketTls->ignoreSslErrors(erros);
        });
        // The request goes only once the peer proved who it is.
        QObject::connect(socketTls, &QSslSocket::encrypted, &espera, [&] {
            cifrada = true;
            enviar();
        });
        socketTls->connectToHostEncrypted(host, porta);
    } else
#endif
    {
        QObject::connect(socket.get(), &QAbstractSocket::connected, &espera, enviar);
        socket->connectToHost(host, porta);
    }
    relogio.start(static_cast<int>(std::max<qint64>(prazo.remainingTime(), 1)));
    if (!acabou)
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    relogio.stop();
    QObject::disconnect(socket.get(), nullptr, nullptr, nullptr);
    socket->abort();
    if (resultado.erro.isEmpty())
        resultado.resposta = leitor.tomarResposta();
    return resultado;
}

bool mesmaOrigem(const QUrl& a, const QUrl& b)
{
    const auto porta = [](const QUrl& u) {
        return u.port(u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
    };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && porta(a) == porta(b);
}

Resultado trocar(const Requisicao& requisicao)
{
    Resultado resultado;
    if (!requisicao.url.isValid() || requisicao.url.host().isEmpty()) {
        resultado.erro = QStringLiteral("Endereço inválido para a chamada HTTP.");
        return resultado;
    }
    const QString destino = origem(requisicao.url);
    const QString esquema = requisicao.url.scheme().toLower();
    const bool https = esquema == QLatin1String("https");
#if !QT_CONFIG(ssl)
    if (https) {
        resultado.erro = QStringLiteral("Protocolo não suportado em %1.").arg(destino);
        return resultado;
    }
#endif
    if (esquema != QLatin1String("http") && !https) {
        resultado.erro = QStringLiteral("Protocolo não suportado em %1.").arg(destino);
        return resultado;
    }
    const qint64 limite = requisicao.tamanhoMaximoResposta > 0 ? requisicao.tamanhoMaximoResposta : tamanhoMaximoResposta();

    Envio envio{requisicao.metodo, requisicao.url, requisicao.cabecalhos, requisicao.corpo, requisicao.tls};
    // Credentials travel only in this header.
    switch (requisicao.autenticacao.tipo) {
    case Autenticacao::Tipo::Nenhuma:
        break;
    case Autenticacao::Tipo::Basica:
        substituirCabecalho(envio.cabecalhos, "Authorization",
                            "Basic "
                                + (requisicao.autenticacao.usuario + QLatin1Char(':') + requisicao.autenticacao.senha)
                                      .toUtf8()
                                      .toBase64());
        break;
    case Autenticacao::Tipo::Bearer:
        substituirCabecalho(envio.cabecalhos, "Authorization", "Bearer " + requisicao.autenticacao.token.toUtf8());
        break;
    }

    // One deadline for the whole call, redirects included.
    const QDeadlineTimer prazo(std::max(requisicao.tempoLimiteMs, 1), Qt::PreciseTimer);
    for (int saltos = 0;; ++saltos) {
        resultado.erro = conferir(envio, destino);
        if (!resultado.erro.isEmpty())
            return resultado;
        resultado = trocarUmaVez(envio, limite, prazo, destino, requisicao.tempoLimiteMs);
        if (!resultado.erro.isEmpty())
            return resultado;
        const int status = resultado.resposta.status;
        const QByteArray local = resultado.resposta.cabecalho("Location");
        if ((status < 301 || status > 303) && status != 307 && status != 308)
            return resultado;
        if (local.isEmpty())
            return resultado;
        // The server answered, and asks for the request at another address
        // of the same origin: a 307 or 308 repeats it as it was (the server
        // did not act on it), a 301, 302 or 303 asks for a GET.
        const QUrl alvo = envio.url.resolved(QUrl(QString::fromUtf8(local)));
        if (!alvo.isValid() || !mesmaOrigem(envio.url, alvo)) {
            resultado.erro = QStringLiteral("%1 redirecionou para outra origem; o redirecionamento foi recusado.").arg(destino);
            return resultado;
        }
        if (saltos + 1 >= kRedirecionamentosMaximo) {
            resultado.erro = QStringLiteral("%1 redirecionou vezes demais.").arg(destino);
            return resultado;
        }
        if (status <= 303 && envio.metodo != "HEAD") {
            envio.metodo = "GET";
            envio.corpo.clear();
            removerCabecalho(envio.cabecalhos, "Content-Type");
        }
        envio.url = alvo;
    }
}

} // namespace

bool temCaractereDeControle(QByteArrayView valor)
{
    for (char c : valor)
        if (static_cast<uchar>(c) < 0x20 || static_cast<uchar>(c) == 0x7f)
            return true;
    return false;
}

Autenticacao Autenticacao::basica(const QString& usuario, const QString& senha)
{
    Autenticacao a;
    a.tipo = Tipo::Basica;
    a.usuario = usuario;
    a.senha = senha;
    return a;
}

Autenticacao Autenticacao::bearer(const QString& token)
{
    Autenticacao a;
    a.tipo = Tipo::Bearer;
    a.token = token;
    return a;
}

void Requisicao::definirCabecalho(const QByteArray& nome, const QByteArray& valor)
{
    for (auto& c : cabecalhos) {
        if (c.first.compare(nome, Qt::CaseInsensitive) == 0) {
            c.second = valor;
            return;
        }
    }
    cabecalhos.append({nome, valor});
}

void Requisicao::definirCorpo(const QByteArray& conteudo, const QByteArray& tipoConteudo)
{
    corpo = conteudo;
    definirCabecalho("Content-Type", tipoConteudo);
}

void Requisicao::definirFormulario(const QList<QPair<QString, QString>>& campos)
{
    QByteArray corpoFormulario;
    for (const auto& [nome, valor] : campos) {
        if (!corpoFormulario.isEmpty())
            corpoFormulario += '&';
        corpoFormulario += QUrl::toPercentEncoding(nome) + '=' + QUrl::toPercentEncoding(valor);
    }
    definirCorpo(corpoFormulario, "application/x-www-form-urlencoded");
}

QByteArray Resposta::cabecalho(const QByteArray& nome) const
{
    for (const auto& c : cabecalhos)
        if (c.first.compare(nome, Qt::CaseInsensitive) == 0)
            return c.second;
    return {};
}

Resposta Cliente::executar(const Requisicao& requisicao) const
{
    QElapsedTimer relogio;
    relogio.start();
    Resultado resultado = trocar(requisicao);
    if (m_observador) {
        Troca troca{requisicao, resultado.erro.isEmpty() ? &resultado.resposta : nullptr, resultado.erro,
                    relogio.elapsed()};
        m_observador(troca);
    }
    if (!resultado.erro.isEmpty())
        throw rot::Erro(resultado.erro);
    return std::move(resultado.resposta);
}

qint64 tamanhoMaximoResposta()
{
    const QString chave = QStringLiteral("Http/TamanhoMaximoResposta");
    const QString texto = valorConfiguracao(chave);
    if (texto.isEmpty())
        return kTamanhoMaximoRespostaPadrao;
    bool ok = false;
    const qint64 valor = texto.toLongLong(&ok);
    if (!ok || valor <= 0)
        throw rot::Erro(QStringLiteral("O valor \"%1\" de %2 em roteirizacao.ini não é um número de bytes válido.").arg(texto, chave));
    return valor;
}

QString codificarValor(const QString& valor)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(valor));
}

QString substituirMarcadores(const QString& endereco, const QList<QPair<QString, QString>>& valores)
{
    QString saida;
    saida.reserve(endereco.size());
    qsizetype i = 0;
    while (i < endereco.size()) {
        const QPair<QString, QString>* escolhido = nullptr;
        for (const auto& par : valores)
            if (!par.first.isEmpty() && QStringView(endereco).mid(i).startsWith(par.first)
                && (!escolhido || par.first.size() > escolhido->first.size()))
                escolhido = &par;
        if (escolhido) {
            saida += codificarValor(escolhido->second);
            i += escolhido->first.size();
        } else {
            saida += endereco[i++];
        }
    }
    return saida;
}

QString origem(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toDisplayString();
}

} // namespace http
