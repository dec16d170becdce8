#pragma once
// The tax authority's registry query service (CadConsultaCadastro4) on
// loopback: HTTPS that demands a client certificate issued by the test
// authority, SOAP 1.2, the ConsCad query answered with a retConsCad in the
// body's nfeResultMsg. Every request is checked as it arrives: the action in
// the content type, the envelope, the service's and the NF-e namespaces, the
// message version, xServ, the state and the document. A request that fails a
// check gets a SOAP fault and leaves a line in problemas(). It can also answer
// every call with a fault of its own, or hold its answers back.
#include "fakes/tls/certificados_tls.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace httplib {
class SSLServer;
struct Request;
struct Response;
} // namespace httplib

namespace fakes {

// What one query carried.
struct ConsultaRecebida {
    QString uf;
    QString tipoDocumento; // "CNPJ", "CPF" or "IE"
    QString documento;
    QString titular; // common name of the client certificate presented
};

class WebserviceCadastroFake {
public:
    // Listens on 127.0.0.1 at `porta` (0: a free one) with the service's
    // certificate, trusting the client certificates of the same authority.
    explicit WebserviceCadastroFake(const tls::CertificadosTls& certificados, int porta = 0);
    ~WebserviceCadastroFake();
    WebserviceCadastroFake(const WebserviceCadastroFake&) = delete;
    WebserviceCadastroFake& operator=(const WebserviceCadastroFake&) = delete;

    int porta() const { return m_porta; }
    // https://127.0.0.1:<port>/ws/cadconsultacadastro4.asmx
    QString endereco() const;

    // ---- what it answers; set before the calls
    // The registry's answer to a document in a state: a retConsCad document
    // (default: the demo registry).
    std::function<QString(const QString& documento, const QString& uf)> responde;
    QString falha; // when set, every call is answered with a SOAP fault (Receiver) of this text
    // When set, every call is answered with these bytes and this status (an
    // error page of a proxy, say).
    QByteArray respostaBruta;
    int statusBruto = 200;
    // Holds every answer back until `solta` (or the object goes).
    void segura();
    void solta();

    // ---- what it received
    std::vector<ConsultaRecebida> recebidas() const;
    QStringList problemas() const;

    // Serves until `para` (the demo peer).
    void para();

private:
    void atende(const httplib::Request& req, httplib::Response& res);

    std::unique_ptr<httplib::SSLServer> m_servidor;
    int m_porta = -1;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_liberado;
    bool m_segurando = false;
    std::vector<ConsultaRecebida> m_recebidas;
    QStringList m_problemas;
};

} // namespace fakes
