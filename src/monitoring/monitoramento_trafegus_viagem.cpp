// The Trafegus trip of a shipment: its insertion (status 1, the trip code on
// the shipment), made effective (status 2) or cancelled (status 3), and the
// corrections of a vehicle, driver or helper Trafegus already knows.
#include "host_bridge/data_module.h"
#include "monitoring/passos/campos_json.h"
#include "monitoring/passos/textos_monitoramento.h"
#include "monitoring/tf_integracao_monitoramento_viagens.h"
#include "platform/core/errors.h"

namespace rot {

using http::json::Valor;
using monitoramento::comPonto;
using monitoramento::getCamposJsonString;
using monitoramento::numero;
using monitoramento::textoDoCampo;
using monitoramento::valorCampo;

namespace {

// The literals hold accented Portuguese, so they are decoded as UTF-8.
QString t(const char* s) { return QString::fromUtf8(s); }

// Reads the query's current row. Numeric columns become text values too, so amounts and codes go
// out as the text textoDoCampo gives.
Valor texto(const db::Query& q, const char* coluna) { return Valor::texto(textoDoCampo(q, coluna)); }

// Date and time with milliseconds and the local offset: 2026-12-14T09:10:00.000-03:00.
QString dataComFuso(const QDateTime& momento)
{
    // Qt's ISO format writes no offset for a plain local time. Converting to the fixed offset in
    // force at that moment keeps the instant and makes toString add it: -10800 seconds comes out
    // as "-03:00".
    return momento.toOffsetFromUtc(momento.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

// The columns a place object is read from, in the object's order.
struct ColunasLugar {
    const char* descricao;
    const char* logradouro;
    const char* cep;
    const char* numero;
    const char* bairro;
    // Goes out as "cida_descricao_ibge". The two tables below fill it from different columns:
    // CIDADE for the origin, CODIGO_MUNICIPIO_IBGE for a delivery.
    const char* cidade;
    const char* estado;
    const char* latitude;
    const char* longitude;
};

// The names are matched to the members by position and all have the same type, so two swapped
// columns still compile and simply send the wrong data.
const ColunasLugar kOrigem{"NOME_FANTASIA", "ENDERECO", "CEP", "NUMERO", "BAIRRO", "CIDADE", "UF", "REFE_LATITUDE",
                           "REFE_LONGITUDE"};
// Serves both the delivery places and the final destination, so the two queries must offer the
// same column names.
const ColunasLugar kEntrega{"NOME_FANTASIA", "ENDERECO", "CEP", "NUMERO", "BAIRRO", "CODIGO_MUNICIPIO_IBGE",
                            "ESTADO", "LATITUDE", "LONGITUDE"};

// Builds a place from the row the query stands on and does not move it, so the caller positions
// the query first. "complemento" and "pais" have no source column and go out empty.
Valor lugar(const db::Query& q, const ColunasLugar& c)
{
    Valor l = Valor::objeto();
    l.inserir(QStringLiteral("vloc_descricao"), texto(q, c.descricao));
    l.inserir(QStringLiteral("logradouro"), texto(q, c.logradouro));
    l.inserir(QStringLiteral("complemento"), Valor::texto(QString()));
    l.inserir(QStringLiteral("cep"), texto(q, c.cep));
    l.inserir(QStringLiteral("numero"), texto(q, c.numero));
    l.inserir(QStringLiteral("bairro"), texto(q, c.bairro));
    l.inserir(QStringLiteral("cida_descricao_ibge"), texto(q, c.cidade));
    l.inserir(QStringLiteral("sigla_estado"), texto(q, c.estado));
    l.inserir(QStringLiteral("pais"), Valor::texto(QString()));
    l.inserir(QStringLiteral("refe_latitude"), texto(q, c.latitude));
    l.inserir(QStringLiteral("refe_longitude"), texto(q, c.longitude));
    return l;
}

// The members of a message list: "mensagem", else "error", as JSON text; empty without either.
QString mensagensDaResposta(const Valor& resposta)
{
    // A member that is not a list is passed over: with "mensagem" a plain text and "error" a list,
    // the list under "error" is returned. An empty list under "mensagem" still ends the search,
    // since its JSON text is not an empty string.
    for (const char16_t* nome : {u"mensagem", u"error"}) {
        const Valor* lista = resposta.membro(nome);
        if (lista && lista->ehLista())
            return QString::fromUtf8(lista->escrever());
    }
    return {};
}

} // namespace

// --- trip insertion -------------------------------------------------------------------

Valor TF_IntegracaoMonitoramentoViagens::corpoViagemTrafegus()
{
    // These five need just the company and the shipment. Opening them afresh here, before the body
    // is built, lets InserirViagem ask afterwards whether the shipment has a trip row at all.
    for (db::Query* q : {&Q_InserirViagemTrafegus, &Q_VeiculoTrafegus, &Q_MotoristaTrafegus, &Q_OrigemEmpresaTrafegus,
                         &Q_ClienteUltimaEntregaTrafegus})
        abreTrafegus(*q);

    // The transport documents of the rows of `ctes`, each with the invoices it covers.
    const auto conhecimentos = [this](db::Query& ctes) {
        // Used for the delivery places and for the destination, so the documents query is an
        // argument. The invoices query is shared by both uses, which works because its rows are
        // read to the end before it is opened again.
        Valor lista = Valor::lista();
        for (ctes.first(); !ctes.eof(); ctes.next()) {
            Valor cte = Valor::objeto();
            cte.inserir(QStringLiteral("vlco_numero"), texto(ctes, "NUMERO_DOCUMENTO"));
            cte.inserir(QStringLiteral("vlco_valor"), texto(ctes, "VALOR_PRESTACAO_SERVICO_TOTAL"));
            // Reopened for each transport document with its ID_CTE, so the list holds that
            // document's invoices alone. The loop below has no first() and relies on the opened
            // query standing on its first row.
            abreTrafegus(Q_NFeConhecimentosTrafegus, {{QStringLiteral("ID_CTE"), valorCampo(ctes, QStringLiteral("ID_CTE"))}});
            Valor notas = Valor::lista();
            for (db::Query& nfe = Q_NFeConhecimentosTrafegus; !nfe.eof(); nfe.next()) {
                Valor nota = Valor::objeto();
                nota.inserir(QStringLiteral("vnfi_numero"), texto(nfe, "VNFI_NUMERO"));
                nota.inserir(QStringLiteral("vnfi_pedido"), texto(nfe, "VNFI_PEDIDO"));
                nota.inserir(QStringLiteral("vnfi_valor"), texto(nfe, "VNFI_VALOR"));
                notas.acrescentar(std::move(nota));
            }
            // Written even when there are no invoices, as an empty list, unlike "conhecimentos",
            // which is left out when there is nothing to list.
            cte.inserir(QStringLiteral("notas_fiscais"), std::move(notas));
            lista.acrescentar(std::move(cte));
        }
        return lista;
    };

    // Without a trip row this object stays empty and the result is a "viagem" list holding one
    // empty object. InserirViagem checks the query and does not send such a body.
    Valor viagem = Valor::objeto();
    const db::Query& v = Q_InserirViagemTrafegus;
    if (!v.isEmpty()) {
        viagem.inserir(QStringLiteral("viag_codigo_externo"), texto(v, "VIAG_CODIGO_EXTERNO"));
        viagem.inserir(QStringLiteral("viag_ttra_codigo"), texto(v, "VIAG_TTRA_CODIGO"));
        viagem.inserir(QStringLiteral("viag_pgpg_codigo"), texto(v, "VIAG_PGPG_CODIGO"));
        viagem.inserir(QStringLiteral("documento_transportador"), texto(v, "DOCUMENTO_TRANSPORTADOR"));
        // The load value alone goes with a decimal point.
        viagem.inserir(QStringLiteral("viag_valor_carga"), Valor::texto(comPonto(textoDoCampo(v, "VIAG_VALOR_CARGA"))));
        Valor veiculos = Valor::lista();
        // One object per vehicle row, holding just the plate; the drivers below are built the same
        // way from their CPF.
        for (Q_VeiculoTrafegus.first(); !Q_VeiculoTrafegus.eof(); Q_VeiculoTrafegus.next()) {
            Valor placa = Valor::objeto();
            placa.inserir(QStringLiteral("placa"), texto(Q_VeiculoTrafegus, "PLACA"));
            veiculos.acrescentar(std::move(placa));
        }
        viagem.inserir(QStringLiteral("veiculos"), std::move(veiculos));
        Valor motoristas = Valor::lista();
        for (Q_MotoristaTrafegus.first(); !Q_MotoristaTrafegus.eof(); Q_MotoristaTrafegus.next()) {
            Valor cpf = Valor::objeto();
            cpf.inserir(QStringLiteral("cpf_moto"), texto(Q_MotoristaTrafegus, "CPF_MOTO"));
            motoristas.acrescentar(std::move(cpf));
        }
        viagem.inserir(QStringLiteral("motoristas"), std::move(motoristas));
        // Read once, so that both forecasts start from the same moment. The "this->" is needed
        // because the local variable hides the method of the same name.
        const QDateTime agora = this->agora();
        // Start in 10 minutes, end 24 hours from now and not from the start: at 09:00 the trip is
        // forecast from 09:10 until 09:00 the next day.
        viagem.inserir(QStringLiteral("viag_previsao_inicio"), Valor::texto(dataComFuso(agora.addSecs(600))));
        viagem.inserir(QStringLiteral("viag_previsao_fim"), Valor::texto(dataComFuso(agora.addSecs(24 * 60 * 60))));
        // Comes from the shipment row in Q_Romaneio, which this method does not open: it must
        // already be loaded.
        viagem.inserir(QStringLiteral("coordenadas"), texto(Q_Romaneio, "POLYLINE_ROTEIRIZADOR"));
        viagem.inserir(QStringLiteral("origem"), lugar(Q_OrigemEmpresaTrafegus, kOrigem));

        // Opened right before its loop, which begins at the row the opening leaves current.
        abreTrafegus(Q_LocalEntregaTrafegus);
        Valor locais = Valor::lista();
        for (; !Q_LocalEntregaTrafegus.eof(); Q_LocalEntregaTrafegus.next()) {
            Valor local = lugar(Q_LocalEntregaTrafegus, kEntrega);
            // Runs once per delivery place, narrowed to that place's client, while the outer query
            // keeps its position.
            abreTrafegus(Q_ConhecimentosTrafegus,
                         {{QStringLiteral("CODIGO_CLIENTE"), valorCampo(Q_LocalEntregaTrafegus, QStringLiteral("CODIGO_CLIENTE"))}});
            if (!Q_ConhecimentosTrafegus.isEmpty())
                local.inserir(QStringLiteral("conhecimentos"), conhecimentos(Q_ConhecimentosTrafegus));
            locais.acrescentar(std::move(local));
        }
        viagem.inserir(QStringLiteral("locais"), std::move(locais));

        // The destination is the client of the last delivery, read with the same columns as a
        // delivery place. Its documents come from a query of their own that takes no client code.
        Valor destino = lugar(Q_ClienteUltimaEntregaTrafegus, kEntrega);
        abreTrafegus(Q_ConhecimentoUltimaEntregaTrafegus);
        if (!Q_ConhecimentoUltimaEntregaTrafegus.isEmpty())
            destino.inserir(QStringLiteral("conhecimentos"), conhecimentos(Q_ConhecimentoUltimaEntregaTrafegus));
        viagem.inserir(QStringLiteral("destino"), std::move(destino));
    }
    // The service's "viagem" member is a list, so the single trip is wrapped in one.
    Valor viagens = Valor::lista();
    viagens.acrescentar(std::move(viagem));
    Valor corpo = Valor::objeto();
    corpo.inserir(QStringLiteral("viagem"), std::move(viagens));
    return corpo;
}

// Ends in three ways: false with vErro set when there is no trip row; true once Trafegus has
// answered, even with a refusal, which is told by vErro and "Falha"; an exception on any other
// failure. A true result alone therefore does not mean the trip exists.
bool TF_IntegracaoMonitoramentoViagens::InserirViagem(double AIdAPI, const QString& ARecurso)
{
    exibirLog(t("Enviando Viagem"), corPreta());
    PassoRest p = preparaPassoTrafegus(AIdAPI, ARecurso, "POST");
    // Must come before the emptiness check below, because building the body is what opens
    // Q_InserirViagemTrafegus for this shipment.
    p.corpo = corpoViagemTrafegus();
    const QString romaneio = numero(vSequencialRomaneio);
    if (Q_InserirViagemTrafegus.isEmpty())
        return semChaveTrafegus(t("Atenção, romaneio ") + romaneio
                                + t(" sem viagem a enviar: verifique a transportadora, as notas fiscais de saída e a "
                                    "situação do romaneio."));
    const QString identificador = t("InserirViagem Romaneio: ") + romaneio;
    vMsgRetorno.clear();
    // Declared outside the try, as is the flag below, so that the catch can tell how far the call
    // got and which text to show.
    QString mensagens;
    bool lida = false;
    try {
        const RespostaRest r = executaPasso(p);
        // An answer that is not a JSON object is rejected here, before its status is looked at.
        // The messages are still empty then, so the catch shows the raw answer.
        const Valor resposta = objetoTrafegus(r.texto, false);
        VerificarStatusHttp(r.status);
        mensagens = mensagensDaResposta(resposta);
        // From here on a failure is one of this side, such as the update of the shipment. The
        // catch then shows the exception's text instead of the answer, unless the service sent
        // messages.
        lida = true;
        const QString viagem = getCamposJsonString(r.texto, QStringLiteral("cod_viagem"));
        // An accepted status without a trip code counts as a refusal. The row is logged with 999
        // in place of the real status, the shipment is left untouched and no exception is thrown.
        if (viagem.isEmpty()) {
            exibirLog(mensagens.isEmpty() ? r.texto : mensagens, corVermelha());
            vErro = true;
            vMsgRetorno = QStringLiteral("Falha");
            RegistrarLogIntegracao(ARecurso, 0, AIdAPI, 999, romaneio, ultima().corpo, r.texto, identificador);
            return true;
        }
        vStatusCode = r.status;
        // Status and trip code are set by one statement, so the shipment cannot have status 1 from
        // here without its code. It runs before the success line, so a failed update reaches the
        // catch without a success being shown.
        gravaId(QStringLiteral("UPDATE VORKA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 1, ID_VIAGEM_TRAFEGUS = :ID "
                               "WHERE SEQUENCIAL_ROMANEIO = :CHAVE"),
                viagem, vSequencialRomaneio);
        exibirLog(t("Viagem enviado com sucesso!"), corVerde());
        vMsgRetorno = QStringLiteral("Sucesso");
        RegistrarLogIntegracao(ARecurso, 0, AIdAPI, r.status, romaneio, ultima().corpo, r.texto, identificador);
        return true;
    } catch (const std::exception& e) {
        vStatusCode = ultima().status;
        vRecurso = ARecurso;
        // The body that was sent is kept for the failure record, passed through semSegredos first.
        vJsonEnvio = semSegredos(ultima().corpo);
        vIdentificador = identificador;
        vMsgRetorno = QStringLiteral("Falha");
        // The service's messages when it gave some; else its answer, or what failed.
        const QString texto = !mensagens.isEmpty()                           ? mensagens
                              : !lida && !ultima().texto.isEmpty() ? ultima().texto
                                                                           : mensagemDe(e);
        exibirLog(t("Atenção! Falha no Envio de Viagem - ") + texto, corVermelha());
        // The original exception goes on to the caller, unlike in the registrations, which end
        // with Abort().
        throw;
    }
}

// --- trip status ------------------------------------------------------------------------

struct TF_IntegracaoMonitoramentoViagens::StatusViagemTrafegus {
    const char* progresso;
    // The names and texts passo gets for a failure, and what is to follow it: effecting a trip
    // asks for an abort, cancelling one for a false result.
    FalhaPasso falha;
    // Not the same number as the shipment's own status: making a trip effective sends 1 and stores
    // 2, cancelling sends 2 and stores 3.
    qint64 novoStatus;       // "id_novo_status" at Trafegus
    int statusRomaneio;      // the shipment's status once Trafegus took it
    const char* sucesso;
    const char* identificador;
    bool recusaRegistrada;   // a refusal leaves "Falha" and its log row
};

// Shared by AtualizarViagem and CancelarViagem. A refusal is not an exception: it shows a red
// line, leaves the shipment's status as it was and returns true.
bool TF_IntegracaoMonitoramentoViagens::statusViagemTrafegus(double AIdAPI, const QString& ARecurso,
                                                            const StatusViagemTrafegus& s)
{
    exibirLog(t(s.progresso), corPreta());
    PassoRest p = preparaPassoTrafegus(AIdAPI, ARecurso, "PUT");
    // The trip code the insertion may have stored just now.
    CarregaDadosRomaneio(vCodigoEmpresa, vSequencialRomaneio);
    // Takes the code from the row reloaded just above, so the reload must stay before this line.
    p.marcadores = {{QStringLiteral(":id_viagem"), textoDoCampo(Q_Romaneio, "ID_VIAGEM_TRAFEGUS")}};
    Valor novo = Valor::objeto();
    novo.inserir(QStringLiteral("id_novo_status"), Valor::numero(s.novoStatus));
    // A plain object, not a list of one as in the insertion and the registrations.
    p.corpo.inserir(QStringLiteral("status_viagem"), std::move(novo));
    // Cleared so that a message from an earlier step cannot pass for this one's. A refusal without
    // recusaRegistrada leaves it empty.
    vMsgRetorno.clear();
    const QString romaneio = numero(vSequencialRomaneio);
    try {
        return passo(s.falha, [&] {
            const RespostaRest r = executaPasso(p);
            // Called for its check alone; the result is not used. An answer that is not JSON
            // passes, but valid JSON that is no object, such as a list, throws.
            objetoTrafegus(r.texto, true);
            // 201 is the one status taken as success; even 200 goes down the refusal path. An
            // empty answer is shown by its status, for example "HTTP 404".
            if (r.status != 201) {
                exibirLog(r.texto.isEmpty() ? QStringLiteral("HTTP %1").arg(r.status) : r.texto, corVermelha());
                if (s.recusaRegistrada) {
                    vMsgRetorno = QStringLiteral("Falha");
                    // Another success status is no success here: not logged as a completed call.
                    const int status = r.status >= 200 && r.status <= 299 ? 999 : r.status;
                    RegistrarLogIntegracao(ARecurso, 0, AIdAPI, status, romaneio, ultima().corpo, r.texto,
                                           t(s.identificador));
                }
                return true;
            }
            vStatusCode = r.status;
            // Reached after a 201, so the shipment's status follows what Trafegus accepted. If the
            // statement throws, neither the success line nor the log row is written.
            dataBase().execSql(QStringLiteral("UPDATE VORKA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = :STATUS "
                                              "WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO"),
                               {{QStringLiteral("STATUS"), s.statusRomaneio},
                                {QStringLiteral("ROMANEIO"), vSequencialRomaneio}});
            exibirLog(t(s.sucesso), corVerde());
            vMsgRetorno = QStringLiteral("Sucesso");
            RegistrarLogIntegracao(ARecurso, 0, AIdAPI, r.status, romaneio, ultima().corpo, r.texto, t(s.identificador));
            return true;
        });
    } catch (const EAbort&) {
        // The failure's log row, written by the press, carries it.
        vMsgRetorno = QStringLiteral("Falha");
        throw;
    }
}

// Sends 1 and stores 2 on the shipment. A failure aborts, and a refusal sets "Falha" and writes a
// log row.
bool TF_IntegracaoMonitoramentoViagens::AtualizarViagem(double AIdAPI, const QString& ARecurso)
{
    return statusViagemTrafegus(AIdAPI, ARecurso,
                                {"Efetivando Viagem",
                                 {"AtualizarViagem", "Efetivando viagem Pendente",
                                  "Atenção! Falha na efetivação da viagem - ", "", DepoisDaFalha::Aborta},
                                 1, 2, "Viagem Efetivada com sucesso!", "Efetivando viagem", true});
}

// Sends 2 and stores 3 on the shipment. Unlike AtualizarViagem, a failure asks for a false result
// instead of an abort, and a refusal shows its red line without a log row.
bool TF_IntegracaoMonitoramentoViagens::CancelarViagem(double AIdAPI, const QString& ARecurso)
{
    return statusViagemTrafegus(AIdAPI, ARecurso,
                                {"CancelarViagem",
                                 {"CancelarViagem", "Cancelamento viagem Pendente",
                                  "Atenção! Falha no cancelamento da viagem - ", ", verique no console de integração",
                                  DepoisDaFalha::RetornaFalso},
                                 2, 3, "Viagem Cancelada com sucesso!", "Cancelamento viagem", false});
}

// --- corrections of what Trafegus knows ---------------------------------------------------

struct TF_IntegracaoMonitoramentoViagens::AtualizacaoTrafegus {
    const char* recurso;        // the call's own name, in the failure record
    const char* progresso;
    // Differs by kind: the CPF for a helper, the plate for a vehicle, but for a driver the code
    // Trafegus gave.
    QString chave;              // appended to the resource's address
    QString semChave;           // red line when the key is empty (no call then)
    Valor corpo;
    const char* linha;          // black line once Trafegus took it; null: none
    QString identificador;
    QString chaveLog;
    const char* membroCodigo;   // the code stored
    // True for helper and driver, where a missing member is an error; false for the vehicle, whose
    // code may sit deeper in the answer.
    bool codigoNoTopo;          // a top-level member the answer must hold; else searched depth first
    QString gravaCodigo;        // statement storing it (:ID, :CHAVE)
    QVariant chaveGravacao;
    const char* prefixoFalha;
};

// Common path of the three corrections: send the new data, then store the code from the answer
// again. Status 200 is needed for that; with another status that raises no exception it returns
// true and stores, logs and reports nothing.
bool TF_IntegracaoMonitoramentoViagens::atualizacaoTrafegus(double AIdAPI, const QString& ARecurso,
                                                           const AtualizacaoTrafegus& a)
{
    exibirLog(t(a.progresso), corPreta());
    PassoRest p = preparaPassoTrafegus(AIdAPI, ARecurso, "PUT");
    // Tested after the step is prepared, so a missing application key is reported first. An empty
    // key sets vErro and returns false without a call.
    if (a.chave.isEmpty())
        return semChaveTrafegus(a.semChave);
    p.sufixo = http::codificarValor(a.chave);
    p.corpo = a.corpo;
    // FalhaPasso is given a bare pointer into these bytes. They need a named variable that lives
    // until passo returns; a temporary would be gone before the pointer is used.
    const QByteArray pendente = numero(vSequencialRomaneio).toUtf8();
    const FalhaPasso falha{a.recurso, pendente.constData(), a.prefixoFalha, "", DepoisDaFalha::Aborta};
    return passo(falha, [&] {
        const RespostaRest r = executaPasso(p);
        // An answer that is not JSON reads as an empty object. With status 200 and codigoNoTopo
        // set, it then fails below for lack of the code.
        const Valor resposta = objetoTrafegus(r.texto, true);
        if (r.status != 200)
            return true;
        QString codigo;
        if (a.codigoNoTopo) {
            // Looks at the top level alone, so a member of the same name nested deeper does not
            // count.
            const Valor* membro = resposta.membro(QString::fromLatin1(a.membroCodigo));
            if (!membro)
                throw RespostaNaoAceita();
            codigo = membro->comoTexto();
        } else {
            codigo = getCamposJsonString(r.texto, QString::fromLatin1(a.membroCodigo));
        }
        if (a.linha)
            exibirLog(t(a.linha), corPreta());
        // Stored before "Sucesso" and the log row, so a failed statement leaves neither behind.
        gravaId(a.gravaCodigo, codigo, a.chaveGravacao);
        vMsgRetorno = QStringLiteral("Sucesso");
        RegistrarLogIntegracao(ARecurso, 1, AIdAPI, r.status, a.chaveLog, ultima().corpo, r.texto, a.identificador);
        return true;
    });
}

// The CPF is both the address key and part of the body. The helper's data comes from
// Q_BuscaAjudanteRomaneio, which must be open for this shipment already; carregaRomaneioTrafegus
// opens it.
bool TF_IntegracaoMonitoramentoViagens::AtualizarAjudante(double AIdAPI, const QString& ARecurso)
{
    const QString cpf = textoDoCampo(Q_BuscaAjudanteRomaneio, "CPF_CNPJ_ENTREGADOR");
    Valor corpo = Valor::objeto();
    corpo.inserir(QStringLiteral("cpf_ajudante"), Valor::texto(cpf));
    corpo.inserir(QStringLiteral("nome"), texto(Q_BuscaAjudanteRomaneio, "ENTREGADOR_NOME"));
    return atualizacaoTrafegus(
        AIdAPI, ARecurso,
        {"AtualizarAjudante", "Atualizando judante", cpf,
         t("Atenção, ajudante do romaneio ") + numero(vSequencialRomaneio)
             + t(" sem CPF: o ajudante não foi atualizado no Trafegus."),
         std::move(corpo), nullptr, numero(vSequencialRomaneio),
         textoDoCampo(Q_BuscaAjudanteRomaneio, "ID_ENTIDADE_ENTREGADOR"), "codigo_embarcador", true,
         QStringLiteral("UPDATE VORKA_RH.FUNCIONARIO SET ID_MOTORISTA_TRAFEGUS = :ID WHERE ID_ENTIDADE = :CHAVE"),
         valorCampo(Q_BuscaAjudanteRomaneio, QStringLiteral("ID_ENTIDADE_ENTREGADOR")),
         "Atenção! Falha na Atualização do Ajudante - "});
}

// The address carries the code in ID_MOTORISTA_TRAFEGUS, and the CPF travels in the body.
// Q_Romaneio must have been loaded after that code was stored, or the driver is reported as having
// none.
bool TF_IntegracaoMonitoramentoViagens::AtualizarMotorista(double AIdAPI, const QString& ARecurso)
{
    Valor corpo = Valor::objeto();
    corpo.inserir(QStringLiteral("cpf_motorista"), texto(Q_Romaneio, "CPF_CNPJ_MOTORISTA"));
    corpo.inserir(QStringLiteral("nome"), texto(Q_Romaneio, "NOME"));
    return atualizacaoTrafegus(
        AIdAPI, ARecurso,
        {"AtualizarMotorista", "Atualizando motorista", textoDoCampo(Q_Romaneio, "ID_MOTORISTA_TRAFEGUS"),
         t("Atenção, motorista do romaneio ") + numero(vSequencialRomaneio)
             + t(" sem código no Trafegus: o motorista não foi atualizado."),
         std::move(corpo), "Atualizando motorista", numero(vSequencialRomaneio),
         textoDoCampo(Q_Romaneio, "ID_ENTIDADE_MOTORISTA"), "codigo", true,
         QStringLiteral("UPDATE VORKA_RH.FUNCIONARIO SET ID_MOTORISTA_TRAFEGUS = :ID WHERE ID_ENTIDADE = :CHAVE"),
         valorCampo(Q_Romaneio, QStringLiteral("ID_ENTIDADE_MOTORISTA")), "Atenção! Falha na Atualização do Motorista - "});
}

// The log row is keyed by the shipment number with the plate as identifier. For helper and driver
// it is the other way: the person's entity id is the key and the shipment number the identifier.
bool TF_IntegracaoMonitoramentoViagens::AtualizarVeiculo(double AIdAPI, const QString& ARecurso)
{
    const QString placa = textoDoCampo(Q_Romaneio, "PLACA_VEICULO");
    Valor corpo = Valor::objeto();
    corpo.inserir(QStringLiteral("placa"), Valor::texto(placa));
    corpo.inserir(QStringLiteral("tipo_veiculo"), texto(Q_Romaneio, "TIPO_RODADO"));
    return atualizacaoTrafegus(
        AIdAPI, ARecurso,
        {"AtualizarVeiculo", "Atualizando veículo", placa,
         t("Atenção, romaneio ") + numero(vSequencialRomaneio) + t(" sem placa de veículo: o veículo não foi atualizado."),
         std::move(corpo), "Atualizando veículo", placa, numero(vSequencialRomaneio), "codigo", false,
         QStringLiteral("UPDATE VORKA_FRO.EQUIPAMENTO SET ID_INTEGRACAO_TRAFEGUS = :ID WHERE CODIGO_EQUIPAMENTO = :CHAVE"),
         valorCampo(Q_Romaneio, QStringLiteral("CODIGO_VEICULO")), "Atenção! Falha na Atualização do Veículo - "});
}

} // namespace rot
