/*
 * Plays the PathFind trip-release API over HTTP, with its state in memory. The constructor
 * registers one handler per operation, at the path the host's registry gives it, and all of them
 * end in atende. There a call is recorded, may get an answer scripted in m_rest, and is otherwise
 * checked and carried out. A client has to authenticate first and send the token on the other
 * calls; a route then goes from Confirmada to EmLiberacao to Liberada, and a reversal takes it
 * back to Confirmada. Tests change and read the same state through the public methods, under the
 * lock of m_rest.
 */
#include "fakes/pathfind/pathfind_fake.h"

#include "host/comando_sql.h"
#include "host/demo_romaneio_pathfind.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>

namespace fakes {

namespace {

using Json = nlohmann::ordered_json;
using rest::respondeJson;

const char* const kMarcadorRota = ":idRoute";

// The path of an operation in the registry.
std::string caminhoDe(const std::string& operacao)
{
    // An operation that the registry does not have gives an empty path.
    for (const host::RecursoPathfind& r : host::recursosPathfind())
        if (operacao == r.nome)
            return r.caminho;
    return {};
}

std::string escapaRegex(const std::string& texto)
{
    std::string saida;
    for (char c : texto) {
        // The server treats a route as a regular expression, so a dot in a registry path has to
        // become "\." to match just a dot.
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
    // A path such as "/a/:idRoute/b" becomes "/a/(.+)/b"; one without the marker is matched
    // literally.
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
        // The length is tested first, so the two digits are read only when they exist: "%4" at the
        // end of the text is malformed. "%2F" gives 2 * 16 + 15 = 47, a slash.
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
    // The query string is not part of the route, so it is cut off before the comparison.
    const std::string caminho = alvo.substr(0, alvo.find('?'));
    // The path must contain the marker: the arithmetic below has no meaning without it. atende
    // calls this just for such paths.
    const std::size_t i = molde.find(kMarcadorRota);
    const std::string antes = molde.substr(0, i);
    const std::string depois = molde.substr(i + std::strlen(kMarcadorRota));
    // The first test refuses an empty route and keeps the fixed parts from overlapping. With "/a/"
    // before and "/b" after, "/a//b" has 5 characters, no more than 3 + 2, and is refused;
    // "/a/7/b" has 6 and leaves "7".
    if (caminho.size() <= antes.size() + depois.size() || caminho.compare(0, antes.size(), antes) != 0
        || caminho.compare(caminho.size() - depois.size(), depois.size(), depois) != 0)
        return std::nullopt;
    const std::string segmento = caminho.substr(antes.size(), caminho.size() - antes.size() - depois.size());
    // Looked for before decoding, so a route id that contains a slash is accepted when it was sent
    // as %2F, while a bare slash makes two segments and is refused.
    if (segmento.find('/') != std::string::npos)
        return std::nullopt;
    return decodifica(segmento);
}

// Compares just the start, so a charset parameter after the type is accepted.
bool ehJson(const std::string& tipoConteudo) { return tipoConteudo.rfind("application/json", 0) == 0; }

std::string novoToken()
{
    // The generator is shared by all the peers of the process, and the lock of one peer would not
    // protect it from another, so it has its own.
    static std::mutex m;
    static std::mt19937_64 gerador{std::random_device{}()};
    std::lock_guard<std::mutex> trava(m);
    // "pf." and two numbers of 16 hexadecimal digits make 35 characters, which fit with the
    // terminator.
    char texto[40];
    std::snprintf(texto, sizeof texto, "pf.%016llx%016llx", static_cast<unsigned long long>(gerador()),
                  static_cast<unsigned long long>(gerador()));
    return texto;
}

} // namespace

// What PathFind knows; guarded by the peer's lock.
struct PathfindFake::Estado {
    std::vector<Recebido> recebidos;
    // The tokens accepted now. expiraTokens empties this set but leaves emitidos, which keeps
    // every token given out.
    std::set<std::string> tokens;
    std::vector<std::string> emitidos;

