#include "platform/http/cliente_http.h"

#include "platform/core/errors.h"
#include "platform/http/configuracao.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QtNetwork/qtnetworkglobal.h>
#if QT_CONFIG(ssl)
#include <QSslConfiguration>
#endif

#include <memory>

namespace http {

namespace {

QString mensagemDeErro(QNetworkReply::NetworkError erro, const QUrl& url, int status)
{
    const QString destino = origem(url);
    switch (erro) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Conexão recusada por %1.").arg(destino);
    case QNetworkReply::RemoteHostClosedError:
        return status > 0 ? QStringLiteral("%1 encerrou a conexão antes do fim da resposta (código HTTP %2).").arg(destino).arg(status)
                          : QStringLiteral("%1 encerrou a conexão antes de responder.").arg(destino);
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Servidor não encontrado: %1.").arg(destino);
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("Tempo limite esgotado aguardando %1.").arg(destino);
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Falha na verificação do certificado TLS de %1.").arg(destino);
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("%1 redirecionou para outra origem; o redirecionamento foi recusado.").arg(destino);
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("%1 redirecionou vezes demais.").arg(destino);
    case QNetworkReply::ProtocolUnknownError:
        return QStringLiteral("Protocolo não suportado em %1.").arg(destino);
    default:
        if (status > 0)
            return QStringLiteral("Falha de comunicação com %1 depois do código HTTP %2 (erro de rede %3): a resposta está "
                                  "incompleta ou não pôde ser decodificada.")
                .arg(destino)
                .arg(status)
                .arg(static_cast<int>(erro));
        return QStringLiteral("Falha de comunicação com %1 (código %2).").arg(destino).arg(static_cast<int>(erro));
    }
}

// True when an uncompressed body arrived shorter than its announced length.
bool corpoIncompleto(const QNetworkReply& r, const QByteArray& corpo)
{
    if (r.operation() == QNetworkAccessManager::HeadOperation)
        return false;
    const QByteArray codificacao = r.rawHeader("Content-Encoding").trimmed().toLower();
    if (!codificacao.isEmpty() && codificacao != "identity")
        return false;
    bool ok = false;
    const qint64 anunciado = r.header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    return ok && corpo.size() < anunciado;
}

// The error Qt derives from an HTTP status alone: when the reply's error is
// exactly this one, the answer itself arrived whole and the status tells the
// caller what happened. Any other error (a connection lost in the body, a body
// that does not decompress) is a failure of the exchange, whatever the status.
QNetworkReply::NetworkError erroDoStatus(int status)
{
    switch (status) {
    case 400:
    case 418:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 407:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        if (status > 500)
            return QNetworkReply::UnknownServerError;
        if (status >= 400)
            return QNetworkReply::UnknownContentError;
        return QNetworkReply::NoError;
    }
}

QNetworkRequest pedidoDe(const Requisicao& requisicao)
{
    QNetworkRequest pedido(requisicao.url);
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // Connections are not kept for a later call of another client.
    pedido.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    pedido.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
#if QT_CONFIG(ssl)
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const IdentidadeTls& identidade = requisicao.tls;
    if (!identidade.certificado.isNull()) {
        tls.setLocalCertificateChain(QList<QSslCertificate>{identidade.certificado} + identidade.cadeia);
        tls.setPrivateKey(identidade.chave);
    }
    // Naming authorities ends Qt's on-demand loading of the system's: they are named too.
    if (!identidade.autoridades.isEmpty())
        tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + identidade.autoridades);
    pedido.setSslConfiguration(tls);
#endif
    for (const auto& [nome, valor] : requisicao.cabecalhos)
        pedido.setRawHeader(nome, valor);
    switch (requisicao.autenticacao.tipo) {
    case Autenticacao::Tipo::Nenhuma:
        break;
    case Autenticacao::Tipo::Basica:
        pedido.setRawHeader("Authorization",
                            "Basic "
                                + (requisicao.autenticacao.usuario + QLatin1Char(':') + requisicao.autenticacao.senha)
                                      .toUtf8()
                                      .toBase64());
        break;
    case Autenticacao::Tipo::Bearer:
        pedido.setRawHeader("Authorization", "Bearer " + requisicao.autenticacao.token.toUtf8());
        break;
    }
    return pedido;
}

