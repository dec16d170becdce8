#include "fakes/ravex/ravex_fake.h"

#include "host/demo_ravex.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QUrlQuery>

#include <algorithm>
#include <cctype>

namespace fakes {

namespace {

using Json = nlohmann::ordered_json;

// The states as the service numbers them.
const std::map<std::string, int> kEstados = {
    {"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53}, {"ES", 32}, {"GO", 52},
    {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15}, {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22},
    {"RJ", 33}, {"RN", 24}, {"RS", 43}, {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17},
};

bool consulta(const std::string& recurso)
{
    return recurso == "obterEstado" || recurso == "obterCidade" || recurso == "localizarTransportadora"
           || recurso == "obterRotas" || recurso == "obterItensRota" || recurso == "localizarViagemFaturadaIdentificador"
           || recurso == "localizarEntrega";
}

// Cancellations and updates of what the service has.
bool atualizacao(const std::string& recurso)
{
    return recurso == "cancelarViagemFaturada" || recurso == "cancelarRota" || recurso == "cancelarPedido"
           || recurso == "AlterarPontoReferencia" || recurso == "alterarVeiculo";
}

// Operations whose key follows the registry's path directly.
bool chaveNoFim(const std::string& recurso)
{
    return recurso == "localizarTransportadora" || recurso == "localizarViagemFaturadaIdentificador"
           || recurso == "AlterarPontoReferencia" || recurso == "alterarVeiculo";
}

// A path segment that is a number the service issued.
bool idValido(const std::string& texto)
{
    return !texto.empty() && texto.size() < 18
           && std::all_of(texto.begin(), texto.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The registry's path as a pattern: the query left out, each marker one segment.
std::string padrao(const std::string& recurso, std::string caminho)
{
    caminho = caminho.substr(0, caminho.find('?'));
    std::string saida;
    for (std::size_t i = 0; i < caminho.size();) {
        if (caminho[i] == ':') {
            std::size_t fim = i + 1;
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
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A route or item id: a number when it is all digits.
Json idJson(const std::string& id)
{
    const bool digitos = !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); });
    return digitos ? Json(std::stoll(id)) : Json(id);
}

QDateTime dataDaConsulta(const std::string& texto)
{
    QString t = QString::fromStdString(texto);
    if (t.endsWith(QLatin1Char('Z')))
        t.chop(1);
    return QDateTime::fromString(t, QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

} // namespace

struct RavexFake::Estado {
    mutable std::mutex m;
    std::condition_variable liberado;
    bool parando = false;
    unsigned geracaoParados = 0;

    std::map<std::string, std::deque<Resposta>> roteiros;
    std::map<std::string, Resposta> sempre;
    std::vector<Recebido> recebidos;
    std::map<std::string, std::vector<std::string>> aceitos;
    std::set<std::string> tokens;
    std::string ultimoToken;
    long long proximoId = 5000;
    long long proximaRota = 9001;

    std::map<std::string, long long> transportadoras;
    std::map<std::string, long long> cidades;  // "estado|nome"
    std::map<long long, std::string> pedidos;  // Ravex id -> order number (JSON text)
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
        std::string identificador;
        bool cancelada = false;
    };
    std::map<long long, Viagem> viagens;
    std::map<long long, std::pair<long long, std::string>> entregas; // id -> trip, reference point
    std::map<long long, long long> notas;                            // id -> delivery
    std::map<long long, long long> itensNota;                        // id -> invoice
    bool planeja = false;
    std::vector<std::string> placas;
    int porRota = 8;
};

RavexFake::RavexFake(int porta) : m_servidor(std::make_unique<httplib::Server>()), m_estado(std::make_unique<Estado>())
{
    // One request per connection: the host's client asks one thing at a time.
    m_servidor->set_keep_alive_max_count(1);
    for (const host::RecursoRavex& r : host::recursosRavex())
        registra(r.nome, consulta(r.nome) ? "GET" : atualizacao(r.nome) ? "PUT" : "POST", r.caminho);
    if (porta > 0)
        m_porta = m_servidor->bind_to_port("127.0.0.1", porta) ? porta : -1;
    else
        m_porta = m_servidor->bind_to_any_port("127.0.0.1");
    if (m_porta > 0)
        m_thread = std::make_unique<std::thread>([this] { m_servidor->listen_after_bind(); });
}

RavexFake::~RavexFake()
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

QString RavexFake::url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_porta); }

void RavexFake::registra(const std::string& recurso, const std::string& metodo, const std::string& caminho)
{
    auto atendimento = [this, recurso](const httplib::Request& req, httplib::Response& res) { atende(recurso, req, res); };
    if (metodo == "GET")
        m_servidor->Get(padrao(recurso, caminho), atendimento);
    else if (metodo == "PUT")
        m_servidor->Put(padrao(recurso, caminho), atendimento);
    else
        m_servidor->Post(padrao(recurso, caminho), atendimento);
}

void RavexFake::roteiro(const std::string& recurso, std::vector<Resposta> respostas)
{
    std::lock_guard<std::mutex> trava(m_estado->m);
    auto& fila = m_estado->roteiros[recurso];
    fila.insert(fila.end(), respostas.begin(), respostas.end());
}

void RavexFake::sempre(const std::string& recurso, Resposta resposta)
{
    std::lock_guard<std::mutex> trava(m_estado->m);
    m_estado->sempre[recurso] = std::move(resposta);
}

void RavexFake::liberaParados()
{
    {
        std::lock_guard<std::mutex> trava(m_estado->m);
        ++m_estado->geracaoParados;
    }
    m_estado->liberado.notify_all();
}

void RavexFake::adicionaTransportadora(const std::string& documento, long long id)
{
    std::lock_guard<std::mutex> trava(m_estado->m);
    m_estado->transportadoras[documento] = id;
}

void RavexFake::adicionaRota(Rota rota)
{
    std::lock_guard<std::mutex> trava(m_estado->m);
    m_estado->rotas.push_back({std::move(rota), QDateTime()});
}

void RavexFake::planejaRotas(std::vector<std::string> placas, int porRota)
{
    std::lock_guard<std::mutex> trava(m_estado->m);
    m_estado->planeja = true;
    m_estado->placas = std::move(placas);
    m_estado->porRota = std::max(1, porRota);
}

void RavexFake::expiraTokens()
{
    std::lock_guard<std::mutex> trava(m_estado->m);
    m_estado->tokens.clear();
}

void RavexFake::adicionaCadastro(const std::string& recurso, long long id)
{
    std::lock_guard<std::mutex> trava(m_estado->m);
    m_estado->emitidos[recurso].insert(id);
}

std::vector<RavexFake::Recebido> RavexFake::recebidos(const std::string& recurso) const
{
    std::lock_guard<std::mutex> trava(m_estado->m);
    std::vector<Recebido> saida;
    for (const Recebido& r : m_estado->recebidos)
        if (recurso.empty() || r.recurso == recurso)
            saida.push_back(r);
    return saida;
}

int RavexFake::chamadas(const std::string& recurso) const { return static_cast<int>(recebidos(recurso).size()); }

std::vector<std::string> RavexFake::aceitos(const std::string& recurso) const
{
    std::lock_guard<std::mutex> trava(m_estado->m);
    const auto it = m_estado->aceitos.find(recurso);
    return it == m_estado->aceitos.end() ? std::vector<std::string>() : it->second;
}

std::string RavexFake::ultimoToken() const
{
    std::lock_guard<std::mutex> trava(m_estado->m);
    return m_estado->ultimoToken;
}

void RavexFake::atende(const std::string& recurso, const httplib::Request& req, httplib::Response& res)
{
    std::unique_lock<std::mutex> trava(m_estado->m);
    Estado& e = *m_estado;
    e.recebidos.push_back({recurso, req.method, req.target, req.body, req.get_header_value("Authorization"),
                           req.get_header_value("Content-Type")});
    const auto responde = [&res](int codigo, const Json& corpo) {
        res.status = codigo;
        res.set_content(corpo.dump(), "application/json; charset=utf-8");
    };
    const auto recusa = [&](int codigo, const std::string& mensagem) {
        responde(codigo, Json{{"success", false}, {"message", mensagem}, {"data", nullptr}});
    };

    Resposta combinada;
    if (auto& fila = e.roteiros[recurso]; !fila.empty()) {
        combinada = fila.front();
        fila.pop_front();
    } else if (const auto it = e.sempre.find(recurso); it != e.sempre.end()) {
        combinada = it->second;
    }
    switch (combinada.tipo) {
    case Resposta::Tipo::Normal:
        break;
    case Resposta::Tipo::NaoAceita:
        recusa(200, "Registro recusado pela Ravex");
        return;
    case Resposta::Tipo::Status:
        res.status = combinada.status;
        res.set_content(combinada.corpo.empty() ? Json{{"success", false}, {"message", "Falha"}}.dump() : combinada.corpo,
                        "application/json");
        return;
    case Resposta::Tipo::Lixo:
        res.status = 200;
        res.set_content(combinada.corpo, "text/html");
        return;
    case Resposta::Tipo::Fecha:
        // Headers announcing a body that never comes: the connection ends first.
        res.status = 200;
        res.set_content_provider(64, "application/json", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        return;
    case Resposta::Tipo::Parado: {
        const unsigned geracao = e.geracaoParados;
        e.liberado.wait(trava, [&] { return e.parando || e.geracaoParados != geracao; });
        recusa(503, "Serviço indisponível");
        return;
    }
    }

    if (recurso == "Authenticate") {
        const QUrlQuery form(QString::fromStdString(req.body));
        const auto campo = [&form](const char* nome) {
            return form.queryItemValue(QString::fromLatin1(nome), QUrl::FullyDecoded).toStdString();
        };
        if (campo("grant_type") != "password" || campo("username") != usuario || campo("password") != senha) {
            responde(401, Json{{"error", "invalid_grant"}, {"error_description", "Usuário ou senha inválidos"}});
            return;
        }
        e.ultimoToken = "tk-" + std::to_string(++e.proximoId) + "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this) % 99991);
        e.tokens.insert(e.ultimoToken);
        responde(200, Json{{"access_token", e.ultimoToken}, {"token_type", "bearer"}, {"expires_in", 7199}});
        return;
    }

    const std::string autorizacao = req.get_header_value("Authorization");
    if (autorizacao.rfind("Bearer ", 0) != 0 || !e.tokens.count(autorizacao.substr(7))) {
        recusa(401, "Token inválido ou expirado");
        return;
    }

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
            if (!std::all_of(pedido.begin(), pedido.end(), [](unsigned char c) { return std::isdigit(c); })
                || pedido.empty() || !e.pedidos.count(std::stoll(pedido))) {
                recusa(404, "Pedido não encontrado");
                return;
            }
        }
        const long long id = ++e.proximoId;
        if (recurso == "enviarPedido") {
            const std::string numero = corpo.value("numero", std::string());
            e.pedidos[id] = numero;
            e.pedidosSemRota.push_back(numero);
        } else if (recurso == "enviarVeiculo") {
            e.placasRecebidas.push_back(corpo.value("placa", std::string()));
        }
        e.aceitos[recurso].push_back(req.body);
        e.emitidos[recurso].insert(id);
        responde(200, Json{{"success", true}, {"data", id}, {"message", "Registro incluído com sucesso"}});
        return;
    }

    if (recurso == "obterEstado") {
        const auto it = kEstados.find(req.get_param_value("sigla"));
        if (it == kEstados.end() || req.get_param_value("pais") != "Brasil") {
            recusa(404, "Estado não encontrado");
            return;
        }
        responde(200, Json{{"success", true}, {"data", {{"id", it->second}, {"sigla", it->first}}}});
        return;
    }
    if (recurso == "obterCidade") {
        const std::string estado = req.get_param_value("estadoId");
        const std::string nome = req.get_param_value("nome");
        const bool estadoConhecido = std::any_of(kEstados.begin(), kEstados.end(),
                                                 [&](const auto& par) { return std::to_string(par.second) == estado; });
        if (!estadoConhecido || nome.empty()) {
            recusa(404, "Cidade não encontrada");
            return;
        }
        long long& id = e.cidades[estado + "|" + minusculas(nome)];
        if (id == 0)
            id = std::stoll(estado) * 100000 + static_cast<long long>(e.cidades.size());
        responde(200, Json{{"success", true}, {"data", Json::array({{{"id", id}, {"nome", nome}, {"estadoId", std::stoll(estado)}}})}});
        return;
    }
    if (recurso == "localizarTransportadora") {
        const auto it = e.transportadoras.find(req.matches[1]);
        if (it == e.transportadoras.end()) {
            recusa(404, "Transportadora não encontrada");
            return;
        }
        responde(200, Json{{"success", true}, {"data", {{"id", it->second}, {"cnpj", it->first}}}});
        return;
    }
    if (recurso == "obterRotas") {
        // Orders received since the last planning become routes now.
        if (e.planeja && !e.pedidosSemRota.empty()) {
            std::vector<std::string> placas = e.placasRecebidas;
            placas.insert(placas.end(), e.placas.begin(), e.placas.end());
            const QDateTime agora = QDateTime::currentDateTime();
            for (std::size_t i = 0; i < e.pedidosSemRota.size(); i += static_cast<std::size_t>(e.porRota)) {
                Rota rota;
                rota.id = std::to_string(e.proximaRota++);
                rota.placa = placas.empty() ? std::string() : placas[(i / e.porRota) % placas.size()];
                rota.distancia = std::to_string(8000 + 1375 * static_cast<int>(e.rotas.size() + 1)) + ".5";
                int ordem = 0;
                for (std::size_t k = i; k < std::min(e.pedidosSemRota.size(), i + e.porRota); ++k)
                    rota.itens.push_back({e.pedidosSemRota[k], std::to_string(++ordem)});
                e.rotas.push_back({rota, agora});
            }
            e.pedidosSemRota.clear();
        }
        const QDateTime inicio = dataDaConsulta(req.get_param_value("pDataInicial"));
        const QDateTime fim = dataDaConsulta(req.get_param_value("pDataFinal"));
        Json dados = Json::array();
        for (const auto& g : e.rotas) {
            if (g.planejada.isValid() && (!inicio.isValid() || !fim.isValid() || g.planejada < inicio || g.planejada > fim))
                continue;
            Json rota;
            rota["id"] = idJson(g.rota.id);
            rota["descricao"] = "Rota " + g.rota.id;
            rota["distanciaAjustadaemMetros"] = Json::parse(g.rota.distancia.empty() ? "0" : g.rota.distancia);
            rota["veiculo"] = Json{{"Placa", g.rota.placa}};
            dados.push_back(rota);
        }
        responde(200, Json{{"success", true}, {"data", dados}});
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
            pedido["numero"] = Json::parse(item.numero);
            if (!item.ordemCarregamento.empty())
                pedido["ordemCarregamento"] = Json::parse(item.ordemCarregamento);
            dados.push_back(Json{{"id", 70000 + (++n)}, {"pedido", pedido}});
        }
        responde(200, Json{{"success", true}, {"data", dados}});
        return;
    }
    recusa(404, "Recurso desconhecido");
}

bool RavexFake::atendeViagemFaturada(const std::string& recurso, const httplib::Request& req, httplib::Response& res)
{
    static const std::set<std::string> recursos = {
        "localizarViagemFaturadaIdentificador", "enviarViagemFaturada", "localizarEntrega", "enviarEntregas",
        "enviarNotasFiscais", "enviarItensNotasFiscais", "cancelarViagemFaturada", "cancelarRota", "cancelarPedido",
        "AlterarPontoReferencia", "alterarVeiculo"};
    if (!recursos.count(recurso))
        return false;
    Estado& e = *m_estado;
    const auto responde = [&res](int codigo, const Json& corpo) {
        res.status = codigo;
        res.set_content(corpo.dump(), "application/json; charset=utf-8");
    };
    const auto recusa = [&](int codigo, const std::string& mensagem) {
        responde(codigo, Json{{"success", false}, {"message", mensagem}, {"data", nullptr}});
    };
    const auto aceita = [&](const Json& dados) {
        e.aceitos[recurso].push_back(req.body);
        responde(200, Json{{"success", true}, {"data", dados}, {"message", "Operação realizada com sucesso"}});
    };
    const auto segmento = [&req](std::size_t i) { return i < req.matches.size() ? std::string(req.matches[i]) : std::string(); };
    // A trip the service has and has not cancelled, by the id in the path.
    const auto viagemAtiva = [&](const std::string& id) -> Estado::Viagem* {
        if (!idValido(id))
            return nullptr;
        const auto it = e.viagens.find(std::stoll(id));
        return it == e.viagens.end() || it->second.cancelada ? nullptr : &it->second;
    };
    const auto entregaDaViagem = [&](const std::string& viagem, const std::string& entrega) {
        if (!viagemAtiva(viagem) || !idValido(entrega))
            return false;
        const auto it = e.entregas.find(std::stoll(entrega));
        return it != e.entregas.end() && it->second.first == std::stoll(viagem);
    };

    Json corpo;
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
                responde(200, Json{{"success", true}, {"data", {{"id", id}, {"identificador", identificador}}}});
                return true;
            }
        }
        recusa(404, "Viagem não encontrada");
        return true;
    }
    if (recurso == "enviarViagemFaturada") {
        const Json* identificador = corpo.contains("identificador") ? &corpo["identificador"] : nullptr;
        if (!identificador || !identificador->is_string() || identificador->get<std::string>().empty()) {
            recusa(400, "Identificador da viagem obrigatório");
            return true;
        }
        for (const auto& par : e.viagens) {
            if (!par.second.cancelada && par.second.identificador == identificador->get<std::string>()) {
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
                if (entrega.first == std::stoll(segmento(1)) && entrega.second == segmento(2)) {
                    responde(200, Json{{"success", true}, {"data", {{"id", id}}}});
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
        e.notas[id] = std::stoll(segmento(2));
        aceita(id);
        return true;
    }
    if (recurso == "enviarItensNotasFiscais") {
        const std::string nota = segmento(3);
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
        if (!corpo.contains("motivoId") || !corpo["motivoId"].is_number_integer()) {
            recusa(400, "Motivo do cancelamento obrigatório");
            return true;
        }
        Estado::Viagem* viagem = viagemAtiva(segmento(1));
        if (!viagem) {
            recusa(404, "Viagem não encontrada");
            return true;
        }
        viagem->cancelada = true;
        aceita(std::stoll(segmento(1)));
        return true;
    }
    if (recurso == "cancelarRota" || recurso == "cancelarPedido") {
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
    const std::string id = segmento(1);
    if (!idValido(id) || !e.emitidos[origem].count(std::stoll(id))) {
        recusa(404, "Cadastro não encontrado");
        return true;
    }
    if (recurso == "AlterarPontoReferencia")
        aceita(Json{{"id", std::stoll(id)}});
    else
        aceita(std::stoll(id));
    return true;
}

} // namespace fakes
