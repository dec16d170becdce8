#pragma once
// The NF-e manager's registry interface on loopback: GET
// /ManagerAPIWeb/nfe/conscad?grupo=&cnpj=&CNPJConsCad=&UF= answered with the
// registry's XML. It keeps what it received, demands basic credentials when
// given some, and can hold its answers back (time-outs).
#include <httplib.h>

#include <QString>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fakes {

struct RequisicaoGerenciador {
    std::string caminho;
    std::string consulta;                          // the query as sent, still encoded
    std::map<std::string, std::string> parametros; // decoded
    std::map<std::string, std::string> cabecalhos; // names in lower case
};

class GerenciadorNFeFake {
public:
    // Listens on 127.0.0.1 at `porta` (0: a free port).
    explicit GerenciadorNFeFake(int porta = 0);
    ~GerenciadorNFeFake();
    GerenciadorNFeFake(const GerenciadorNFeFake&) = delete;
    GerenciadorNFeFake& operator=(const GerenciadorNFeFake&) = delete;

    int porta() const { return m_porta; }

    // The body answered for a request (default: the demo registry); set before the first call.
    std::function<QString(const RequisicaoGerenciador&)> responde;
    // The charset the body is written in and the Content-Type sent with it
    // (set between calls).
    std::string codificacao = "UTF-8";
    std::string tipoConteudo = "text/xml; charset=utf-8";
    // Credentials demanded (empty user: none). A request without them gets 401.
    std::string usuario;
    std::string senha;
    // Holds every answer back until `solta` (or the object goes).
    void segura();
    void solta();

    std::vector<RequisicaoGerenciador> recebidas() const;

    // Serves until `stop` (the demo peer).
    void para() { m_servidor.stop(); }

private:
    void atende(const httplib::Request& req, httplib::Response& res);

    httplib::Server m_servidor;
    int m_porta = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_liberado;
    bool m_segurando = false;
    std::vector<RequisicaoGerenciador> m_recebidas;
};

} // namespace fakes
