// A query answered with another "status" is still pending at PathFind and a
// reversal answered with another "status" was refused: both say so on the
// pane and leave the status where it was, like every call that failed.
//
// What PathFind answers is read as one JSON object. An empty answer is
// accepted where only the HTTP status counts (confirmation, request); any
// other text that is not a JSON object is a failure of the call.
#include "monitoring/pathfind/pathfind.h"

#include "host_bridge/data_module.h"
#include "monitoring/passos/corpo_json.h"
#include "monitoring/passos/textos_monitoramento.h"
#include "platform/text/texto.h"

#include <optional>

namespace rot::monitoramento {

namespace {

// What a failed release call records as sent: it sent nothing but its address.
const char* const kApenasUrl = "Apenas url: ";

// "Careregamento" is how the system has always named the loading confirmation
// in the integration console: it stays as it is (a test pins it).
const Passo kConfirmarCarregamento{
    .progresso = "Enviando Carregamento dos Pedidos",
    .abertura = Abertura::NomeiaEAborta,
    .recurso = "confirmarCarregamento",
    .falha = {.pendente = "Confirmação de Careregamento Pendente",
              .texto = "Atenção! Falha na Confirmação do Carregamento de Pedidos - ",
              .fim = kFimVerique,
              .depois = DepoisDaFalha::Aborta},
    .identificador = "Confirmação de Careregamento Concluído",
};

const Passo kLiberarViagem{
    .progresso = "Enviando Liberação de Viagem",
    .abertura = Abertura::NomeiaEAborta,
    .recurso = "liberarViagem",
    .falha = {.pendente = "Liberação de Viagem Pendente",
              .texto = "Atenção! Falha na Liberação da Viagem - ",
              .depois = DepoisDaFalha::Aborta},
    .identificador = "Liberação de Viagem Concluído",
};

const Passo kConsultarLiberacaoViagem{
    .progresso = "Consultando Liberação de Viagem",
    .abertura = Abertura::NomeiaEAborta,
    .recurso = "ConsultarLiberacaoViagem",
    .falha = {.pendente = "Processo de Liberação de Viagem Pendente",
              .texto = "Atenção! Falha na Liberação da Viagem - ",
              .depois = DepoisDaFalha::Aborta},
    .identificador = "Processo de Liberação de Viagem Concluído",
};

const Passo kReverterLiberacaoViagem{
    .progresso = "Cancelando Liberação de Viagem",
    .abertura = Abertura::NomeiaEAborta,
    .recurso = "ReverterLiberacaoViagem",
    .falha = {.pendente = "Processo de Cancelamento da Liberação de Viagem Pendente",
              .texto = "Atenção! Falha no Cancelamento da Liberação da Viagem - ",
              .depois = DepoisDaFalha::RetornaFalso},
    .identificador = "Processo de Cancelamento da Liberação de Viagem Concluído",
};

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
            rota = textoDoCampo(pontos, "ROTA_MONITORAMENTO_ID");
        pois.acrescentar(http::json::Valor::texto(textoDoCampo(pontos, "ROTA_MONITORAMENTO_POI")));
    }
    http::json::Valor corpo = http::json::Valor::lista();
    corpo.acrescentar(
        CorpoJson().valor("idRoute", http::json::Valor::texto(rota)).valor("pois", std::move(pois)).pronto());
    return corpo;
}

} // namespace

// The shipment's new status and the line that says so, before the call's log
// row or after it.
struct Pathfind::Conclusao {
    int status;
    const char* linha;
    QColor cor;
    bool linhaDepoisDoLog = false;
};

Pathfind::Pathfind(Passos& passos, db::Query& romaneio, db::Query& pontos)
    : m_passos(passos), m_romaneio(romaneio), m_pontos(pontos)
{
}

QString Pathfind::enderecoLiberacao()
{
    // The shipment's route is the one of its first order row.
    m_romaneio.first();
    const QVariant rota = valorCampo(m_romaneio, QStringLiteral("ROTA_MONITORAMENTO_ID"));
    return http::substituirMarcadores(
        m_passos.recursoAtual(),
        {{QStringLiteral(":idRoute"), rota.isNull() ? QStringLiteral("0") : textoCampo(rota)}});
}

bool Pathfind::executa(const Passo& passo, const QString& envio, const std::function<bool()>& trabalho)
{
    return m_passos.passo(passo.falhaDoPasso(), [&] {
        try {
            return trabalho();
        } catch (...) {
            // The failure record keeps what PathFind was sent, as the step words it.
            m_passos.defineCorpoEnviado(envio);
            throw;
        }
    });
}

