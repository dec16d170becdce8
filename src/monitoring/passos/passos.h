#pragma once
// The step frame of the trip monitoring window: the one object every
// monitoring service (pathfind/, trafegus/, ravex/, apisul/) makes its calls
// through. It holds
// - the integration API registry row of the step running (Q_ParametrosIntegracao)
//   and the token query (Q_ValidaToken);
// - the authentication (`Autenticacao`) and the HTTP client with it;
// - the REST step: the opening (`abre`), the call (`executaPasso`), the
//   failure handler (`passo`), the success (`confirma`), all read from one
//   step descriptor (passo.h);
// - the last answer: what the last exchange answered and the body the last
//   step sent, which a failure reports;
// - the log pane (`exibirLog`) and the integration log (`RegistrarLogIntegracao`);
// - the mask every stored or shown text passes, and the clock of the rows.
// It reads and fills the window's fields (campos_da_janela.h) and reads the
// company's parameters row, whose LAYOUT_INTEGRACAO says which service the
// window speaks to.
//
// Invariants:
// - One registry cursor. Q_ParametrosIntegracao holds one row at a time: the
//   one the last `abreRegistro` opened. A step opens it, the authentication
//   opens it, and so does every `RegistrarLogIntegracao`, which reopens it
//   for the row's own resource. What a step reads from the registry (address,
//   account, token, pointer dates) it reads right after opening it.
// - Where a failure is filed. `registraFalha()` files the failure record under
//   the resource the registry cursor holds when it runs. Logging moves the
//   cursor, so that is the resource of the last row written or of the last
//   step opened, whichever came last: a step that logged a row and then
//   failed files its failure under that row's resource; a row whose resource
//   the registry lacks leaves the cursor on no row, and a failure after it is
//   not filed at all. The panel's "Envia" names the resource instead
//   (`registraFalha(vRecurso)`). A failure is never filed with a 2xx status:
//   999 stands in for it.
// - The last answer is the last exchange's: every call (the token's too)
//   replaces its status and text, and every step call its body. A step that
//   runs another one inside (`guardaResposta`/`restauraResposta`) keeps its
//   own for its failure.
// - Secrets: every text written to the pane or a log row passes through the
//   mask, which learns each password and token the registry or a service
//   hands over.
#include "monitoring/passos/campos_da_janela.h"
#include "monitoring/passos/layout.h"
#include "monitoring/passos/passo.h"
#include "monitoring/passos/segredos.h"
#include "platform/db/database.h"
#include "platform/http/cliente_http.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <functional>

class QTextEdit;

namespace rot::monitoramento {

class Passos {
public:
    // `campos` and `parametros` (the company's parameters row) are the
    // window's; `painel` is its log pane.
    Passos(CamposDaJanela& campos, const db::Query& parametros, QTextEdit& painel);
    Passos(const Passos&) = delete;
    Passos& operator=(const Passos&) = delete;

    CamposDaJanela& campos() { return m_campos; }
    const db::Query& parametros() const { return m_parametros; }
    // The service of the company's parameters row as it stands.
    LayoutIntegracao layout() const;

    // --- the registry row ---------------------------------------------------------
    // Reopens Q_ParametrosIntegracao for a resource of an API; the row's
    // password and token join the mask.
    void abreRegistro(double AIdAPI, const QString& ARecurso);
    // Reopens the registry for the step's resource. A missing row or
    // credentials, or another resource name, writes the red line, fills the
    // failure record (vRecurso := `recursoFalha`) and ends with the silent
    // abort; with `abortar` false it sets vErro and returns false instead.
    bool registroDoPasso(double AIdAPI, const QString& ARecurso, const QString& recursoFalha, bool abortar = true);
    // A column of the row the registry holds (null without one).
    QVariant campoDoRegistro(const char* coluna) const;
    const db::Query& registro() const { return Q_ParametrosIntegracao; }
    // The address of the row the registry holds (url + path).
    QString recursoAtual() const;

    // --- authentication -------------------------------------------------------------
    // Checks the registry row of ARecurso and readies the client for the
    // company's service (servicoMonitoramento().autenticacao): basic, or a
    // bearer token reused for 120 minutes after the resource's pointer.
    bool Autenticacao(double AIdAPI, const QString& ARecurso);
    // Raises the communication message of a 4xx status; nothing for others.
    static void VerificarStatusHttp(int status);

