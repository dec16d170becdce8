/*
 * Plays the Ravex service over loopback HTTP, keeping what it receives so that later calls can
 * refer to it. The constructor registers one route per registry entry, and they all lead to
 * atende, which records the request, applies a scripted answer if one is due, checks the bearer
 * token and then dispatches. Invoiced trips, cancellations and updates go to atendeViagemFaturada;
 * other posts are stored under a new id, and queries read what was stored. Callers must therefore
 * authenticate first, then create a trip before its deliveries, a delivery before its invoices and
 * an invoice before its items. Both methods work on Estado under the lock atende takes.
 */
#include "fakes/ravex/ravex_fake.h"

#include "host/demo_ravex.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QUrlQuery>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace fakes {

namespace {

using Json = nlohmann::ordered_json;
using rest::respondeJson;

// The states as the service numbers them.
const std::map<std::string, int> kEstados = {
    {"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53}, {"ES", 32}, {"GO", 52},
    {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15}, {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22},
    {"RJ", 33}, {"RN", 24}, {"RS", 43}, {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17},
};

bool consulta(const std::string& recurso)
{
    // These names are registered as GET, and atende uses the same test to tell queries from
    // creations. A name in neither this list nor the next is served as a POST.
    return recurso == "obterEstado" || recurso == "obterCidade" || recurso == "localizarTransportadora"
           || recurso == "obterRotas" || recurso == "obterItensRota" || recurso == "localizarViagemFaturadaIdentificador"
           || recurso == "localizarEntrega";
}

// Cancellations and updates of what the service has.
bool atualizacao(const std::string& recurso)
{
    // Served as PUT. The names here are also in the set of atendeViagemFaturada; one missing there
    // would fall through to the creation branch of atende and be given a new id.
    return recurso == "cancelarViagemFaturada" || recurso == "cancelarRota" || recurso == "cancelarPedido"
           || recurso == "AlterarPontoReferencia" || recurso == "alterarVeiculo";
}

// Operations whose key follows the registry's path directly.
bool chaveNoFim(const std::string& recurso)
{
    // padrao adds a final group for these, so the handler finds the key among the captures. The
    // group also matches nothing, so an empty key still reaches the handler and gets its 404.
    return recurso == "localizarTransportadora" || recurso == "localizarViagemFaturadaIdentificador"
           || recurso == "AlterarPontoReferencia" || recurso == "alterarVeiculo";
}

// A path segment that is a number the service issued.
bool idValido(const std::string& texto)
{
    // At most 17 digits, which fits a long long, so std::stoll cannot throw on a text that passed.
    // The empty test is needed because all_of is true on an empty range.
    return !texto.empty() && texto.size() < 18
           && std::all_of(texto.begin(), texto.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The registry's path as a pattern: the query left out, each marker one segment.
std::string padrao(const std::string& recurso, std::string caminho)
{
    // Without a '?', find gives npos and substr keeps the whole path.
    caminho = caminho.substr(0, caminho.find('?'));
    std::string saida;
    for (std::size_t i = 0; i < caminho.size();) {
        if (caminho[i] == ':') {
            std::size_t fim = i + 1;
            // A marker's name runs over letters, digits and '_', so "/x/:id/y" becomes
            // "/x/([^/]+)/y". The captures are numbered in the order of the markers, which is what
            // the handlers index by.
            while (fim < caminho.size() && (std::isalnum(static_cast<unsigned char>(caminho[fim])) || caminho[fim] == '_'))
                ++fim;
            saida += "([^/]+)";
            i = fim;
        } else {
            saida += caminho[i++];
        }
    }
    if (chaveNoFim(recurso))
        saida += "(.*)";
    return saida;
}

std::string minusculas(std::string s)
{
    // The unsigned char parameter keeps tolower defined for the bytes of accented UTF-8 letters,
    // which are negative where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A route or item id: a number when it is all digits.
Json idJson(const std::string& id)
{
    // "9001" becomes the number 9001, while "R-1" and an empty id stay strings.
    const bool digitos = !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); });
    return digitos ? Json(std::stoll(id)) : Json(id);
}

QDateTime dataDaConsulta(const std::string& texto)
{
    // The final Z is cut off without any conversion, so the result counts as local time, like the
    // currentDateTime that stamps planned routes. Text in another form gives an invalid date,
    // which obterRotas tests for.
    QString t = QString::fromStdString(texto);
    if (t.endsWith(QLatin1Char('Z')))
        t.chop(1);
    return QDateTime::fromString(t, QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

} // namespace

// What the service has; guarded by the peer's lock.
struct RavexFake::Estado {
    // Holds refused and failed requests too, since atende adds to it before any check.
    std::vector<Recebido> recebidos;
    std::set<std::string> tokens;
    // Survives expiraTokens, so it may be a token that is no longer accepted.
    std::string ultimoToken;
    // Incremented before use, so the first number issued is 5001. Tokens, registrations, trips,
    // deliveries and invoices share it, so an id of one kind never equals an issued id of another.
    long long proximoId = 5000;
    // Used before it is incremented: the first planned route is "9001".
    long long proximaRota = 9001;

    std::map<std::string, long long> transportadoras;
    std::map<std::string, long long> cidades;  // "estado|nome"
    std::map<long long, std::string> pedidos;  // Ravex id -> order number (JSON text)
    // Filled by enviarPedido and emptied when obterRotas plans.
    std::vector<std::string> pedidosSemRota;   // order numbers, in the order received
    std::vector<std::string> placasRecebidas;

    struct RotaGuardada {
        Rota rota;
        QDateTime planejada; // invalid: answered for any period
    };
    std::vector<RotaGuardada> rotas;
    // Ids issued per operation (what an update or a later call may name).
    std::map<std::string, std::set<long long>> emitidos;
    // Invoiced trips: the shipment's identifier, whether it was cancelled, and
    // what hangs from it (delivery -> its reference point, invoice -> its
    // delivery, item -> its invoice).
    struct Viagem {
        // Unique among the trips not cancelled: enviarViagemFaturada refuses a second one, and a
        // cancellation frees the identifier.
        std::string identificador;
        bool cancelada = false;
    };
    // Cancelled trips stay here with their flag set. What hangs from them stays as well, but is no
    // longer reachable, because the lookups go through viagemAtiva.
    std::map<long long, Viagem> viagens;
    std::map<long long, std::pair<long long, std::string>> entregas; // id -> trip, reference point
    std::map<long long, long long> notas;                            // id -> delivery
    std::map<long long, long long> itensNota;                        // id -> invoice
    bool planeja = false;
    std::vector<std::string> placas;
    // Never below 1 (see planejaRotas), as the planning loop advances by it.
    int porRota = 8;
};

RavexFake::RavexFake(int porta) : m_estado(std::make_unique<Estado>())
{
    // All routes are in place before inicia starts the server, so no early call finds an operation
    // missing.
    for (const host::RecursoRavex& r : host::recursosRavex()) {
        const std::string recurso = r.nome;
        // The handler copies the name because it outlives this loop's variable, and it keeps
        // `this`, so the fake must stay where it was built.
        m_rest.rota(consulta(recurso) ? "GET" : atualizacao(recurso) ? "PUT" : "POST", padrao(recurso, r.caminho),
                    [this, recurso](const httplib::Request& req, httplib::Response& res) { atende(recurso, req, res); });
    }
    m_rest.inicia(porta);
}

// Stops the server while the members still exist, since its handlers use them through `this`.
RavexFake::~RavexFake() { m_rest.para(); }

void RavexFake::adicionaTransportadora(const std::string& documento, long long id)
{
    std::lock_guard<std::mutex> trava(m_rest.trava());
    // A document added again takes the new id.
    m_estado->transportadoras[documento] = id;
}

void RavexFake::adicionaRota(Rota rota)
{
    std::lock_guard<std::mutex> trava(m_rest.trava());
    // The invalid date exempts the route from the period filter of obterRotas.
    m_estado->rotas.push_back({std::move(rota), QDateTime()});
}

void RavexFake::planejaRotas(std::vector<std::string> placas, int porRota)
{
    // Only sets up the planning; the routes are made by the next obterRotas that finds orders
    // waiting. The plates replace those given before.
    std::lock_guard<std::mutex> trava(m_rest.trava());
    m_estado->planeja = true;
    m_estado->placas = std::move(placas);
    // A step of 0 would keep the planning loop from ever ending.
    m_estado->porRota = std::max(1, porRota);
}

void RavexFake::expiraTokens()
{
    std::lock_guard<std::mutex> trava(m_rest.trava());
    // Calls with an old token now get 401 until the caller authenticates again.
    m_estado->tokens.clear();
}

void RavexFake::adicionaCadastro(const std::string& recurso, long long id)
{
    std::lock_guard<std::mutex> trava(m_rest.trava());
    // The name must be that of the creating operation: an id added under "enviarVeiculo" is one
    // that alterarVeiculo accepts.
    m_estado->emitidos[recurso].insert(id);
}

std::vector<RavexFake::Recebido> RavexFake::recebidos(const std::string& recurso) const
{
    return m_rest.filtra(m_estado->recebidos, &Recebido::recurso, recurso);
}

int RavexFake::chamadas(const std::string& recurso) const { return static_cast<int>(recebidos(recurso).size()); }

std::string RavexFake::ultimoToken() const
{
    std::lock_guard<std::mutex> trava(m_rest.trava());
    return m_estado->ultimoToken;
}

void RavexFake::atende(const std::string& recurso, const httplib::Request& req, httplib::Response& res)
{
    // A unique_lock because aplica is handed the lock object below. atendeViagemFaturada takes no
    // lock itself and relies on this one.
    std::unique_lock<std::mutex> trava(m_rest.trava());
    Estado& e = *m_estado;
    // Recorded before anything can return, so chamadas also counts the calls that are refused.
    e.recebidos.push_back({recurso, req.method, req.target, req.body, req.get_header_value("Authorization"),
                           req.get_header_value("Content-Type")});
    const auto recusa = [&](int codigo, const std::string& mensagem) {
        respondeJson(res, codigo, Json{{"success", false}, {"message", mensagem}, {"data", nullptr}});
    };

    // Taken before the token and body checks, so a scripted answer applies even to a call that
    // would have got 401 or 400.
    const Resposta combinada = m_rest.proxima(recurso);
    if (combinada.tipo == Resposta::Tipo::Recusa) {
        // A refusal has HTTP status 200 and "success" false, so the caller has to read the body to
        // notice it.
        recusa(200, "Registro recusado pela Ravex");
        return;
    }
    static const rest::Falhas falhas{Json{{"success", false}, {"message", "Falha"}}.dump(),
                                     Json{{"success", false}, {"message", "Serviço indisponível"}, {"data", nullptr}}.dump(), std::nullopt};
    if (m_rest.aplica(combinada, trava, res, falhas))
        return;

    if (recurso == "Authenticate") {
        const QUrlQuery form(QString::fromStdString(req.body));
        const auto campo = [&form](const char* nome) {
            // FullyDecoded undoes the percent-encoding ("%40" becomes "@"), so the fields compare
            // with the plain credentials. A missing field reads as empty.
            return form.queryItemValue(QString::fromLatin1(nome), QUrl::FullyDecoded).toStdString();
        };
        if (campo("grant_type") != "password" || campo("username") != usuario || campo("password") != senha) {
            // Token errors have their own shape, "error" and "error_description", not the
            // "success" and "message" of the other operations.
            respondeJson(res, 401, Json{{"error", "invalid_grant"}, {"error_description", "Usuário ou senha inválidos"}});
            return;
        }
        // The counter makes each token of this fake different; the part taken from the address
        // helps tell apart fakes whose counters are equal.
        e.ultimoToken = "tk-" + std::to_string(++e.proximoId) + "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this) % 99991);
        // Earlier tokens remain accepted; only expiraTokens withdraws them.
        e.tokens.insert(e.ultimoToken);
        respondeJson(res, 200, Json{{"access_token", e.ultimoToken}, {"token_type", "bearer"}, {"expires_in", 7199}});
        return;
    }

    const std::string autorizacao = req.get_header_value("Authorization");
    // rfind from position 0 tests the prefix, and 7 is the length of "Bearer ". The prefix test
    // comes first, so substr is never asked to start past the end.
    if (autorizacao.rfind("Bearer ", 0) != 0 || !e.tokens.count(autorizacao.substr(7))) {
        recusa(401, "Token inválido ou expirado");
        return;
    }

    // Must precede the creation branch below, which would accept a delivery or an invoice without
    // checking what it belongs to.
    if (atendeViagemFaturada(recurso, req, res))
        return;

    if (!consulta(recurso)) {
        Json corpo;
        try {
            corpo = Json::parse(req.body);
        } catch (const std::exception&) {
            recusa(400, "JSON inválido");
            return;
        }
        if (!corpo.is_object()) {
            recusa(400, "JSON inválido");
            return;
        }
        if (recurso == "enviarItensPedido") {
            const std::string pedido = req.matches[1];
            // The digits and the empty test come before std::stoll, which throws on text without
            // digits; all_of alone lets an empty text pass.
            if (!std::all_of(pedido.begin(), pedido.end(), [](unsigned char c) { return std::isdigit(c); })
                || pedido.empty() || !e.pedidos.count(std::stoll(pedido))) {
                recusa(404, "Pedido não encontrado");
                return;
            }
        }
        const long long id = ++e.proximoId;
        if (recurso == "enviarPedido") {
            const std::string numero = corpo.value("numero", std::string());
            // Kept twice: by id, so that enviarItensPedido can find the order, and in order of
            // arrival for the next planning.
            e.pedidos[id] = numero;
            e.pedidosSemRota.push_back(numero);
        } else if (recurso == "enviarVeiculo") {
            e.placasRecebidas.push_back(corpo.value("placa", std::string()));
        }
        m_rest.aceita(recurso, req.body);
        // Filed under the operation, so an id issued for a vehicle does not pass as that of a
        // reference point.
        e.emitidos[recurso].insert(id);
        respondeJson(res, 200, Json{{"success", true}, {"data", id}, {"message", "Registro incluído com sucesso"}});
        return;
    }

    if (recurso == "obterEstado") {
        // Both parameters must match exactly: "MG" with "Brasil" gives 31, "mg" gives 404.
        const auto it = kEstados.find(req.get_param_value("sigla"));
        if (it == kEstados.end() || req.get_param_value("pais") != "Brasil") {
            recusa(404, "Estado não encontrado");
            return;
        }
        respondeJson(res, 200, Json{{"success", true}, {"data", {{"id", it->second}, {"sigla", it->first}}}});
        return;
    }
    if (recurso == "obterCidade") {
        const std::string estado = req.get_param_value("estadoId");
        const std::string nome = req.get_param_value("nome");
        // Compared as text, so "031" is not 31. A state that passes is one of the table's numbers,
        // which makes the std::stoll calls below safe.
        const bool estadoConhecido = std::any_of(kEstados.begin(), kEstados.end(),
                                                 [&](const auto& par) { return std::to_string(par.second) == estado; });
        if (!estadoConhecido || nome.empty()) {
            recusa(404, "Cidade não encontrada");
            return;
        }
        // The lookup creates the entry with 0 on first use, so the size below already counts it.
        // If the first city is in state 31 it gets 3100001, and a second one in state 35 gets
        // 3500002. Asked for again, a city keeps its id.
        long long& id = e.cidades[estado + "|" + minusculas(nome)];
        if (id == 0)
            id = std::stoll(estado) * 100000 + static_cast<long long>(e.cidades.size());
        respondeJson(res, 200, Json{{"success", true}, {"data", Json::array({{{"id", id}, {"nome", nome}, {"estadoId", std::stoll(estado)}}})}});
        return;
    }
    if (recurso == "localizarTransportadora") {
        const auto it = e.transportadoras.find(req.matches[1]);
        if (it == e.transportadoras.end()) {
            recusa(404, "Transportadora não encontrada");
            return;
        }
        respondeJson(res, 200, Json{{"success", true}, {"data", {{"id", it->second}, {"cnpj", it->first}}}});
        return;
    }
    if (recurso == "obterRotas") {
        // Orders received since the last planning become routes now.
        if (e.planeja && !e.pedidosSemRota.empty()) {
            // Vehicles received through enviarVeiculo come before the plates given to
            // planejaRotas.
            std::vector<std::string> placas = e.placasRecebidas;
            placas.insert(placas.end(), e.placas.begin(), e.placas.end());
            // One instant for all routes of this planning. A query whose period ended earlier
            // still plans them but does not list them; a later query can.
            const QDateTime agora = QDateTime::currentDateTime();
            // With 14 orders and porRota 6, i is 0, 6 and 12, giving routes of 6, 6 and 2 orders.
            for (std::size_t i = 0; i < e.pedidosSemRota.size(); i += static_cast<std::size_t>(e.porRota)) {
                Rota rota;
                rota.id = std::to_string(e.proximaRota++);
                // i / porRota is the route's position in this planning; the remainder starts the
                // plates over when there are more routes than plates.
                rota.placa = placas.empty() ? std::string() : placas[(i / e.porRota) % placas.size()];
                // Grows with the routes already stored, so planned distances differ: the first
                // route of an empty list gets "9375.5", the next "10750.5".
                rota.distancia = std::to_string(8000 + 1375 * static_cast<int>(e.rotas.size() + 1)) + ".5";
                int ordem = 0;
                for (std::size_t k = i; k < std::min(e.pedidosSemRota.size(), i + e.porRota); ++k)
                    rota.itens.push_back({e.pedidosSemRota[k], std::to_string(++ordem)});
                e.rotas.push_back({rota, agora});
            }
            // Without this the next query would plan the same orders again.
            e.pedidosSemRota.clear();
        }
        const QDateTime inicio = dataDaConsulta(req.get_param_value("pDataInicial"));
        const QDateTime fim = dataDaConsulta(req.get_param_value("pDataFinal"));
        Json dados = Json::array();
        for (const auto& g : e.rotas) {
            // Both ends of the period are included. If either bound cannot be read, planned routes
            // are left out, while those from adicionaRota are still listed.
            if (g.planejada.isValid() && (!inicio.isValid() || !fim.isValid() || g.planejada < inicio || g.planejada > fim))
                continue;
            Json rota;
            rota["id"] = idJson(g.rota.id);
            rota["descricao"] = "Rota " + g.rota.id;
            // Parsed so that the distance goes out as a JSON number; an empty one goes out as 0.
            rota["distanciaAjustadaemMetros"] = Json::parse(g.rota.distancia.empty() ? "0" : g.rota.distancia);
            rota["veiculo"] = Json{{"Placa", g.rota.placa}};
            dados.push_back(rota);
        }
        respondeJson(res, 200, Json{{"success", true}, {"data", dados}});
        return;
    }
    if (recurso == "obterItensRota") {
        const std::string id = req.matches[1];
        const auto it = std::find_if(e.rotas.begin(), e.rotas.end(), [&](const auto& g) { return g.rota.id == id; });
        if (it == e.rotas.end()) {
            recusa(404, "Rota não encontrada");
            return;
        }
        Json dados = Json::array();
        long long n = 0;
        for (const ItemRota& item : it->rota.itens) {
            Json pedido;
            // The number is stored as JSON text, so parsing restores its type: 123 becomes a
            // number, "123" with its quotes a string.
            pedido["numero"] = Json::parse(item.numero);
            if (!item.ordemCarregamento.empty())
                pedido["ordemCarregamento"] = Json::parse(item.ordemCarregamento);
            // Item ids start again at 70001 in each answer, so they identify an item only within
            // its route.
            dados.push_back(Json{{"id", 70000 + (++n)}, {"pedido", pedido}});
        }
        respondeJson(res, 200, Json{{"success", true}, {"data", dados}});
        return;
    }
    // Reached only by a name that consulta accepts but no branch above handles.
    recusa(404, "Recurso desconhecido");
}

bool RavexFake::atendeViagemFaturada(const std::string& recurso, const httplib::Request& req, httplib::Response& res)
{
    static const std::set<std::string> recursos = {
        "localizarViagemFaturadaIdentificador", "enviarViagemFaturada", "localizarEntrega", "enviarEntregas",
        "enviarNotasFiscais", "enviarItensNotasFiscais", "cancelarViagemFaturada", "cancelarRota", "cancelarPedido",
        "AlterarPontoReferencia", "alterarVeiculo"};
    // False means that nothing was answered and atende must go on. Past this point the result is
    // true, even for a refusal, because the response is already written.
    if (!recursos.count(recurso))
        return false;
    Estado& e = *m_estado;
    const auto recusa = [&](int codigo, const std::string& mensagem) {
        respondeJson(res, codigo, Json{{"success", false}, {"message", mensagem}, {"data", nullptr}});
    };
    const auto aceita = [&](const Json& dados) {
        m_rest.aceita(recurso, req.body);
        respondeJson(res, 200, Json{{"success", true}, {"data", dados}, {"message", "Operação realizada com sucesso"}});
    };
    // Index 0 is the whole match, so the path's keys start at 1. A capture that does not exist
    // reads as empty, which idValido rejects.
    const auto segmento = [&req](std::size_t i) { return i < req.matches.size() ? std::string(req.matches[i]) : std::string(); };
    // A trip the service has and has not cancelled, by the id in the path.
    const auto viagemAtiva = [&](const std::string& id) -> Estado::Viagem* {
        // Checked first because std::stoll throws on text without digits and on numbers out of
        // range.
        if (!idValido(id))
            return nullptr;
        const auto it = e.viagens.find(std::stoll(id));
        return it == e.viagens.end() || it->second.cancelada ? nullptr : &it->second;
    };
    const auto entregaDaViagem = [&](const std::string& viagem, const std::string& entrega) {
        // A delivery that exists under another trip is refused too. Once viagemAtiva has accepted
        // the trip's id, it can be converted below without a further check.
        if (!viagemAtiva(viagem) || !idValido(entrega))
            return false;
        const auto it = e.entregas.find(std::stoll(entrega));
        return it != e.entregas.end() && it->second.first == std::stoll(viagem);
    };

    Json corpo;
    // The body is checked before any id, so bad JSON gets 400 even when the trip is unknown. For a
    // GET, corpo stays null and is not read.
    if (req.method != "GET") {
        // What is sent is always a JSON object.
        try {
            corpo = Json::parse(req.body);
        } catch (const std::exception&) {
            recusa(400, "JSON inválido");
            return true;
        }
        if (!corpo.is_object()) {
            recusa(400, "JSON inválido");
            return true;
        }
    }

    if (recurso == "localizarViagemFaturadaIdentificador") {
        const std::string identificador = segmento(1);
        for (const auto& [id, viagem] : e.viagens) {
            if (!viagem.cancelada && viagem.identificador == identificador) {
                respondeJson(res, 200, Json{{"success", true}, {"data", {{"id", id}, {"identificador", identificador}}}});
                return true;
            }
        }
        recusa(404, "Viagem não encontrada");
        return true;
    }
    if (recurso == "enviarViagemFaturada") {
        // Presence and type are tested before get, which throws when the value is not a string.
        const Json* identificador = corpo.contains("identificador") ? &corpo["identificador"] : nullptr;
        if (!identificador || !identificador->is_string() || identificador->get<std::string>().empty()) {
            recusa(400, "Identificador da viagem obrigatório");
            return true;
        }
        for (const auto& par : e.viagens) {
            if (!par.second.cancelada && par.second.identificador == identificador->get<std::string>()) {
                // Also a refusal with status 200. Once the older trip is cancelled, the same
                // identifier is accepted and gets a new id.
                recusa(200, "Já existe viagem ativa com este identificador");
                return true;
            }
        }
        const long long id = ++e.proximoId;
        e.viagens[id] = {identificador->get<std::string>(), false};
        aceita(id);
        return true;
    }
    if (recurso == "localizarEntrega") {
        if (viagemAtiva(segmento(1))) {
            for (const auto& [id, entrega] : e.entregas) {
                // Matches the trip and the reference point together. The map is in id order, so of
                // two deliveries at the same point the one created first is answered.
                if (entrega.first == std::stoll(segmento(1)) && entrega.second == segmento(2)) {
                    respondeJson(res, 200, Json{{"success", true}, {"data", {{"id", id}}}});
                    return true;
                }
            }
        }
        recusa(404, "Entrega não encontrada");
        return true;
    }
    if (recurso == "enviarEntregas") {
        if (!viagemAtiva(segmento(1))) {
            recusa(404, "Viagem não encontrada");
            return true;
        }
        const long long id = ++e.proximoId;
        e.entregas[id] = {std::stoll(segmento(1)), corpo.value("pontoReferenciaId", std::string())};
        aceita(id);
        return true;
    }
    if (recurso == "enviarNotasFiscais") {
        if (!entregaDaViagem(segmento(1), segmento(2))) {
            recusa(404, "Entrega não encontrada na viagem");
            return true;
        }
        const long long id = ++e.proximoId;
        // The invoice remembers only its delivery; the trip is reached through that delivery.
        e.notas[id] = std::stoll(segmento(2));
        aceita(id);
        return true;
    }
    if (recurso == "enviarItensNotasFiscais") {
        const std::string nota = segmento(3);
        // The order matters: the ids are validated before they are converted, and count comes
        // before the [] lookup, which would otherwise create an entry. If invoice 5004 belongs to
        // delivery 5003, naming it under 5005 gets 404.
        if (!entregaDaViagem(segmento(1), segmento(2)) || !idValido(nota) || !e.notas.count(std::stoll(nota))
            || e.notas[std::stoll(nota)] != std::stoll(segmento(2))) {
            recusa(404, "Nota fiscal não encontrada na entrega");
            return true;
        }
        const long long id = ++e.proximoId;
        e.itensNota[id] = std::stoll(nota);
        aceita(id);
        return true;
    }
    if (recurso == "cancelarViagemFaturada") {
        // Any integer will do as the reason. It is checked before the trip, so a call wrong in
        // both gets 400, not 404.
        if (!corpo.contains("motivoId") || !corpo["motivoId"].is_number_integer()) {
            recusa(400, "Motivo do cancelamento obrigatório");
            return true;
        }
        Estado::Viagem* viagem = viagemAtiva(segmento(1));
        if (!viagem) {
            recusa(404, "Viagem não encontrada");
            return true;
        }
        // viagemAtiva returned a pointer into the map, so this changes the stored trip. Cancelling
        // it a second time gets 404.
        viagem->cancelada = true;
        aceita(std::stoll(segmento(1)));
        return true;
    }
    if (recurso == "cancelarRota" || recurso == "cancelarPedido") {
        // For both operations the path names a route, compared as text, so ids that are not
        // numbers work too. The stored route is left as it is.
        const std::string id = segmento(1);
        const bool conhecida =
            std::any_of(e.rotas.begin(), e.rotas.end(), [&](const auto& g) { return g.rota.id == id; });
        if (!conhecida) {
            recusa(404, "Roteirização não encontrada");
            return true;
        }
        aceita(recurso == "cancelarRota" ? "Rota " + id + " cancelada" : "Pedidos da rota " + id + " cancelados");
        return true;
    }
    // Updates of a reference point or a vehicle the service has.
    const std::string origem = recurso == "AlterarPontoReferencia" ? "enviarPontoReferencia" : "enviarVeiculo";
    // Only the two updates get this far. A name added to recursos without a branch of its own
    // would be handled as a vehicle.
    const std::string id = segmento(1);
    if (!idValido(id) || !e.emitidos[origem].count(std::stoll(id))) {
        recusa(404, "Cadastro não encontrado");
        return true;
    }
    // The two answers differ in "data": an object with the id for a reference point, the bare
    // number for a vehicle.
    if (recurso == "AlterarPontoReferencia")
        aceita(Json{{"id", std::stoll(id)}});
    else
        aceita(std::stoll(id));
    return true;
}

} // namespace fakes
