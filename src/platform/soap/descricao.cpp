/*
 * Finds a port's SOAP address in one forward pass over the description, going down from the
 * definitions to the named service, the named port and its address element. The reader cannot go
 * back, so each child is either skipped whole or has its own children read to the end before the
 * next one is requested. Service and port names must match exactly, including letter case.
 */
#include "platform/soap/descricao.h"

#include "platform/soap/leitor_xml.h"

namespace soap {

namespace {

constexpr const char* kNsWsdl = "http://schemas.xmlsoap.org/wsdl/";
constexpr const char* kNsSoap11 = "http://schemas.xmlsoap.org/wsdl/soap/";
constexpr const char* kNsSoap12 = "http://schemas.xmlsoap.org/wsdl/soap12/";

// The address of the port the reader stands on; empty when it has none.
QString enderecoDaPorta(leitura::LeitorXml& l)
{
    QString endereco;
    while (l.proximoFilho()) {
        // Other bindings, such as HTTP, also call their element "address", so the namespace
        // decides.
        const bool soap = l.r.name() == QLatin1StringView("address")
            && (l.r.namespaceUri() == QLatin1StringView(kNsSoap11) || l.r.namespaceUri() == QLatin1StringView(kNsSoap12));
        // The first location that is not blank wins; the loop still runs on to leave the reader at
        // the port's end.
        if (soap && endereco.isEmpty())
            endereco = l.r.attributes().value(QStringLiteral("location")).toString().trimmed();
        l.pular();
    }
    return endereco;
}

} // namespace

QString enderecoDaDescricao(const QByteArray& wsdl, const QString& servico, const QString& porta,
                            const OpcoesLeitura& opcoes)
{
    leitura::LeitorXml l(wsdl, opcoes, nullptr);
    const QString ns = QString::fromLatin1(kNsWsdl);
    l.raiz();
    if (!l.em(ns, QStringLiteral("definitions")))
        throw rot::Erro(QStringLiteral("A descrição do serviço %1 não é um documento WSDL.").arg(servico));
    bool servicoVisto = false;
    while (l.proximoFilho()) {
        if (!l.em(ns, QStringLiteral("service"))
            || l.r.attributes().value(QStringLiteral("name")) != servico) {
            l.pular();
            continue;
        }
        servicoVisto = true;
        while (l.proximoFilho()) {
            if (!l.em(ns, QStringLiteral("port")) || l.r.attributes().value(QStringLiteral("name")) != porta) {
                l.pular();
                continue;
            }
            const QString endereco = enderecoDaPorta(l);
            // A matching port without an address ends the search at once, even if another service
            // or port follows.
            if (endereco.isEmpty())
                throw rot::Erro(QStringLiteral("A porta %1 do serviço %2 não tem endereço SOAP na descrição.").arg(porta, servico));
            return endereco;
        }
    }
    // Tells a missing service from a service that was found without the port.
    if (!servicoVisto)
        throw rot::Erro(QStringLiteral("A descrição não tem o serviço %1.").arg(servico));
    throw rot::Erro(QStringLiteral("O serviço %1 não tem a porta %2 na descrição.").arg(servico, porta));
}

} // namespace soap