    // --- the REST step ---------------------------------------------------------------
    // The opening of a step: its progress line and its registry guard (passo.h).
    // False when the guard refused without the silent abort.
    bool abre(const Passo& passo, double AIdAPI, const QString& ARecurso);
    // A whole step: `abre`, then the work under the failure handler of `passo`.
    bool executa(const Passo& passo, double AIdAPI, const QString& ARecurso, const std::function<bool()>& trabalho);
    // Performs a step's call with the client's current authentication: the
    // deadline (tempoLimiteMs), JSON first in Accept, the body as JSON. Keeps
    // the body text for the failure record. Raises for no answer and for
    // statuses of 500 and above (the answer's text is kept for the failure
    // handler).
    RespostaRest executaPasso(const PassoRest& passo);
    // Status 200 and "success" reading exactly "true".
    static bool sucesso(const RespostaRest& resposta);
    // Runs a step's work under its failure handler: an error (no answer, 5xx,
    // RespostaNaoAceita, a database error) fills the failure record, writes
    // the red line "texto" + answer + "fim" and ends as `falha.depois` says:
    // the silent abort (the action logs the failure), or false after the
    // failure's own log row. The silent abort passes through.
    bool passo(const FalhaPasso& falha, const std::function<bool()>& trabalho);
    bool trataFalhaPasso(const FalhaPasso& falha, const std::exception& erro);
    // An accepted call: vStatusCode, the id kept by the step's statement, the
    // green line and the log row (the body sent, the answer). True.
    bool confirma(const Passo& passo, double AIdAPI, const QString& ARecurso, const RespostaRest& resposta,
                  const Aceite& aceite);
    // Writes an id a service returned into a host row (statements fixed in code).
    void gravaId(const QString& sql, const QString& id, const QVariant& chave);
    // A call that lacks what it must send: the red line, vErro, and no call. False.
    bool semDadosParaChamada(const QString& mensagem);
    // Reopens a query of the window's shipment (:CODIGO_EMPRESA,
    // :SEQUENCIAL_ROMANEIO) with the parameters of its own.
    void abreDoRomaneio(db::Query& q, const QList<QPair<QString, QVariant>>& outros = {});

    // --- the failure record ------------------------------------------------------------
    // Fills it from the last answer: its status, the body sent (masked), the
    // failure's name and identifier. vJsonRetorno is the caller's.
    void anotaFalha(const QString& recurso, const QString& identificador);
    // Writes it to the integration log under the resource the registry holds
    // (see the invariants above).
    void registraFalha();
    // The same under a given resource (none in the registry: no row).
    void registraFalha(const QString& recurso);

    // --- the last answer -----------------------------------------------------------------
    struct UltimaResposta {
        int status = 0; // 0 when no answer arrived
        QString texto;  // the answer's text
        QString corpo;  // the body the last step sent
    };
    const UltimaResposta& ultimaResposta() const { return m_ultima; }
    UltimaResposta guardaResposta() const { return m_ultima; }
    void restauraResposta(const UltimaResposta& guardada) { m_ultima = guardada; }
    // What a failure reports as sent, when the step words it otherwise.
    void defineCorpoEnviado(const QString& corpo) { m_ultima.corpo = corpo; }
    // A new press reads no status of an earlier one.
    void esqueceStatus() { m_ultima.status = 0; }

    // --- the log pane and the integration log ---------------------------------------------
    static QColor corPreta() { return QColor(Qt::black); }
    static QColor corVermelha() { return QColor(Qt::red); }
    static QColor corVerde() { return QColor(Qt::darkGreen); }
    static QColor corDestaque();
    static QColor corAzul() { return QColor(Qt::blue); }
    void exibirLog(const QString& texto, const QColor& cor);
    // Lines of the pane so far, and the text of the lines from one of them on.
    int linhasNoPainel() const;
    QString painelDesde(int linha) const;
    // Kinds: 0 "INCLUSÃO", 1 "ALTERAÇÃO", 2 "CONSULTA", 3 "EXCLUSÃO", 4 "PATCH".
    void RegistrarLogIntegracao(const QString& ARecurso, int tipo, double AIdAPI, int status, const QString& chave,
                                const QString& envio, const QString& retorno, const QString& identificador);
    // MENSAGEM_RETORNO of a row: the answer as the row keeps it, unless a
    // service's rule says otherwise (the rule gets that answer).
    void defineMensagemDoLog(std::function<QString(const QString& retorno)> regra)
    {
        m_mensagemDoLog = std::move(regra);
    }
    // Moves the time of a resource's last call (its pointer) to now.
    void movePonteiro(const QVariant& idRecurso);

    // --- mask and clock ---------------------------------------------------------------------
    MascaraSegredos& mascara() { return m_mascara; }
    // The texts of the failure record and of any answer as they may be stored.
    QString semSegredos(const QString& texto) const { return m_mascara.aplica(texto); }
    // The local clock of the log rows, the pointers and the token's validity
    // (whole seconds). Tests pin it.
    void setRelogio(std::function<QDateTime()> relogio);
    QDateTime agora() const { return m_relogio(); }

private:
    CamposDaJanela& m_campos;
    const db::Query& m_parametros;
    QTextEdit& m_painel;
    db::Query Q_ParametrosIntegracao;
    db::Query Q_ValidaToken;
    http::Cliente m_cliente;
    http::Autenticacao m_autenticacao;
    UltimaResposta m_ultima;
    std::function<QDateTime()> m_relogio;
    std::function<QString(const QString&)> m_mensagemDoLog;
    MascaraSegredos m_mascara;
};

} // namespace rot::monitoramento