void Pathfind::conclui(const Passo& passo, double AIdAPI, const QString& ARecurso, const RespostaRest& resposta,
                       const QString& envio, const Conclusao& conclusao)
{
    CamposDaJanela& c = m_passos.campos();
    c.vStatusCode = resposta.status;
    gravaStatusMonitoramento(c.vSequencialRomaneio, conclusao.status);
    if (!conclusao.linhaDepoisDoLog)
        m_passos.exibirLog(t(conclusao.linha), conclusao.cor);
    m_passos.RegistrarLogIntegracao(ARecurso, 0, AIdAPI, c.vStatusCode, numero(c.vSequencialRomaneio), envio,
                                    resposta.texto, t(passo.identificador));
    if (conclusao.linhaDepoisDoLog)
        m_passos.exibirLog(t(conclusao.linha), conclusao.cor);
}

bool Pathfind::ConfirmarCarregamento(double AIdAPI, const QString& ARecurso)
{
    const Passo& passo = kConfirmarCarregamento;
    m_passos.abre(passo, AIdAPI, ARecurso);
    PassoRest p("POST", m_passos.recursoAtual());
    p.corpo = corpoCarregamento(m_pontos);
    const QString envio = QString::fromUtf8(p.corpo.escrever());
    return executa(passo, envio, [&] {
        const RespostaRest r = m_passos.executaPasso(p);
        objetoRespondido(r.texto);
        if (r.status != 200)
            throw RespostaNaoAceita();
        conclui(passo, AIdAPI, ARecurso, r, envio, {1, "Carregamento de Pedidos confirmado", Passos::corVerde(), true});
        return true;
    });
}

bool Pathfind::LiberarViagem(double AIdAPI, const QString& ARecurso)
{
    const Passo& passo = kLiberarViagem;
    m_passos.abre(passo, AIdAPI, ARecurso);
    const QString url = enderecoLiberacao();
    return executa(passo, t(kApenasUrl) + url, [&] {
        const RespostaRest r = m_passos.executaPasso(PassoRest("POST", url));
        objetoRespondido(r.texto);
        // PathFind takes the request and releases the trip later (202); a 200
        // is not that.
        if (r.status != 202)
            throw RespostaNaoAceita();
        conclui(passo, AIdAPI, ARecurso, r, url,
                {2,
                 "Liberação de Viagem enviada, utilize o botão Resolve para verificar se a Viagem foi Liberada pelo "
                 "sistema de monitoramento",
                 Passos::corDestaque()});
        return true;
    });
}

bool Pathfind::ConsultarLiberacaoViagem(double AIdAPI, const QString& ARecurso)
{
    const Passo& passo = kConsultarLiberacaoViagem;
    m_passos.abre(passo, AIdAPI, ARecurso);
    const QString url = enderecoLiberacao();
    return executa(passo, t(kApenasUrl) + url, [&] {
        const RespostaRest r = m_passos.executaPasso(PassoRest("GET", url));
        if (statusRespondido(r.texto) != QLatin1String("DONE")) {
            // Not released yet: the next "Resolve" asks again.
            m_passos.exibirLog(t("Processo de Liberação Viagem pendente no Pathfind"), Passos::corDestaque());
            return true;
        }
        conclui(passo, AIdAPI, ARecurso, r, url, {3, "Processo de Liberação de Viagem Concluído", Passos::corVerde()});
        return true;
    });
}

bool Pathfind::ReverterLiberacaoViagem(double AIdAPI, const QString& ARecurso)
{
    const Passo& passo = kReverterLiberacaoViagem;
    m_passos.abre(passo, AIdAPI, ARecurso);
    const QString url = enderecoLiberacao();
    return executa(passo, t(kApenasUrl) + url, [&] {
        const RespostaRest r = m_passos.executaPasso(PassoRest("POST", url));
        if (statusRespondido(r.texto) != QLatin1String("REVERTED")) {
            // PathFind keeps the trip released.
            m_passos.exibirLog(t("statuscode: ") + QString::number(r.status) + t(" error: ") + r.texto,
                               Passos::corVermelha());
            return true;
        }
        conclui(passo, AIdAPI, ARecurso, r, url, {0, "Liberação de Viagem Cancelada", Passos::corVerde()});
        return true;
    });
}

} // namespace rot::monitoramento
