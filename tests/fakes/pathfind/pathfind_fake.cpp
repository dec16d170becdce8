#include "fakes/pathfind/pathfind_fake.h"

#include "host/comando_sql.h"
#include "host/demo_romaneio_pathfind.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>

namespace fakes {

namespace {

using Json = nlohmann::ordered_json;

const char* const kMarcadorRota = ":idRoute";

// The path of an operation in the registry.
std::string caminhoDe(const std::string& operacao)
{
    for (const host::RecursoPathfind& r : host::recursosPathfind())
        if (operacao == r.nome)
            return r.caminho;
    return {};
}

std::string escapaRegex(const std::string& texto)
{
    std::string saida;
    for (char c : texto) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            saida += '\\';
        saida += c;
    }
    return saida;
}

// The server matches the decoded path: the route part takes anything there,
// and the handler checks on the raw path that it was one segment.
std::string padrao(const std::string& molde)
{
    const std::size_t i = molde.find(kMarcadorRota);
    if (i == std::string::npos)
        return escapaRegex(molde);
    return escapaRegex(molde.substr(0, i)) + "(.+)" + escapaRegex(molde.substr(i + std::strlen(kMarcadorRota)));
}

int hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A path segment percent-decoded; nullopt for a malformed escape.
std::optional<std::string> decodifica(const std::string& segmento)
{
    std::string saida;
    for (std::size_t i = 0; i < segmento.size(); ++i) {
        if (segmento[i] != '%') {
            saida += segmento[i];
            continue;
        }
        if (i + 2 >= segmento.size() || hex(segmento[i + 1]) < 0 || hex(segmento[i + 2]) < 0)
            return std::nullopt;
        saida += static_cast<char>(hex(segmento[i + 1]) * 16 + hex(segmento[i + 2]));
        i += 2;
    }
    return saida;
}

// The route of a release call, read from the raw path: exactly one segment
// where the registry's path has its marker; nullopt for anything else.
std::optional<std::string> rotaDoAlvo(const std::string& molde, const std::string& alvo)
{
    const std::string caminho = alvo.substr(0, alvo.find('?'));
    const std::size_t i = molde.find(kMarcadorRota);
    const std::string antes = molde.substr(0, i);
    const std::string depois = molde.substr(i + std::strlen(kMarcadorRota));
    if (caminho.size() <= antes.size() + depois.size() || caminho.compare(0, antes.size(), antes) != 0
        || caminho.compare(caminho.size() - depois.size(), depois.size(), depois) != 0)
        return std::nullopt;
    const std::string segmento = caminho.substr(antes.size(), caminho.size() - antes.size() - depois.size());
    if (segmento.find('/') != std::string::npos)
        return std::nullopt;
    return decodifica(segmento);
}

bool ehJson(const std::string& tipoConteudo) { return tipoConteudo.rfind("application/json", 0) == 0; }

std::string novoToken()
{
    static std::mutex m;
    static std::mt19937_64 gerador{std::random_device{}()};
    std::lock_guard<std::mutex> trava(m);
    char texto[40];
    std::snprintf(texto, sizeof texto, "pf.%016llx%016llx", static_cast<unsigned long long>(gerador()),
                  static_cast<unsigned long long>(gerador()));
    return texto;
}

} // namespace

struct PathfindFake::Estado {
    mutable std::mutex m;
    std::condition_variable liberado;
    bool parando = false;
    unsigned geracaoParadas = 0;

    std::map<std::string, std::deque<Resposta>> roteiros;
    std::map<std::string, Resposta> sempre;
    std::vector<Recebido> recebidos;
    std::set<std::string> tokens;
    std::vector<std::string> emitidos;

    struct Rota {
        EstadoRota estado = EstadoRota::Confirmada;
        std::vector<std::string> pois;
        bool liberar = false;     // the release is done at the next query
        int consultasPendentes = 0;
    };
    std::map<std::string, Rota> rotas;
    int liberaAposConsultas = 0;
};

const std::vector<std::string>& PathfindFake::operacoes()
{
    static const std::vector<std::string> lista = {"Authenticate", "confirmarCarregamento", "liberarViagem",
                                                   "consultaliberacaoViagem", "reverterliberacaoViagem"};
    return lista;
}

