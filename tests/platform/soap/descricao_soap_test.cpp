// A client working from the service description: the address of the named
// port of the named service, read once before the first call.
#include "platform/http/servidor_local.h"
#include "platform/soap/descricao.h"
#include "platform/soap/http_rio.h"
#include "platform/soap/registros.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Checks how a SOAP address is picked out of a service description, first by parsing one directly
// and then through an HttpRIO that fetches it over HTTP. Both tests build the description here,
// with enderecoSmp put in at %1 as the address of BasicHttpBinding_ISMP. The rest is there to be
// passed over: another service comes first, and an earlier port of SMP carries a SOAP 1.2 address.
// SemEndereco has no address element at all, which gives the error case.
QByteArray wsdl(const QString& enderecoSmp)
{
    return QStringLiteral(
               "<?xml version=\"1.0\"?><wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" "
               "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" xmlns:soap12=\"http://schemas.xmlsoap.org/wsdl/soap12/\">"
               "<wsdl:types/><wsdl:service name=\"Outro\"><wsdl:port name=\"P\"><soap:address location=\"http://outro/\"/>"
               "</wsdl:port></wsdl:service>"
               "<wsdl:service name=\"SMP\"><wsdl:documentation>x</wsdl:documentation>"
               "<wsdl:port name=\"WSHttpBinding_ISMP\"><soap12:address location=\"http://errado/\"/></wsdl:port>"
               "<wsdl:port name=\"BasicHttpBinding_ISMP\" binding=\"tns:B\"><soap:address location=\"%1\"/></wsdl:port>"
               "<wsdl:port name=\"Soap12\"><soap12:address location=\"http://doze/\"/></wsdl:port>"
               "<wsdl:port name=\"SemEndereco\"/></wsdl:service></wsdl:definitions>")
        .arg(enderecoSmp)
        .toUtf8();
}

TEST(DescricaoSoap, EnderecoDaPortaDoServico)
{
    // The two lookups take the address from different namespaces: the first port holds a
    // soap:address, the second only a soap12:address.
    const QByteArray d = wsdl(QStringLiteral("http://smp/ApisulLog.Integracao.SMP.svc"));
    EXPECT_EQ(soap::enderecoDaDescricao(d, QStringLiteral("SMP"), QStringLiteral("BasicHttpBinding_ISMP")),
              QStringLiteral("http://smp/ApisulLog.Integracao.SMP.svc"));
    EXPECT_EQ(soap::enderecoDaDescricao(d, QStringLiteral("SMP"), QStringLiteral("Soap12")), QStringLiteral("http://doze/"));

    // The first three rows use the good description and fail at the service, at the port and at
    // the port's address. The last two give other documents; the DTD row has a proper definitions
    // root, so the message has to name the DTD itself.
    const struct {
        QByteArray wsdl;
        const char* servico;
        const char* porta;
        const char* mensagem;
    } falhas[] = {
        {d, "IZQJCepservice", "IZQJCepPort", "não tem o serviço IZQJCepservice"},
        {d, "SMP", "IZQJCepPort", "não tem a porta IZQJCepPort"},
        {d, "SMP", "SemEndereco", "não tem endereço SOAP"},
        {"<html><body>erro</body></html>", "SMP", "BasicHttpBinding_ISMP", "não é um documento WSDL"},
        {"<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
         "<wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\"/>",
         "SMP", "BasicHttpBinding_ISMP", "DTD"},
    };
    for (const auto& f : falhas) {
        try {
            // Only the exception matters, so the result is dropped; a normal return runs into
            // ADD_FAILURE.
            soap::enderecoDaDescricao(f.wsdl, QString::fromLatin1(f.servico), QString::fromLatin1(f.porta));
            ADD_FAILURE() << f.mensagem;
        } catch (const rot::Erro& e) {
            // The expected fragments hold accents and are read as UTF-8, while the ASCII service
            // and port names above can go through fromLatin1.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(f.mensagem))) << e.message().toStdString();
        }
    }
}

TEST(DescricaoSoap, ClienteLeADescricaoUmaVezEChamaOEnderecoDaPorta)
{
    // invocar finds the interface by this name, so it is registered before the first call. No
    // SOAPAction, options or method entries are added.
    soap::InvRegistry().RegisterInterface(QStringLiteral("IDescrito"), soap::Namespace{nullptr, "urn:descrito"},
                                          QStringLiteral("utf-8"));
    ServidorLocal servidor;
    // The handlers run on the server's threads while the test thread reads the counters, hence the
    // atomics.
    std::atomic<int> leituras{0}, chamadas{0};
    servidor.servidor.Get("/svc", [&](const httplib::Request& req, httplib::Response& res) {
        ++leituras;
        EXPECT_TRUE(req.has_param("singleWsdl"));
        // The address handed out points back at this same server, so the calls that follow land on
        // the /porta handler.
        res.set_content(wsdl(servidor.url(QStringLiteral("/porta"))).toStdString(), "text/xml");
    });
    servidor.servidor.Post("/porta", [&](const httplib::Request&, httplib::Response& res) {
        ++chamadas;
        res.set_content("<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
                        "<NS1:OpResponse xmlns:NS1=\"urn:descrito\"><return>ok</return></NS1:OpResponse></S:Body></S:Envelope>",
                        "text/xml");
    });
    soap::HttpRIO rio;
    rio.setDescricao(servidor.url(QStringLiteral("/svc?singleWsdl")), QStringLiteral("SMP"), QStringLiteral("BasicHttpBinding_ISMP"));
    // Two calls on one rio tell a description kept from one fetched for each call: the counts must
    // end at 1 read and 2 calls, not 2 and 2.
    for (int i = 0; i < 2; ++i) {
        QString r;
        rio.invocar(QStringLiteral("IDescrito"), QStringLiteral("Op"), {}, soap::Retorno::valor(soap::Tipo::String, &r));
        EXPECT_EQ(r, QStringLiteral("ok"));
    }
    EXPECT_EQ(leituras, 1);
    EXPECT_EQ(chamadas, 2);
    // After the calls, endereco() gives the address found in the description, not the URL of the
    // description.
    EXPECT_EQ(rio.endereco(), servidor.url(QStringLiteral("/porta")));

    // An address set afterwards replaces the description.
    rio.setEndereco(servidor.url(QStringLiteral("/porta")));
    EXPECT_TRUE(rio.descricao().isEmpty());
}

} // namespace
