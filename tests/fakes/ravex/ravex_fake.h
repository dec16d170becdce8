#pragma once
// A loopback Ravex on 127.0.0.1: the token, reference groups, states, cities,
// reference points, products, orders and their items, vehicle types, carriers,
// vehicles, the routes with their items, the invoiced trips with their
// deliveries, invoices and items, the cancellations of trips and routes and
// the updates of reference points and vehicles, at the paths the host's
// integration registry gives them (host/demo_ravex.h). It keeps every request
// it received and the objects it accepted, and can be told to refuse an
// operation, answer it with a status of its choice, answer garbage, stall or
// close the connection.
//
//   fakes::RavexFake ravex;                       // a free port
//   host::registraApiRavex(db, 1, ravex.url(), ravex.usuario, ravex.senha);
//   ravex.adicionaRota({"R-1", "ABC-1234", "12345", {{"101", "1"}, {"102", "null"}}});
//   ravex.roteiro("enviarVeiculo", {{}, fakes::RavexFake::status(500, "falhou")});  // 2nd call fails
#include "fakes/rest/peer_rest.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace fakes {

class RavexFake {
public:
    // How one call of an operation is answered.
    using Resposta = rest::Resposta;
    static Resposta normal() { return {}; }
    // 200 with "success" false.
    static Resposta naoAceita() { return {Resposta::Tipo::Recusa, 200, {}}; }
    static Resposta status(int codigo, std::string corpo = {}) { return {Resposta::Tipo::Status, codigo, std::move(corpo)}; }
    // 200 with a body that is not JSON.
    static Resposta lixo() { return {Resposta::Tipo::Lixo, 200, "<html>erro interno{"}; }
    // No answer until the fake goes away (or liberaParados).
    static Resposta parado() { return {Resposta::Tipo::Parado, 0, {}}; }
    // The status line and headers, then the connection closes before the body.
    static Resposta fecha() { return {Resposta::Tipo::Fecha, 200, {}}; }

    struct ItemRota {
        std::string numero;            // JSON text of "numero" ("101", "\"101\"")
        std::string ordemCarregamento; // JSON text of "ordemCarregamento" ("1", "null"); empty: member left out
    };
    struct Rota {
        std::string id;
        std::string placa;
        std::string distancia; // JSON text of "distanciaAjustadaemMetros"
        std::vector<ItemRota> itens;
    };

    struct Recebido {
        std::string recurso; // the registry's operation name
        std::string metodo;
        std::string alvo;    // path and query as received
        std::string corpo;
        std::string autorizacao;
        std::string tipoConteudo;
    };

    explicit RavexFake(int porta = 0);
    ~RavexFake();
    RavexFake(const RavexFake&) = delete;
    RavexFake& operator=(const RavexFake&) = delete;

    int porta() const { return m_rest.porta(); }
    QString url() const { return m_rest.url(); }

    // The account the token request must present.
    std::string usuario = "ravex.teste";
    std::string senha = "s3nh@-Rav3x&1";

    // Answers of the next calls of an operation, in order; then normal again.
    void roteiro(const std::string& recurso, std::vector<Resposta> respostas) { m_rest.roteiro(recurso, std::move(respostas)); }
    // The answer of every call of an operation from now on.
    void sempre(const std::string& recurso, Resposta resposta) { m_rest.sempre(recurso, std::move(resposta)); }
    // Ends the stalled calls.
    void liberaParados() { m_rest.liberaParados(); }

    // Carriers known by tax number (as the host sends it) and their ids.
    void adicionaTransportadora(const std::string& documento, long long id);
    // Routes answered by the route list, whatever period is asked.
    void adicionaRota(Rota rota);
    // Plans the orders received into routes of up to `porRota` orders on these
    // plates (the plates of the vehicles received come first); each route is
    // answered for the periods that hold the time it was planned.
    void planejaRotas(std::vector<std::string> placas, int porRota);
    // Tokens issued so far stop being accepted.
    void expiraTokens();
    // An object the service has from before (a reference point of
    // "enviarPontoReferencia", a vehicle of "enviarVeiculo"), so it can be updated.
    void adicionaCadastro(const std::string& recurso, long long id);

    std::vector<Recebido> recebidos(const std::string& recurso = {}) const;
    int chamadas(const std::string& recurso) const;
    // The JSON bodies accepted for an operation, in order.
    std::vector<std::string> aceitos(const std::string& recurso) const { return m_rest.aceitos(recurso); }
    std::string ultimoToken() const;

private:
    struct Estado;
    void atende(const std::string& recurso, const httplib::Request& req, httplib::Response& res);
    // The invoiced trips (trip, deliveries, invoices, items), their
    // cancellation, the route cancellations and the updates; false for the
    // other operations. Runs with the state locked.
    bool atendeViagemFaturada(const std::string& recurso, const httplib::Request& req, httplib::Response& res);

    rest::PeerRest m_rest;
    std::unique_ptr<Estado> m_estado;
};

} // namespace fakes
