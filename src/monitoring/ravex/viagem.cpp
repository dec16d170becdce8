// The Ravex invoiced trip: "Envia" of a Ravex company sends the window's
// shipment as a monitored trip, then one delivery per order, then the
// shipment's electronic invoices with their items. Each object Ravex accepts
// keeps its Ravex id on the host row it came from (the trip on the shipment,
// the delivery on the order, the invoice and the item on their rows), so a
// later "Envia" sends only what is still missing. The export writes each id
// on its own: a run stopped by a failure keeps what Ravex took.
#include "monitoring/ravex/ravex.h"

#include "host_bridge/data_module.h"
#include "host_bridge/rotinas.h"
#include "monitoring/passos/campos_json.h"
#include "monitoring/passos/corpo_json.h"
#include "monitoring/passos/textos_monitoramento.h"
#include "monitoring/ravex/consultas_viagem.h"
#include "platform/db/transacao.h"
#include "platform/text/texto.h"

#include <QSet>

namespace rot::monitoramento {

using http::json::Valor;
namespace sql = consultas_viagem_ravex;

namespace {

// The reason code every cancellation of an invoiced trip gives Ravex.
constexpr qint64 kMotivoCancelamento = 20020;

// A date-time column as the service reads it; empty for null.
QString isoDoCampo(const db::Query& q, const char* coluna)
{
    // Null is tested before the conversion, so a missing date gives an empty text instead of going
    // through the date parser.
    const QVariant v = valorCampo(q, QString::fromLatin1(coluna));
    return v.isNull() ? QString() : iso8601(db::dateTimeFromDb(v.toString()));
}

} // namespace

// --- queries ----------------------------------------------------------------------

void Ravex::abreConsultasViagemFaturada()
{
    // The item query is left out because it also needs an invoice number. It is opened per invoice
    // by abreItensNotaFiscal.
    m_passos.abreDoRomaneio(Q_ViagemFaturada);
    m_passos.abreDoRomaneio(Q_Entregas);
    m_passos.abreDoRomaneio(Q_NotasFiscais);
}

// The items are those of the invoice in vSequencialNota, so a caller sets that field first. With
// an old value there, the items of another invoice would be read and sent.
void Ravex::abreItensNotaFiscal()
{
    m_passos.abreDoRomaneio(Q_ItensNotasFiscais, {{QStringLiteral("ID_NOTA_FISCAL"), m_campos.vSequencialNota}});
}

// On true the cursor stays on the first row of that invoice, which is what the callers need, as
// the addresses and bodies are read from the current row. On false it has run to the end and there
// is no row to read.
bool Ravex::posicionaNotaFiscal(double idNotaFiscal)
{
    // Comparing doubles for equality works here because both sides come from the same column by
    // the same conversion, and whole numbers are exact in a double up to 2^53.
    for (Q_NotasFiscais.first(); !Q_NotasFiscais.eof(); Q_NotasFiscais.next())
        if (valorCampo(Q_NotasFiscais, QStringLiteral("ID_NOTA_FISCAL")).toDouble() == idNotaFiscal)
            return true;
    return false;
}

// --- what every call shares ----------------------------------------------------------

RespostaRest Ravex::respostaRavex(const PassoRest& p)
{
    // The answer is judged by its shape before its status. A refusal written as a JSON object is
    // returned for the caller to test with sucesso, while an HTML error page or an empty body
    // throws. That keeps a lookup from taking a broken answer for "not found".
    const RespostaRest r = m_passos.executaPasso(p);
    bool objeto = false;
    try {
        objeto = Valor::ler(r.texto.toUtf8()).ehObjeto();
    } catch (const std::exception&) {
        // Text that cannot be parsed ends up like valid JSON of another kind, such as a list: both
        // leave objeto false and meet the one throw below.
        objeto = false;
    }
    if (!objeto)
        throw RespostaNaoAceita();
    return r;
}

// On a failed status *id is left untouched; otherwise it is overwritten, even with an empty text.
// So a successful answer with "data" 8841 gives true and "8841", and a successful answer without
// that member gives false and an empty id.
bool Ravex::aceitoComId(const RespostaRest& resposta, const char* membro, QString* id)
{
    if (!Passos::sucesso(resposta))
        return false;
    *id = getCamposJsonString(resposta.texto, QString::fromLatin1(membro));
    // An id Ravex did not give would be stored as none: the object would go
    // again next time as if Ravex had never taken it.
    return !id->isEmpty();
}

// This is the mild way to fail: it notes, shows and registers the refusal, then returns normally.
// The callers return true afterwards, so the run learns of it through vErro or not at all.
// Throwing RespostaNaoAceita is the other way, used where the step must not count as done.
void Ravex::recusaRavex(const Passo& passo)
{
    const FalhaPasso falha = passo.falhaDoPasso();
    m_passos.anotaFalha(t(falha.recurso), t(falha.pendente));
    // The answer passes through semSegredos before it is kept, because the same text is shown in
    // the log and can later become the message of an outer call in chamadaInterna.
    m_campos.vJsonRetorno = m_passos.semSegredos(m_passos.ultimaResposta().texto);
    m_passos.exibirLog(m_campos.vJsonRetorno, Passos::corVermelha());
    // For the trip and the delivery this flag is what stops enviaViagemFaturada. The item and the
    // trip's cancellation use RetornaFalso, so their refusals leave vErro as it was.
    if (falha.depois == DepoisDaFalha::MarcaErro)
        m_campos.vErro = true;
    m_passos.registraFalha();
}

// Runs one step inside another. The saved request and answer are put back only when the inner step
// aborts; after a normal return the last answer is the inner one, and a caller that still needs
// its own has to keep it, as cancelarRota does. Exceptions other than EAbort pass through
// unchanged.
bool Ravex::chamadaInterna(const std::function<bool()>& interna)
{
    const Passos::UltimaResposta guardada = m_passos.guardaResposta();
    // Cleared so that text found here after an abort can only come from the inner call. A leftover
    // from an earlier step would otherwise be reported as the reason.
    m_campos.vJsonRetorno.clear();
    try {
        return interna();
    } catch (const EAbort& e) {
        // The inner call has said what went wrong; the outer one fails with
        // that text and its own request and answer.
        const QString motivo = m_campos.vJsonRetorno.isEmpty() ? mensagemDe(e) : m_campos.vJsonRetorno;
        m_passos.restauraResposta(guardada);
        throw Erro(motivo);
    }
}

// --- the export ------------------------------------------------------------------------

void Ravex::enviaViagemFaturada(double AIdAPI)
{
    // Just the trip is opened at first, because its row decides whether there is anything to do.
    // The deliveries and invoices are read once the trip has its id.
    m_passos.abreDoRomaneio(Q_ViagemFaturada);
    // Without its trip there is nothing to send from: a cancelled shipment, a
    // transshipment, one with a returned invoice or of another company.
    if (Q_ViagemFaturada.isEmpty()) {
        m_passos.semDadosParaChamada(
            t("Atenção! Romaneio ") + numero(m_campos.vSequencialRomaneio)
            + t(" sem viagem faturada a enviar: romaneio cancelado, de transbordo, com nota fiscal "
                "devolvida ou de outra empresa."));
        return;
    }
    // The lookup does not decide whether the trip is sent: a trip that Ravex does not know also
    // returns true. The decision rests on the id stored on the host, tested next.
    if (!localizarViagemFaturadaIdentificador(AIdAPI, QStringLiteral("localizarViagemFaturadaIdentificador")))
        return;
    // The row tested is the one read at the start, before the lookup. For the trip the mark of
    // "not sent" is the text "0", while deliveries, invoices and items are tested for an empty id.
    if (textoDoCampo(Q_ViagemFaturada, "ID_MONITORAMENTO") == QLatin1String("0")) {
        if (!enviarViagemFaturada(AIdAPI, QStringLiteral("enviarViagemFaturada")))
            return;
    } else {
        m_passos.exibirLog(t("Viagem já está integrado com Ravex"), Passos::corDestaque());
    }
    // A refused trip returns true and leaves its trace in vErro alone. Without this test the
    // deliveries would go out with no accepted trip to belong to.
    if (m_campos.vErro)
        return;

    // The queries are read again because the trip may have just received its id. The delivery
    // calls put ID_MONITORAMENTO into their address, and the row opened at the start would still
    // say "0".
    openQuerys(QStringLiteral("MonitoramentoRavex"));
    for (Q_Entregas.first(); !Q_Entregas.eof(); Q_Entregas.next()) {
        // Set before the calls, because enviarEntrega uses this number both as its log key and as
        // the PEDIDO row that receives the id.
        m_campos.vSequencialPedido = valorCampo(Q_Entregas, QStringLiteral("SEQUENCIAL_PEDIDO")).toDouble();
        const QString pedido = numero(m_campos.vSequencialPedido);
        m_passos.exibirLog(t("Localizando Entrega: ") + pedido, Passos::corPreta());
        // The lookup runs for deliveries already sent as well as for new ones, and "not found"
        // returns true. As with the trip, the stored id tested below decides whether the delivery
        // is sent.
        if (!localizarEntrega(AIdAPI, QStringLiteral("localizarEntrega")))
            return;
        m_passos.exibirLog(t("Enviando Entrega"), Passos::corPreta());
        if (!textoDoCampo(Q_Entregas, "ID_ENTREGA_MONITORAMENTO").isEmpty()) {
            // A delivery with order number 0 gets the message without a number. Order 4512 gives
            // "Entrega do pedido: 4512 já está integrado com Ravex".
            m_passos.exibirLog(m_campos.vSequencialPedido == 0
                                   ? t("Entrega já está integrado com Ravex")
                                   : t("Entrega do pedido: ") + pedido + t(" já está integrado com Ravex"),
                               Passos::corDestaque());
            continue;
        }
        m_passos.exibirLog(t("Entrega do pedido: ") + pedido, Passos::corPreta());
        if (!enviarEntrega(AIdAPI, QStringLiteral("enviarEntregas")))
            return;
        // A delivery Ravex refused ends the walk: the deliveries after it wait
        // for the next "Envia", and so do the invoices.
        if (m_campos.vErro)
            return;
    }

    // Read again so that the invoices come with the ids stored by the steps above. Their addresses
    // take the trip's id from the invoice row itself, not from Q_ViagemFaturada.
    openQuerys(QStringLiteral("MonitoramentoRavex"));
    m_passos.exibirLog(t("Enviando Notas Fiscais"), Passos::corPreta());
    // The invoices as they stand now, each once: an invoice send reads them
    // again, which must neither restart this walk nor lose its place.
    struct Nota {
        double id;
        // Holds the state before the walk starts. An invoice sent during the walk stays false
        // here, which is right: its items go with it and need no second pass.
        bool integrada;
        QString documento;
    };
    // The vector keeps the order of the query, and the set only answers whether an invoice was
    // already seen.
    std::vector<Nota> notas;
    QSet<double> vistas;
    for (Q_NotasFiscais.first(); !Q_NotasFiscais.eof(); Q_NotasFiscais.next()) {
        const double id = valorCampo(Q_NotasFiscais, QStringLiteral("ID_NOTA_FISCAL")).toDouble();
        // The query can give an invoice more than one row. Rows with the ids 10, 10 and 11 leave
        // two entries, 10 and 11; without the test invoice 10 would be sent twice, since integrada
        // would be false in both.
        if (vistas.contains(id))
            continue;
        vistas.insert(id);
        notas.push_back({id, !textoDoCampo(Q_NotasFiscais, "ID_MONITORAMENTO_NOTA").isEmpty(),
                         t("Nota Fiscal Documento: ") + textoDoCampo(Q_NotasFiscais, "NUMERO") + t(" Série: ")
                             + textoDoCampo(Q_NotasFiscais, "SERIE")});
    }
    for (const Nota& nota : notas) {
        // The number is set first because the send, its log key and the item query read it from
        // this field and not from a parameter.
        m_campos.vSequencialNota = nota.id;
        // Sending an invoice reads the queries again and moves the cursor, so the row is looked up
        // anew on each turn. An invoice that has meanwhile left the shipment is passed over.
        if (!posicionaNotaFiscal(nota.id))
            continue;
        if (!nota.integrada) {
            m_passos.exibirLog(nota.documento, Passos::corPreta());
            // The send takes care of the invoice's items too, so the loop goes straight on. False
            // ends the walk, and the remaining invoices wait for another run.
            if (!enviarNotasFiscais(AIdAPI, QStringLiteral("enviarNotasFiscais")))
                return;
            continue;
        }
        m_passos.exibirLog(nota.documento + t(" já está integrado com Ravex"), Passos::corDestaque());
        // An invoice that Ravex has may still lack items, for example when an earlier run stopped
        // halfway through them. The walk below sends just those without an id.
        abreItensNotaFiscal();
        m_passos.exibirLog(t("Verificando Itens Pendentes de Nota Fiscal Integrada"), Passos::corPreta());
        if (!percorreItensNotaFiscal(AIdAPI))
            return;
    }
    // Reached when no invoice step returned false, which includes a shipment without invoices. A
    // refused item does not prevent it, as such a refusal returns true.
    m_passos.exibirLog(t("Notas Fiscal Concluída"), Passos::corVerde());
}

// Needs the item query open for the invoice and Q_NotasFiscais standing on that same invoice,
// because the item's address is filled from the invoice row. It returns false when an item's step
// does; an item that Ravex refuses counts as handled, and the walk goes on to the next.
bool Ravex::percorreItensNotaFiscal(double AIdAPI)
{
    for (Q_ItensNotasFiscais.first(); !Q_ItensNotasFiscais.eof(); Q_ItensNotasFiscais.next()) {
        const QString item = textoDoCampo(Q_ItensNotasFiscais, "ID_ITEM_NOTA");
        if (!textoDoCampo(Q_ItensNotasFiscais, "ID_INTEGRACAO_MONITORAMENTO").isEmpty()) {
            m_passos.exibirLog(t("Item Nota Fiscal: ") + item + t(" já está integrado com Ravex"),
                               Passos::corDestaque());
            continue;
        }
        // Serves as the item's log key and as the ITEM_NOTA row that receives the id, so it must
        // be set before the send.
        m_campos.vSequencialItemNota = valorCampo(Q_ItensNotasFiscais, QStringLiteral("ID_ITEM_NOTA")).toDouble();
        m_passos.exibirLog(t("Item Nota Fiscal: ") + item, Passos::corPreta());
        if (!enviarItensNotasFiscais(AIdAPI, QStringLiteral("enviarItensNotasFiscais")))
            return false;
    }
    return true;
}

// --- the calls ---------------------------------------------------------------------------
// Each is one step of the frame: its progress line, the registry guard (the
// lookups and sends go on without their row, with vErro; the others end with
// the silent abort), its failure, and what an accepted call keeps and logs.

namespace {

// There is no sqlId, as the lookup writes nothing on the host: a trip found in Ravex still keeps
// whatever id its shipment had.
const Passo kLocalizarViagemFaturada{
    .progresso = "Localizando Viagem Faturada",
    .abertura = Abertura::Recusa,
    .recurso = "localizarViagemFaturadaIdentificador",
    .falha = {.pendente = "Localiza Viagem Faturada Pendente",
              .texto = "Atenção! Falha no Localiza Viagem Faturada - ",
              .fim = kFimFalha,
              .depois = DepoisDaFalha::MarcaErro},
    .sucesso = "Viagem Faturada encontrada",
    .identificador = "Localiza Viagem Faturada",
};

// The row is found by SEQUENCIAL_ROMANEIO, but enviarViagemFaturada passes the IDENTIFICADOR
// column as the key. That column therefore has to hold the shipment's number, or the update would
// miss its row.
const Passo kEnviarViagemFaturada{
    .progresso = "Enviando Viagem Faturada",
    .abertura = Abertura::Recusa,
    .recurso = "enviarViagemFaturada",
    .falha = {.pendente = "Envio de Viagem Faturada Pendente",
              .texto = "Atenção! Falha no Envio de Viagem Faturada - ",
              .fim = kFimVerique,
              .depois = DepoisDaFalha::MarcaErro},
    .sqlId = "UPDATE VORKA_VEN.ROMANEIO SET ID_VIAGEM_MONITORAMENTO = :ID WHERE SEQUENCIAL_ROMANEIO = :CHAVE",
    .sucesso = "Viagem Faturada enviada com sucesso",
    .identificador = "Confirmação de Envio de Viagem Faturada Concluído",
};

// The delivery's progress lines are the walk's.
const Passo kLocalizarEntrega{
    .abertura = Abertura::Recusa,
    .recurso = "localizarEntrega",
    .falha = {.pendente = "Localiza Entrega Pendente",
              .texto = "Atenção! Falha no Localiza Entrega - ",
              .fim = kFimFalha,
              .depois = DepoisDaFalha::MarcaErro},
    .sucesso = "Entrega encontrada",
    .identificador = "Localiza Entrega",
};

// The delivery's id is stored on the order, so an order counts as delivered to Ravex through
// PEDIDO and not through a table of its own.
const Passo kEnviarEntrega{
    .abertura = Abertura::Recusa,
    .recurso = "enviarEntrega",
    .falha = {.pendente = "Envio de Entrega Pendente",
              .texto = "Atenção! Falha no Envio de Entrega - ",
              .fim = kFimVerique,
              .depois = DepoisDaFalha::MarcaErro},
    .sqlId = "UPDATE VORKA_VEN.PEDIDO SET ID_ENTREGA_MONITORAMENTO = :ID WHERE SEQUENCIAL_PEDIDO = :CHAVE",
    .sucesso = "Entrega enviada com sucesso",
    .identificador = "Confirmação de Envio de Entrega Concluído",
};

// A failure ends this step with false and not with vErro, which matches the invoice walk: it tests
// just the returned value.
const Passo kEnviarNotasFiscais{
    .abertura = Abertura::RecusaEAborta,
    .recurso = "enviarNotasFiscais",
    .falha = {.pendente = "Envio de Notas Fiscais Pendente",
              .texto = "Atenção! Falha no Envio de Notas Fiscais - ",
              .fim = kFimVerique,
              .depois = DepoisDaFalha::RetornaFalso},
    .sqlId = "UPDATE VORKA_NFE.NOTA_FISCAL SET ID_INTEGRACAO_MONITORAMENTO = :ID WHERE ID_NOTA_FISCAL = :CHAVE",
    .sucesso = "Nota Fiscal enviada com sucesso",
    .identificador = "Confirmação de Envio de Nota Fiscal Concluído",
};

// RetornaFalso has two effects here: a failed step stops the item walk through its returned value,
// while a refusal handled by recusaRavex leaves vErro alone and lets the walk continue.
const Passo kEnviarItensNotasFiscais{
    .abertura = Abertura::RecusaEAborta,
    .recurso = "enviarItensNotasFiscais",
    .falha = {.pendente = "Envio de Itens da Nota Fiscal Pendente",
              .texto = "Atenção! Falha no Envio de Itens da Nota Fiscal - ",
              .fim = kFimVerique,
              .depois = DepoisDaFalha::RetornaFalso},
    .sqlId = "UPDATE VORKA_NFE.ITEM_NOTA SET ID_INTEGRACAO_MONITORAMENTO = :ID WHERE ID_ITEM_NOTA = :CHAVE",
    .sucesso = "Itens da Nota Fiscal enviado com sucesso...",
    .identificador = "Envio Itens da Nota Fiscal Concluído",
};

} // namespace

// False is left for a step that fails, such as an answer that is not a JSON object. Found and not
// found both return true, so a new trip can go on to be sent.
bool Ravex::localizarViagemFaturadaIdentificador(double AIdAPI, const QString& ARecurso)
{
    const Passo& passo = kLocalizarViagemFaturada;
    return m_passos.executa(passo, AIdAPI, ARecurso, [&] {
        const QString identificador = textoDoCampo(Q_ViagemFaturada, "IDENTIFICADOR");
        PassoRest p("GET", m_passos.recursoAtual());
        p.sufixo = http::codificarValor(identificador);
        const RespostaRest r = respostaRavex(p);
        if (!Passos::sucesso(r)) {
            m_passos.exibirLog(t("Viagem Faturada não encontrada"), Passos::corDestaque());
            return true;
        }
        // No id or row is passed because this step has no statement to store one with. The trip's
        // identifier is just the log key.
        return m_passos.confirma(passo, AIdAPI, ARecurso, r, {.chaveLog = identificador});
    });
}

// A trip that Ravex refuses still returns true. Callers must look at vErro as well before they
// treat the trip as sent.
bool Ravex::enviarViagemFaturada(double AIdAPI, const QString& ARecurso)
{
    const Passo& passo = kEnviarViagemFaturada;
    return m_passos.executa(passo, AIdAPI, ARecurso, [&] {
        // The trip is expected from the server's now until a day later, the
        // local time written as it is.
        const QDateTime inicio = DataHoraServidor();
        PassoRest p("POST", m_passos.recursoAtual());
        // Both estimates come from the one reading of the server's clock, so they are exactly a
        // day apart: a start at 08:30 gives an end at 08:30 the next day. Fields with no column
        // behind them go as fixed values, so that the body has the same members for every trip.
        p.corpo = CorpoJson(Q_ViagemFaturada)
                      .texto("identificador", "IDENTIFICADOR")
                      .valor("estimativaInicio", Valor::texto(iso8601(inicio)))
                      .valor("estimativaFim", Valor::texto(iso8601(inicio.addDays(1))))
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
        // A successful status without an id is treated as a refusal too. Confirming it would store
        // nothing useful, and the deliveries would have no trip id for their address.
        if (!aceitoComId(r, "data", &id)) {
            recusaRavex(passo);
            return true;
        }
        return m_passos.confirma(passo, AIdAPI, ARecurso, r,
                                 {.id = id, .linha = valorCampo(Q_ViagemFaturada, QStringLiteral("IDENTIFICADOR"))});
    });
}

// Works on the current row of Q_Entregas and on the trip row as last read. The trip query must
// have been reopened after the trip was sent, otherwise the address would carry the old id.
bool Ravex::localizarEntrega(double AIdAPI, const QString& ARecurso)
{
    const Passo& passo = kLocalizarEntrega;
    return m_passos.executa(passo, AIdAPI, ARecurso, [&] {
        PassoRest p("GET", m_passos.recursoAtual());
        // The delivery is looked up by the trip's id together with the customer's reference point,
        // not by the order number.
        p.marcadores = {
            {QStringLiteral(":id_viagem_monitoramento"), textoDoCampo(Q_ViagemFaturada, "ID_MONITORAMENTO")},
            {QStringLiteral(":id_integracao_ravex_pedido"), textoDoCampo(Q_Entregas, "PONTOREFERENCIAID")}};
        const RespostaRest r = respostaRavex(p);
        if (!Passos::sucesso(r)) {
            m_passos.exibirLog(t("Entrega não encontrada"), Passos::corDestaque());
            return true;
        }
        // The log key is the trip's identifier, so the lookups of a shipment's deliveries share
        // one key, while the sends are logged under their order numbers.
        return m_passos.confirma(passo, AIdAPI, ARecurso, r,
                                 {.chaveLog = textoDoCampo(Q_ViagemFaturada, "IDENTIFICADOR")});
    });
}

bool Ravex::enviarEntrega(double AIdAPI, const QString& ARecurso)
{
    const Passo& passo = kEnviarEntrega;
    return m_passos.executa(passo, AIdAPI, ARecurso, [&] {
        PassoRest p("POST", m_passos.recursoAtual());
        p.marcadores = {
            {QStringLiteral(":id_viagem_monitoramento"), textoDoCampo(Q_ViagemFaturada, "ID_MONITORAMENTO")}};
        // The times and the appointment go as explicit nulls and the volume as zero, so these
        // members are present in the body although the row gives them no value.
        p.corpo = CorpoJson(Q_Entregas)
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
        // The refusal sets vErro and returns true, and enviaViagemFaturada stops on the flag right
        // after the call. The order keeps its empty id and is tried again next time.
        if (!aceitoComId(r, "data", &id)) {
            recusaRavex(passo);
            return true;
        }
        return m_passos.confirma(
            passo, AIdAPI, ARecurso, r,
            {.chaveLog = numero(m_campos.vSequencialPedido), .id = id, .linha = m_campos.vSequencialPedido});
    });
}

// Sends one invoice and then its items. Unlike the trip and the delivery it throws on a refusal,
// since the second half cannot run without the invoice's id. Q_NotasFiscais must stand on the
// invoice in vSequencialNota when it starts.
bool Ravex::enviarNotasFiscais(double AIdAPI, const QString& ARecurso)
{
    const Passo& passo = kEnviarNotasFiscais;
    return m_passos.executa(passo, AIdAPI, ARecurso, [&] {
        PassoRest p("POST", m_passos.recursoAtual());
        // Both parts of the address come from the invoice row. NUMEROPEDIDO also fills
        // numeroPedido in the body, and enviarItensNotasFiscais builds its address from the same
        // two columns, so a change here has to be made there too.
        p.marcadores = {
            {QStringLiteral(":id_viagem_monitoramento"), textoDoCampo(Q_NotasFiscais, "ID_VIAGEM_MONITORAMENTO")},
            {QStringLiteral(":id_entrega_monitoramento"), textoDoCampo(Q_NotasFiscais, "NUMEROPEDIDO")}};
        // The body is kept in a variable because it is built in parts: the transport document's
        // members are added under a condition, between fields that always go. It is closed with
        // pronto once the last part is in.
        CorpoJson corpo(Q_NotasFiscais);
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
        // "REMETENDEID" is the column as the trip's statement names it.
        corpo.texto("remetenteId", "REMETENDEID")
            .ponto("quantidadeEstimadaItens", "QUANTIDADEESTIMADAITENS")
            .valor("gerenteId", Valor::numero(qint64(0)))
            .valor("supervisorId", Valor::numero(qint64(0)))
            .valor("vendedorId", Valor::numero(qint64(0)))
            .texto("numeroPedido", "NUMEROPEDIDO");
        p.corpo = corpo.pronto();
        const RespostaRest r = respostaRavex(p);
        QString id;
        if (!aceitoComId(r, "data", &id))
            throw RespostaNaoAceita();
        // The id must be stored before the queries are read again below. That second reading is
        // how ID_MONITORAMENTO_NOTA, which the item's address needs, gets the new value.
        m_passos.confirma(passo, AIdAPI, ARecurso, r,
                          {.chaveLog = numero(m_campos.vSequencialNota), .id = id, .linha = m_campos.vSequencialNota});

        // The invoice's items go with it, under the id Ravex just gave it.
        openQuerys(QStringLiteral("MonitoramentoRavex"));
        // Reading the queries again loses the place, so the cursor is brought back to this
        // invoice. Otherwise its items would go out under the address of whichever invoice came
        // first.
        if (!posicionaNotaFiscal(m_campos.vSequencialNota))
            throw Erro(t("Nota fiscal ") + numero(m_campos.vSequencialNota) + t(" não encontrada no romaneio."));
        abreItensNotaFiscal();
        m_passos.exibirLog(t("Enviando Itens da Nota Fiscal"), Passos::corPreta());
        // An item that fails stops the items, not the invoice.
        chamadaInterna([&] { return percorreItensNotaFiscal(AIdAPI); });
        // The result of the item walk is dropped on purpose of this return: the invoice has its
        // id, so it counts as sent. Items left without one are picked up by a later run in the
        // branch for integrated invoices.
        return true;
    });
}

// Reads from two cursors at once: the address from the invoice row, the body from the item row.
// Both must belong to the same invoice.
bool Ravex::enviarItensNotasFiscais(double AIdAPI, const QString& ARecurso)
{
    const Passo& passo = kEnviarItensNotasFiscais;
    return m_passos.executa(passo, AIdAPI, ARecurso, [&] {
        PassoRest p("POST", m_passos.recursoAtual());
        // The invoice's own Ravex id is part of the address, so an item cannot go before its
        // invoice was accepted and read again with that id.
        p.marcadores = {
            {QStringLiteral(":id_viagem_monitoramento"), textoDoCampo(Q_NotasFiscais, "ID_VIAGEM_MONITORAMENTO")},
            {QStringLiteral(":id_entrega_monitoramento"), textoDoCampo(Q_NotasFiscais, "NUMEROPEDIDO")},
            {QStringLiteral(":id_integracao_monitoramento_nota"),
             textoDoCampo(Q_NotasFiscais, "ID_MONITORAMENTO_NOTA")}};
        p.corpo = CorpoJson(Q_ItensNotasFiscais)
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
        // The refused item is registered and true is returned, so one bad item does not keep the
        // others from going. Its empty id marks it for the next run.
        if (!aceitoComId(r, "data", &id)) {
            recusaRavex(passo);
            return true;
        }
        return m_passos.confirma(
            passo, AIdAPI, ARecurso, r,
            {.chaveLog = numero(m_campos.vSequencialItemNota), .id = id, .linha = m_campos.vSequencialItemNota});
    });
}

// --- cancellations and updates ----------------------------------------------------------
// What takes back or corrects what Ravex has: the cancellation of an invoiced
// trip (which clears every Ravex id the export stored for the shipment, so the
// next "Envia" sends it all again), the cancellation of a route plan and its
// orders, and the updates of a customer and a vehicle Ravex already knows.
// Every one of them is a PUT, and ends with the silent abort without its
// registry row.

namespace {

// The PUT of a route plan's cancellation (the plan or its orders).
PassoRest cancelamentoDaRota(const QString& endereco, const QString& rota)
{
    // The plan and its orders share the same marker and differ just in the address. The request
    // has no body: the plan's id in the address says it all.
    PassoRest p("PUT", endereco);
    p.marcadores = {{QStringLiteral(":roteiro_integracao_ravex"), rota}};
    return p;
}

// There is no sqlId because one statement would not be enough: the step clears the ids of four
// tables itself, in a transaction.
const Passo kCancelarViagemFaturada{
    .progresso = "Cancelando Viagem Faturada",
    .abertura = Abertura::RecusaEAborta,
    .recurso = "cancelarViagemFaturada",
    .falha = {.pendente = "Cancelamento Viagem Faturada Pendente",
              .texto = "Atenção! Falha no Cancelamento da Viagem Faturada - ",
              .fim = kFimVerique,
              .depois = DepoisDaFalha::RetornaFalso},
    .sucesso = "Viagem Faturada cancelada com sucesso",
    .identificador = "Cancelamento Viagem Faturada Concluído",
};

// The plan's row is logged under the id Ravex answered.
const Passo kCancelarRota{
    .progresso = "Cancelando Rota...",
    .abertura = Abertura::RecusaEAborta,
    .recurso = "cancelarRota",
    .falha = {.pendente = "Cancelamento da Roteirização Pendente",
              .texto = "Atenção! Falha no Cancelamento da Roteirização - ",
              .fim = kFimFalha,
              .depois = DepoisDaFalha::Aborta},
};

// Its failure aborts, and since cancelarRota calls it through chamadaInterna, the abort becomes an
// error of the plan's cancellation with this step's text.
const Passo kCancelarPedido{
    .progresso = "Cancelando Pedidos...",
    .abertura = Abertura::RecusaEAborta,
    .recurso = "cancelarPedido",
    .falha = {.pendente = "Cancelamento da Roteirização Pendente",
              .texto = "Atenção! Falha no Cancelamento da Roteirização - ",
              .fim = kFimFalha,
              .depois = DepoisDaFalha::Aborta},
    .sucesso = "Roteirização Cancelada com sucesso...",
};

// The statement is the one used when the vehicle was registered, so the id that Ravex answers to
// the update is written over the stored one.
const Passo kAlterarVeiculo{
    .progresso = "Enviando Atualização Veículo...",
    .abertura = Abertura::RecusaEAborta,
    .recurso = "alterarVeiculo",
    .falha = {.pendente = "Atualização de Veículo Pendente",
              .texto = "Atenção! Falha na Atualização do Veículo - ",
              .fim = kFimFalha,
              .depois = DepoisDaFalha::Aborta},
    .sqlId = "UPDATE VORKA_FRO.EQUIPAMENTO SET ID_INTEGRACAO_RAVEX = :ID WHERE CODIGO_EQUIPAMENTO = :CHAVE",
    .sucesso = "Veículo enviado com sucesso...",
};

} // namespace

// Ravex is asked first and the host's ids are cleared afterwards. In the other order a refused
// cancellation would leave the trip alive in Ravex while the host took it for unsent, and the next
// run would send it again.
bool Ravex::cancelarViagemFaturada(double AIdAPI, const QString& ARecurso)
{
    const Passo& passo = kCancelarViagemFaturada;
    return m_passos.executa(passo, AIdAPI, ARecurso, [&] {
        // The rows are read afresh so that the trip's id is the one stored now, which may be newer
        // than what an earlier step left in the queries.
        abreConsultasViagemFaturada();
        const QString viagem = textoDoCampo(Q_ViagemFaturada, "ID_MONITORAMENTO");
        // Both an empty id and "0" mean that there is no trip to cancel. Going on would put an
        // empty or zero id into the address.
        if (viagem.isEmpty() || viagem == QLatin1String("0"))
            return m_passos.semDadosParaChamada(t("Atenção! Romaneio ") + numero(m_campos.vSequencialRomaneio)
                                                + t(" sem viagem faturada integrada com Ravex a cancelar."));
        PassoRest p("PUT", m_passos.recursoAtual());
        p.marcadores = {{QStringLiteral(":id_viagem_monitoramento"), viagem}};
        p.corpo = CorpoJson().valor("motivoId", Valor::numero(kMotivoCancelamento)).pronto();
        const RespostaRest r = respostaRavex(p);
        // The return comes before the transaction is opened, so a refused cancellation leaves the
        // stored ids as they were.
        if (!Passos::sucesso(r)) {
            recusaRavex(passo);
            return true;
        }
        // Every id of the shipment goes at once: a trip Ravex no longer has
        // with some of its invoices still marked as sent would never be whole
        // again. Inside the host's transaction this is a savepoint of ours.
        db::Transacao limpeza(dataBase());
        m_passos.gravaId(
            QStringLiteral(
                "UPDATE VORKA_VEN.ROMANEIO SET ID_VIAGEM_MONITORAMENTO = :ID WHERE SEQUENCIAL_ROMANEIO = :CHAVE"),
            QString(), m_campos.vSequencialRomaneio);
        abreConsultasViagemFaturada();
        // The loops put each row's key into the shared fields. After a cancellation these hold the
        // last order, invoice and item, so code that runs later must set them again.
        for (Q_Entregas.first(); !Q_Entregas.eof(); Q_Entregas.next()) {
            m_campos.vSequencialPedido = valorCampo(Q_Entregas, QStringLiteral("SEQUENCIAL_PEDIDO")).toDouble();
            m_passos.gravaId(
                QStringLiteral(
                    "UPDATE VORKA_VEN.PEDIDO SET ID_ENTREGA_MONITORAMENTO = :ID WHERE SEQUENCIAL_PEDIDO = :CHAVE"),
                QString(), m_campos.vSequencialPedido);
        }
        for (Q_NotasFiscais.first(); !Q_NotasFiscais.eof(); Q_NotasFiscais.next()) {
            // This field is also the parameter of the item query, so it has to be set before
            // abreItensNotaFiscal. With the previous number, that invoice's items would be cleared
            // twice and this one's kept.
            m_campos.vSequencialNota = valorCampo(Q_NotasFiscais, QStringLiteral("ID_NOTA_FISCAL")).toDouble();
            m_passos.gravaId(QStringLiteral("UPDATE VORKA_NFE.NOTA_FISCAL SET ID_INTEGRACAO_MONITORAMENTO = :ID "
                                            "WHERE ID_NOTA_FISCAL = :CHAVE"),
                             QString(), m_campos.vSequencialNota);
            abreItensNotaFiscal();
            for (Q_ItensNotasFiscais.first(); !Q_ItensNotasFiscais.eof(); Q_ItensNotasFiscais.next()) {
                m_campos.vSequencialItemNota =
                    valorCampo(Q_ItensNotasFiscais, QStringLiteral("ID_ITEM_NOTA")).toDouble();
                m_passos.gravaId(QStringLiteral("UPDATE VORKA_NFE.ITEM_NOTA SET ID_INTEGRACAO_MONITORAMENTO = :ID "
                                                "WHERE ID_ITEM_NOTA = :CHAVE"),
                                 QString(), m_campos.vSequencialItemNota);
            }
        }
        // Committed before the confirmation, because Ravex has already cancelled the trip: a
        // failure while logging must not bring the old ids back.
        limpeza.commit();
        // Nothing is passed to store or to log under, as the ids were already dealt with above.
        return m_passos.confirma(passo, AIdAPI, ARecurso, r, {});
    });
}

// Two requests make one cancellation: the plan, then its orders by a nested step. If the orders
// fail, the plan is already cancelled in Ravex, but its own success is not confirmed here.
bool Ravex::cancelarRota(double AIdAPI, const QString& ARecurso)
{
    const Passo& passo = kCancelarRota;
    return m_passos.executa(passo, AIdAPI, ARecurso, [&] {
        // Zero stands for no plan chosen. The test here also covers cancelarPedido, which uses the
        // same number without testing it.
        if (m_campos.vidRetornoRoteirizador == 0)
            return m_passos.semDadosParaChamada(t("Atenção! Nenhuma roteirização informada para cancelar."));
        const QString rota = numero(m_campos.vidRetornoRoteirizador);
        const RespostaRest r = respostaRavex(cancelamentoDaRota(m_passos.recursoAtual(), rota));
        if (!Passos::sucesso(r))
            throw RespostaNaoAceita();
        // Kept before the nested call, which makes a request of its own and so replaces the last
        // one.
        const QString corpo = m_passos.ultimaResposta().corpo;
        // The plan's orders go with it; the row of the plan follows theirs.
        if (!chamadaInterna([&] { return cancelarPedido(AIdAPI, QStringLiteral("cancelarPedido")); }))
            return true;
        // Puts the plan's own request back, so the confirmation pairs it with the plan's answer in
        // r. Without this the plan's row would show the request sent for the orders.
        m_passos.defineCorpoEnviado(corpo);
        return m_passos.confirma(passo, AIdAPI, ARecurso, r,
                                 {.chaveLog = rota, .id = getCamposJsonString(r.texto, QStringLiteral("data"))});
    });
}

// Takes the plan's number from the shared field and relies on the caller to have ruled out zero. A
// refusal throws, so it reaches cancelarRota as a failure and not as a false result.
bool Ravex::cancelarPedido(double AIdAPI, const QString& ARecurso)
{
    const Passo& passo = kCancelarPedido;
    return m_passos.executa(passo, AIdAPI, ARecurso, [&] {
        const QString rota = numero(m_campos.vidRetornoRoteirizador);
        const RespostaRest r = respostaRavex(cancelamentoDaRota(m_passos.recursoAtual(), rota));
        if (!Passos::sucesso(r))
            throw RespostaNaoAceita();
        return m_passos.confirma(passo, AIdAPI, ARecurso, r,
                                 {.chaveLog = rota, .id = getCamposJsonString(r.texto, QStringLiteral("data"))});
    });
}

bool Ravex::alterarPontoReferencia(double AIdAPI, const QString& ARecurso)
{
    // A failed update is logged under the shipment the window works on.
    const QByteArray romaneio = numero(m_campos.vSequencialRomaneio).toUtf8();
    // The step is built on each call because its pendente text holds the shipment's number. It
    // keeps a bare pointer into romaneio, so that variable must live, unchanged, until executa has
    // returned; a temporary in its place would leave the pointer dangling.
    const Passo passo{
        .progresso = "Alterando Ponto de Referência...",
        .abertura = Abertura::RecusaEAborta,
        .recurso = "AlterarPontoReferencia",
        .falha = {.pendente = romaneio.constData(),
                  .texto = "Atenção! Falha na Alteração do Ponto de Referência - ",
                  .depois = DepoisDaFalha::Aborta},
        .sqlId = "UPDATE VORKA_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = :ID WHERE CODIGO_CLIENTE = :CHAVE",
        .sucesso = "Ponto de Referência alterado com sucesso...",
        .identificador = "Update de Ponto de Referência Concluído",
    };
    return m_passos.executa(passo, AIdAPI, ARecurso, [&] {
        // The id comes from the current row of Q_Pedido, which is not opened here, while the key
        // of the update is vCodigoCliente. The two must speak of the same customer, or the id
        // would land on another one's row.
        const QString ponto = textoDoCampo(Q_Pedido, "PONTOREFERENCIAID");
        if (ponto.isEmpty())
            return m_passos.semDadosParaChamada(t("Atenção! Cliente ") + numero(m_campos.vCodigoCliente)
                                                + t(" sem ponto de referência na Ravex a alterar."));
        PassoRest p("PUT", m_passos.recursoAtual());
        p.sufixo = http::codificarValor(ponto);
        p.corpo = corpoPontoReferencia(false);
        const RespostaRest r = respostaRavex(p);
        QString id;
        // This answer carries the id in "id", where the vehicle update reads "data". Reading the
        // wrong member would give an empty text and turn an accepted update into a failure.
        if (!aceitoComId(r, "id", &id))
            throw RespostaNaoAceita();
        // The answered id is both the log key and the value stored. With "id" 912 and customer 35,
        // the row is logged under 912 and CLIENTE 35 gets ID_INTEGRACAO_RAVEX = 912.
        return m_passos.confirma(passo, AIdAPI, ARecurso, r,
                                 {.chaveLog = id, .id = id, .linha = m_campos.vCodigoCliente});
    });
}

// Uses Q_Veiculo as it stands and does not open it, so the caller must have it on the vehicle to
// update.
bool Ravex::alterarVeiculoRavex(double AIdAPI, const QString& ARecurso)
{
    const Passo& passo = kAlterarVeiculo;
    return m_passos.executa(passo, AIdAPI, ARecurso, [&] {
        // The vehicle is updated under its own Ravex id, with its type's id,
        // as the vehicle export registered it.
        const QString veiculo = textoDoCampo(Q_Veiculo, "EQUIPAMENTOID");
        // Without an id there is nothing to address in Ravex. Such a vehicle has to be registered
        // by the export first, so the step ends with a message and no request.
        if (veiculo.isEmpty())
            return m_passos.semDadosParaChamada(t("Atenção! Veículo ") + textoDoCampo(Q_Veiculo, "CODIGO_EQUIPAMENTO")
                                                + t(" sem cadastro na Ravex a atualizar."));
        PassoRest p("PUT", m_passos.recursoAtual());
        p.sufixo = http::codificarValor(veiculo);
        // The body has neither the plate nor the carrier, so a change of either on the host does
        // not reach Ravex through this call.
        p.corpo = CorpoJson(Q_Veiculo)
                      .texto("tipoVeiculoId", "TIPOVEICULOID")
                      .texto("frota", "FROTA")
                      .texto("peso", "PESO")
                      .texto("cubagem", "CUBAGEM")
                      .texto("tara", "TARA")
                      .valor("spot", Valor::booleano(true))
                      .pronto();
        const RespostaRest r = respostaRavex(p);
        QString id;
        // An answer without an id counts as a failure even with a good status, because confirma
        // would otherwise write an empty id over the one the vehicle has.
        if (!aceitoComId(r, "data", &id))
            throw RespostaNaoAceita();
        return m_passos.confirma(passo, AIdAPI, ARecurso, r,
                                 {.chaveLog = textoDoCampo(Q_Veiculo, "CODIGO_EQUIPAMENTO"),
                                  .id = id,
                                  .linha = valorCampo(Q_Veiculo, QStringLiteral("CODIGO_EQUIPAMENTO"))});
    });
}

} // namespace rot::monitoramento
