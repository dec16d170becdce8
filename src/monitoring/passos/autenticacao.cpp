// The authentication every operation runs first, and the communication
// messages of the 4xx statuses.
#include "host_bridge/data_module.h"
#include "monitoring/passos/chamada.h"
#include "monitoring/passos/corpo_json.h"
#include "monitoring/passos/passos.h"
#include "monitoring/passos/textos_monitoramento.h"
#include "platform/text/texto.h"

#include <QUrl>

namespace rot::monitoramento {

namespace {

// A token goes into the Authorization header of every later call: one that
// holds a control character could add headers of its own to each of them.
void recusaTokenComControle(const QString& token, const char* origem)
{
    // Works for both tokens, the stored one and the one just received; origem is the whole message
    // of the error, as UTF-8, which is why it is read with fromUtf8.
    if (http::temCaractereDeControle(token.toUtf8()))
        throw Erro(QString::fromUtf8(origem));
}

} // namespace

// Leaves in m_autenticacao what the later calls present, and returns whether that worked. The
// layout picks the way: basic credentials, nothing, or a bearer token that is reused while valid
// and requested otherwise. A failed token request is not rethrown: it gives false with vErro set,
// while a guard failure already standing in vErro ends in Abort.
bool Passos::Autenticacao(double AIdAPI, const QString& ARecurso)
{
    bool resultado = true;
    exibirLog(t("Executando Autenticação"), corPreta());
    // A registry row that is not found does not return at once: the failure record is prepared,
    // and the vErro test below decides between aborting and going on with a false result.
    if (!registroDoPasso(AIdAPI, ARecurso, QStringLiteral("Authenticate"), false)) {
        m_campos.vRecurso = QStringLiteral("Authenticate");
        m_campos.vJsonEnvio.clear();
        resultado = false;
    }
    const QString usuario = campoDoRegistro("USUARIO").toString();
    const QString senha = campoDoRegistro("SENHA").toString();
    // Abort unwinds through the dispatcher to executaOperacao, whose handler writes the log row
    // from the failure record; for "Envia", mensagemPorStatus gives this silent exception no text
    // of its own.
    if (m_campos.vErro)
        Abort();

    // The scheme comes from the window's layout, not from ARecurso, so the two must belong to the
    // same service; aberturaOperacao takes both from the service table.
    const TipoAutenticacao tipo = servicoMonitoramento(layout()).autenticacao;
    if (tipo == TipoAutenticacao::Basica) {
        // No request is made here, so wrong credentials only show up in the first step's answer.
        m_autenticacao = http::Autenticacao::basica(usuario, senha);
        return resultado;
    }
    if (tipo == TipoAutenticacao::Nenhuma)
        return resultado;

    // Bound to the same two values that select the registry row, so token and validity belong to
    // the resource being authenticated.
    Q_ValidaToken.close();
    Q_ValidaToken.param(QStringLiteral("ID_INTEGRACAO_API"), AIdAPI);
    Q_ValidaToken.param(QStringLiteral("NOME_RECURSO"), ARecurso);
    Q_ValidaToken.open();
    const QString guardado = valorCampo(Q_ValidaToken, QStringLiteral("TOKEN")).toString();
    // The format must match the text validaToken() builds. A null or malformed validity gives an
    // invalid date, which counts as expired and leads to a new token.
    const QDateTime validade = QDateTime::fromString(
        valorCampo(Q_ValidaToken, QStringLiteral("VALIDADE_TOKEN")).toString(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // The limit is inclusive: with the pointer at 10/03/2025 08:00:00 the validity is 10:00:00, so
    // the token is still used at 10:00:00 and replaced a second later.
    const bool vigente = !guardado.isEmpty() && validade.isValid() && agora() <= validade;
    if (vigente && !http::temCaractereDeControle(guardado.toUtf8())) {
        m_campos.accessToken = guardado;
    } else {
        // A new token: Ravex with the password grant, PathFind with its JSON body.
        const bool formulario = tipo == TipoAutenticacao::TokenFormulario;
        // The form request keeps this "{}" for the log, so its password is never written there;
        // the JSON request replaces it with the masked body.
        QString corpoLog = QStringLiteral("{}");
        // Cleared so that the handler below can tell an answer to this request from one left by an
        // earlier call: a status still at 0 makes it report the exception's message.
        m_ultima.status = 0;
        m_ultima.texto.clear();
        try {
            // A stored token no header can carry is refused: nothing is sent
            // with it, and the failure is the token request's.
            if (vigente)
                recusaTokenComControle(guardado,
                                       "O token de acesso guardado no Cadastro de API tem caracteres de controle e "
                                       "não pode ser enviado.");
            http::Requisicao r;
            r.metodo = "POST";
            r.url = QUrl(recursoAtual());
            r.tempoLimiteMs = m_campos.tempoLimiteMs;
            r.definirCabecalho("Accept", kAceitaJson);
            if (formulario) {
                r.definirFormulario({{QStringLiteral("password"), senha},
                                     {QStringLiteral("username"), usuario},
                                     {QStringLiteral("grant_type"), QStringLiteral("password")}});
            } else {
                // The registry's OPERADOR, USUARIO and SENHA travel as operationCode, userCode and
                // uuid.
                const http::json::Valor corpo =
                    CorpoJson()
                        .valor("operationCode", http::json::Valor::texto(campoDoRegistro("OPERADOR").toString()))
                        .valor("userCode", http::json::Valor::texto(usuario))
                        .valor("uuid", http::json::Valor::texto(senha))
                        .pronto();
                const QByteArray texto = corpo.escrever();
                corpoLog = semSegredos(QString::fromUtf8(texto));
                r.definirCorpo(texto, "application/json");
            }
            const http::Resposta resposta = m_cliente.executar(r);
            // Throws only from status 500 up. A 4xx answer that gets here goes on to the token
            // lookup and fails there when it carries no token.
            recusaFalhaDoServico(resposta, QString::fromUtf8(resposta.corpo));
            const http::json::Valor lido = http::json::Valor::ler(resposta.corpo);
            const http::json::Valor* valorToken =
                lido.membro(formulario ? QStringLiteral("access_token") : QStringLiteral("token"));
            if (!valorToken || !valorToken->ehTexto() || valorToken->comoTexto().isEmpty())
                throw Erro(t("A resposta não trouxe o token de acesso."));
            recusaTokenComControle(valorToken->comoTexto(),
                                   "O token de acesso recebido tem caracteres de controle e foi recusado.");
            m_campos.accessToken = valorToken->comoTexto();
            m_mascara.adiciona(m_campos.accessToken);
            const QVariant idApi = campoDoRegistro("ID_INTEGRACAO_API");
            const QVariant idRecurso = campoDoRegistro("ID_INTEGRACAO_RECURSO");
            // The token sits on the API's row and its validity on the resource's row, so both need
            // updating before it can be reused. The pointer moves last: if this update throws, the
            // old validity stays.
            dataBase().execSql(QStringLiteral("UPDATE VORKA_MAT.INTEGRACAO_API SET TOKEN = :TOKEN "
                                              "WHERE ID_INTEGRACAO_API = :ID"),
                               {{QStringLiteral("TOKEN"), m_campos.accessToken}, {QStringLiteral("ID"), idApi}});
            RegistrarLogIntegracao(ARecurso, 0, AIdAPI, resposta.status, numero(m_campos.vSequencialRomaneio), corpoLog,
                                   QString::fromUtf8(resposta.corpo), t("Atualização Token"));
            // The token obtained now is good for the next 120 minutes.
            movePonteiro(idRecurso);
        } catch (const std::exception& e) {
            const QString textoResposta = m_ultima.status > 0 ? m_ultima.texto : mensagemDe(e);
            m_campos.vStatusCode = m_ultima.status;
            m_campos.vRecurso = QStringLiteral("Authenticate");
            m_campos.vJsonEnvio = corpoLog;
            m_campos.vIdentificador = t("Validação Token Pendente");
            exibirLog(QStringLiteral("Erro ao executar ") + textoResposta, corVermelha());
            resultado = false;
            m_campos.vErro = true;
            // Returning false lets the dispatcher end normally, so executaOperacao never reaches
            // registraFalha; without this call the failure would leave no log row. The row carries
            // 999, while vStatusCode keeps the status of the answer, or 0 if there was none.
            RegistrarLogIntegracao(ARecurso, 0, AIdAPI, 999, numero(m_campos.vSequencialRomaneio), corpoLog,
                                   textoResposta, t("Atualização Token Falha"));
        }
    }
    // The failure path passes here too, so a filled m_autenticacao does not prove success; callers
    // must go by the returned value.
    m_autenticacao = http::Autenticacao::bearer(m_campos.accessToken);
    return resultado;
}

// Turns a 4xx status into an exception with advice for the user. Other statuses pass silently, 500
// and above included, since recusaFalhaDoServico deals with those. For example 404 points to the
// URL, and 422 gets the general text.
void Passos::VerificarStatusHttp(int status)
{
    if (status < 400 || status > 499)
        return;
    switch (status) {
    case 400:
    case 404:
        throw Erro(t("Falha de Comunicação, verifique a URL no Cadastro de API"));
    case 401:
        throw Erro(t("Acesso não Autorizado, verifique as Credenciais no Cadastro de API"));
    case 403:
        throw Erro(t("Falha de Comunicação, verifique as regras de Acesso a Internet"));
    default:
        throw Erro(t("Falha de Comunicação"));
    }
}

} // namespace rot::monitoramento
