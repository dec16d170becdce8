// PathFind trip release. A shipment planned by PathFind (its orders carry
// PathFind's route id and points of interest) is released for monitoring in
// four calls, each moving the shipment's monitoring status when PathFind
// accepts it:
//
//   loading confirmation  POST the route and its points, 200      0 -> 1
//   release request       POST {} to the route, 202               1 -> 2
//   release query         GET the route, "status" "DONE"          2 -> 3
//   release reversal      POST {} to the route, "status" "REVERTED" 3 -> 0
//
// A query answered with another "status" is still pending at PathFind and a
// reversal answered with another "status" was refused: both say so on the
// pane and leave the status where it was, like every call that failed.
//
// What PathFind answers is read as one JSON object. An empty answer is
// accepted where only the HTTP status counts (confirmation, request); any
// other text that is not a JSON object is a failure of the call.
#include "host_bridge/data_module.h"
#include "monitoring/passos/textos_monitoramento.h"
#include "monitoring/tf_integracao_monitoramento_viagens.h"
#include "platform/core/errors.h"

#include <optional>

namespace rot {

using monitoramento::numero;
using monitoramento::textoCampo;
using monitoramento::valorCampo;

namespace {

QString t(const char* s) { return QString::fromUtf8(s); }

// What a failed release call records as sent: it sent nothing but its address.
const char* const kApenasUrl = "Apenas url: ";

// The JSON object of an answer; none for an empty answer. Text that is not
// one JSON object is not an answer the steps take.
std::optional<http::json::Valor> objetoRespondido(const QString& texto)
{
    if (texto.trimmed().isEmpty())
        return std::nullopt;
    http::json::Valor valor;
    try {
        valor = http::json::Valor::ler(texto.toUtf8());
    } catch (const std::exception&) {
        throw RespostaNaoAceita();
    }
    if (!valor.ehObjeto())
        throw RespostaNaoAceita();
    return valor;
}

// The top-level "status" of an answer (exact name, nested members do not
// count); an answer without one is a failure.
QString statusRespondido(const QString& texto)
{
    const std::optional<http::json::Valor> objeto = objetoRespondido(texto);
    const http::json::Valor* status = objeto ? objeto->membro(u"status") : nullptr;
    if (!status)
        throw RespostaNaoAceita();
    return status->comoTexto();
}

void gravaStatusMonitoramento(double romaneio, int status)
{
    dataBase().execSql(QStringLiteral("UPDATE VORKA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = :STATUS "
                                      "WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"),
                       {{QStringLiteral("STATUS"), status}, {QStringLiteral("SEQUENCIAL_ROMANEIO"), romaneio}});
}

// The loading body: one object in a list, the route of the first route and
// point pair and every point of the shipment's orders, in the query's order.
http::json::Valor corpoCarregamento(db::Query& pontos)
{
    http::json::Valor pois = http::json::Valor::lista();
    QString rota;
    for (pontos.first(); !pontos.eof(); pontos.next()) {
        if (pontos.recNo() == 0)
            rota = textoCampo(valorCampo(pontos, QStringLiteral("ROTA_MONITORAMENTO_ID")));
        pois.acrescentar(http::json::Valor::texto(textoCampo(valorCampo(pontos, QStringLiteral("ROTA_MONITORAMENTO_POI")))));
    }
    http::json::Valor carga = http::json::Valor::objeto();
    carga.inserir(QStringLiteral("idRoute"), http::json::Valor::texto(rota));
    carga.inserir(QStringLiteral("pois"), std::move(pois));
    http::json::Valor corpo = http::json::Valor::lista();
    corpo.acrescentar(std::move(carga));
    return corpo;
}

} // namespace

void TF_IntegracaoMonitoramentoViagens::aberturaPassoPathfind(double AIdAPI, const QString& ARecurso,
                                                              const char* recursoProprio, const char* progresso)
{
    exibirLog(t(progresso), corPreta());
    // A refusal of the registry names the step itself, whichever of its
    // resource names the dispatcher passed.
    vRecurso = t(recursoProprio);
    vJsonEnvio.clear();
    registroDoPasso(AIdAPI, ARecurso, vRecurso);
}

QString TF_IntegracaoMonitoramentoViagens::enderecoLiberacao()
{
    // The shipment's route is the one of its first order row.
    Q_Romaneio.first();
    const QVariant rota = valorCampo(Q_Romaneio, QStringLiteral("ROTA_MONITORAMENTO_ID"));
    return http::substituirMarcadores(recursoAtual(),
                                      {{QStringLiteral(":idRoute"), rota.isNull() ? QStringLiteral("0") : textoCampo(rota)}});
}

bool TF_IntegracaoMonitoramentoViagens::passoPathfind(const FalhaPasso& falha, const QString& envio,
                                                      const std::function<bool()>& trabalho)
{
    return passo(falha, [&] {
        try {
            return trabalho();
        } catch (...) {
            // The failure record keeps what PathFind was sent, as the step words it.
            m_passos->defineCorpoEnviado(envio);
            throw;
        }
    });
}

void TF_IntegracaoMonitoramentoViagens::concluiPassoPathfind(double AIdAPI, const QString& ARecurso,
                                                             const RespostaRest& resposta, int status,
                                                             const QString& envio, const LinhaPathfind& linha,
                                                             const char* identificador)
{
    vStatusCode = resposta.status;
    gravaStatusMonitoramento(vSequencialRomaneio, status);
    if (!linha.depoisDoLog)
        exibirLog(t(linha.texto), linha.cor);
    RegistrarLogIntegracao(ARecurso, 0, AIdAPI, vStatusCode, numero(vSequencialRomaneio), envio, resposta.texto,
                           t(identificador));
    if (linha.depoisDoLog)
        exibirLog(t(linha.texto), linha.cor);
}

bool TF_IntegracaoMonitoramentoViagens::ConfirmarCarregamento(double AIdAPI, const QString& ARecurso)
{
    aberturaPassoPathfind(AIdAPI, ARecurso, "confirmarCarregamento", "Enviando Carregamento dos Pedidos");
    static const FalhaPasso falha{"confirmarCarregamento", "Confirmação de Careregamento Pendente",
                                  "Atenção! Falha na Confirmação do Carregamento de Pedidos - ",
                                  ", verique no console de integração", DepoisDaFalha::Aborta};
    PassoRest p("POST", recursoAtual());
    p.corpo = corpoCarregamento(Q_ValidaRotaMonitoramentoPOI);
    const QString envio = QString::fromUtf8(p.corpo.escrever());
    return passoPathfind(falha, envio, [&] {
        const RespostaRest r = executaPasso(p);
        objetoRespondido(r.texto);
        if (r.status != 200)
            throw RespostaNaoAceita();
        concluiPassoPathfind(AIdAPI, ARecurso, r, 1, envio, {"Carregamento de Pedidos confirmado", corVerde(), true},
                             "Confirmação de Careregamento Concluído");
        return true;
    });
}

bool TF_IntegracaoMonitoramentoViagens::LiberarViagem(double AIdAPI, const QString& ARecurso)
{
    aberturaPassoPathfind(AIdAPI, ARecurso, "liberarViagem", "Enviando Liberação de Viagem");
    static const FalhaPasso falha{"liberarViagem", "Liberação de Viagem Pendente",
                                  "Atenção! Falha na Liberação da Viagem - ", "", DepoisDaFalha::Aborta};
    const QString url = enderecoLiberacao();
    return passoPathfind(falha, t(kApenasUrl) + url, [&] {
        const RespostaRest r = executaPasso(PassoRest("POST", url));
        objetoRespondido(r.texto);
        // PathFind takes the request and releases the trip later (202); a 200
        // is not that.
        if (r.status != 202)
            throw RespostaNaoAceita();
        concluiPassoPathfind(AIdAPI, ARecurso, r, 2, url,
                             {"Liberação de Viagem enviada, utilize o botão Resolve para verificar se a Viagem foi "
                              "Liberada pelo sistema de monitoramento",
                              corDestaque()},
                             "Liberação de Viagem Concluído");
        return true;
    });
}

bool TF_IntegracaoMonitoramentoViagens::ConsultarLiberacaoViagem(double AIdAPI, const QString& ARecurso)
{
    aberturaPassoPathfind(AIdAPI, ARecurso, "ConsultarLiberacaoViagem", "Consultando Liberação de Viagem");
    static const FalhaPasso falha{"ConsultarLiberacaoViagem", "Processo de Liberação de Viagem Pendente",
                                  "Atenção! Falha na Liberação da Viagem - ", "", DepoisDaFalha::Aborta};
    const QString url = enderecoLiberacao();
    return passoPathfind(falha, t(kApenasUrl) + url, [&] {
        const RespostaRest r = executaPasso(PassoRest("GET", url));
        if (statusRespondido(r.texto) != QLatin1String("DONE")) {
            // Not released yet: the next "Resolve" asks again.
            exibirLog(t("Processo de Liberação Viagem pendente no Pathfind"), corDestaque());
            return true;
        }
        concluiPassoPathfind(AIdAPI, ARecurso, r, 3, url, {"Processo de Liberação de Viagem Concluído", corVerde()},
                             "Processo de Liberação de Viagem Concluído");
        return true;
    });
}

bool TF_IntegracaoMonitoramentoViagens::ReverterLiberacaoViagem(double AIdAPI, const QString& ARecurso)
{
    aberturaPassoPathfind(AIdAPI, ARecurso, "ReverterLiberacaoViagem", "Cancelando Liberação de Viagem");
    static const FalhaPasso falha{"ReverterLiberacaoViagem", "Processo de Cancelamento da Liberação de Viagem Pendente",
                                  "Atenção! Falha no Cancelamento da Liberação da Viagem - ", "",
                                  DepoisDaFalha::RetornaFalso};
    const QString url = enderecoLiberacao();
    return passoPathfind(falha, t(kApenasUrl) + url, [&] {
        const RespostaRest r = executaPasso(PassoRest("POST", url));
        if (statusRespondido(r.texto) != QLatin1String("REVERTED")) {
            // PathFind keeps the trip released.
            exibirLog(t("statuscode: ") + QString::number(r.status) + t(" error: ") + r.texto, corVermelha());
            return true;
        }
        concluiPassoPathfind(AIdAPI, ARecurso, r, 0, url, {"Liberação de Viagem Cancelada", corVerde()},
                             "Processo de Cancelamento da Liberação de Viagem Concluído");
        return true;
    });
}

} // namespace rot
