#pragma once
// The vendor's postal-code service (IZQJCep, SOAP rpc/encoded) on loopback,
// answering ConsultaCep and ConsultaEndereco from a few canned addresses with
// a CepStructArray, its array and records sent by reference as rpc servers
// send them. Every request is checked as it arrives: path, SOAP action,
// content type, the rpc envelope (the operation element in the service
// namespace carrying the SOAP encoding style, its parameters unqualified, in
// declared order, each with its XML Schema type) and the authentication
// value. A request that fails a check gets a SOAP fault and leaves a line in
// problemas(); a wrong authentication value gets a fault quoting the value
// received, as a careless server would.
#include "fakes/soap/arvore_xml.h"
#include "platform/http/servidor_local.h"

#include <QString>
#include <QStringList>

#include <mutex>
#include <vector>

namespace fakes {

// One address of the service, its members in wire order.
struct EnderecoPeerCep {
    QString cod_munic;
    QString cep; // digits
    QString endereco;
    QString uf;
    QString nome_munic;
    QString bairro;
};

// The addresses the demo's service knows: the registry peer's usual address
// (30110-001, Belo Horizonte), two more of its street, Avenida Paulista in São
// Paulo, and one code shared by three addresses of Viçosa.
std::vector<EnderecoPeerCep> enderecosDemo();

class PeerCep {
public:
    // The authentication value the service accepts.
    explicit PeerCep(QString autenticacao);
    PeerCep(const PeerCep&) = delete;
    PeerCep& operator=(const PeerCep&) = delete;

    // http://127.0.0.1:<port>/WS/ConsultaCepWS.dll/soap/IZQJCep
    QString endereco() const;

    // ---- what it answers; set before the calls
    std::vector<EnderecoPeerCep> enderecos = enderecosDemo();
    QString falha; // when set, every call is answered with a SOAP fault of this text
    QByteArray respostaBruta; // when set, every call is answered with these bytes (status 200)

    // ---- what it received
    struct Chamada {
        QString operacao;
        QStringList argumentos; // "name=value", in the order received
    };
    std::vector<Chamada> chamadas() const;
    // Requests that failed a check, one line each.
    QStringList problemas() const;

private:
    QByteArray atende(const QByteArray& corpo, const std::string& acao, const std::string& tipo, int& status);
    QByteArray responde(const QString& operacao, const std::vector<EnderecoPeerCep>& lista) const;

    const QString m_autenticacao;
    ServidorLocal m_servidor;
    mutable std::mutex m_mutex;
    std::vector<Chamada> m_chamadas;
    QStringList m_problemas;
};

} // namespace fakes