PathfindFake::PathfindFake(int porta) : m_servidor(std::make_unique<httplib::Server>()), m_estado(std::make_unique<Estado>())
{
    // One request per connection: the host asks one thing at a time, and a
    // GET's body, which the server leaves unread, must not be taken for the
    // next request.
    m_servidor->set_keep_alive_max_count(1);
    for (const std::string& operacao : operacoes()) {
        const std::string molde = caminhoDe(operacao);
        auto atendimento = [this, operacao, molde](const httplib::Request& req, httplib::Response& res) {
            atende(operacao, molde, req, res);
        };
        if (operacao == "consultaliberacaoViagem")
            m_servidor->Get(padrao(molde), atendimento);
        else
            m_servidor->Post(padrao(molde), atendimento);
    }
    if (porta > 0)
        m_porta = m_servidor->bind_to_port("127.0.0.1", porta) ? porta : -1;
    else
        m_porta = m_servidor->bind_to_any_port("127.0.0.1");
    if (m_porta > 0) {
        m_thread = std::make_unique<std::thread>([this] { m_servidor->listen_after_bind(); });
        // A stop() before the loop runs would be lost: the loop runs first.
        while (!m_servidor->is_running())
            std::this_thread::yield();
    }
}

PathfindFake::~PathfindFake()
{
    {
        std::lock_guard<std::mutex> trava(m_estado->m);
        m_estado->parando = true;
    }
    m_estado->liberado.notify_all();
    m_servidor->stop();
    if (m_thread)
        m_thread->join();
}

QString PathfindFake::url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_porta); }

void PathfindFake::roteiro(const std::string& operacao, std::vector<Resposta> respostas)
{
    std::lock_guard<std::mutex> trava(m_estado->m);
    auto& fila = m_estado->roteiros[operacao];
    fila.insert(fila.end(), respostas.begin(), respostas.end());
}

void PathfindFake::sempre(const std::string& operacao, Resposta resposta)
{
    std::lock_guard<std::mutex> trava(m_estado->m);
    m_estado->sempre[operacao] = std::move(resposta);
}

void PathfindFake::liberaParadas()
{
    {
        std::lock_guard<std::mutex> trava(m_estado->m);
        ++m_estado->geracaoParadas;
    }
    m_estado->liberado.notify_all();
}

void PathfindFake::adicionaRota(const std::string& id, EstadoRota estado, std::vector<std::string> pois)
{
    std::lock_guard<std::mutex> trava(m_estado->m);
    Estado::Rota rota;
    rota.estado = estado;
    rota.pois = std::move(pois);
    m_estado->rotas[id] = std::move(rota);
}

void PathfindFake::esqueceRotas()
{
    std::lock_guard<std::mutex> trava(m_estado->m);
    m_estado->rotas.clear();
}

void PathfindFake::libera(const std::string& id)
{
    std::lock_guard<std::mutex> trava(m_estado->m);
    m_estado->rotas[id].liberar = true;
}

void PathfindFake::liberaAposConsultas(int consultas)
{
    std::lock_guard<std::mutex> trava(m_estado->m);
    m_estado->liberaAposConsultas = consultas;
}

std::optional<PathfindFake::EstadoRota> PathfindFake::estado(const std::string& id) const
{
    std::lock_guard<std::mutex> trava(m_estado->m);
    const auto it = m_estado->rotas.find(id);
    return it == m_estado->rotas.end() ? std::nullopt : std::optional<EstadoRota>(it->second.estado);
}

std::vector<std::string> PathfindFake::pois(const std::string& id) const
{
    std::lock_guard<std::mutex> trava(m_estado->m);
    const auto it = m_estado->rotas.find(id);
    return it == m_estado->rotas.end() ? std::vector<std::string>() : it->second.pois;
}

void PathfindFake::expiraTokens()
{
    std::lock_guard<std::mutex> trava(m_estado->m);
    m_estado->tokens.clear();
}

int PathfindFake::assumeDemo(sqlite3* db)
{
    const int api = host::apiPathfindDaEmpresa(db, host::kEmpresaPathfindDemo);
    if (api <= 0)
        throw std::runtime_error("company 1 has no PathFind API in this database");
    host::apontaApiPathfind(db, api, url(), QString::fromStdString(operador), QString::fromStdString(usuario),
                            QString::fromStdString(uuid));
    host::ComandoSql rotas(db, "SELECT NVL(R.STATUS_MONITORAMENTO, 0), P.ROTA_MONITORAMENTO_ID, "
                               "P.ROTA_MONITORAMENTO_POI FROM VORKA_VEN.ROMANEIO R "
                               "JOIN VORKA_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO "
                               "WHERE R.CODIGO_EMPRESA = ?1 AND NVL(R.STATUS_MONITORAMENTO, 0) IN (1, 2, 3) "
                               "AND P.ROTA_MONITORAMENTO_ID IS NOT NULL ORDER BY P.SEQUENCIAL_PEDIDO");
    rotas.liga({host::kEmpresaPathfindDemo});
    std::map<std::string, std::pair<EstadoRota, std::vector<std::string>>> conhecidas;
    while (rotas.proxima()) {
        const long long status = rotas.inteiro(0);
        auto& [estado, pois] = conhecidas[rotas.texto(1).toStdString()];
        estado = status == 3 ? EstadoRota::Liberada : status == 2 ? EstadoRota::EmLiberacao : EstadoRota::Confirmada;
        if (!rotas.texto(2).isEmpty())
            pois.push_back(rotas.texto(2).toStdString());
    }
    for (auto& [id, rota] : conhecidas)
        adicionaRota(id, rota.first, rota.second);
    return api;
}

