#include "platform/http/cliente_http.h"

#include "platform/core/errors.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace http {

namespace {

// The origin a message may name: scheme, host and port, never credentials,
// path or query (a query may hold a token).
QString origem(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toDisplayString();
}

QString mensagemDeErro(QNetworkReply::NetworkError erro, const QUrl& url)
{
    const QString destino = origem(url);
    switch (erro) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Conexão recusada por %1.").arg(destino);
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("%1 encerrou a conexão antes de responder.").arg(destino);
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
        return QStringLiteral("Falha de comunicação com %1 (código %2).").arg(destino).arg(static_cast<int>(erro));
    }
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

void Requisicao::definirFormulario(const QList<QPair<QString, QString>>& campos)
{
    QByteArray corpoFormulario;
    for (const auto& [nome, valor] : campos) {
        if (!corpoFormulario.isEmpty())
            corpoFormulario += '&';
        corpoFormulario += QUrl::toPercentEncoding(nome) + '=' + QUrl::toPercentEncoding(valor);
    }
    corpo = corpoFormulario;
    definirCabecalho("Content-Type", "application/x-www-form-urlencoded");
}

QByteArray Resposta::cabecalho(const QByteArray& nome) const
{
    for (const auto& c : cabecalhos)
        if (c.first.compare(nome, Qt::CaseInsensitive) == 0)
            return c.second;
    return {};
}

Resposta executar(const Requisicao& requisicao)
{
    if (!requisicao.url.isValid() || requisicao.url.host().isEmpty())
        throw rot::Erro(QStringLiteral("Endereço inválido para a chamada HTTP."));

    QNetworkRequest pedido(requisicao.url);
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    pedido.setTransferTimeout(requisicao.tempoLimiteMs);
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

    QNetworkAccessManager rede;
    // Credentials travel only in the header set above; the manager never asks
    // for others nor caches them between calls.
    QNetworkReply* resposta = requisicao.corpo.isEmpty()
        ? rede.sendCustomRequest(pedido, requisicao.metodo)
        : rede.sendCustomRequest(pedido, requisicao.metodo, requisicao.corpo);
    QEventLoop espera;
    QObject::connect(resposta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    if (!resposta->isFinished())
        espera.exec(QEventLoop::ExcludeUserInputEvents);

    const QVariant status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError erro = resposta->error();
    const bool semResposta = !status.isValid() || erro == QNetworkReply::InsecureRedirectError
        || erro == QNetworkReply::TooManyRedirectsError || erro == QNetworkReply::OperationCanceledError
        || erro == QNetworkReply::TimeoutError;
    if (erro != QNetworkReply::NoError && semResposta) {
        const QString mensagem = mensagemDeErro(erro, requisicao.url);
        delete resposta;
        throw rot::Erro(mensagem);
    }

    Resposta r;
    r.status = status.toInt();
    r.corpo = resposta->readAll();
    for (const auto& par : resposta->rawHeaderPairs())
        r.cabecalhos.append(par);
    delete resposta;
    return r;
}

} // namespace http
