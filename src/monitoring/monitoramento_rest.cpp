// The integration API registry as the trip monitoring window reads it, the
// authentication every operation runs first and the REST step every service
// call of the window goes through.
#include "host_bridge/data_module.h"
#include "monitoring/campos_json.h"
#include "monitoring/textos_monitoramento.h"
#include "monitoring/tf_integracao_monitoramento_viagens.h"
#include "platform/core/errors.h"

#include <QUrl>

namespace rot {

using monitoramento::numero;

namespace {

QString t(const char* s) { return QString::fromUtf8(s); }

// The Accept header of every call: JSON first.
const QByteArray kAceita = "application/json, text/plain; q=0.9, text/html;q=0.8,";

// A call that brought no usable answer: nothing arrived, or the service
// failed (status 500 and above). The text is the answer's, or what went wrong.
class FalhaChamada : public Erro {
public:
    explicit FalhaChamada(const QString& texto) : Erro(texto) {}
};

QVariant campo(const db::Query& q, const QString& nome) { return monitoramento::valorCampo(q, nome); }

// A service that fails (status 500 and above) gave no usable answer, whatever
// its body holds: the token request and every step treat it as a failed call.
void recusaFalhaDoServico(const http::Resposta& resposta, const QString& texto)
{
    if (resposta.status >= 500)
        throw FalhaChamada(texto.isEmpty() ? QStringLiteral("HTTP %1 %2").arg(resposta.status).arg(QString::fromLatin1(resposta.razao))
                                           : texto);
}

// A token goes into the Authorization header of every later call: one that
// holds a control character could add headers of its own to each of them.
void recusaTokenComControle(const QString& token, const char* origem)
{
    if (http::temCaractereDeControle(token.toUtf8()))
        throw Erro(QString::fromUtf8(origem));
}

} // namespace

void TF_IntegracaoMonitoramentoViagens::abreRegistro(double AIdAPI, const QString& ARecurso)
{
    Q_ParametrosIntegracao.close();
    Q_ParametrosIntegracao.param(QStringLiteral("ID_INTEGRACAO_API"), AIdAPI);
    Q_ParametrosIntegracao.param(QStringLiteral("NOME_RECURSO"), ARecurso);
    Q_ParametrosIntegracao.open();
    // The row's secrets are hidden from here on, wherever they turn up: the
    // password, and the Basic header that carries it with the user.
    m_mascara.adicionaCredencial(campo(Q_ParametrosIntegracao, QStringLiteral("USUARIO")).toString(),
                                 campo(Q_ParametrosIntegracao, QStringLiteral("SENHA")).toString());
    m_mascara.adiciona(campo(Q_ParametrosIntegracao, QStringLiteral("TOKEN")).toString());
}

QString TF_IntegracaoMonitoramentoViagens::recursoAtual() const
{
    return campo(Q_ParametrosIntegracao, QStringLiteral("RECURSO")).toString();
}

// --- authentication -------------------------------------------------------------

bool TF_IntegracaoMonitoramentoViagens::Autenticacao(double AIdAPI, const QString& ARecurso)
{
    bool resultado = true;
    exibirLog(t("Executando Autenticação"), corPreta());
    if (!registroDoPasso(AIdAPI, ARecurso, QStringLiteral("Authenticate"), false)) {
        vRecurso = QStringLiteral("Authenticate");
        vJsonEnvio.clear();
        resultado = false;
    }
    const QString usuario = campo(Q_ParametrosIntegracao, QStringLiteral("USUARIO")).toString();
    const QString senha = campo(Q_ParametrosIntegracao, QStringLiteral("SENHA")).toString();
    if (vErro)
        Abort();

    const QString layout = layoutIntegracao();
    if (layout == QLatin1String("T")) {
        m_autenticacao = http::Autenticacao::basica(usuario, senha);
        return resultado;
    }
    if (layout != QLatin1String("P") && layout != QLatin1String("X"))
        return resultado;

    Q_ValidaToken.close();
    Q_ValidaToken.param(QStringLiteral("ID_INTEGRACAO_API"), AIdAPI);
    Q_ValidaToken.param(QStringLiteral("NOME_RECURSO"), ARecurso);
    Q_ValidaToken.open();
    const QString guardado = campo(Q_ValidaToken, QStringLiteral("TOKEN")).toString();
    const QDateTime validade = QDateTime::fromString(campo(Q_ValidaToken, QStringLiteral("VALIDADE_TOKEN")).toString(),
                                                     QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    const bool vigente = !guardado.isEmpty() && validade.isValid() && agora() <= validade;
    if (vigente && !http::temCaractereDeControle(guardado.toUtf8())) {
        accessToken = guardado;
    } else {
        // A new token: Ravex with the password grant, PathFind with its JSON body.
        const bool ravex = layout == QLatin1String("X");
        QString corpoLog = QStringLiteral("{}");
        m_statusUltimaResposta = 0;
        m_textoUltimaResposta.clear();
        try {
            // A stored token no header can carry is refused: nothing is sent
            // with it, and the failure is the token request's.
            if (vigente)
                recusaTokenComControle(guardado, "O token de acesso guardado no Cadastro de API tem caracteres de controle e "
                                                 "não pode ser enviado.");
            http::Requisicao r;
            r.metodo = "POST";
            r.url = QUrl(recursoAtual());
            r.tempoLimiteMs = tempoLimiteMs;
            r.definirCabecalho("Accept", kAceita);
            if (ravex) {
                r.definirFormulario({{QStringLiteral("password"), senha},
                                     {QStringLiteral("username"), usuario},
                                     {QStringLiteral("grant_type"), QStringLiteral("password")}});
            } else {
                http::json::Valor corpo = http::json::Valor::objeto();
                corpo.inserir(QStringLiteral("operationCode"),
                              http::json::Valor::texto(campo(Q_ParametrosIntegracao, QStringLiteral("OPERADOR")).toString()));
                corpo.inserir(QStringLiteral("userCode"), http::json::Valor::texto(usuario));
                corpo.inserir(QStringLiteral("uuid"), http::json::Valor::texto(senha));
                const QByteArray texto = corpo.escrever();
                corpoLog = semSegredos(QString::fromUtf8(texto));
                r.definirCorpo(texto, "application/json");
            }
            const http::Resposta resposta = m_cliente.executar(r);
            recusaFalhaDoServico(resposta, QString::fromUtf8(resposta.corpo));
            const http::json::Valor lido = http::json::Valor::ler(resposta.corpo);
            const http::json::Valor* valorToken =
                lido.membro(ravex ? QStringLiteral("access_token") : QStringLiteral("token"));
            if (!valorToken || !valorToken->ehTexto() || valorToken->comoTexto().isEmpty())
                throw Erro(t("A resposta não trouxe o token de acesso."));
            recusaTokenComControle(valorToken->comoTexto(), "O token de acesso recebido tem caracteres de controle e foi recusado.");
            accessToken = valorToken->comoTexto();
            m_mascara.adiciona(accessToken);
            const QVariant idApi = campo(Q_ParametrosIntegracao, QStringLiteral("ID_INTEGRACAO_API"));
            const QVariant idRecurso = campo(Q_ParametrosIntegracao, QStringLiteral("ID_INTEGRACAO_RECURSO"));
            dataBase().execSql(QStringLiteral("UPDATE VORKA_MAT.INTEGRACAO_API SET TOKEN = :TOKEN "
                                              "WHERE ID_INTEGRACAO_API = :ID"),
                               {{QStringLiteral("TOKEN"), accessToken}, {QStringLiteral("ID"), idApi}});
            RegistrarLogIntegracao(ARecurso, 0, AIdAPI, resposta.status, numero(vSequencialRomaneio), corpoLog,
                                   QString::fromUtf8(resposta.corpo), t("Atualização Token"));
            // The token obtained now is good for the next 120 minutes.
            movePonteiro(idRecurso);
        } catch (const std::exception& e) {
            const QString textoResposta = m_statusUltimaResposta > 0 ? m_textoUltimaResposta : mensagemDe(e);
            vStatusCode = m_statusUltimaResposta;
            vRecurso = QStringLiteral("Authenticate");
            vJsonEnvio = corpoLog;
            vIdentificador = t("Validação Token Pendente");
            exibirLog(QStringLiteral("Erro ao executar ") + textoResposta, corVermelha());
            resultado = false;
            vErro = true;
            RegistrarLogIntegracao(ARecurso, 0, AIdAPI, 999, numero(vSequencialRomaneio), corpoLog, textoResposta,
                                   t("Atualização Token Falha"));
        }
    }
    m_autenticacao = http::Autenticacao::bearer(accessToken);
    return resultado;
}

void TF_IntegracaoMonitoramentoViagens::VerificarStatusHttp(int status)
{
    if (status < 400 || status > 499)
        return;
    switch (status) {
    case 400:
    case 404: throw Erro(t("Falha de Comunicação, verifique a URL no Cadastro de API"));
    case 401: throw Erro(t("Acesso não Autorizado, verifique as Credenciais no Cadastro de API"));
    case 403: throw Erro(t("Falha de Comunicação, verifique as regras de Acesso a Internet"));
    default: throw Erro(t("Falha de Comunicação"));
    }
}

// --- the REST step ---------------------------------------------------------------

bool TF_IntegracaoMonitoramentoViagens::registroDoPasso(double AIdAPI, const QString& ARecurso,
                                                        const QString& recursoFalha, bool abortar)
{
    abreRegistro(AIdAPI, ARecurso);
    const bool semLinha = Q_ParametrosIntegracao.isEmpty();
    bool resultado = true;
    if (semLinha || campo(Q_ParametrosIntegracao, QStringLiteral("USUARIO")).toString().isEmpty()
        || campo(Q_ParametrosIntegracao, QStringLiteral("SENHA")).toString().isEmpty()) {
        vStatusCode = 999;
        vRecurso = recursoFalha;
        vIdentificador = t("Autenticação Pendente");
        exibirLog(t("Atenção, recurso login não parametrizado no Console de Integração"), corVermelha());
        if (abortar)
            Abort();
        resultado = false;
    }
    if (semLinha || campo(Q_ParametrosIntegracao, QStringLiteral("NOME_RECURSO")).toString() != ARecurso.toUpper()) {
        vStatusCode = 999;
        vIdentificador = QStringLiteral("Recurso Pendente");
        exibirLog(t("Atenção, recurso ") + ARecurso + t(" não parametrizado na API ") + numero(AIdAPI)
                      + t(", verifique no console de Integração."),
                  corVermelha());
        if (abortar)
            Abort();
        resultado = false;
    }
    if (!resultado)
        vErro = true;
    return resultado;
}

TF_IntegracaoMonitoramentoViagens::RespostaRest TF_IntegracaoMonitoramentoViagens::executaPasso(const PassoRest& passo)
{
    m_statusUltimaResposta = 0;
    m_textoUltimaResposta.clear();
    const QByteArray corpo = passo.corpo.escrever();
    m_corpoPasso = QString::fromUtf8(corpo);

    http::Requisicao r;
    r.metodo = passo.metodo;
    r.url = QUrl(http::substituirMarcadores(passo.endereco, passo.marcadores) + passo.sufixo);
    r.tempoLimiteMs = tempoLimiteMs;
    r.autenticacao = m_autenticacao;
    r.definirCabecalho("Accept", kAceita);
    for (const auto& [nome, valor] : passo.cabecalhos)
        r.definirCabecalho(nome, valor);
    r.definirCorpo(corpo, "application/json");
    http::Resposta resposta;
    try {
        resposta = m_cliente.executar(r);
    } catch (const std::exception& e) {
        throw FalhaChamada(mensagemDe(e));
    }
    RespostaRest lida{resposta.status, QString::fromUtf8(resposta.corpo)};
    recusaFalhaDoServico(resposta, lida.texto);
    return lida;
}

bool TF_IntegracaoMonitoramentoViagens::sucesso(const RespostaRest& resposta)
{
    return resposta.status == 200 && monitoramento::getCamposJsonString(resposta.texto, QStringLiteral("success"))
                                         == QLatin1String("true");
}

bool TF_IntegracaoMonitoramentoViagens::passo(const FalhaPasso& falha, const std::function<bool()>& trabalho)
{
    try {
        return trabalho();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        return trataFalhaPasso(falha, e);
    }
}

bool TF_IntegracaoMonitoramentoViagens::trataFalhaPasso(const FalhaPasso& falha, const std::exception& erro)
{
    // The answer when the service gave one it should not have; otherwise what
    // went wrong (no answer, a failing server, a database error).
    QString texto;
    if (dynamic_cast<const RespostaNaoAceita*>(&erro))
        texto = m_textoUltimaResposta;
    else
        texto = mensagemDe(erro);
    vStatusCode = m_statusUltimaResposta;
    vRecurso = QString::fromUtf8(falha.recurso);
    vJsonEnvio = semSegredos(m_corpoPasso);
    vJsonRetorno = semSegredos(texto);
    vIdentificador = QString::fromUtf8(falha.pendente);
    exibirLog(QString::fromUtf8(falha.texto) + texto + QString::fromUtf8(falha.fim), corVermelha());
    if (falha.depois == DepoisDaFalha::Aborta)
        Abort(); // the action logs it
    if (falha.depois == DepoisDaFalha::MarcaErro)
        vErro = true;
    // A call that failed has its row too, though the run goes on or ends quietly.
    registraFalha();
    return false;
}

void TF_IntegracaoMonitoramentoViagens::registraFalha()
{
    registraFalha(campo(Q_ParametrosIntegracao, QStringLiteral("NOME_RECURSO")).toString());
}

void TF_IntegracaoMonitoramentoViagens::registraFalha(const QString& recurso)
{
    // A failure is never logged as a call that succeeded.
    const int status = vStatusCode >= 200 && vStatusCode <= 299 ? 999 : vStatusCode;
    RegistrarLogIntegracao(recurso, 0, vIdApi, status, numero(vSequencialRomaneio), vJsonEnvio, vJsonRetorno,
                           vIdentificador);
}

void TF_IntegracaoMonitoramentoViagens::gravaId(const QString& sql, const QString& id, const QVariant& chave)
{
    dataBase().execSql(sql, {{QStringLiteral("ID"), id}, {QStringLiteral("CHAVE"), chave}});
}

} // namespace rot
