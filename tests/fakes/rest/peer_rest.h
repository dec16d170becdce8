#pragma once
// The machinery the loopback REST services share: an httplib server on
// 127.0.0.1 run by its own thread, the answers a test scripts per resource
// (the next calls in order, or every call from now on), the stalled calls and
// their release, the connection closed before the body, and the bodies each
// resource accepted. Each fake keeps its own resources, checks and data, and
// guards them with this peer's lock, the one its stalled calls wait on.
//
//   rest::PeerRest m_rest;                          // a member of the fake
//   m_rest.rota("GET", "/x/(.*)", [this](const auto& req, auto& res) { atende(req, res); });
//   m_rest.inicia(porta);
//   ...in the handler, under m_rest.trava():
//   const rest::Resposta r = m_rest.proxima(recurso);
//   if (m_rest.aplica(r, trava, res, falhas)) return;   // a scripted failure went out
#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace fakes::rest {

// How one call of a resource is answered.
struct Resposta {
    enum class Tipo { Normal, Recusa, Status, Lixo, Parado, Fecha };
    Tipo tipo = Tipo::Normal;
    int status = 200;
    std::string corpo;
};

// What a service says when a scripted failure carries no body of its own.
struct Falhas {
    std::string corpoStatus;  // a Status answer with an empty body
    std::string corpoParado;  // the 503 that ends a stalled call
    std::optional<std::chrono::milliseconds> limiteParado; // the longest a stalled call waits; none: until released
};

// A JSON answer with this status.
void respondeJson(httplib::Response& res, int codigo, const nlohmann::ordered_json& corpo);

class PeerRest {
public:
    using Atendimento = std::function<void(const httplib::Request&, httplib::Response&)>;

    // One request per connection: the host's clients ask one thing at a time,
    // and a GET's body, which the server leaves unread, is never taken for
    // the next request.
    PeerRest();
    ~PeerRest();
    PeerRest(const PeerRest&) = delete;
    PeerRest& operator=(const PeerRest&) = delete;

    // Serves `padrao` (a regex of the path) for `metodo` ("GET", "PUT", else POST).
    void rota(const std::string& metodo, const std::string& padrao, Atendimento atendimento);
    // Listens on `porta` (0: a free one) and serves from a thread of its own;
    // returns once the loop runs. The port, or -1 when it cannot listen.
    int inicia(int porta);
    // Ends the stalled calls and the server; the fake calls it first thing in
    // its destructor, while the data its handlers use is still there.
    void para();

    int porta() const { return m_porta; }
    QString url() const;

    std::mutex& trava() const { return m_m; }

    // Answers of the next calls of a resource, in order; then normal again.
    void roteiro(const std::string& recurso, std::vector<Resposta> respostas);
    // The answer of every call of a resource from now on.
    void sempre(const std::string& recurso, Resposta resposta);
    // Ends the calls stalled so far.
    void liberaParados();

    // With the lock held: how this call of `recurso` is answered.
    Resposta proxima(const std::string& recurso);
    // With the lock held: answers a Status, Lixo, Fecha or Parado (after its
    // wait) and returns true; Normal and Recusa are the fake's to answer.
    bool aplica(const Resposta& resposta, std::unique_lock<std::mutex>& trava, httplib::Response& res,
                const Falhas& falhas);

    // With the lock held: a body the resource accepted.
    void aceita(const std::string& recurso, const std::string& corpo);
    // The bodies accepted for a resource, in order.
    std::vector<std::string> aceitos(const std::string& recurso) const;

    // The requests of `recurso` (all of them for an empty one) from the kept
    // list, whose `campo` names the resource.
    template <class Recebido>
    std::vector<Recebido> filtra(const std::vector<Recebido>& todos, std::string Recebido::*campo,
                                 const std::string& recurso) const
    {
        std::lock_guard<std::mutex> trava(m_m);
        std::vector<Recebido> saida;
        for (const Recebido& r : todos)
            if (recurso.empty() || r.*campo == recurso)
                saida.push_back(r);
        return saida;
    }

private:
    std::unique_ptr<httplib::Server> m_servidor;
    int m_porta = 0;
    std::unique_ptr<std::thread> m_thread;

    mutable std::mutex m_m;
    std::condition_variable m_liberado;
    bool m_parando = false;
    unsigned m_geracaoParados = 0;
    std::map<std::string, std::deque<Resposta>> m_roteiros;
    std::map<std::string, Resposta> m_sempre;
    std::map<std::string, std::vector<std::string>> m_aceitos;
};

} // namespace fakes::rest
