#pragma once
// The Visilog route service as the demo and the tests play it: it answers
// getRotasPer with a route list prepared beforehand, wrapped as the service
// wraps it, after checking the SOAP action, the operation's arguments and the
// shape of the credential text (a list of one object with AUT_CONTA as a
// number of the configured account, then AUT_LOCAL, AUT_SENHA, AUT_USUARIO).
#include <QByteArray>
#include <QString>

namespace host {

struct PedidoRotasVisilog {
    QString seacAut;
    QString lote;
    QString status;
    QString codRota;
    QString dataInicial;
    QString dataFinal;
};

class ServicoVisilogDemo {
public:
    ServicoVisilogDemo(QString raizNamespace, QString conta) : m_ns(std::move(raizNamespace)), m_conta(std::move(conta)) {}

    // The answer the next requests get (the service's JSON text).
    void setResposta(const QString& json) { m_resposta = json; }

    // Answers one HTTP request: the status and the body (a SOAP envelope).
    struct Resposta {
        int status;
        QByteArray corpo;
    };
    Resposta atende(const QByteArray& soapAction, const QByteArray& corpo);

    // What the last getRotasPer carried.
    const PedidoRotasVisilog& ultimoPedido() const { return m_ultimo; }
    int pedidos() const { return m_pedidos; }

private:
    QByteArray falha(const QString& texto) const;

    QString m_ns;
    QString m_conta;
    QString m_resposta = QStringLiteral("[]");
    PedidoRotasVisilog m_ultimo;
    int m_pedidos = 0;
};

} // namespace host