struct Resultado {
    Resposta resposta;
    QString erro; // empty when the whole answer arrived
};

Resultado trocar(const Requisicao& requisicao)
{
    Resultado resultado;
    if (!requisicao.url.isValid() || requisicao.url.host().isEmpty()) {
        resultado.erro = QStringLiteral("Endereço inválido para a chamada HTTP.");
        return resultado;
    }
    const qint64 limite = requisicao.tamanhoMaximoResposta > 0 ? requisicao.tamanhoMaximoResposta : tamanhoMaximoResposta();

    QNetworkAccessManager rede;
    // Credentials travel only in the header the request carries; the manager
    // never asks for others nor caches them between calls.
    std::unique_ptr<QNetworkReply> resposta(requisicao.corpo.isEmpty()
                                                ? rede.sendCustomRequest(pedidoDe(requisicao), requisicao.metodo)
                                                : rede.sendCustomRequest(pedidoDe(requisicao), requisicao.metodo,
                                                                         requisicao.corpo));
    QNetworkReply* r = resposta.get();
    QEventLoop espera;
    QTimer prazo;
    prazo.setSingleShot(true);
    bool expirou = false;
    bool excedeu = false;
    QByteArray corpo;

    QObject::connect(&prazo, &QTimer::timeout, r, [&] {
        expirou = true;
        r->abort();
    });
    const auto excede = [&] {
        excedeu = true;
        r->abort();
    };
    // An announced length above the cap is refused before a byte is read; the
    // body is then counted as it arrives, so neither a lying header nor a
    // compressed answer can grow past the cap.
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [&] {
        bool ok = false;
        const qint64 anunciado = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && anunciado > limite)
            excede();
    });
    QObject::connect(r, &QNetworkReply::readyRead, r, [&] {
        if (excedeu || expirou)
            return;
        corpo += r->readAll();
        if (corpo.size() > limite)
            excede();
    });
    bool cifrada = false; // the TLS handshake ended
#if QT_CONFIG(ssl)
    QObject::connect(r, &QNetworkReply::encrypted, r, [&] { cifrada = true; });
#endif
    QObject::connect(r, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    prazo.start(std::max(requisicao.tempoLimiteMs, 1));
    if (!r->isFinished())
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    prazo.stop();
    if (!excedeu && !expirou)
        corpo += r->readAll();

    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int codigo = status.isValid() ? status.toInt() : 0;
    const QNetworkReply::NetworkError erro = r->error();
    if (expirou) {
        resultado.erro = QStringLiteral("Tempo limite esgotado aguardando %1 (%2 ms).").arg(origem(requisicao.url)).arg(requisicao.tempoLimiteMs);
    } else if (excedeu) {
        resultado.erro = QStringLiteral("A resposta de %1 excede o limite de %2 bytes (Http/TamanhoMaximoResposta em roteirizacao.ini).")
                             .arg(origem(requisicao.url))
                             .arg(limite);
    } else if (codigo == 0 && requisicao.url.scheme() == QLatin1String("https")
               && (erro == QNetworkReply::UnknownNetworkError
                   || (erro == QNetworkReply::RemoteHostClosedError && cifrada && !requisicao.tls.certificado.isNull()))) {
        // With TLS 1.3 a server refuses a client certificate only after the
        // handshake: it sends an alert and closes, and the close may overtake
        // the alert.
        resultado.erro = QStringLiteral("%1 recusou a conexão TLS (%2).").arg(origem(requisicao.url), r->errorString());
    } else if (erro != QNetworkReply::NoError && erro != erroDoStatus(codigo)) {
        resultado.erro = mensagemDeErro(erro, requisicao.url, codigo);
    } else if (corpoIncompleto(*r, corpo)) {
        // Qt keeps the error it derived from an error status even when the
        // connection is lost in the body afterwards: the announced length
        // tells the two apart.
        resultado.erro = mensagemDeErro(QNetworkReply::RemoteHostClosedError, requisicao.url, codigo);
    }
    if (!resultado.erro.isEmpty())
        return resultado;

    resultado.resposta.status = codigo;
    resultado.resposta.razao = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    resultado.resposta.corpo = std::move(corpo);
    for (const auto& par : r->rawHeaderPairs())
        resultado.resposta.cabecalhos.append(par);
    return resultado;
}

} // namespace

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
