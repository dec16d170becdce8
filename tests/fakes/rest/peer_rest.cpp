/*
 * Runs a loopback HTTP server on its own thread and decides how each call of a resource is
 * answered. A fake registers handlers with rota before inicia; inside a handler it takes the lock,
 * asks proxima for the scripted answer and hands that to aplica, which either completes the
 * response or leaves it to the fake. Scripts, accepted bodies and the stall state share one mutex,
 * and stalled calls sleep on its condition variable.
 */
#include "fakes/rest/peer_rest.h"

#include <httplib.h>

namespace fakes::rest {

void respondeJson(httplib::Response& res, int codigo, const nlohmann::ordered_json& corpo)
{
    res.status = codigo;
    res.set_content(corpo.dump(), "application/json; charset=utf-8");
}

PeerRest::PeerRest() : m_servidor(std::make_unique<httplib::Server>())
{
    m_servidor->set_keep_alive_max_count(1);
}

PeerRest::~PeerRest() { para(); }

void PeerRest::rota(const std::string& metodo, const std::string& padrao, Atendimento atendimento)
{
    if (metodo == "GET")
        m_servidor->Get(padrao, std::move(atendimento));
    else if (metodo == "PUT")
        m_servidor->Put(padrao, std::move(atendimento));
    else
        m_servidor->Post(padrao, std::move(atendimento));
}

// For example, inicia(8080) returns 8080 if the bind succeeds and -1 if it fails, while inicia(0)
// returns whichever port the system picked. The thread starts only after a successful bind, so
// para has nothing to join otherwise.
int PeerRest::inicia(int porta)
{
    if (porta > 0)
        m_porta = m_servidor->bind_to_port("127.0.0.1", porta) ? porta : -1;
    else
        m_porta = m_servidor->bind_to_any_port("127.0.0.1");
    if (m_porta > 0) {
        m_thread = std::make_unique<std::thread>([this] { m_servidor->listen_after_bind(); });
        // A stop before the loop runs would be lost: return once it runs.
        while (!m_servidor->is_running())
            std::this_thread::yield();
    }
    return m_porta;
}

void PeerRest::para()
{
    {
        // Set under the lock so that a handler between testing its condition and going to sleep
        // cannot miss the wake-up.
        std::lock_guard<std::mutex> trava(m_m);
        m_parando = true;
    }
    // Stalled handlers must be woken before the join, because the server's loop waits for its
    // running handlers before it ends.
    m_liberado.notify_all();
    m_servidor->stop();
    // Dropping the joined thread lets para run twice: once from the fake's destructor and again
    // from this class's own.
    if (m_thread) {
        m_thread->join();
        m_thread.reset();
    }
}

QString PeerRest::url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_porta); }

void PeerRest::roteiro(const std::string& recurso, std::vector<Resposta> respostas)
{
    std::lock_guard<std::mutex> trava(m_m);
    auto& fila = m_roteiros[recurso];
    fila.insert(fila.end(), respostas.begin(), respostas.end());
}

void PeerRest::sempre(const std::string& recurso, Resposta resposta)
{
    std::lock_guard<std::mutex> trava(m_m);
    m_sempre[recurso] = std::move(resposta);
}

void PeerRest::liberaParados()
{
    {
        std::lock_guard<std::mutex> trava(m_m);
        // A counter rather than a flag: a call that stalled at 0 leaves when it becomes 1, while
        // one that stalls afterwards remembers 1 and waits for the next release.
        ++m_geracaoParados;
    }
    m_liberado.notify_all();
}

Resposta PeerRest::proxima(const std::string& recurso)
{
    Resposta resposta;
    // The queue wins over the standing answer. With two queued answers and a sempre of 500, calls
    // one and two take the queue and the third gets 500.
    if (auto& fila = m_roteiros[recurso]; !fila.empty()) {
        resposta = fila.front();
        fila.pop_front();
    } else if (const auto it = m_sempre.find(recurso); it != m_sempre.end()) {
        resposta = it->second;
    }
    return resposta;
}

bool PeerRest::aplica(const Resposta& resposta, std::unique_lock<std::mutex>& trava, httplib::Response& res,
                      const Falhas& falhas)
{
    switch (resposta.tipo) {
    case Resposta::Tipo::Normal:
    case Resposta::Tipo::Recusa:
        return false;
    case Resposta::Tipo::Status:
        res.status = resposta.status;
        res.set_content(resposta.corpo.empty() ? falhas.corpoStatus : resposta.corpo, "application/json");
        return true;
    case Resposta::Tipo::Lixo:
        res.status = resposta.status;
        res.set_content(resposta.corpo, "text/html");
        return true;
    case Resposta::Tipo::Fecha:
        // Headers announcing a body that never comes: the connection ends first.
        res.status = 200;
        res.set_content_provider(64, "application/json", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        return true;
    case Resposta::Tipo::Parado: {
        const unsigned geracao = m_geracaoParados;
        const auto acabou = [&] { return m_parando || m_geracaoParados != geracao; };
        // Waiting gives up the lock, so other requests and liberaParados can go on meanwhile; it
        // is held again when the wait returns.
        if (falhas.limiteParado)
            m_liberado.wait_for(trava, *falhas.limiteParado, acabou);
        else
            m_liberado.wait(trava, acabou);
        res.status = 503;
        res.set_content(falhas.corpoParado, "application/json; charset=utf-8");
        return true;
    }
    }
    return false;
}

// Takes no lock itself: the mutex is not recursive, and the calling handler already holds it.
void PeerRest::aceita(const std::string& recurso, const std::string& corpo) { m_aceitos[recurso].push_back(corpo); }

std::vector<std::string> PeerRest::aceitos(const std::string& recurso) const
{
    std::lock_guard<std::mutex> trava(m_m);
    const auto it = m_aceitos.find(recurso);
    return it == m_aceitos.end() ? std::vector<std::string>() : it->second;
}

} // namespace fakes::rest