    struct Rota {
        EstadoRota estado = EstadoRota::Confirmada;
        std::vector<std::string> pois;
        bool liberar = false;     // the release is done at the next query
        // Queries answered PENDING in the current release; compared with liberaAposConsultas.
        int consultasPendentes = 0;
    };
    std::map<std::string, Rota> rotas;
    // Zero turns the automatic release off, leaving it to libera.
    int liberaAposConsultas = 0;
};

const std::vector<std::string>& PathfindFake::operacoes()
{
    // These names are the keys to everything else: the registry lookup, the scripted answers and
    // the branches of atende.
    static const std::vector<std::string> lista = {"Authenticate", "confirmarCarregamento", "liberarViagem",
                                                   "consultaliberacaoViagem", "reverterliberacaoViagem"};
    return lista;
}

PathfindFake::PathfindFake(int porta) : m_estado(std::make_unique<Estado>())
{
    // The operation and its path are captured by value because both loop variables are gone by the
    // time a request comes. The server starts after the loop, when all the routes are registered.
    for (const std::string& operacao : operacoes()) {
        const std::string molde = caminhoDe(operacao);
        m_rest.rota(operacao == "consultaliberacaoViagem" ? "GET" : "POST", padrao(molde),
                    [this, operacao, molde](const httplib::Request& req, httplib::Response& res) {
                        atende(operacao, molde, req, res);
                    });
    }
    m_rest.inicia(porta);
}

// The handlers use this object, so the server is stopped before its members are destroyed.
PathfindFake::~PathfindFake() { m_rest.para(); }

void PathfindFake::adicionaRota(const std::string& id, EstadoRota estado, std::vector<std::string> pois)
{
    std::lock_guard<std::mutex> trava(m_rest.trava());
    Estado::Rota rota;
    rota.estado = estado;
    rota.pois = std::move(pois);
    // Replaces a route with the same id altogether, including a release already marked by libera
    // and its count of queries.
    m_estado->rotas[id] = std::move(rota);
}

void PathfindFake::esqueceRotas()
{
    std::lock_guard<std::mutex> trava(m_rest.trava());
    m_estado->rotas.clear();
}

void PathfindFake::libera(const std::string& id)
{
    std::lock_guard<std::mutex> trava(m_rest.trava());
    // Just leaves a mark: the state changes at the next query made while the route is in
    // EmLiberacao. An id not known yet is added as Confirmada.
    m_estado->rotas[id].liberar = true;
}

void PathfindFake::liberaAposConsultas(int consultas)
{
    std::lock_guard<std::mutex> trava(m_rest.trava());
    // With 2, the first two queries after a release request answer PENDING and the third answers
    // DONE.
    m_estado->liberaAposConsultas = consultas;
}

std::optional<PathfindFake::EstadoRota> PathfindFake::estado(const std::string& id) const
{
    std::lock_guard<std::mutex> trava(m_rest.trava());
    const auto it = m_estado->rotas.find(id);
    return it == m_estado->rotas.end() ? std::nullopt : std::optional<EstadoRota>(it->second.estado);
}

std::vector<std::string> PathfindFake::pois(const std::string& id) const
{
    std::lock_guard<std::mutex> trava(m_rest.trava());
    const auto it = m_estado->rotas.find(id);
    return it == m_estado->rotas.end() ? std::vector<std::string>() : it->second.pois;
}

void PathfindFake::expiraTokens()
{
    std::lock_guard<std::mutex> trava(m_rest.trava());
    // Clients that hold a token get 401 from now on, until they authenticate again.
    m_estado->tokens.clear();
}

int PathfindFake::assumeDemo(sqlite3* db)
{
    const int api = host::apiPathfindDaEmpresa(db, host::kEmpresaPathfindDemo);
    // Stops before anything in the database is changed.
    if (api <= 0)
        throw std::runtime_error("company 1 has no PathFind API in this database");
    host::apontaApiPathfind(db, api, url(), QString::fromStdString(operador), QString::fromStdString(usuario),
                            QString::fromStdString(uuid));
    // Gives one row per order, so a route shared by several orders comes back several times; the
    // sort fixes the order of its POIs.
    host::ComandoSql rotas(db, "SELECT NVL(R.STATUS_MONITORAMENTO, 0), P.ROTA_MONITORAMENTO_ID, "
                               "P.ROTA_MONITORAMENTO_POI FROM VORKA_VEN.ROMANEIO R "
                               "JOIN VORKA_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO "
                               "WHERE R.CODIGO_EMPRESA = ?1 AND NVL(R.STATUS_MONITORAMENTO, 0) IN (1, 2, 3) "
                               "AND P.ROTA_MONITORAMENTO_ID IS NOT NULL ORDER BY P.SEQUENCIAL_PEDIDO");
    rotas.liga({host::kEmpresaPathfindDemo});
    std::map<std::string, std::pair<EstadoRota, std::vector<std::string>>> conhecidas;
    while (rotas.proxima()) {
        const long long status = rotas.inteiro(0);
        // Gathers the rows by route id. The names are references into the map, so the lines below
        // change the entry itself, and the status of the last row read is the one that stays.
        auto& [estado, pois] = conhecidas[rotas.texto(1).toStdString()];
        estado = status == 3 ? EstadoRota::Liberada : status == 2 ? EstadoRota::EmLiberacao : EstadoRota::Confirmada;
        if (!rotas.texto(2).isEmpty())
            pois.push_back(rotas.texto(2).toStdString());
    }
    // adicionaRota takes the lock for each route, so it must not be held here. Routes with other
    // ids that the peer already had are kept.
    for (auto& [id, rota] : conhecidas)
        adicionaRota(id, rota.first, rota.second);
    return api;
}

std::vector<PathfindFake::Recebido> PathfindFake::recebidos(const std::string& operacao) const
{
    return m_rest.filtra(m_estado->recebidos, &Recebido::operacao, operacao);
}

int PathfindFake::chamadas(const std::string& operacao) const { return static_cast<int>(recebidos(operacao).size()); }

std::vector<std::string> PathfindFake::tokensEmitidos() const
{
    std::lock_guard<std::mutex> trava(m_rest.trava());
    return m_estado->emitidos;
}

void PathfindFake::atende(const std::string& operacao, const std::string& molde, const httplib::Request& req,
                          httplib::Response& res)
{
    // Held while the call is carried out, so that checking a route and changing its state are one
    // step for other requests and for the test. It is a unique_lock because m_rest.aplica takes
    // the lock object itself.
    std::unique_lock<std::mutex> trava(m_rest.trava());
    Estado& e = *m_estado;
    const bool deRota = molde.find(kMarcadorRota) != std::string::npos;
    const std::optional<std::string> rotaPedida = deRota ? rotaDoAlvo(molde, req.target) : std::nullopt;
    // Recorded before any check, so refused calls are counted as well. The route is empty when the
    // call has none or its segment is malformed.
    e.recebidos.push_back({operacao, req.method, req.target, rotaPedida.value_or(std::string()), req.body,
                           req.get_header_value("Content-Length"), req.get_header_value("Authorization"),
                           req.get_header_value("Content-Type"), req.get_header_value("Accept")});
    const auto mensagem = [&](int codigo, const std::string& texto) { respondeJson(res, codigo, Json{{"message", texto}}); };

    const Resposta combinada = m_rest.proxima(operacao);
    // Handled here because the answer depends on the operation. A refused reversal comes with
    // status 200 and says REFUSED only in the body, so a client that looks at the HTTP status
    // alone would take it for done.
    if (combinada.tipo == Resposta::Tipo::Recusa) {
        if (operacao == "reverterliberacaoViagem")
            respondeJson(res, 200, Json{{"idRoute", rotaPedida.value_or(std::string())},
                                        {"status", "REFUSED"},
                                        {"message", "Viagem em andamento, a liberação não pode ser revertida"}});
        else if (operacao == "Authenticate")
            mensagem(401, "Credenciais inválidas");
        else
            mensagem(422, "Operação recusada pelo PathFind");
        return;
    }
    const rest::Falhas falhas{Json{{"message", "Falha"}}.dump(), Json{{"message", "Serviço indisponível"}}.dump(),
                              std::chrono::milliseconds(limiteParadaMs)};
    // A call that ends here, like a refusal above, leaves routes and tokens untouched.
    if (m_rest.aplica(combinada, trava, res, falhas))
        return;

    // Applies to the GET query as well, which is also expected to carry a JSON body.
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
        // A missing field, one that is not text, or a body that is no object reads as empty text.
        // Without these tests the JSON library could throw or be asked for a key that is not
        // there.
        const auto campo = [&corpo](const char* nome) {
            return corpo.is_object() && corpo.contains(nome) && corpo[nome].is_string() ? corpo[nome].get<std::string>()
                                                                                         : std::string();
        };
        if (campo("operationCode") != operador || campo("userCode") != usuario || campo("uuid") != uuid) {
            mensagem(401, "Credenciais inválidas");
            return;
        }
        const std::string token = novoToken();
        // The 7200 is only told to the client: the peer measures no time, and a token is valid
        // until expiraTokens is called.
        e.tokens.insert(token);
        e.emitidos.push_back(token);
        respondeJson(res, 200, Json{{"token", token}, {"expiresIn", 7200}});
        return;
    }

