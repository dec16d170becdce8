// The registry row, the REST step and the failure record of the step frame.
#include "monitoring/passos/passos.h"

#include "host_bridge/data_module.h"
#include "monitoring/passos/campos_json.h"
#include "monitoring/passos/chamada.h"
#include "monitoring/passos/consultas_registro.h"
#include "monitoring/passos/log_integracao.h"
#include "monitoring/passos/textos_monitoramento.h"
#include "platform/text/texto.h"

#include <QUrl>

namespace rot::monitoramento {

namespace {

QDateTime relogioDoSistema()
{
    // The pointers and the token's validity are written with whole seconds.
    QDateTime agora = QDateTime::currentDateTime();
    // A QTime built from three parts has zero milliseconds, so 10:15:30.750 becomes 10:15:30.
    agora.setTime(QTime(agora.time().hour(), agora.time().minute(), agora.time().second()));
    return agora;
}

} // namespace

// Keeps references to campos, parametros and painel, which must outlive this object. The observer
// set below captures this, so the object must also stay at its address while its client is in use.
Passos::Passos(CamposDaJanela& campos, const db::Query& parametros, QTextEdit& painel)
    : m_campos(campos), m_parametros(parametros), m_painel(painel), Q_ParametrosIntegracao(dataBase()),
      Q_ValidaToken(dataBase()), m_relogio(relogioDoSistema)
{
    Q_ParametrosIntegracao.setSql(consultas_registro::parametrosIntegracao());
    Q_ValidaToken.setSql(consultas_registro::validaToken());
    // What the last exchange answered: the status the failure messages depend
    // on and the text a failing step reports.
    m_cliente.setObservador([this](const http::Troca& troca) {
        // An exchange without an answer resets both to 0 and empty, so a failure never reports the
        // answer of an earlier call. The body sent is not touched here; executaPasso keeps it.
        m_ultima.status = troca.resposta ? troca.resposta->status : 0;
        m_ultima.texto = troca.resposta ? QString::fromUtf8(troca.resposta->corpo) : QString();
    });
}

LayoutIntegracao Passos::layout() const
{
    // Read from the parameters row at each call and not cached, so a reopened row takes effect at
    // once.
    return layoutDaLetra(valorCampo(m_parametros, QStringLiteral("LAYOUT_INTEGRACAO")).toString());
}

void Passos::setRelogio(std::function<QDateTime()> relogio)
{
    // An empty function brings back the system clock; stored as it is, it would make agora()
    // throw.
    m_relogio = relogio ? std::move(relogio) : std::function<QDateTime()>(relogioDoSistema);
}

// --- the registry row -----------------------------------------------------------------

void Passos::abreRegistro(double AIdAPI, const QString& ARecurso)
{
    Q_ParametrosIntegracao.close();
    Q_ParametrosIntegracao.param(QStringLiteral("ID_INTEGRACAO_API"), AIdAPI);
    Q_ParametrosIntegracao.param(QStringLiteral("NOME_RECURSO"), ARecurso);
    Q_ParametrosIntegracao.open();
    // The row's secrets are hidden from here on, wherever they turn up: the
    // password, and the Basic header that carries it with the user.
    m_mascara.adicionaCredencial(campoDoRegistro("USUARIO").toString(), campoDoRegistro("SENHA").toString());
    m_mascara.adiciona(campoDoRegistro("TOKEN").toString());
}

QVariant Passos::campoDoRegistro(const char* coluna) const
{
    return valorCampo(Q_ParametrosIntegracao, QString::fromLatin1(coluna));
}

// The address is in the column RECURSO; the resource's name is in NOME_RECURSO.
QString Passos::recursoAtual() const { return campoDoRegistro("RECURSO").toString(); }

// With abortar the first refusal leaves through Abort, so the second check does not run and vErro
// is not set here. Without it both checks run: a missing row writes both red lines, and
// vIdentificador ends as "Recurso Pendente". vErro is only ever set here, never cleared.
bool Passos::registroDoPasso(double AIdAPI, const QString& ARecurso, const QString& recursoFalha, bool abortar)
{
    abreRegistro(AIdAPI, ARecurso);
    const bool semLinha = Q_ParametrosIntegracao.isEmpty();
    bool resultado = true;
    if (semLinha || campoDoRegistro("USUARIO").toString().isEmpty() || campoDoRegistro("SENHA").toString().isEmpty()) {
        m_campos.vStatusCode = 999;
        m_campos.vRecurso = recursoFalha;
        m_campos.vIdentificador = t("Autenticação Pendente");
        exibirLog(t("Atenção, recurso login não parametrizado no Console de Integração"), corVermelha());
        if (abortar)
            Abort();
        resultado = false;
    }
    // The name read back must equal the upper-case form of the one asked: "obterRotas" passes only
    // when the query gives "OBTERROTAS". This check leaves vRecurso alone, so a mismatch by itself
    // does not name the failing step.
    if (semLinha || campoDoRegistro("NOME_RECURSO").toString() != ARecurso.toUpper()) {
        m_campos.vStatusCode = 999;
        m_campos.vIdentificador = QStringLiteral("Recurso Pendente");
        exibirLog(t("Atenção, recurso ") + ARecurso + t(" não parametrizado na API ") + numero(AIdAPI)
                      + t(", verifique no console de Integração."),
                  corVermelha());
        if (abortar)
            Abort();
        resultado = false;
    }
    if (!resultado)
        m_campos.vErro = true;
    return resultado;
}

// --- the REST step ----------------------------------------------------------------------

bool Passos::abre(const Passo& passo, double AIdAPI, const QString& ARecurso)
{
    if (passo.progresso)
        exibirLog(t(passo.progresso), corPreta());
    const QString proprio = passo.recurso ? t(passo.recurso) : ARecurso;
    switch (passo.abertura) {
    case Abertura::Aborta:
        // The result can be ignored: with abortar at its default, the guard either returns true or
        // aborts.
        registroDoPasso(AIdAPI, ARecurso, proprio);
        return true;
    case Abertura::LimpaEAborta:
        m_campos.vJsonEnvio.clear();
        registroDoPasso(AIdAPI, ARecurso, proprio);
        return true;
    case Abertura::NomeiaEAborta:
        m_campos.vRecurso = proprio;
        m_campos.vJsonEnvio.clear();
        registroDoPasso(AIdAPI, ARecurso, proprio);
        return true;
    case Abertura::Recusa:
    case Abertura::RecusaEAborta:
        if (registroDoPasso(AIdAPI, ARecurso, proprio, false))
            return true;
        // Set again here because a refusal for the name alone has not filled vRecurso. Both
        // assignments come before Abort, so whoever logs the abort finds them in place.
        m_campos.vRecurso = proprio;
        m_campos.vJsonEnvio.clear();
        if (passo.abertura == Abertura::RecusaEAborta)
            Abort();
        return false;
    case Abertura::RecusaComErro:
        // The guard runs first, so its red lines appear even when vErro was already set; an
        // earlier vErro then stops the step although the row is good.
        return registroDoPasso(AIdAPI, ARecurso, proprio, false) && !m_campos.vErro;
    }
    return true;
}

bool Passos::executa(const Passo& passo, double AIdAPI, const QString& ARecurso, const std::function<bool()>& trabalho)
{
    // The opening runs outside the failure handler: an abort or a database error raised there goes
    // straight to the caller, and passo.falha is not applied.
    if (!abre(passo, AIdAPI, ARecurso))
        return false;
    // The parameter passo hides the method of the same name, hence this->.
    return this->passo(passo.falhaDoPasso(), trabalho);
}

RespostaRest Passos::executaPasso(const PassoRest& passo)
{
    // Cleared before anything can fail, so a call that gets no answer reports status 0 and not the
    // previous call's. The body is stored before sending for the same reason: a failure must show
    // what this step tried to send.
    m_ultima.status = 0;
    m_ultima.texto.clear();
    const QByteArray corpo = passo.corpo.escrever();
    m_ultima.corpo = QString::fromUtf8(corpo);

    http::Requisicao r;
    r.metodo = passo.metodo;
    // The suffix is joined after the markers are replaced, so a ":name" inside it stays as
    // written.
    r.url = QUrl(http::substituirMarcadores(passo.endereco, passo.marcadores) + passo.sufixo);
    r.tempoLimiteMs = m_campos.tempoLimiteMs;
    // Taken as it stands, so Autenticacao must have prepared it before the step calls.
    r.autenticacao = m_autenticacao;
    r.definirCabecalho("Accept", kAceitaJson);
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
    // Raises for 500 and above. A 404 comes back to the step as an ordinary answer, and the step
    // decides whether to refuse it with RespostaNaoAceita.
    recusaFalhaDoServico(resposta, lida.texto);
    return lida;
}

// Stricter than the 2xx range the log counts as done: a 201 is not a success here, whatever its
// body says.
bool Passos::sucesso(const RespostaRest& resposta)
{
    return resposta.status == 200
        && getCamposJsonString(resposta.texto, QStringLiteral("success")) == QLatin1String("true");
}

bool Passos::passo(const FalhaPasso& falha, const std::function<bool()>& trabalho)
{
    try {
        return trabalho();
    } catch (const EAbort&) {
        // This clause must stay ahead of the general one, or a failure already handled by an inner
        // step would be reported a second time. A plain false from trabalho also passes through
        // without any failure handling.
        throw;
    } catch (const std::exception& e) {
        return trataFalhaPasso(falha, e);
    }
}

bool Passos::trataFalhaPasso(const FalhaPasso& falha, const std::exception& erro)
{
    // The answer when the service gave one it should not have; otherwise what
    // went wrong (no answer, a failing server, a database error).
    QString texto;
    if (dynamic_cast<const RespostaNaoAceita*>(&erro))
        texto = m_ultima.texto;
    else
        texto = mensagemDe(erro);
    // The status noted is the last exchange's, even when the error came later: a database error
    // after a 200 answer records 200, which registraFalha files as 999.
    anotaFalha(QString::fromUtf8(falha.recurso), QString::fromUtf8(falha.pendente));
    m_campos.vJsonRetorno = semSegredos(texto);
    exibirLog(QString::fromUtf8(falha.texto) + texto + QString::fromUtf8(falha.fim), corVermelha());
    // The record must be complete before this line, since Abort skips the rest, including
    // registraFalha; the row is then left to the action that catches the abort.
    if (falha.depois == DepoisDaFalha::Aborta)
        Abort(); // the action logs it
    if (falha.depois == DepoisDaFalha::MarcaErro)
        m_campos.vErro = true;
    // A call that failed has its row too, though the run goes on or ends quietly.
    registraFalha();
    return false;
}

bool Passos::confirma(const Passo& passo, double AIdAPI, const QString& ARecurso, const RespostaRest& resposta,
                      const Aceite& aceite)
{
    m_campos.vStatusCode = resposta.status;
    // The id is stored before the green line and the log row. If the statement raises under passo,
    // the step ends as a failure, with no success shown or logged.
    if (passo.sqlId)
        gravaId(t(passo.sqlId), aceite.id, aceite.linha);
    if (!aceite.sucesso.isEmpty())
        exibirLog(aceite.sucesso, corVerde());
    else if (passo.sucesso)
        exibirLog(t(passo.sucesso), corVerde());
    // Kind 0 adds its word to the identifier: with no identifier in the step, id "123" is logged
    // as "123 INCLUSÃO". The call also leaves the registry cursor on the row of ARecurso.
    RegistrarLogIntegracao(ARecurso, 0, AIdAPI, m_campos.vStatusCode, aceite.chaveLog, m_ultima.corpo, resposta.texto,
                           passo.identificador ? t(passo.identificador) : aceite.id);
    return true;
}

void Passos::gravaId(const QString& sql, const QString& id, const QVariant& chave)
{
    dataBase().execSql(sql, {{QStringLiteral("ID"), id}, {QStringLiteral("CHAVE"), chave}});
}

// Writes no log row and leaves the failure record as it was. It returns false so that a step can
// return its result directly.
bool Passos::semDadosParaChamada(const QString& mensagem)
{
    exibirLog(mensagem, corVermelha());
    m_campos.vErro = true;
    return false;
}

// The statement of q must take both shipment keys, whatever outros adds.
void Passos::abreDoRomaneio(db::Query& q, const QList<QPair<QString, QVariant>>& outros)
{
    q.close();
    q.param(QStringLiteral("CODIGO_EMPRESA"), m_campos.vCodigoEmpresa);
    q.param(QStringLiteral("SEQUENCIAL_ROMANEIO"), m_campos.vSequencialRomaneio);
    for (const auto& [nome, valor] : outros)
        q.param(nome, valor);
    q.open();
}

// --- the failure record ---------------------------------------------------------------------

void Passos::anotaFalha(const QString& recurso, const QString& identificador)
{
    m_campos.vStatusCode = m_ultima.status;
    m_campos.vRecurso = recurso;
    m_campos.vJsonEnvio = semSegredos(m_ultima.corpo);
    m_campos.vIdentificador = identificador;
}

// The name is read into a string before logging reopens the registry. With no row held it is
// empty.
void Passos::registraFalha() { registraFalha(campoDoRegistro("NOME_RECURSO").toString()); }

void Passos::registraFalha(const QString& recurso)
{
    // The lookup uses the window's vIdApi, so the resource must belong to that API for a row to be
    // written. Status 200 is filed as 999, "Integração Pendente (Falha)"; 404 stays 404, pending
    // at the client; 0, no answer, reads "ERRO DESCONHECIDO". All three stay pending.
    RegistrarLogIntegracao(recurso, 0, m_campos.vIdApi, statusDeFalha(m_campos.vStatusCode),
                           numero(m_campos.vSequencialRomaneio), m_campos.vJsonEnvio, m_campos.vJsonRetorno,
                           m_campos.vIdentificador);
}

} // namespace rot::monitoramento
