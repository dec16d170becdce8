// The Ravex invoiced trip: "Envia" of a Ravex company sends the window's
// shipment as a monitored trip, then one delivery per order, then the
// shipment's electronic invoices with their items. Each object Ravex accepts
// keeps its Ravex id on the host row it came from (the trip on the shipment,
// the delivery on the order, the invoice and the item on their rows), so a
// later "Envia" sends only what is still missing. The export writes each id
// on its own: a run stopped by a failure keeps what Ravex took.
#include "host_bridge/data_module.h"
#include "host_bridge/rotinas.h"
#include "monitoring/passos/campos_json.h"
#include "monitoring/ravex_viagem_consultas.h"
#include "monitoring/passos/textos_monitoramento.h"
#include "monitoring/tf_integracao_monitoramento_viagens.h"
#include "platform/core/errors.h"
#include "platform/db/transacao.h"

#include <QSet>

namespace rot {

using monitoramento::comPonto;
using monitoramento::numero;
using monitoramento::textoDoCampo;
using monitoramento::valorCampo;
using http::json::Valor;
namespace sql = consultas_viagem_ravex;

namespace {

// Decodes the accented literals as UTF-8; the texts held as const char* in the call records pass
// through here when they are shown or logged.
QString t(const char* s) { return QString::fromUtf8(s); }

// How the failure lines of the sends end.
constexpr const char* kFimVerique = ", verique no console de integração";

// The reason code every cancellation of an invoiced trip gives Ravex.
constexpr qint64 kMotivoCancelamento = 20020;

// A JSON body from the current row of a query, member by member in order:
// columns as the window writes them as text, or with the first "," as "."
// where the service reads a number with a point.
class Corpo {
public:
    // Keeps a reference to the query, not a copy of its row. The query must outlive the builder
    // and stay on the same row until the last column has been read.
    explicit Corpo(const db::Query& q) : m_q(q) {}
    Corpo& texto(const char* membro, const char* coluna)
    {
        return valor(membro, Valor::texto(textoDoCampo(m_q, coluna)));
    }
    // For decimals: a column shown as "12,75" goes as the text "12.75". It is still a JSON string,
    // not a number.
    Corpo& ponto(const char* membro, const char* coluna)
    {
        return valor(membro, Valor::texto(comPonto(textoDoCampo(m_q, coluna))));
    }
    // The one place where members enter the body; texto and ponto end here too. Returning the
    // builder itself lets the calls be chained, and the order of the chain is the order of
    // insertion.
    Corpo& valor(const char* membro, Valor v)
    {
        m_corpo.inserir(QString::fromLatin1(membro), std::move(v));
        return *this;
    }
    // Returns the body by value, so it stays valid after the builder is gone, which is often a
    // temporary that ends with the statement.
    Valor pronto() const { return m_corpo; }

private:
    const db::Query& m_q;
    // Starts as an object, so that members can be inserted at once.
    Valor m_corpo = Valor::objeto();
};

// A date-time column as the service reads it; empty for null.
QString isoDoCampo(const db::Query& q, const char* coluna)
{
    // The null test comes before the conversion, so a null column never reaches the date parser.
    const QVariant v = valorCampo(q, QString::fromLatin1(coluna));
    return v.isNull() ? QString() : monitoramento::iso8601(db::dateTimeFromDb(v.toString()));
}

// A statement of the trip for the window's shipment and company.
void abreDaViagem(db::Query& q, const QString& texto, double romaneio, int empresa)
{
    // The queries are reused for several reads, so the old result is closed before the text
    // changes. The parameters are bound after setSql because they belong to the new statement.
    q.close();
    q.setSql(texto);
    q.param(QStringLiteral("SEQUENCIAL_ROMANEIO"), romaneio);
    q.param(QStringLiteral("CODIGO_EMPRESA"), empresa);
    q.open();
}

} // namespace

// --- queries ----------------------------------------------------------------------

void TF_IntegracaoMonitoramentoViagens::abreConsultasViagemFaturada()
{
    // The three reads share the same shipment and company, so they describe one trip. Opening them
    // again loses the place in each, and a caller in the middle of a walk has to find its row
    // again.
    abreDaViagem(Q_ViagemFaturada, sql::viagemFaturada(), vSequencialRomaneio, vCodigoEmpresa);
    abreDaViagem(Q_Entregas, sql::entregas(), vSequencialRomaneio, vCodigoEmpresa);
    abreDaViagem(Q_NotasFiscais, sql::notasFiscais(), vSequencialRomaneio, vCodigoEmpresa);
}

// Reads the items of the invoice in vSequencialNota, not of the row Q_NotasFiscais stands on.
// Callers set that member first, and keep the two in step, because the item send takes its address
// from the invoice row.
void TF_IntegracaoMonitoramentoViagens::abreItensNotaFiscal()
{
    Q_ItensNotasFiscais.close();
    Q_ItensNotasFiscais.setSql(sql::itensNotasFiscais());
    Q_ItensNotasFiscais.param(QStringLiteral("ID_NOTA_FISCAL"), vSequencialNota);
    Q_ItensNotasFiscais.param(QStringLiteral("SEQUENCIAL_ROMANEIO"), vSequencialRomaneio);
    Q_ItensNotasFiscais.param(QStringLiteral("CODIGO_EMPRESA"), vCodigoEmpresa);
    Q_ItensNotasFiscais.open();
}

// Searches from the first row and leaves the query standing on the match, which is the real
// result: the invoice and item sends read that row. When an id has several rows the first one
// wins; on false the query is at its end. Comparing doubles for equality holds because both sides
// were read from the same column.
bool TF_IntegracaoMonitoramentoViagens::posicionaNotaFiscal(double idNotaFiscal)
{
    for (Q_NotasFiscais.first(); !Q_NotasFiscais.eof(); Q_NotasFiscais.next())
        if (valorCampo(Q_NotasFiscais, QStringLiteral("ID_NOTA_FISCAL")).toDouble() == idNotaFiscal)
            return true;
    return false;
}

// --- the frame of every call ---------------------------------------------------------

bool TF_IntegracaoMonitoramentoViagens::chamadaViagem(double AIdAPI, const QString& ARecurso, const ChamadaViagem& chamada,
                                                      const std::function<bool()>& trabalho)
{
    // A call without a progress text stays silent here, as the delivery, invoice and item calls
    // do, since the walks around them write their own lines.
    if (chamada.progresso)
        exibirLog(t(chamada.progresso), corPreta());
    if (!registroDoPasso(AIdAPI, ARecurso, t(chamada.falha.recurso), false)) {
        // No request goes out on this path. The resource is named and the request body emptied so
        // that these members do not still describe the call before.
        vRecurso = t(chamada.falha.recurso);
        vJsonEnvio.clear();
        // Two ways of giving up: calls marked with abortaSemRegistro raise the abort, the others
        // hand false to the caller, which ends the export quietly.
        if (chamada.abortaSemRegistro)
            Abort();
        return false;
    }
    // From here passo owns the failures: what trabalho throws is handled by the mode in
    // chamada.falha, while false or true returned by trabalho is its own verdict.
    return passo(chamada.falha, trabalho);
}

// Sends the request and insists that the answer is a JSON object, whatever its status. A refusal
// with a body like {"message":"x"} is returned for the caller to judge with sucesso, but an HTML
// error page or a bare list such as [] throws RespostaNaoAceita. That keeps a broken answer to a
// lookup from passing as "not found".
TF_IntegracaoMonitoramentoViagens::RespostaRest TF_IntegracaoMonitoramentoViagens::respostaRavex(const PassoRest& p)
{
    const RespostaRest r = executaPasso(p);
    bool objeto = false;
    try {
        // The parser throws on malformed text; the catch turns that into the same outcome as valid
        // JSON of another kind.
        objeto = Valor::ler(r.texto.toUtf8()).ehObjeto();
    } catch (const std::exception&) {
        objeto = false;
    }
    if (!objeto)
        throw RespostaNaoAceita();
    return r;
}

// True means two things together: Ravex accepted the request and gave a usable id. On a refusal
// the caller's id is left untouched. The member differs by call: the customer update passes "id",
// the other callers "data".
bool TF_IntegracaoMonitoramentoViagens::aceitoComId(const RespostaRest& resposta, const char* membro, QString* id)
{
    if (!sucesso(resposta))
        return false;
    *id = monitoramento::getCamposJsonString(resposta.texto, QString::fromLatin1(membro));
    // An id Ravex did not give would be stored as none: the object would go
    // again next time as if Ravex had never taken it.
    return !id->isEmpty();
}

// Records a refusal without throwing. The callers return true after it, so their return value does
// not show the refusal: with MarcaErro it is found in vErro, and with another mode this method
// leaves vErro alone and the walk goes on.
void TF_IntegracaoMonitoramentoViagens::recusaRavex(const FalhaPasso& falha)
{
    vStatusCode = ultima().status;
    vRecurso = t(falha.recurso);
    // Request and answer pass through semSegredos before they are kept in the members, and the
    // answer is shown on the log from there. The members are filled before registraFalha runs.
    vJsonEnvio = semSegredos(ultima().corpo);
    vJsonRetorno = semSegredos(ultima().texto);
    vIdentificador = t(falha.pendente);
    exibirLog(vJsonRetorno, corVermelha());
    if (falha.depois == DepoisDaFalha::MarcaErro)
        vErro = true;
    registraFalha();
}

// Runs one call inside another. If the inner one aborts, the outer call's last answer is put back
// and the abort becomes an ordinary error, which the outer passo can handle by its own mode. When
// the inner call merely returns, nothing is put back, and ultima() then speaks of the inner
// request.
bool TF_IntegracaoMonitoramentoViagens::chamadaInterna(const std::function<bool()>& interna)
{
    const monitoramento::Passos::UltimaResposta guardada = m_passos->guardaResposta();
    // Emptied first, so that text found here after an abort was left by the inner call and not by
    // an earlier one.
    vJsonRetorno.clear();
    try {
        return interna();
    } catch (const EAbort& e) {
        // The inner call has said what went wrong; the outer one fails with
        // that text and its own request and answer.
        const QString motivo = vJsonRetorno.isEmpty() ? mensagemDe(e) : vJsonRetorno;
        m_passos->restauraResposta(guardada);
        throw Erro(motivo);
    }
}

// For calls that find nothing to send: it tells the user, marks the run as failed and returns
// false, so a lambda can leave with a single return before a request is made.
bool TF_IntegracaoMonitoramentoViagens::semDadosParaChamada(const QString& mensagem)
{
    exibirLog(mensagem, corVermelha());
    vErro = true;
    return false;
}

// --- the export ------------------------------------------------------------------------

void TF_IntegracaoMonitoramentoViagens::enviaViagemFaturadaRavex(double AIdAPI)
{
    // Just the trip is opened at first; deliveries and invoices are read later, once the trip has
    // its id.
    abreDaViagem(Q_ViagemFaturada, sql::viagemFaturada(), vSequencialRomaneio, vCodigoEmpresa);
    // Without its trip there is nothing to send from: a cancelled shipment, a
    // transshipment, one with a returned invoice or of another company.
    if (Q_ViagemFaturada.isEmpty()) {
        semDadosParaChamada(t("Atenção! Romaneio ") + numero(vSequencialRomaneio)
                            + t(" sem viagem faturada a enviar: romaneio cancelado, de transbordo, com nota fiscal "
                                "devolvida ou de outra empresa."));
        return;
    }
    // The lookup is informative. A trip that is not found also gives true, and no id is taken from
    // one that is found; whether the trip is sent depends on the stored id tested next.
    if (!localizarViagemFaturadaIdentificador(AIdAPI, QStringLiteral("localizarViagemFaturadaIdentificador")))
        return;
    // For the trip the text "0" stands for no Ravex id, whereas deliveries, invoices and items are
    // tested for an empty id.
    if (textoDoCampo(Q_ViagemFaturada, "ID_MONITORAMENTO") == QLatin1String("0")) {
        if (!enviarViagemFaturada(AIdAPI, QStringLiteral("enviarViagemFaturada")))
            return;
    } else {
        exibirLog(t("Viagem já está integrado com Ravex"), corDestaque());
    }
    // A trip that Ravex refused still returned true above, so this flag is what keeps its
    // deliveries from being sent without a trip id.
    if (vErro)
        return;

    // Opened again because the trip's id may have been stored a moment ago, and the delivery calls
    // take it from ID_MONITORAMENTO on the trip's row.
    openQuerys(QStringLiteral("MonitoramentoRavex"));
    for (Q_Entregas.first(); !Q_Entregas.eof(); Q_Entregas.next()) {
        // enviarEntrega uses this member both as the key of the order to update and as the key of
        // its log row, so it must follow the walk.
        vSequencialPedido = valorCampo(Q_Entregas, QStringLiteral("SEQUENCIAL_PEDIDO")).toDouble();
        const QString pedido = numero(vSequencialPedido);
        exibirLog(t("Localizando Entrega: ") + pedido, corPreta());
        // As with the trip, finding the delivery or not changes nothing; false means the call
        // failed. The stored id decides below.
        if (!localizarEntrega(AIdAPI, QStringLiteral("localizarEntrega")))
            return;
        exibirLog(t("Enviando Entrega"), corPreta());
        if (!textoDoCampo(Q_Entregas, "ID_ENTREGA_MONITORAMENTO").isEmpty()) {
            // The plus signs bind tighter than the conditional, so the whole chain belongs to its
            // last branch. A row whose order number is null or 0 gets the line without a number.
            exibirLog(vSequencialPedido == 0 ? t("Entrega já está integrado com Ravex")
                                             : t("Entrega do pedido: ") + pedido + t(" já está integrado com Ravex"),
                      corDestaque());
            continue;
        }
        exibirLog(t("Entrega do pedido: ") + pedido, corPreta());
        if (!enviarEntrega(AIdAPI, QStringLiteral("enviarEntregas")))
            return;
        // A delivery Ravex refused ends the walk: the deliveries after it wait
        // for the next "Envia", and so do the invoices.
        if (vErro)
            return;
    }

    // The invoice calls build their address from the trip and delivery ids on the invoice rows,
    // and this run may have just stored both, so the rows are read again first.
    openQuerys(QStringLiteral("MonitoramentoRavex"));
    exibirLog(t("Enviando Notas Fiscais"), corPreta());
    // The invoices as they stand now, each once: an invoice send reads them
    // again, which must neither restart this walk nor lose its place.
    struct Nota {
        double id;
        // Holds the state at the time of the snapshot; an invoice sent during this walk is not
        // looked at a second time.
        bool integrada;
        QString documento;
    };
    std::vector<Nota> notas;
    // The query can give an invoice more than once. Rows with ids 10, 10 and 11 leave two entries,
    // 10 and 11, and the text of the first row for 10 is kept.
    QSet<double> vistas;
    for (Q_NotasFiscais.first(); !Q_NotasFiscais.eof(); Q_NotasFiscais.next()) {
        const double id = valorCampo(Q_NotasFiscais, QStringLiteral("ID_NOTA_FISCAL")).toDouble();
        if (vistas.contains(id))
            continue;
        vistas.insert(id);
        notas.push_back({id, !textoDoCampo(Q_NotasFiscais, "ID_MONITORAMENTO_NOTA").isEmpty(),
                         t("Nota Fiscal Documento: ") + textoDoCampo(Q_NotasFiscais, "NUMERO") + t(" Série: ")
                             + textoDoCampo(Q_NotasFiscais, "SERIE")});
    }
    for (const Nota& nota : notas) {
        // Set before the row is sought, because the invoice send and abreItensNotaFiscal both work
        // from this member.
        vSequencialNota = nota.id;
        // The send of the previous invoice opened the queries again, so the place has to be found
        // anew for each one. An invoice that has left the result in the meantime is skipped.
        if (!posicionaNotaFiscal(nota.id))
            continue;
        if (!nota.integrada) {
            exibirLog(nota.documento, corPreta());
            // False ends the export here: the invoices after it wait for the next run and the
            // closing line is not shown.
            if (!enviarNotasFiscais(AIdAPI, QStringLiteral("enviarNotasFiscais")))
                return;
            continue;
        }
        exibirLog(nota.documento + t(" já está integrado com Ravex"), corDestaque());
        // An integrated invoice can still have items without an id, left by a run that stopped or
        // by items Ravex refused. This branch picks them up without sending the invoice again.
        abreItensNotaFiscal();
        exibirLog(t("Verificando Itens Pendentes de Nota Fiscal Integrada"), corPreta());
        if (!percorreItensNotaFiscal(AIdAPI))
            return;
    }
    exibirLog(t("Notas Fiscal Concluída"), corVerde());
}

// Sends the items without a Ravex id. It expects Q_ItensNotasFiscais open for the invoice and
// Q_NotasFiscais standing on that invoice's row. An item Ravex refuses returns true, so the walk
// goes on to the next; false comes from a call that failed and stops it.
bool TF_IntegracaoMonitoramentoViagens::percorreItensNotaFiscal(double AIdAPI)
{
    for (Q_ItensNotasFiscais.first(); !Q_ItensNotasFiscais.eof(); Q_ItensNotasFiscais.next()) {
        const QString item = textoDoCampo(Q_ItensNotasFiscais, "ID_ITEM_NOTA");
        if (!textoDoCampo(Q_ItensNotasFiscais, "ID_INTEGRACAO_MONITORAMENTO").isEmpty()) {
            exibirLog(t("Item Nota Fiscal: ") + item + t(" já está integrado com Ravex"), corDestaque());
            continue;
        }
        // The item's id and log row are written under this member, so it is set before the send.
        vSequencialItemNota = valorCampo(Q_ItensNotasFiscais, QStringLiteral("ID_ITEM_NOTA")).toDouble();
        exibirLog(t("Item Nota Fiscal: ") + item, corPreta());
        if (!enviarItensNotasFiscais(AIdAPI, QStringLiteral("enviarItensNotasFiscais")))
            return false;
    }
    return true;
}

// --- the calls ---------------------------------------------------------------------------

bool TF_IntegracaoMonitoramentoViagens::confirmaViagem(const ChamadaViagem& chamada, double AIdAPI, const QString& ARecurso,
                                                       const RespostaRest& resposta, const QString& chaveLog,
                                                       const QString& id, const QVariant& linha)
{
    // The common end of an accepted call: store the id, tell the user, write the log row. It
    // returns true in each case, so a lambda can end with it. The log takes the body from
    // ultima(), so no other request may come between the call and this one unless its body is put
    // back.
    vStatusCode = resposta.status;
    // Lookups and cancellations have no statement, and then id and linha are not used for storing.
    if (chamada.sqlId)
        gravaId(t(chamada.sqlId), id, linha);
    if (chamada.sucesso)
        exibirLog(t(chamada.sucesso), corVerde());
    // A call without a fixed text logs the id in its place, as the route cancellations and the
    // vehicle update do.
    RegistrarLogIntegracao(ARecurso, 0, AIdAPI, vStatusCode, chaveLog, ultima().corpo, resposta.texto,
                           chamada.identificador ? t(chamada.identificador) : id);
    return true;
}

bool TF_IntegracaoMonitoramentoViagens::localizarViagemFaturadaIdentificador(double AIdAPI, const QString& ARecurso)
{
    // The record reads in order: progress line, whether to abort when the step has no
    // registration, the failure record, the statement that stores the id, the success line and the
    // log text. A null pointer switches its part off. It is static because its texts are all
    // literals.
    static const ChamadaViagem chamada{"Localizando Viagem Faturada", false,
                                       {"localizarViagemFaturadaIdentificador", "Localiza Viagem Faturada Pendente",
                                        "Atenção! Falha no Localiza Viagem Faturada - ", kFimFalha,
                                        DepoisDaFalha::MarcaErro},
                                       nullptr, "Viagem Faturada encontrada", "Localiza Viagem Faturada"};
    return chamadaViagem(AIdAPI, ARecurso, chamada, [&] {
        const QString identificador = textoDoCampo(Q_ViagemFaturada, "IDENTIFICADOR");
        PassoRest p("GET", recursoAtual());
        p.sufixo = http::codificarValor(identificador);
        const RespostaRest r = respostaRavex(p);
        // Not found is the normal case for a first send, so it is noted in the log and the export
        // goes on.
        if (!sucesso(r)) {
            exibirLog(t("Viagem Faturada não encontrada"), corDestaque());
            return true;
        }
        return confirmaViagem(chamada, AIdAPI, ARecurso, r, identificador);
    });
}

// Sends the current row of Q_ViagemFaturada and stores the new trip id on the shipment. True does
// not mean accepted: after a refusal the caller has to look at vErro.
bool TF_IntegracaoMonitoramentoViagens::enviarViagemFaturada(double AIdAPI, const QString& ARecurso)
{
    static const ChamadaViagem chamada{
        "Enviando Viagem Faturada", false,
        {"enviarViagemFaturada", "Envio de Viagem Faturada Pendente", "Atenção! Falha no Envio de Viagem Faturada - ",
         kFimVerique, DepoisDaFalha::MarcaErro},
        "UPDATE VORKA_VEN.ROMANEIO SET ID_VIAGEM_MONITORAMENTO = :ID WHERE SEQUENCIAL_ROMANEIO = :CHAVE",
        "Viagem Faturada enviada com sucesso", "Confirmação de Envio de Viagem Faturada Concluído"};
    return chamadaViagem(AIdAPI, ARecurso, chamada, [&] {
        // The trip is expected from the server's now until a day later, the
        // local time written as it is.
        const QDateTime inicio = DataHoraServidor();
        PassoRest p("POST", recursoAtual());
        // Weights and value go with a decimal point, the other columns as they are. Members
        // without a source here are still sent, as empty text or a fixed flag.
        p.corpo = Corpo(Q_ViagemFaturada)
                      .texto("identificador", "IDENTIFICADOR")
                      .valor("estimativaInicio", Valor::texto(monitoramento::iso8601(inicio)))
                      .valor("estimativaFim", Valor::texto(monitoramento::iso8601(inicio.addDays(1))))
                      .texto("temperaturaMinima", "TEMPERATURAMINIMA")
                      .texto("temperaturaMaxima", "TEMPERATURAMAXIMA")
                      .valor("produto", Valor::texto(QString()))
                      .valor("observacoes", Valor::texto(QString()))
                      .texto("tipo", "TIPO")
                      .ponto("pesoBrutoTotal", "PESOBRUTOTOTAL")
                      .ponto("pesoLiquidoTotal", "PESOLIQUIDOTOTAL")
                      .ponto("valor", "VALOR")
                      .valor("numeroOrdemCarregamento", Valor::texto(QString()))
                      .texto("kmEstimado", "KMESTIMADO")
                      .texto("quantidadeCaixas", "QUANTIDADECAIXAS")
                      .valor("possuiOrdemEspecial", Valor::booleano(false))
                      .texto("divisaoEmpresarial", "DIVISAOEMPRESARIAL")
                      .valor("computarIndicador", Valor::booleano(true))
                      .texto("origemId", "ORIGEMID")
                      .texto("destinoId", "DESTINOID")
                      .texto("tabelaFreteId", "TABELAFRETEID")
                      .texto("motoristaId", "MOTORISTAID")
                      .texto("embarcadorId", "ID_EMBARCADOR_RAVEX")
                      .texto("unidadeId", "UNIDADEID")
                      .texto("cooperativaId", "COOPERATIVAID")
                      .texto("transportadoraId", "TRANSPORTADORAID")
                      .texto("veiculoId", "VEICULOID")
                      .texto("viagemPlanejadaId", "VIAGEMPLANEJADAID")
                      .texto("projetoId", "PROJETOID")
                      .pronto();
        const RespostaRest r = respostaRavex(p);
        QString id;
        // Covers both a refusal and an acceptance without an id. Nothing is stored, and MarcaErro
        // in the record raises vErro for the export to see.
        if (!aceitoComId(r, "data", &id)) {
            recusaRavex(chamada.falha);
            return true;
        }
        // IDENTIFICADOR is bound as the key against SEQUENCIAL_ROMANEIO, so the query has to give
        // the shipment's own number in that column. Another value there would put the id on the
        // wrong row.
        return confirmaViagem(chamada, AIdAPI, ARecurso, r, QString(), id,
                              valorCampo(Q_ViagemFaturada, QStringLiteral("IDENTIFICADOR")));
    });
}

// Looks the delivery up by trip and customer location. It stores nothing even when it finds one:
// the record has no statement.
bool TF_IntegracaoMonitoramentoViagens::localizarEntrega(double AIdAPI, const QString& ARecurso)
{
    static const ChamadaViagem chamada{nullptr, false,
                                       {"localizarEntrega", "Localiza Entrega Pendente",
                                        "Atenção! Falha no Localiza Entrega - ", kFimFalha, DepoisDaFalha::MarcaErro},
                                       nullptr, "Entrega encontrada", "Localiza Entrega"};
    return chamadaViagem(AIdAPI, ARecurso, chamada, [&] {
        PassoRest p("GET", recursoAtual());
        // The marker that speaks of an order is filled with the reference point's id, not with the
        // order number.
        p.marcadores = {{QStringLiteral(":id_viagem_monitoramento"), textoDoCampo(Q_ViagemFaturada, "ID_MONITORAMENTO")},
                        {QStringLiteral(":id_integracao_ravex_pedido"), textoDoCampo(Q_Entregas, "PONTOREFERENCIAID")}};
        const RespostaRest r = respostaRavex(p);
        if (!sucesso(r)) {
            exibirLog(t("Entrega não encontrada"), corDestaque());
            return true;
        }
        return confirmaViagem(chamada, AIdAPI, ARecurso, r, textoDoCampo(Q_ViagemFaturada, "IDENTIFICADOR"));
    });
}

// Sends the current delivery row under the trip's id. The trip must have been stored and
// Q_ViagemFaturada read again before this, since its ID_MONITORAMENTO fills the address.
bool TF_IntegracaoMonitoramentoViagens::enviarEntrega(double AIdAPI, const QString& ARecurso)
{
    static const ChamadaViagem chamada{
        nullptr, false,
        {"enviarEntrega", "Envio de Entrega Pendente", "Atenção! Falha no Envio de Entrega - ", kFimVerique,
         DepoisDaFalha::MarcaErro},
        "UPDATE VORKA_VEN.PEDIDO SET ID_ENTREGA_MONITORAMENTO = :ID WHERE SEQUENCIAL_PEDIDO = :CHAVE",
        "Entrega enviada com sucesso", "Confirmação de Envio de Entrega Concluído"};
    return chamadaViagem(AIdAPI, ARecurso, chamada, [&] {
        PassoRest p("POST", recursoAtual());
        p.marcadores = {{QStringLiteral(":id_viagem_monitoramento"), textoDoCampo(Q_ViagemFaturada, "ID_MONITORAMENTO")}};
        p.corpo = Corpo(Q_Entregas)
                      .texto("sequencia", "SEQUENCIA")
                      .texto("quantidadeEstimadaNotasFiscais", "QUANTIDADEESTIMADANOTASFISCAIS")
                      .texto("latitude", "LATITUDE")
                      .texto("longitude", "LONGITUDE")
                      .valor("dataEstimadaInicioEntrega", Valor::nulo())
                      .valor("dataEstimadaFimEntrega", Valor::nulo())
                      .ponto("pesoBruto", "PESO_BRUTO")
                      .ponto("pesoLiquido", "PESO_LIQUIDO")
                      .valor("cubagem", Valor::numero(qint64(0)))
                      .texto("tipoCliente", "TIPOCLIENTE")
                      .texto("cidade", "CIDADE")
                      .texto("bairro", "BAIRRO")
                      .texto("pontoReferenciaId", "PONTOREFERENCIAID")
                      .valor("agendamentoDataHora", Valor::nulo())
                      .pronto();
        const RespostaRest r = respostaRavex(p);
        QString id;
        // The refusal raises vErro while the return stays true; the export tests that flag right
        // after the call and ends its walk over the deliveries.
        if (!aceitoComId(r, "data", &id)) {
            recusaRavex(chamada.falha);
            return true;
        }
        // The order number serves twice, as text for the log and as the key of the PEDIDO row that
        // receives the delivery's id.
        return confirmaViagem(chamada, AIdAPI, ARecurso, r, numero(vSequencialPedido), id, vSequencialPedido);
    });
}

// Sends the invoice Q_NotasFiscais stands on, then its items. The caller must have set
// vSequencialNota to the same invoice, because the id is stored under that member and not under a
// column of the row.
bool TF_IntegracaoMonitoramentoViagens::enviarNotasFiscais(double AIdAPI, const QString& ARecurso)
{
    static const ChamadaViagem chamada{
        nullptr, true,
        {"enviarNotasFiscais", "Envio de Notas Fiscais Pendente", "Atenção! Falha no Envio de Notas Fiscais - ",
         kFimVerique, DepoisDaFalha::RetornaFalso},
        "UPDATE VORKA_NFE.NOTA_FISCAL SET ID_INTEGRACAO_MONITORAMENTO = :ID WHERE ID_NOTA_FISCAL = :CHAVE",
        "Nota Fiscal enviada com sucesso", "Confirmação de Envio de Nota Fiscal Concluído"};
    return chamadaViagem(AIdAPI, ARecurso, chamada, [&] {
        PassoRest p("POST", recursoAtual());
        // The delivery's marker is filled from the column NUMEROPEDIDO, which the body also sends
        // as "numeroPedido".
        p.marcadores = {{QStringLiteral(":id_viagem_monitoramento"), textoDoCampo(Q_NotasFiscais, "ID_VIAGEM_MONITORAMENTO")},
                        {QStringLiteral(":id_entrega_monitoramento"), textoDoCampo(Q_NotasFiscais, "NUMEROPEDIDO")}};
        // A named builder rather than one chain, because the transport document's members are
        // conditional and belong in the middle, between "ordemEspecial" and "remetenteId".
        Corpo corpo(Q_NotasFiscais);
        corpo.texto("sequencia", "SEQUENCIA")
            .texto("numero", "NUMERO")
            .texto("serie", "SERIE")
            .texto("tipoOperacao", "TIPOOCORRENCIA")
            .valor("estimativaInicio", Valor::nulo())
            .valor("estimativaFim", Valor::nulo())
            .ponto("pesoBruto", "PESOBRUTO")
            .ponto("pesoLiquido", "PESOLIQUIDO")
            .valor("cubagem", Valor::numero(qint64(0)))
            .texto("valor", "VALOR")
            .ponto("quantidadeCaixas", "QUANTIDADECAIXAS")
            .valor("observacoes", Valor::nulo())
            .valor("numeroOrdem", Valor::nulo())
            .valor("ordemEspecial", Valor::booleano(false));
        // The transport document goes only with an invoice that has one.
        if (!valorCampo(Q_NotasFiscais, QStringLiteral("NUMEROCTE")).isNull())
            corpo.texto("numeroCte", "NUMEROCTE")
                .valor("dataEmissaoCte", Valor::texto(isoDoCampo(Q_NotasFiscais, "DATAEMISSAOCTE")))
                .ponto("valorCte", "VALORCTE");
        corpo.texto("remetenteId", "REMETENDEID")
            .ponto("quantidadeEstimadaItens", "QUANTIDADEESTIMADAITENS")
            .valor("gerenteId", Valor::numero(qint64(0)))
            .valor("supervisorId", Valor::numero(qint64(0)))
            .valor("vendedorId", Valor::numero(qint64(0)))
            .texto("numeroPedido", "NUMEROPEDIDO");
        p.corpo = corpo.pronto();
        const RespostaRest r = respostaRavex(p);
        QString id;
        // Thrown instead of passed to recusaRavex, so the lambda stops before the items, whose
        // address needs the invoice's id, and passo treats it by RetornaFalso.
        if (!aceitoComId(r, "data", &id))
            throw RespostaNaoAceita();
        // Confirmed before the items are touched: if they fail later, the invoice keeps its id and
        // the next run takes the branch for integrated invoices.
        confirmaViagem(chamada, AIdAPI, ARecurso, r, numero(vSequencialNota), id, vSequencialNota);

        // The invoice's items go with it, under the id Ravex just gave it.
        openQuerys(QStringLiteral("MonitoramentoRavex"));
        // Opening the queries again lost the place. The item send reads ID_MONITORAMENTO_NOTA from
        // this row, and the row read before the send did not have it yet.
        if (!posicionaNotaFiscal(vSequencialNota))
            throw Erro(t("Nota fiscal ") + numero(vSequencialNota) + t(" não encontrada no romaneio."));
        abreItensNotaFiscal();
        exibirLog(t("Enviando Itens da Nota Fiscal"), corPreta());
        // An item that fails stops the items, not the invoice.
        chamadaInterna([&] { return percorreItensNotaFiscal(AIdAPI); });
        // The verdict of the item walk is dropped on purpose of the rule above, and the export
        // moves to the next invoice. An abort among the items is different: chamadaInterna raises
        // it again as an error, and this call then fails with the invoice's id already stored.
        return true;
    });
}

// Sends the current item row. It reads two queries at once: the body from Q_ItensNotasFiscais, the
// address from the invoice row of Q_NotasFiscais.
bool TF_IntegracaoMonitoramentoViagens::enviarItensNotasFiscais(double AIdAPI, const QString& ARecurso)
{
    static const ChamadaViagem chamada{
        nullptr, true,
        {"enviarItensNotasFiscais", "Envio de Itens da Nota Fiscal Pendente",
         "Atenção! Falha no Envio de Itens da Nota Fiscal - ", kFimVerique, DepoisDaFalha::RetornaFalso},
        "UPDATE VORKA_NFE.ITEM_NOTA SET ID_INTEGRACAO_MONITORAMENTO = :ID WHERE ID_ITEM_NOTA = :CHAVE",
        "Itens da Nota Fiscal enviado com sucesso...", "Envio Itens da Nota Fiscal Concluído"};
    return chamadaViagem(AIdAPI, ARecurso, chamada, [&] {
        PassoRest p("POST", recursoAtual());
        // Trip, delivery and invoice ids together place the item in Ravex, so all three objects
        // must have been sent before it.
        p.marcadores = {{QStringLiteral(":id_viagem_monitoramento"), textoDoCampo(Q_NotasFiscais, "ID_VIAGEM_MONITORAMENTO")},
                        {QStringLiteral(":id_entrega_monitoramento"), textoDoCampo(Q_NotasFiscais, "NUMEROPEDIDO")},
                        {QStringLiteral(":id_integracao_monitoramento_nota"),
                         textoDoCampo(Q_NotasFiscais, "ID_MONITORAMENTO_NOTA")}};
        p.corpo = Corpo(Q_ItensNotasFiscais)
                      .texto("sequencia", "SEQUENCIA")
                      .texto("referenciaItem", "REFERENCIAITEM")
                      .texto("descricaoItem", "DESCRICAOITEM")
                      .texto("unidade", "UNIDADE")
                      .ponto("valorUnitario", "VALORUNITARIO")
                      .ponto("quantidade", "QUANTIDADE")
                      .ponto("pesoBruto", "PESOBRUTO")
                      .ponto("pesoLiquido", "PESOLIQUIDO")
                      .texto("prioridade", "PRIORIDADE")
                      .valor("validoAte", Valor::nulo())
                      .valor("dataFabricacao", Valor::nulo())
                      .texto("produtoId", "PRODUTOID")
                      .pronto();
        const RespostaRest r = respostaRavex(p);
        QString id;
        // A refused item is recorded and true is returned, so its neighbours still go. It keeps an
        // empty id and is found again by the check of integrated invoices.
        if (!aceitoComId(r, "data", &id)) {
            recusaRavex(chamada.falha);
            return true;
        }
        return confirmaViagem(chamada, AIdAPI, ARecurso, r, numero(vSequencialItemNota), id, vSequencialItemNota);
    });
}

// --- cancellations and updates ----------------------------------------------------------
// What takes back or corrects what Ravex has: the cancellation of an invoiced
// trip (which clears every Ravex id the export stored for the shipment, so the
// next "Envia" sends it all again), the cancellation of a route plan and its
// orders, and the updates of a customer and a vehicle Ravex already knows.
// Every one of them is a PUT.

namespace {

// The PUT of a route plan's cancellation (the plan or its orders).
TF_IntegracaoMonitoramentoViagens::PassoRest cancelamentoDaRota(const QString& endereco, const QString& rota)
{
    // Cancelling the plan and cancelling its orders differ in the address alone, which each caller
    // takes from its own registered step. The plan's number goes in the address and no body member
    // is set.
    TF_IntegracaoMonitoramentoViagens::PassoRest p("PUT", endereco);
    p.marcadores = {{QStringLiteral(":roteiro_integracao_ravex"), rota}};
    return p;
}

} // namespace

// Cancels at Ravex first and clears the local ids after it has accepted. In the other order a
// refusal would leave a live trip that the host no longer knows.
bool TF_IntegracaoMonitoramentoViagens::cancelarViagemFaturada(double AIdAPI, const QString& ARecurso)
{
    static const ChamadaViagem chamada{"Cancelando Viagem Faturada", true,
                                       {"cancelarViagemFaturada", "Cancelamento Viagem Faturada Pendente",
                                        "Atenção! Falha no Cancelamento da Viagem Faturada - ", kFimVerique,
                                        DepoisDaFalha::RetornaFalso},
                                       nullptr, "Viagem Faturada cancelada com sucesso",
                                       "Cancelamento Viagem Faturada Concluído"};
    return chamadaViagem(AIdAPI, ARecurso, chamada, [&] {
        // Opens the queries itself, so the cancellation does not depend on an export having run
        // before it.
        abreConsultasViagemFaturada();
        const QString viagem = textoDoCampo(Q_ViagemFaturada, "ID_MONITORAMENTO");
        // Both spellings of "no trip" are caught, empty and "0"; without an id there would be
        // nothing to put in the address.
        if (viagem.isEmpty() || viagem == QLatin1String("0"))
            return semDadosParaChamada(t("Atenção! Romaneio ") + numero(vSequencialRomaneio)
                                       + t(" sem viagem faturada integrada com Ravex a cancelar."));
        PassoRest p("PUT", recursoAtual());
        p.marcadores = {{QStringLiteral(":id_viagem_monitoramento"), viagem}};
        p.corpo.inserir(QStringLiteral("motivoId"), Valor::numero(kMotivoCancelamento));
        const RespostaRest r = respostaRavex(p);
        // On a refusal the stored ids stay as they are, so the cancellation can be asked for
        // again. The mode here is RetornaFalso, so recusaRavex does not raise vErro.
        if (!sucesso(r)) {
            recusaRavex(chamada.falha);
            return true;
        }
        // Every id of the shipment goes at once: a trip Ravex no longer has
        // with some of its invoices still marked as sent would never be whole
        // again. Inside the host's transaction this is a savepoint of ours.
        db::Transacao limpeza(dataBase());
        // An empty id is stored as none, which puts the row back among those still to be sent.
        gravaId(QStringLiteral("UPDATE VORKA_VEN.ROMANEIO SET ID_VIAGEM_MONITORAMENTO = :ID WHERE SEQUENCIAL_ROMANEIO = :CHAVE"),
                QString(), vSequencialRomaneio);
        // The queries are opened again so that the walks below start on rows read after the
        // shipment was cleared.
        abreConsultasViagemFaturada();
        for (Q_Entregas.first(); !Q_Entregas.eof(); Q_Entregas.next()) {
            vSequencialPedido = valorCampo(Q_Entregas, QStringLiteral("SEQUENCIAL_PEDIDO")).toDouble();
            gravaId(QStringLiteral("UPDATE VORKA_VEN.PEDIDO SET ID_ENTREGA_MONITORAMENTO = :ID WHERE SEQUENCIAL_PEDIDO = :CHAVE"),
                    QString(), vSequencialPedido);
        }
        // There is no filter for repeated invoices as in the export: clearing a row twice gives
        // the same result.
        for (Q_NotasFiscais.first(); !Q_NotasFiscais.eof(); Q_NotasFiscais.next()) {
            // Set before abreItensNotaFiscal, which reads the items of the invoice in this member.
            vSequencialNota = valorCampo(Q_NotasFiscais, QStringLiteral("ID_NOTA_FISCAL")).toDouble();
            gravaId(QStringLiteral("UPDATE VORKA_NFE.NOTA_FISCAL SET ID_INTEGRACAO_MONITORAMENTO = :ID "
                                   "WHERE ID_NOTA_FISCAL = :CHAVE"),
                    QString(), vSequencialNota);
            abreItensNotaFiscal();
            for (Q_ItensNotasFiscais.first(); !Q_ItensNotasFiscais.eof(); Q_ItensNotasFiscais.next()) {
                vSequencialItemNota = valorCampo(Q_ItensNotasFiscais, QStringLiteral("ID_ITEM_NOTA")).toDouble();
                gravaId(QStringLiteral("UPDATE VORKA_NFE.ITEM_NOTA SET ID_INTEGRACAO_MONITORAMENTO = :ID "
                                       "WHERE ID_ITEM_NOTA = :CHAVE"),
                        QString(), vSequencialItemNota);
            }
        }
        // The commit waits for the last item. An error on the way skips it, so the clearing is not
        // kept in part; the log row is written after it.
        limpeza.commit();
        return confirmaViagem(chamada, AIdAPI, ARecurso, r, QString());
    });
}

// Cancels the plan, then its orders through cancelarPedido, and logs the plan last. Both calls use
// the number in vidRetornoRoteirizador.
bool TF_IntegracaoMonitoramentoViagens::cancelarRota(double AIdAPI, const QString& ARecurso)
{
    static const ChamadaViagem chamada{"Cancelando Rota...", true,
                                       {"cancelarRota", "Cancelamento da Roteirização Pendente",
                                        "Atenção! Falha no Cancelamento da Roteirização - ", kFimFalha,
                                        DepoisDaFalha::Aborta},
                                       nullptr, nullptr, nullptr};
    return chamadaViagem(AIdAPI, ARecurso, chamada, [&] {
        // Zero means that no plan was given, so the call ends before a request is built.
        if (vidRetornoRoteirizador == 0)
            return semDadosParaChamada(t("Atenção! Nenhuma roteirização informada para cancelar."));
        const QString rota = numero(vidRetornoRoteirizador);
        const RespostaRest r = respostaRavex(cancelamentoDaRota(recursoAtual(), rota));
        if (!sucesso(r))
            throw RespostaNaoAceita();
        // Copied now, because the inner call sends a request of its own and ultima() will describe
        // that one afterwards.
        const QString corpo = ultima().corpo;
        // The plan's orders go with it; the row of the plan follows theirs.
        if (!chamadaInterna([&] { return cancelarPedido(AIdAPI, QStringLiteral("cancelarPedido")); }))
            return true;
        // Puts the plan's body back as the last one sent, so that confirmaViagem logs the plan
        // with its own request and not with that of the orders.
        m_passos->defineCorpoEnviado(corpo);
        return confirmaViagem(chamada, AIdAPI, ARecurso, r, rota,
                              monitoramento::getCamposJsonString(r.texto, QStringLiteral("data")));
    });
}

// Runs as the inner call of cancelarRota, which has already tested the plan's number. Its failure
// aborts, and chamadaInterna turns that into a failure of the outer call.
bool TF_IntegracaoMonitoramentoViagens::cancelarPedido(double AIdAPI, const QString& ARecurso)
{
    // The success line of the whole cancellation is here; the record of cancelarRota has none, so
    // the user sees it once.
    static const ChamadaViagem chamada{"Cancelando Pedidos...", true,
                                       {"cancelarPedido", "Cancelamento da Roteirização Pendente",
                                        "Atenção! Falha no Cancelamento da Roteirização - ", kFimFalha,
                                        DepoisDaFalha::Aborta},
                                       nullptr, "Roteirização Cancelada com sucesso...", nullptr};
    return chamadaViagem(AIdAPI, ARecurso, chamada, [&] {
        const QString rota = numero(vidRetornoRoteirizador);
        const RespostaRest r = respostaRavex(cancelamentoDaRota(recursoAtual(), rota));
        if (!sucesso(r))
            throw RespostaNaoAceita();
        return confirmaViagem(chamada, AIdAPI, ARecurso, r, rota,
                              monitoramento::getCamposJsonString(r.texto, QStringLiteral("data")));
    });
}

bool TF_IntegracaoMonitoramentoViagens::alterarPontoReferencia(double AIdAPI, const QString& ARecurso)
{
    // A failed update is logged under the shipment the window works on.
    const QByteArray romaneio = numero(vSequencialRomaneio).toUtf8();
    // Not static, unlike the other records: it holds a pointer into romaneio, which lives for this
    // call alone and changes with the shipment. A static record would keep the first call's
    // pointer after its bytes were gone.
    const ChamadaViagem chamada{"Alterando Ponto de Referência...", true,
                                {"AlterarPontoReferencia", romaneio.constData(),
                                 "Atenção! Falha na Alteração do Ponto de Referência - ", "", DepoisDaFalha::Aborta},
                                "UPDATE VORKA_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = :ID WHERE CODIGO_CLIENTE = :CHAVE",
                                "Ponto de Referência alterado com sucesso...", "Update de Ponto de Referência Concluído"};
    return chamadaViagem(AIdAPI, ARecurso, chamada, [&] {
        const QString ponto = textoDoCampo(Q_Pedido, "PONTOREFERENCIAID");
        // An update needs the id of an existing point for its address; a customer without one is
        // reported and no request goes out.
        if (ponto.isEmpty())
            return semDadosParaChamada(t("Atenção! Cliente ") + numero(vCodigoCliente)
                                       + t(" sem ponto de referência na Ravex a alterar."));
        PassoRest p("PUT", recursoAtual());
        p.sufixo = http::codificarValor(ponto);
        p.corpo = corpoPontoReferencia(false);
        const RespostaRest r = respostaRavex(p);
        QString id;
        // This answer carries the id under "id". The same id is then the key of the log row and
        // the value stored on the customer.
        if (!aceitoComId(r, "id", &id))
            throw RespostaNaoAceita();
        return confirmaViagem(chamada, AIdAPI, ARecurso, r, id, id, vCodigoCliente);
    });
}

// Works on the row Q_Veiculo stands on and does not open it, so the caller must have the right
// vehicle loaded.
bool TF_IntegracaoMonitoramentoViagens::alterarVeiculoRavex(double AIdAPI, const QString& ARecurso)
{
    static const ChamadaViagem chamada{
        "Enviando Atualização Veículo...", true,
        {"alterarVeiculo", "Atualização de Veículo Pendente", "Atenção! Falha na Atualização do Veículo - ", kFimFalha,
         DepoisDaFalha::Aborta},
        "UPDATE VORKA_FRO.EQUIPAMENTO SET ID_INTEGRACAO_RAVEX = :ID WHERE CODIGO_EQUIPAMENTO = :CHAVE",
        "Veículo enviado com sucesso...", nullptr};
    return chamadaViagem(AIdAPI, ARecurso, chamada, [&] {
        // The vehicle is updated under its own Ravex id, with its type's id,
        // as the vehicle export registered it.
        const QString veiculo = textoDoCampo(Q_Veiculo, "EQUIPAMENTOID");
        // Without an id the vehicle was not registered by the export, and there is no address to
        // update; the user is told which vehicle it was.
        if (veiculo.isEmpty())
            return semDadosParaChamada(t("Atenção! Veículo ") + textoDoCampo(Q_Veiculo, "CODIGO_EQUIPAMENTO")
                                       + t(" sem cadastro na Ravex a atualizar."));
        PassoRest p("PUT", recursoAtual());
        p.sufixo = http::codificarValor(veiculo);
        p.corpo = Corpo(Q_Veiculo)
                      .texto("tipoVeiculoId", "TIPOVEICULOID")
                      .texto("frota", "FROTA")
                      .texto("peso", "PESO")
                      .texto("cubagem", "CUBAGEM")
                      .texto("tara", "TARA")
                      .valor("spot", Valor::booleano(true))
                      .pronto();
        const RespostaRest r = respostaRavex(p);
        QString id;
        if (!aceitoComId(r, "data", &id))
            throw RespostaNaoAceita();
        // The id from the answer is written over the one on the vehicle's row, so an empty one has
        // to be turned away above: it would erase a good id.
        return confirmaViagem(chamada, AIdAPI, ARecurso, r, textoDoCampo(Q_Veiculo, "CODIGO_EQUIPAMENTO"), id,
                              valorCampo(Q_Veiculo, QStringLiteral("CODIGO_EQUIPAMENTO")));
    });
}

} // namespace rot
