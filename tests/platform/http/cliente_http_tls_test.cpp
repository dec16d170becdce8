// The HTTP client over TLS against a loopback server that demands a client
// certificate: the identity a call presents, the authorities it trusts beside
// the system's, and what a refused session says.
#include "fakes/tls/certificados_tls.h"
#include "platform/core/errors.h"
#include "platform/http/cliente_http.h"

#include <httplib.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {

// Runs http::Cliente against a TLS echo server that each test starts on a free loopback port,
// using certificates generated into a temporary directory. An Identidade chooses what a call
// carries, and requisicao() turns it into the request's key, certificates and extra authority. The
// handler runs on the server's thread and notes the common name of the client certificate in
// titular, which the tests read under the same mutex after the call. SetUp must have bound the
// port before a request is built, as the URL holds it.
struct Identidade {
    QString pfx; // empty: none presented
    bool autoridade = true;
};

class ClienteHttpTls : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        certificados = fakes::tls::geraCertificados(pasta.path(), QStringLiteral("CLIENTE DE TESTE"));
        // The third path makes the server demand a client certificate and check it against that
        // authority during the handshake, so a refused client never gets as far as the handler.
        servidor = std::make_unique<httplib::SSLServer>(certificados.certificadoServidor.toStdString().c_str(),
                                                        certificados.chaveServidor.toStdString().c_str(),
                                                        certificados.autoridade.toStdString().c_str());
        ASSERT_TRUE(servidor->is_valid());
        servidor->Post("/eco", [this](const httplib::Request& req, httplib::Response& res) {
            // The get0 form lends the certificate without raising its reference count, so it must
            // not be freed here.
            const X509* c = SSL_get0_peer_certificate(req.ssl);
            // Zeroed, so no certificate or no common name yields an empty string; a name longer
            // than 127 bytes is cut to leave room for the terminator.
            char nome[128] = {};
            if (c)
                X509_NAME_get_text_by_NID(X509_get_subject_name(c), NID_commonName, nome, sizeof nome);
            std::lock_guard<std::mutex> trava(m);
            titular = nome;
            res.set_content(req.body, "text/plain");
        });
        porta = servidor->bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { servidor->listen_after_bind(); });
        while (!servidor->is_running())
            std::this_thread::yield();
    }
    void TearDown() override
    {
        servidor->stop();
        // SetUp can stop at is_valid() before the thread starts, and joining a thread that was not
        // started throws.
        if (thread.joinable())
            thread.join();
    }

    http::Requisicao requisicao(const Identidade& i) const
    {
        http::Requisicao r;
        r.metodo = "POST";
        r.url = QUrl(QStringLiteral("https://127.0.0.1:%1/eco").arg(porta));
        r.definirCorpo("corpo", "text/plain");
        r.tempoLimiteMs = 5000;
        if (!i.pfx.isEmpty()) {
            QFile f(i.pfx);
            // EXPECT, because the ASSERT macros return without a value and this function returns a
            // Requisicao.
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_TRUE(QSslCertificate::importPkcs12(&f, &r.tls.chave, &r.tls.certificado, &r.tls.cadeia,
                                                      certificados.senha.toUtf8()));
        }
        if (i.autoridade)
            r.tls.autoridades = QSslCertificate::fromPath(certificados.autoridade);
        return r;
    }

    QTemporaryDir pasta;
    fakes::tls::CertificadosTls certificados;
    std::unique_ptr<httplib::SSLServer> servidor;
    int porta = 0;
    std::thread thread;
    std::mutex m;
    std::string titular;
};

TEST_F(ClienteHttpTls, TheIdentityGoesToTheServerVerifiedByTheAuthoritiesNamed)
{
    const http::Resposta r = http::Cliente().executar(requisicao({certificados.cliente, true}));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.corpo, QByteArray("corpo"));
    std::lock_guard<std::mutex> trava(m);
    EXPECT_EQ(titular, "CLIENTE DE TESTE");
}

// What a person reads of a session that did not go through says what went
// wrong in words, never OpenSSL's own text (that goes to the debug log,
// category rot.http).
TEST_F(ClienteHttpTls, ARefusedOrUntrustedSessionFailsWithItsMessage)
{
    struct Caso {
        const char* nome;
        Identidade identidade;
        QString mensagem;
    };
    const QString origem = QStringLiteral("https://127.0.0.1:%1").arg(porta);
    // Each case breaks one side only: first the client trusts the server but presents estranho,
    // then it presents the accepted cliente without being given the server's authority.
    const Caso casos[] = {
        {"a certificate of another authority", {certificados.estranho, true},
         origem + QStringLiteral(" recusou a conexão TLS: não aceitou o certificado digital apresentado.")},
        {"the server's authority not named", {certificados.cliente, false},
         QStringLiteral("O certificado TLS de %1 não é de uma autoridade certificadora confiável; nada foi enviado.").arg(origem)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            http::Cliente().executar(requisicao(c.identidade));
            ADD_FAILURE() << "the call went through";
        } catch (const rot::Erro& e) {
            EXPECT_EQ(e.message(), c.mensagem);
            EXPECT_FALSE(e.message().contains(QStringLiteral("error:"))) << e.message().toStdString();
        }
    }
    std::lock_guard<std::mutex> trava(m);
    EXPECT_TRUE(titular.empty()) << "no request reached the handler";
}

} // namespace