std::vector<PathfindFake::Recebido> PathfindFake::recebidos(const std::string& operacao) const
{
    std::lock_guard<std::mutex> trava(m_estado->m);
    std::vector<Recebido> saida;
    for (const Recebido& r : m_estado->recebidos)
        if (operacao.empty() || r.operacao == operacao)
            saida.push_back(r);
    return saida;
}

int PathfindFake::chamadas(const std::string& operacao) const { return static_cast<int>(recebidos(operacao).size()); }

std::vector<std::string> PathfindFake::tokensEmitidos() const
{
    std::lock_guard<std::mutex> trava(m_estado->m);
    return m_estado->emitidos;
}

void PathfindFake::atende(const std::string& operacao, const std::string& molde, const httplib::Request& req,
                          httplib::Response& res)
{
    std::unique_lock<std::mutex> trava(m_estado->m);
    Estado& e = *m_estado;
    const bool deRota = molde.find(kMarcadorRota) != std::string::npos;
    const std::optional<std::string> rotaPedida = deRota ? rotaDoAlvo(molde, req.target) : std::nullopt;
    e.recebidos.push_back({operacao, req.method, req.target, rotaPedida.value_or(std::string()), req.body,
                           req.get_header_value("Content-Length"), req.get_header_value("Authorization"),
                           req.get_header_value("Content-Type"), req.get_header_value("Accept")});
    const auto responde = [&res](int codigo, const Json& corpo) {
        res.status = codigo;
        res.set_content(corpo.dump(), "application/json; charset=utf-8");
    };
    const auto mensagem = [&](int codigo, const std::string& texto) { responde(codigo, Json{{"message", texto}}); };

    Resposta combinada;
    if (auto& fila = e.roteiros[operacao]; !fila.empty()) {
        combinada = fila.front();
        fila.pop_front();
    } else if (const auto it = e.sempre.find(operacao); it != e.sempre.end()) {
        combinada = it->second;
    }
    switch (combinada.tipo) {
    case Resposta::Tipo::Normal:
        break;
    case Resposta::Tipo::Recusa:
        if (operacao == "reverterliberacaoViagem")
            responde(200, Json{{"idRoute", rotaPedida.value_or(std::string())},
                               {"status", "REFUSED"},
                               {"message", "Viagem em andamento, a liberação não pode ser revertida"}});
        else if (operacao == "Authenticate")
            mensagem(401, "Credenciais inválidas");
        else
            mensagem(422, "Operação recusada pelo PathFind");
        return;
    case Resposta::Tipo::Status:
        res.status = combinada.status;
        res.set_content(combinada.corpo.empty() ? Json{{"message", "Falha"}}.dump() : combinada.corpo, "application/json");
        return;
    case Resposta::Tipo::Lixo:
        res.status = combinada.status;
        res.set_content(combinada.corpo, "text/html");
        return;
    case Resposta::Tipo::Parada: {
        const unsigned geracao = e.geracaoParadas;
        e.liberado.wait_for(trava, std::chrono::milliseconds(limiteParadaMs),
                            [&] { return e.parando || e.geracaoParadas != geracao; });
        mensagem(503, "Serviço indisponível");
        return;
    }
    case Resposta::Tipo::Fechada:
        // The headers go out announcing a body that never comes.
        res.status = 200;
        res.set_content_provider(64, "application/json", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        return;
    }

    if (!ehJson(req.get_header_value("Content-Type"))) {
        mensagem(415, "Conteúdo deve ser application/json");
        return;
    }

    // The body of a POST as JSON; null after answering 400 when it is none.
    const auto corpoJson = [&]() -> std::optional<Json> {
        try {
            return Json::parse(req.body);
        } catch (const std::exception&) {
            mensagem(400, "JSON inválido");
            return std::nullopt;
        }
    };

    if (operacao == "Authenticate") {
        const std::optional<Json> lido = corpoJson();
        if (!lido)
            return;
        const Json& corpo = *lido;
        const auto campo = [&corpo](const char* nome) {
            return corpo.is_object() && corpo.contains(nome) && corpo[nome].is_string() ? corpo[nome].get<std::string>()
                                                                                         : std::string();
        };
        if (campo("operationCode") != operador || campo("userCode") != usuario || campo("uuid") != uuid) {
            mensagem(401, "Credenciais inválidas");
            return;
        }
        const std::string token = novoToken();
        e.tokens.insert(token);
        e.emitidos.push_back(token);
        responde(200, Json{{"token", token}, {"expiresIn", 7200}});
        return;
    }

    const std::string autorizacao = req.get_header_value("Authorization");
    if (autorizacao.rfind("Bearer ", 0) != 0 || !e.tokens.count(autorizacao.substr(7))) {
        mensagem(401, "Token inválido ou expirado");
        return;
    }

    if (operacao == "confirmarCarregamento") {
        const std::optional<Json> lido = corpoJson();
        if (!lido)
            return;
        Json corpo = *lido;
        // One route per confirmation: [{"idRoute": "...", "pois": ["...", ...]}].
        const bool forma = corpo.is_array() && corpo.size() == 1 && corpo[0].is_object() && corpo[0].size() == 2
                           && corpo[0].contains("idRoute") && corpo[0]["idRoute"].is_string()
                           && !corpo[0]["idRoute"].get<std::string>().empty() && corpo[0].contains("pois")
                           && corpo[0]["pois"].is_array() && !corpo[0]["pois"].empty();
        std::vector<std::string> pois;
        if (forma)
            for (const Json& p : corpo[0]["pois"])
                if (p.is_string() && !p.get<std::string>().empty())
                    pois.push_back(p.get<std::string>());
        if (!forma || pois.size() != corpo[0]["pois"].size()) {
            mensagem(400, "Carregamento inválido: esperado [{\"idRoute\": texto, \"pois\": [texto, ...]}]");
            return;
        }
        const std::string id = corpo[0]["idRoute"].get<std::string>();
        Estado::Rota& rota = e.rotas[id];
        if (rota.estado != EstadoRota::Confirmada) {
            mensagem(409, "Viagem da rota " + id + " já em liberação");
            return;
        }
        rota.pois = pois;
        responde(200, Json{{"idRoute", id}, {"pois", pois.size()}, {"message", "Carregamento confirmado"}});
        return;
    }

    // The release calls: the route as one segment, a route PathFind knows,
    // and the empty JSON object as body.
    if (!rotaPedida || rotaPedida->empty()) {
        mensagem(404, "Rota não encontrada");
        return;
    }
    const auto it = e.rotas.find(*rotaPedida);
    if (it == e.rotas.end()) {
        mensagem(404, "Rota " + *rotaPedida + " não encontrada");
        return;
    }
    const bool corpoVazio = req.method == "GET" ? req.get_header_value("Content-Length") == "2" : req.body == "{}";
    if (!corpoVazio) {
        mensagem(400, "Corpo deve ser {}");
        return;
    }
    Estado::Rota& rota = it->second;
    const std::string& id = it->first;
    if (operacao == "liberarViagem") {
        if (rota.estado == EstadoRota::Liberada) {
            responde(409, Json{{"idRoute", id}, {"status", "DONE"}, {"message", "Viagem já liberada"}});
            return;
        }
        if (rota.estado == EstadoRota::Confirmada)
            rota.consultasPendentes = 0;
        rota.estado = EstadoRota::EmLiberacao;
        responde(202, Json{{"idRoute", id}, {"status", "PENDING"}, {"message", "Liberação solicitada"}});
        return;
    }
    if (operacao == "consultaliberacaoViagem") {
        if (rota.estado == EstadoRota::EmLiberacao
            && (rota.liberar || (e.liberaAposConsultas > 0 && rota.consultasPendentes >= e.liberaAposConsultas))) {
            rota.estado = EstadoRota::Liberada;
            rota.liberar = false;
        }
        if (rota.estado == EstadoRota::EmLiberacao)
            ++rota.consultasPendentes;
        const char* status = rota.estado == EstadoRota::Liberada     ? "DONE"
                             : rota.estado == EstadoRota::EmLiberacao ? "PENDING"
                                                                     : "NOT_REQUESTED";
        responde(200, Json{{"idRoute", id}, {"status", status}});
        return;
    }
    // The reversal.
    if (rota.estado != EstadoRota::Liberada) {
        responde(409, Json{{"idRoute", id}, {"status", "NOT_RELEASED"}, {"message", "Viagem não liberada"}});
        return;
    }
    rota.estado = EstadoRota::Confirmada;
    rota.liberar = false;
    responde(200, Json{{"idRoute", id}, {"status", "REVERTED"}});
}

} // namespace fakes