    const std::string autorizacao = req.get_header_value("Authorization");
    // "Bearer " has 7 characters, and what follows must be a token in the set exactly as issued.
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
        // Collects just the entries that are non-empty text, so a difference in size afterwards
        // reveals a bad one: ["A", 5] gives 1 against 2 and is answered with 400. The form is
        // tested first there, since the sizes can be compared only when the list exists.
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
        // An unknown id is created here as Confirmada, so a confirmation is how a client makes a
        // route known. Confirming again is accepted and replaces the POIs, until a release is
        // requested.
        Estado::Rota& rota = e.rotas[id];
        if (rota.estado != EstadoRota::Confirmada) {
            mensagem(409, "Viagem da rota " + id + " já em liberação");
            return;
        }
        rota.pois = pois;
        respondeJson(res, 200, Json{{"idRoute", id}, {"pois", pois.size()}, {"message", "Carregamento confirmado"}});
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
    // For a GET the declared length is tested instead of the body: 2 is the size of "{}".
    const bool corpoVazio = req.method == "GET" ? req.get_header_value("Content-Length") == "2" : req.body == "{}";
    if (!corpoVazio) {
        mensagem(400, "Corpo deve ser {}");
        return;
    }
    Estado::Rota& rota = it->second;
    const std::string& id = it->first;
    if (operacao == "liberarViagem") {
        if (rota.estado == EstadoRota::Liberada) {
            respondeJson(res, 409, Json{{"idRoute", id}, {"status", "DONE"}, {"message", "Viagem já liberada"}});
            return;
        }
        // The count starts again with a new release. A repeated request during EmLiberacao also
        // gets 202 but keeps the count, so asking again does not delay the release.
        if (rota.estado == EstadoRota::Confirmada)
            rota.consultasPendentes = 0;
        rota.estado = EstadoRota::EmLiberacao;
        respondeJson(res, 202, Json{{"idRoute", id}, {"status", "PENDING"}, {"message", "Liberação solicitada"}});
        return;
    }
    // The change to Liberada comes before the answer is chosen, so the query that meets the
    // condition already reports DONE. Queries that still find the release pending are counted
    // after the test.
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
        respondeJson(res, 200, Json{{"idRoute", id}, {"status", status}});
        return;
    }
    // The reversal.
    if (rota.estado != EstadoRota::Liberada) {
        // A release that is still pending cannot be reversed either; it gets this same 409.
        respondeJson(res, 409, Json{{"idRoute", id}, {"status", "NOT_RELEASED"}, {"message", "Viagem não liberada"}});
        return;
    }
    // The route can now be confirmed and released again. Clearing the mark keeps an earlier libera
    // from completing the next release at its first query.
    rota.estado = EstadoRota::Confirmada;
    rota.liberar = false;
    respondeJson(res, 200, Json{{"idRoute", id}, {"status", "REVERTED"}});
}

} // namespace fakes
