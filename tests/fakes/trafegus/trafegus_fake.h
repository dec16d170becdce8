#pragma once
// A loopback Trafegus on 127.0.0.1: vehicles, drivers, helpers and carriers
// looked up by their key and registered, trips inserted, made effective and
// cancelled, and the corrections of what it knows, at the paths the host's
// integration registry gives them (host/demo_romaneio_trafegus.h).
//
// Every call must carry the account as basic authentication, the application
// key in "X-App-Trafegus" and a JSON object as its body; a key appended to a
// path must arrive as one path segment. The fake keeps every request it
// received and the bodies it accepted, and can be told to refuse an
// operation, answer it with a status of its choice, answer garbage, stall
// (until released or gone) or close the connection without an answer.
//
//   fakes::TrafegusFake trafegus;                          // a free port
//   host::registraApiTrafegus(db, 12, trafegus.url(), trafegus.usuario, trafegus.senha);
//   trafegus.adicionaVeiculo("SAZ4E21", "8812");           // found by its plate
//   trafegus.roteiro("EnviarMotorista", {fakes::TrafegusFake::recusa()});
#include "fakes/rest/peer_rest.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace fakes {

class TrafegusFake {
public:
    // How one call of an operation is answered.
    using Resposta = rest::Resposta;
    static Resposta normal() { return {}; }
    // The operation's own refusal: a registration without its code, a trip
    // without "cod_viagem", a status change answered 200 (not 201).
    static Resposta recusa() { return {Resposta::Tipo::Recusa, 0, {}}; }
    static Resposta status(int codigo, std::string corpo = {}) { return {Resposta::Tipo::Status, codigo, std::move(corpo)}; }
    // 200 with a body that is not JSON.
    static Resposta lixo() { return {Resposta::Tipo::Lixo, 200, "<html>erro interno{"}; }
    // No answer until liberaParados or the fake goes away.
    static Resposta parado() { return {Resposta::Tipo::Parado, 0, {}}; }
    // The connection closed before the answer's body.
    static Resposta fecha() { return {Resposta::Tipo::Fecha, 0, {}}; }

    struct Recebido {
        std::string recurso;  // the registry's operation name; empty for an unknown path
        std::string metodo;
        std::string alvo;     // path and query as received
        std::string chave;    // the key segment, decoded (lookups, corrections, the trip)
        std::string corpo;
        std::string autorizacao;
        std::string chaveApp; // "X-App-Trafegus"
        std::string tipoConteudo;
        std::string tamanho;  // "Content-Length" (a lookup's body itself is not read)
    };

    explicit TrafegusFake(int porta = 0);
    ~TrafegusFake();
    TrafegusFake(const TrafegusFake&) = delete;
    TrafegusFake& operator=(const TrafegusFake&) = delete;

    int porta() const { return m_rest.porta(); }
    QString url() const { return m_rest.url(); }

    // The account and the application key every call must present.
    std::string usuario = "serra.azul";
    std::string senha = "S3rr@-Azul/Tr4f";
    std::string chaveApp = "app-7f3c9e21-trafegus";

    // Answers of the next calls of an operation, in order; then normal again.
    void roteiro(const std::string& recurso, std::vector<Resposta> respostas) { m_rest.roteiro(recurso, std::move(respostas)); }
    // The answer of every call of an operation from now on.
    void sempre(const std::string& recurso, Resposta resposta) { m_rest.sempre(recurso, std::move(resposta)); }
    // Ends the stalled calls.
    void liberaParados() { m_rest.liberaParados(); }

    // What Trafegus knows, by key as the host sends it, with its code.
    void adicionaVeiculo(const std::string& placa, const std::string& codigo);
    void adicionaMotorista(const std::string& cpf, const std::string& codigo);
    void adicionaAjudante(const std::string& cpf, const std::string& codigo);
    void adicionaTransportador(const std::string& documento, const std::string& codigo);
    // A trip Trafegus holds, with its status: 1 scheduled, 2 effective, 3 cancelled.
    void adicionaViagem(long long codigo, int status = 1);
    int statusViagem(long long codigo) const; // 0 when unknown

    std::vector<Recebido> recebidos(const std::string& recurso = {}) const;
    int chamadas(const std::string& recurso) const;
    // The JSON bodies accepted for an operation, in order.
    std::vector<std::string> aceitos(const std::string& recurso) const { return m_rest.aceitos(recurso); }

private:
    struct Estado;
    void atende(const httplib::Request& req, httplib::Response& res);

    rest::PeerRest m_rest;
    std::unique_ptr<Estado> m_estado;
};

// The demo's Trafegus API (host/demo_romaneio_trafegus.h) pointed at `trafegus`
// with its account, and what Trafegus already knows of the demo shipment: its
// tractor unit and its carrier (the driver and the helper are registered by
// the first "Envia").
void apontaDemo(sqlite3* db, TrafegusFake& trafegus);

} // namespace fakes
