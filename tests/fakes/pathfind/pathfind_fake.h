#pragma once
// A loopback PathFind on 127.0.0.1: the token, the loading confirmation, the
// release request, the release query and the release reversal, at the paths
// the host's integration registry gives them (host/demo_romaneio_pathfind.h).
//
// It checks what it gets as the service would: the operation code, user and
// uuid of the token request; a bearer token it issued on every other call;
// JSON content; the loading body (one object with "idRoute" and its "pois");
// "{}" on the release calls; the route as one path segment, which must be a
// route whose loading was confirmed. It keeps every request it received, and
// can be told to refuse an operation, answer it with a status of its choice,
// answer garbage, stall (up to `limiteParadaMs`) or close the connection.
//
// A requested release stays pending ("status" "PENDING") until the test
// releases it (libera), or, when liberaAposConsultas(n) is set, after n
// queries answered pending.
//
//   fakes::PathfindFake pathfind;                      // a free port
//   host::registraApiPathfind(db, 1, pathfind.url(), pathfind.operador, pathfind.usuario, pathfind.uuid);
//   pathfind.roteiro("reverterliberacaoViagem", {fakes::PathfindFake::recusa()});
//   ... "Resolve" ...
//   pathfind.libera("784501");
#include "fakes/rest/peer_rest.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace fakes {

class PathfindFake {
public:
    // The operations, by the registry's names of their paths: "Authenticate",
    // "confirmarCarregamento", "liberarViagem" (the release request, under
    // whichever name the host asked for it), "consultaliberacaoViagem" and
    // "reverterliberacaoViagem".
    static const std::vector<std::string>& operacoes();

    // How one call of an operation is answered.
    using Resposta = rest::Resposta;
    static Resposta normal() { return {}; }
    // The service says no: the reversal with 200 and "status" "REFUSED", the
    // token with 401, the other operations with 422 and a message.
    static Resposta recusa() { return {Resposta::Tipo::Recusa, 0, {}}; }
    // This status and body (a JSON message when the body is empty).
    static Resposta status(int codigo, std::string corpo = {}) { return {Resposta::Tipo::Status, codigo, std::move(corpo)}; }
    // 200 with a body that is not JSON.
    static Resposta lixo() { return {Resposta::Tipo::Lixo, 200, "<html><body>Erro interno{"}; }
    // No answer until liberaParadas, the fake goes away or limiteParadaMs
    // passes (then 503).
    static Resposta parada() { return {Resposta::Tipo::Parado, 0, {}}; }
    // The status line and headers, then the connection closes before the body.
    static Resposta fechada() { return {Resposta::Tipo::Fecha, 0, {}}; }

    enum class EstadoRota { Confirmada, EmLiberacao, Liberada };

    struct Recebido {
        std::string operacao;
        std::string metodo;
        std::string alvo;          // path and query as received, still percent-encoded
        std::string rota;          // the route of a release call, decoded; empty for the others
        std::string corpo;         // empty for a GET: the server does not read a GET's body
        std::string tamanhoCorpo;  // Content-Length as received
        std::string autorizacao;
        std::string tipoConteudo;
        std::string aceita;
    };

    explicit PathfindFake(int porta = 0);
    ~PathfindFake();
    PathfindFake(const PathfindFake&) = delete;
    PathfindFake& operator=(const PathfindFake&) = delete;

    int porta() const { return m_rest.porta(); }
    QString url() const { return m_rest.url(); }

    // The account the token request must present.
    std::string operador = "ALVORADA-MG";
    std::string usuario = "alvorada.expedicao";
    std::string uuid = "6f1c2e0a-9d4b-4c1e-8f3a-pathfind-teste";
    // The longest a stalled call waits.
    int limiteParadaMs = 10000;

    // Answers of the next calls of an operation, in order; then normal again.
    void roteiro(const std::string& operacao, std::vector<Resposta> respostas) { m_rest.roteiro(operacao, std::move(respostas)); }
    // The answer of every call of an operation from now on.
    void sempre(const std::string& operacao, Resposta resposta) { m_rest.sempre(operacao, std::move(resposta)); }
    // Ends the stalled calls.
    void liberaParadas() { m_rest.liberaParados(); }

    // A route PathFind already knows, in that state (a shipment sent before).
    void adicionaRota(const std::string& id, EstadoRota estado, std::vector<std::string> pois = {});
    // PathFind knows no route any more.
    void esqueceRotas();
    // The release of the route is done: the next query answers "DONE".
    void libera(const std::string& id);
    // Requested releases are done once `consultas` queries were answered
    // pending (0: only when libera is called).
    void liberaAposConsultas(int consultas);
    std::optional<EstadoRota> estado(const std::string& id) const;
    // The points of interest the route's last confirmation carried.
    std::vector<std::string> pois(const std::string& id) const;
    // Tokens issued so far stop being accepted.
    void expiraTokens();

    // The demo's PathFind company takes this fake as its PathFind: its API
    // points here with the fake's credentials, and the routes of its
    // shipments already at PathFind (status 1 to 3) are known as they stand.
    // Returns the API's id; raises std::runtime_error when the company has no
    // PathFind API.
    int assumeDemo(sqlite3* db);

    std::vector<Recebido> recebidos(const std::string& operacao = {}) const;
    int chamadas(const std::string& operacao) const;
    std::vector<std::string> tokensEmitidos() const;

private:
    struct Estado;
    void atende(const std::string& operacao, const std::string& molde, const httplib::Request& req,
                httplib::Response& res);

    rest::PeerRest m_rest;
    std::unique_ptr<Estado> m_estado;
};

} // namespace fakes
