// The Trafegus trip of a shipment: its insertion (status 1, the trip code on
// the shipment), made effective (status 2) or cancelled (status 3), and the
// corrections of a vehicle, driver or helper Trafegus already knows.
#include "monitoring/trafegus/trafegus.h"

#include "host_bridge/data_module.h"
#include "monitoring/passos/campos_json.h"
#include "monitoring/passos/corpo_json.h"
#include "monitoring/passos/log_integracao.h"
#include "monitoring/passos/textos_monitoramento.h"
#include "platform/text/texto.h"

namespace rot::monitoramento {

using http::json::Valor;

namespace {

// Date and time with milliseconds and the local offset: 2026-12-14T09:10:00.000-03:00.
QString dataComFuso(const QDateTime& momento)
{
    // Qt's ISO format writes a local time without its offset, so the moment is first turned into
    // one with a fixed offset. The clock time stays the same and the "-03:00" appears at the end.
    return momento.toOffsetFromUtc(momento.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

// The columns a place object is read from, in the object's order.
struct ColunasLugar {
    const char* descricao;
    const char* logradouro;
    const char* cep;
    const char* numero;
    const char* bairro;
    const char* cidade;
    const char* estado;
    const char* latitude;
    const char* longitude;
};

// Filled by position: the order must follow the fields of ColunasLugar. Two swapped names would
// still compile, since the fields all have the same type, and would send one column under
// another's member.
const ColunasLugar kOrigem{"NOME_FANTASIA", "ENDERECO", "CEP",           "NUMERO",        "BAIRRO",
                           "CIDADE",        "UF",       "REFE_LATITUDE", "REFE_LONGITUDE"};
// Serves the delivery points and the final destination alike. Against kOrigem it differs in the
// city, here the municipality code column, in the state and in the two coordinates.
const ColunasLugar kEntrega{"NOME_FANTASIA",         "ENDERECO", "CEP",      "NUMERO",   "BAIRRO",
                            "CODIGO_MUNICIPIO_IBGE", "ESTADO",   "LATITUDE", "LONGITUDE"};

// Builds a place from the row `q` stands on. It comes back unfinished, without pronto(), so that
// the caller can still add "conhecimentos" to a delivery.
CorpoJson lugar(const db::Query& q, const ColunasLugar& c)
{
    CorpoJson l(q);
    // "complemento" and "pais" have no column behind them; they are sent all the same, so each
    // place has the same eleven members.
    l.texto("vloc_descricao", c.descricao)
        .texto("logradouro", c.logradouro)
        .valor("complemento", Valor::texto(QString()))
        .texto("cep", c.cep)
        .texto("numero", c.numero)
        .texto("bairro", c.bairro)
        .texto("cida_descricao_ibge", c.cidade)
        .texto("sigla_estado", c.estado)
        .valor("pais", Valor::texto(QString()))
        .texto("refe_latitude", c.latitude)
        .texto("refe_longitude", c.longitude);
    return l;
}

// The members of a message list: "mensagem", else "error", as JSON text; empty without either.
QString mensagensDaResposta(const Valor& resposta)
{
    // The order decides: "error" is looked at only when "mensagem" is absent or is not a list. A
    // member holding plain text or an object does not count as messages.
    for (const char16_t* nome : {u"mensagem", u"error"}) {
        const Valor* lista = resposta.membro(nome);
        if (lista && lista->ehLista())
            return QString::fromUtf8(lista->escrever());
    }
    return {};
}

// Status and trip code are written by one statement, so a shipment gets status 1 together with its
// code. The failure part has only its text because InserirViagem handles failures in its own catch
// and does not go through passo().
const Passo kInserirViagem{
    .progresso = "Enviando Viagem",
    .abertura = Abertura::LimpaEAborta,
    .falha = {.texto = "Atenção! Falha no Envio de Viagem - "},
    .sqlId = "UPDATE VORKA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 1, ID_VIAGEM_TRAFEGUS = :ID "
             "WHERE SEQUENCIAL_ROMANEIO = :CHAVE",
    .sucesso = "Viagem enviado com sucesso!",
};

} // namespace

// --- trip insertion -------------------------------------------------------------------

Valor Trafegus::corpoViagemTrafegus()
{
    // These are opened up front. The delivery points and the document and invoice queries are
    // opened further down, where their parameters are known. InserirViagem tests
    // Q_InserirViagemTrafegus after this method, so it must be left open here.
    for (db::Query* q : {&Q_InserirViagemTrafegus, &Q_VeiculoTrafegus, &Q_MotoristaTrafegus, &Q_OrigemEmpresaTrafegus,
                         &Q_ClienteUltimaEntregaTrafegus})
        m_passos.abreDoRomaneio(*q);

    // The transport documents of the rows of `ctes`, each with the invoices it covers.
    const auto conhecimentos = [this](db::Query& ctes) {
        // Used for two different queries: the documents of one delivery point and those of the
        // last delivery. Both need the columns ID_CTE, NUMERO_DOCUMENTO and
        // VALOR_PRESTACAO_SERVICO_TOTAL.
        Valor lista = Valor::lista();
        for (ctes.first(); !ctes.eof(); ctes.next()) {
            CorpoJson cte(ctes);
            cte.texto("vlco_numero", "NUMERO_DOCUMENTO").texto("vlco_valor", "VALOR_PRESTACAO_SERVICO_TOTAL");
            // One invoice query serves all the documents and is opened again for each. Its rows
            // must be copied into `notas` before the outer loop moves on.
            m_passos.abreDoRomaneio(Q_NFeConhecimentosTrafegus,
                                    {{QStringLiteral("ID_CTE"), valorCampo(ctes, QStringLiteral("ID_CTE"))}});
            Valor notas = Valor::lista();
            // No first() here: the loop counts on the query standing on its first row, having been
            // opened just above. A document without invoices gets an empty list, not a missing
            // member.
            for (db::Query& nfe = Q_NFeConhecimentosTrafegus; !nfe.eof(); nfe.next())
                notas.acrescentar(CorpoJson(nfe)
                                      .texto("vnfi_numero", "VNFI_NUMERO")
                                      .texto("vnfi_pedido", "VNFI_PEDIDO")
                                      .texto("vnfi_valor", "VNFI_VALOR")
                                      .pronto());
            lista.acrescentar(cte.valor("notas_fiscais", std::move(notas)).pronto());
        }
        return lista;
    };

    // Without a trip row this object stays empty and the body would be {"viagem":[{}]}.
    // InserirViagem sees the empty query and does not send it.
    Valor viagem = Valor::objeto();
    const db::Query& v = Q_InserirViagemTrafegus;
    if (!v.isEmpty()) {
        CorpoJson corpo(v);
        corpo.texto("viag_codigo_externo", "VIAG_CODIGO_EXTERNO")
            .texto("viag_ttra_codigo", "VIAG_TTRA_CODIGO")
            .texto("viag_pgpg_codigo", "VIAG_PGPG_CODIGO")
            .texto("documento_transportador", "DOCUMENTO_TRANSPORTADOR")
            // The load value alone goes with a decimal point.
            .ponto("viag_valor_carga", "VIAG_VALOR_CARGA");
        // Vehicles and drivers are sent by their keys alone, plate and CPF. The lookups and
        // registrations run before the trip have made these keys known to Trafegus.
        Valor veiculos = Valor::lista();
        for (Q_VeiculoTrafegus.first(); !Q_VeiculoTrafegus.eof(); Q_VeiculoTrafegus.next())
            veiculos.acrescentar(CorpoJson(Q_VeiculoTrafegus).texto("placa", "PLACA").pronto());
        corpo.valor("veiculos", std::move(veiculos));
        Valor motoristas = Valor::lista();
        for (Q_MotoristaTrafegus.first(); !Q_MotoristaTrafegus.eof(); Q_MotoristaTrafegus.next())
            motoristas.acrescentar(CorpoJson(Q_MotoristaTrafegus).texto("cpf_moto", "CPF_MOTO").pronto());
        corpo.valor("motoristas", std::move(motoristas));
        // Read once, so both forecasts count from the same moment: start 10 minutes ahead (600 s),
        // end 24 hours ahead. At 09:10:00 the start is 09:20:00 of that day and the end 09:10:00
        // of the next.
        const QDateTime agora = m_passos.agora();
        corpo.valor("viag_previsao_inicio", Valor::texto(dataComFuso(agora.addSecs(600))))
            .valor("viag_previsao_fim", Valor::texto(dataComFuso(agora.addSecs(24 * 60 * 60))))
            .valor("coordenadas", Valor::texto(textoDoCampo(Q_Romaneio, "POLYLINE_ROTEIRIZADOR")))
            .valor("origem", lugar(Q_OrigemEmpresaTrafegus, kOrigem).pronto());

        // Opened only now and walked from its first row. Each point is finished and appended
        // before next(), as its members are read from the current row.
        m_passos.abreDoRomaneio(Q_LocalEntregaTrafegus);
        Valor locais = Valor::lista();
        for (; !Q_LocalEntregaTrafegus.eof(); Q_LocalEntregaTrafegus.next()) {
            CorpoJson local = lugar(Q_LocalEntregaTrafegus, kEntrega);
            // The same query is opened anew for each point, bound to that point's CODIGO_CLIENTE,
            // so a point carries its own client's documents.
            m_passos.abreDoRomaneio(Q_ConhecimentosTrafegus,
                                    {{QStringLiteral("CODIGO_CLIENTE"),
                                      valorCampo(Q_LocalEntregaTrafegus, QStringLiteral("CODIGO_CLIENTE"))}});
            // A point without documents is sent without the member "conhecimentos", while a
            // document without invoices does send an empty "notas_fiscais".
            if (!Q_ConhecimentosTrafegus.isEmpty())
                local.valor("conhecimentos", conhecimentos(Q_ConhecimentosTrafegus));
            locais.acrescentar(local.pronto());
        }
        corpo.valor("locais", std::move(locais));

        // The destination has the shape of an element of "locais", but comes from the last
        // delivery's own query. Its documents also have their own query, which takes no client
        // parameter.
        CorpoJson destino = lugar(Q_ClienteUltimaEntregaTrafegus, kEntrega);
        m_passos.abreDoRomaneio(Q_ConhecimentoUltimaEntregaTrafegus);
        if (!Q_ConhecimentoUltimaEntregaTrafegus.isEmpty())
            destino.valor("conhecimentos", conhecimentos(Q_ConhecimentoUltimaEntregaTrafegus));
        viagem = corpo.valor("destino", destino.pronto()).pronto();
    }
    // Trafegus gets the trip inside a list, although one shipment gives one trip.
    Valor viagens = Valor::lista();
    viagens.acrescentar(std::move(viagem));
    return CorpoJson().valor("viagem", std::move(viagens)).pronto();
}

// Sends the trip and stores the code Trafegus gives. An answer without a code is a refusal: it is
// logged and the method still returns true, with vErro set. A call, answer or store that raises is
// noted, shown in red and raised again to the caller.
bool Trafegus::InserirViagem(double AIdAPI, const QString& ARecurso)
{
    CamposDaJanela& c = m_passos.campos();
    // Comes first because a missing application key ends the press here, before the trip's queries
    // are opened.
    PassoRest p = prepara(kInserirViagem, AIdAPI, ARecurso, "POST");
    p.corpo = corpoViagemTrafegus();
    const QString romaneio = numero(c.vSequencialRomaneio);
    // Can be tested only after the body was built, since corpoViagemTrafegus opens this query.
    // With no row nothing is sent, and the user is told what to check on the shipment.
    if (Q_InserirViagemTrafegus.isEmpty())
        return m_passos.semDadosParaChamada(t("Atenção, romaneio ") + romaneio
                                            + t(" sem viagem a enviar: verifique a transportadora, as notas fiscais de "
                                                "saída e a situação do romaneio."));
    const QString identificador = t("InserirViagem Romaneio: ") + romaneio;
    // Cleared before the call, so that a log row written before this answer is judged does not
    // carry the message of an earlier one.
    c.vMsgRetorno.clear();
    QString mensagens;
    // Turns true once the answer was read as JSON and its HTTP status accepted. The catch uses it
    // to tell a bad answer from a later failure, such as storing the code.
    bool lida = false;
    try {
        const RespostaRest r = m_passos.executaPasso(p);
        // Text that is not JSON raises here, before the status is looked at. `mensagens` is filled
        // only after both checks, so when either raises, the catch shows the raw answer if there
        // is one.
        const Valor resposta = objetoTrafegus(r.texto, false);
        Passos::VerificarStatusHttp(r.status);
        mensagens = mensagensDaResposta(resposta);
        lida = true;
        // Searched in the whole answer text, so the code need not be a top-level member.
        const QString viagem = getCamposJsonString(r.texto, QStringLiteral("cod_viagem"));
        // An accepted HTTP status is not enough: without a trip code the trip was not inserted.
        // The shipment's row stays untouched, and the log row gets 999 in place of the HTTP
        // status, which alone would look like a completed call.
        if (viagem.isEmpty()) {
            m_passos.exibirLog(mensagens.isEmpty() ? r.texto : mensagens, Passos::corVermelha());
            c.vErro = true;
            c.vMsgRetorno = QStringLiteral("Falha");
            m_passos.RegistrarLogIntegracao(ARecurso, 0, AIdAPI, 999, romaneio, m_passos.ultimaResposta().corpo,
                                            r.texto, identificador);
            return true;
        }
        c.vStatusCode = r.status;
        // Stored before anything reports success. If the statement raises, neither the green line
        // nor the success row is written. AtualizarViagem and CancelarViagem later read the code
        // from this row.
        m_passos.gravaId(t(kInserirViagem.sqlId), viagem, c.vSequencialRomaneio);
        m_passos.exibirLog(t(kInserirViagem.sucesso), Passos::corVerde());
        // Must be set before the log row is written, because the row carries this message.
        c.vMsgRetorno = QStringLiteral("Sucesso");
        m_passos.RegistrarLogIntegracao(ARecurso, 0, AIdAPI, r.status, romaneio, m_passos.ultimaResposta().corpo,
                                        r.texto, identificador);
        return true;
    } catch (const std::exception& e) {
        m_passos.anotaFalha(ARecurso, identificador);
        const Passos::UltimaResposta& ultima = m_passos.ultimaResposta();
        c.vMsgRetorno = QStringLiteral("Falha");
        // The service's messages when it gave some; else its answer, or what failed.
        const QString texto = !mensagens.isEmpty()                 ? mensagens
                              : !lida && !ultima.texto.isEmpty() ? ultima.texto
                                                                 : mensagemDe(e);
        m_passos.exibirLog(t(kInserirViagem.falha.texto) + texto, Passos::corVermelha());
        // Raised again unchanged, so the caller still gets the original exception type.
        throw;
    }
}

// --- trip status ------------------------------------------------------------------------

// A new status of the trip: the step (its progress line, failure, green line
// and log identifier) and what it sets.
struct Trafegus::StatusViagem {
    Passo passo{};
    qint64 novoStatus = 0;         // "id_novo_status" at Trafegus
    int statusRomaneio = 0;        // the shipment's status once Trafegus took it
    bool recusaRegistrada = false; // a refusal leaves "Falha" and its log row
};

// Shared by making a trip effective and cancelling it. Only HTTP 201 changes the shipment's
// status; another status is shown in red and the method still returns true. What happens after an
// exception is chosen by falha.depois of the step.
bool Trafegus::statusViagem(double AIdAPI, const QString& ARecurso, const StatusViagem& s)
{
    CamposDaJanela& c = m_passos.campos();
    PassoRest p = prepara(s.passo, AIdAPI, ARecurso, "PUT");
    // The trip code the insertion may have stored just now.
    m_recarregaRomaneio();
    // Read after the reload above; from the rows as they were before, a trip inserted in the same
    // press would have no code here.
    p.marcadores = {{QStringLiteral(":id_viagem"), textoDoCampo(Q_Romaneio, "ID_VIAGEM_TRAFEGUS")}};
    // Making a trip effective sends {"status_viagem":{"id_novo_status":1}}, cancelling it the same
    // with 2.
    p.corpo = CorpoJson()
                  .valor("status_viagem", CorpoJson().valor("id_novo_status", Valor::numero(s.novoStatus)).pronto())
                  .pronto();
    c.vMsgRetorno.clear();
    const QString romaneio = numero(c.vSequencialRomaneio);
    try {
        return m_passos.passo(s.passo.falhaDoPasso(), [&] {
            const RespostaRest r = m_passos.executaPasso(p);
            // The object itself is not used; the call is there for its check. A JSON list or
            // number raises, while an answer that is not JSON passes and is judged by its status
            // alone.
            objetoTrafegus(r.texto, true);
            // 200 and 204 land here too. The red line shows the answer, or its status when there
            // is no text, such as "HTTP 204".
            if (r.status != 201) {
                m_passos.exibirLog(r.texto.isEmpty() ? QStringLiteral("HTTP %1").arg(r.status) : r.texto,
                                   Passos::corVermelha());
                // Set for making a trip effective, not for cancelling: a refused cancellation
                // leaves the red line but no log row from here.
                if (s.recusaRegistrada) {
                    c.vMsgRetorno = QStringLiteral("Falha");
                    // Another success status is no success here: not logged as a completed call.
                    m_passos.RegistrarLogIntegracao(ARecurso, 0, AIdAPI, statusDeFalha(r.status), romaneio,
                                                    m_passos.ultimaResposta().corpo, r.texto, t(s.passo.identificador));
                }
                return true;
            }
            c.vStatusCode = r.status;
            // Runs only after Trafegus took the change, so the shipment does not get ahead of the
            // trip. The step has no sqlId: the trip code stays as stored and only the status
            // moves.
            dataBase().execSql(
                QStringLiteral("UPDATE VORKA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = :STATUS "
                               "WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO"),
                {{QStringLiteral("STATUS"), s.statusRomaneio}, {QStringLiteral("ROMANEIO"), c.vSequencialRomaneio}});
            m_passos.exibirLog(t(s.passo.sucesso), Passos::corVerde());
            c.vMsgRetorno = QStringLiteral("Sucesso");
            m_passos.RegistrarLogIntegracao(ARecurso, 0, AIdAPI, r.status, romaneio, m_passos.ultimaResposta().corpo,
                                            r.texto, t(s.passo.identificador));
            return true;
        });
    } catch (const EAbort&) {
        // The failure's log row, written by the press, carries it.
        c.vMsgRetorno = QStringLiteral("Falha");
        throw;
    }
}

// The two numbers belong to different scales: 1 is what Trafegus is sent, 2 what the shipment's
// row gets. A failure aborts, which is the case the EAbort handler in statusViagem catches.
bool Trafegus::AtualizarViagem(double AIdAPI, const QString& ARecurso)
{
    return statusViagem(AIdAPI, ARecurso,
                        {.passo = {.progresso = "Efetivando Viagem",
                                   .abertura = Abertura::LimpaEAborta,
                                   .falha = {.recurso = "AtualizarViagem",
                                             .pendente = "Efetivando viagem Pendente",
                                             .texto = "Atenção! Falha na efetivação da viagem - ",
                                             .depois = DepoisDaFalha::Aborta},
                                   .sucesso = "Viagem Efetivada com sucesso!",
                                   .identificador = "Efetivando viagem"},
                         .novoStatus = 1,
                         .statusRomaneio = 2,
                         .recusaRegistrada = true});
}

// Trafegus is sent 2 and the shipment gets 3. Unlike making a trip effective, a failure here is
// set to end in false instead of an abort.
bool Trafegus::CancelarViagem(double AIdAPI, const QString& ARecurso)
{
    return statusViagem(AIdAPI, ARecurso,
                        {.passo = {.progresso = "CancelarViagem",
                                   .abertura = Abertura::LimpaEAborta,
                                   .falha = {.recurso = "CancelarViagem",
                                             .pendente = "Cancelamento viagem Pendente",
                                             .texto = "Atenção! Falha no cancelamento da viagem - ",
                                             .fim = kFimVerique,
                                             .depois = DepoisDaFalha::RetornaFalso},
                                   .sucesso = "Viagem Cancelada com sucesso!",
                                   .identificador = "Cancelamento viagem"},
                         .novoStatus = 2,
                         .statusRomaneio = 3,
                         .recusaRegistrada = false});
}

// --- corrections of what Trafegus knows ---------------------------------------------------

// A correction: the step (its progress line, its failure's name and line, the
// statement keeping the code) and what it sends, reads and logs.
struct Trafegus::Atualizacao {
    Passo passo{};
    // The helper is addressed by CPF, the driver by the code Trafegus gave and the vehicle by
    // plate.
    QString chave{};    // appended to the resource's address
    QString semChave{}; // red line when the key is empty (no call then)
    Valor corpo{};
    const char* linha = nullptr; // black line once Trafegus took it; null: none
    QString identificador{};
    QString chaveLog{};
    const char* membroCodigo = ""; // the code stored
    bool codigoNoTopo = false;     // a top-level member the answer must hold; else searched depth first
    // Belongs to the row that sqlId updates and need not be the key sent to Trafegus: the vehicle
    // goes by plate there but is stored by its equipment code.
    QVariant chaveGravacao{};      // the row (:CHAVE) the code is kept on
};

// The common path of the three corrections: check the key, send the body, read the code from the
// answer, store it, then log. The callers differ only in the data they put into `a`.
bool Trafegus::atualizacao(double AIdAPI, const QString& ARecurso, const Atualizacao& a)
{
    PassoRest p = prepara(a.passo, AIdAPI, ARecurso, "PUT");
    // Stops before the call, since the key is part of the address and the request would otherwise
    // name no vehicle or person.
    if (a.chave.isEmpty())
        return m_passos.semDadosParaChamada(a.semChave);
    p.sufixo = http::codificarValor(a.chave);
    p.corpo = a.corpo;
    // A failed correction is filed under the shipment.
    const QByteArray pendente = numero(m_passos.campos().vSequencialRomaneio).toUtf8();
    // Copied because the step's own failure has no pending text; that depends on the shipment at
    // hand. `falha` points into `pendente`, which must therefore live until passo() returns.
    FalhaPasso falha = a.passo.falhaDoPasso();
    falha.pendente = pendente.constData();
    return m_passos.passo(falha, [&] {
        const RespostaRest r = m_passos.executaPasso(p);
        const Valor resposta = objetoTrafegus(r.texto, true);
        // Only 200 goes on to the storing below. With another status the code on the row stays as
        // it was, and the method still returns true.
        if (r.status != 200)
            return true;
        QString codigo;
        // When the code must be top-level, an answer without it raises before the statement runs,
        // so the stored code is not overwritten. This also covers text that is not JSON, read
        // above as an object without members.
        if (a.codigoNoTopo) {
            const Valor* membro = resposta.membro(QString::fromLatin1(a.membroCodigo));
            if (!membro)
                throw RespostaNaoAceita();
            codigo = membro->comoTexto();
        } else {
            codigo = getCamposJsonString(r.texto, QString::fromLatin1(a.membroCodigo));
        }
        if (a.linha)
            m_passos.exibirLog(t(a.linha), Passos::corPreta());
        // Runs before the success message and the log row; if it raises, neither is written and
        // passo() deals with the failure.
        m_passos.gravaId(t(a.passo.sqlId), codigo, a.chaveGravacao);
        m_passos.campos().vMsgRetorno = QStringLiteral("Sucesso");
        m_passos.RegistrarLogIntegracao(ARecurso, 1, AIdAPI, r.status, a.chaveLog, m_passos.ultimaResposta().corpo,
                                        r.texto, a.identificador);
        return true;
    });
}

// "Atualizando judante" is the progress line as the system has always written it.
bool Trafegus::AtualizarAjudante(double AIdAPI, const QString& ARecurso)
{
    const QString romaneio = numero(m_passos.campos().vSequencialRomaneio);
    // The helper's data come from Q_BuscaAjudanteRomaneio, not from the order rows. The code goes
    // into ID_MOTORISTA_TRAFEGUS, the driver's column, as both are employee rows told apart by
    // ID_ENTIDADE.
    return atualizacao(
        AIdAPI, ARecurso,
        {.passo = {.progresso = "Atualizando judante",
                   .abertura = Abertura::LimpaEAborta,
                   .falha = {.recurso = "AtualizarAjudante", .texto = "Atenção! Falha na Atualização do Ajudante - "},
                   .sqlId = "UPDATE VORKA_RH.FUNCIONARIO SET ID_MOTORISTA_TRAFEGUS = :ID WHERE ID_ENTIDADE = :CHAVE"},
         .chave = textoDoCampo(Q_BuscaAjudanteRomaneio, "CPF_CNPJ_ENTREGADOR"),
         .semChave =
             t("Atenção, ajudante do romaneio ") + romaneio + t(" sem CPF: o ajudante não foi atualizado no Trafegus."),
         .corpo = CorpoJson(Q_BuscaAjudanteRomaneio)
                      .texto("cpf_ajudante", "CPF_CNPJ_ENTREGADOR")
                      .texto("nome", "ENTREGADOR_NOME")
                      .pronto(),
         .linha = nullptr,
         .identificador = romaneio,
         .chaveLog = textoDoCampo(Q_BuscaAjudanteRomaneio, "ID_ENTIDADE_ENTREGADOR"),
         .membroCodigo = "codigo_embarcador",
         .codigoNoTopo = true,
         .chaveGravacao = valorCampo(Q_BuscaAjudanteRomaneio, QStringLiteral("ID_ENTIDADE_ENTREGADOR"))});
}

// Addressed by the code stored at the driver's lookup or registration, not by CPF, so a driver
// without that code gets the red line and no call. The "codigo" of the answer is then written back
// to the same column.
bool Trafegus::AtualizarMotorista(double AIdAPI, const QString& ARecurso)
{
    const QString romaneio = numero(m_passos.campos().vSequencialRomaneio);
    return atualizacao(
        AIdAPI, ARecurso,
        {.passo = {.progresso = "Atualizando motorista",
                   .abertura = Abertura::LimpaEAborta,
                   .falha = {.recurso = "AtualizarMotorista", .texto = "Atenção! Falha na Atualização do Motorista - "},
                   .sqlId = "UPDATE VORKA_RH.FUNCIONARIO SET ID_MOTORISTA_TRAFEGUS = :ID WHERE ID_ENTIDADE = :CHAVE"},
         .chave = textoDoCampo(Q_Romaneio, "ID_MOTORISTA_TRAFEGUS"),
         .semChave = t("Atenção, motorista do romaneio ") + romaneio
             + t(" sem código no Trafegus: o motorista não foi atualizado."),
         .corpo = CorpoJson(Q_Romaneio).texto("cpf_motorista", "CPF_CNPJ_MOTORISTA").texto("nome", "NOME").pronto(),
         .linha = "Atualizando motorista",
         .identificador = romaneio,
         .chaveLog = textoDoCampo(Q_Romaneio, "ID_ENTIDADE_MOTORISTA"),
         .membroCodigo = "codigo",
         .codigoNoTopo = true,
         .chaveGravacao = valorCampo(Q_Romaneio, QStringLiteral("ID_ENTIDADE_MOTORISTA"))});
}

// The plate goes both into the address and into the body. In the log it is the identifier and the
// shipment the key, while driver and helper use the shipment as identifier. The code may sit at
// any depth of the answer.
bool Trafegus::AtualizarVeiculo(double AIdAPI, const QString& ARecurso)
{
    const QString placa = textoDoCampo(Q_Romaneio, "PLACA_VEICULO");
    const QString romaneio = numero(m_passos.campos().vSequencialRomaneio);
    return atualizacao(
        AIdAPI, ARecurso,
        {.passo = {.progresso = "Atualizando veículo",
                   .abertura = Abertura::LimpaEAborta,
                   .falha = {.recurso = "AtualizarVeiculo", .texto = "Atenção! Falha na Atualização do Veículo - "},
                   .sqlId = "UPDATE VORKA_FRO.EQUIPAMENTO SET ID_INTEGRACAO_TRAFEGUS = :ID "
                            "WHERE CODIGO_EQUIPAMENTO = :CHAVE"},
         .chave = placa,
         .semChave = t("Atenção, romaneio ") + romaneio + t(" sem placa de veículo: o veículo não foi atualizado."),
         .corpo =
             CorpoJson(Q_Romaneio).valor("placa", Valor::texto(placa)).texto("tipo_veiculo", "TIPO_RODADO").pronto(),
         .linha = "Atualizando veículo",
         .identificador = placa,
         .chaveLog = romaneio,
         .membroCodigo = "codigo",
         .codigoNoTopo = false,
         .chaveGravacao = valorCampo(Q_Romaneio, QStringLiteral("CODIGO_VEICULO"))});
}

} // namespace rot::monitoramento
