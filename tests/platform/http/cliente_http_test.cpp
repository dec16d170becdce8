// The synchronous HTTP client against loopback peers: methods, bodies,
// authentication, redirects, the deadline, the answer-size cap, network errors
// after the status line and the after-exchange observer.
#include "platform/core/errors.h"
#include "platform/http/cliente_http.h"
#include "platform/http/configuracao.h"
#include "platform/http/leitor_resposta.h"
#include "platform/http/servidor_local.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace {

// What the server saw of the last request.
struct Recebido {
    std::mutex m;
    std::string metodo, caminho, corpo, autorizacao, tipoConteudo, extra;
};

// Expects the call to fail with a message holding `trecho`.
void esperaErro(const http::Cliente& cliente, const http::Requisicao& r, const QString& trecho)
{
    try {
        cliente.executar(r);
        ADD_FAILURE() << "a chamada não falhou; esperado: " << trecho.toStdString();
    } catch (const rot::Erro& e) {
        EXPECT_TRUE(e.message().contains(trecho)) << e.message().toStdString();
    }
}

// The bytes in gzip's format.
QByteArray gzip(const QByteArray& dados) { return QByteArray::fromStdString(::gzip(dados.toStdString())); }

// A loopback HTTPS peer on 127.0.0.1, served by the test's own event loop
// (which runs while a call waits): it counts the requests that reached it
// through an established TLS session and answers each with `resposta` (by
// default "200 ok"), then ends the session as `fim` says.
class PeerTls {
public:
    enum class Fim {
        CloseNotify, // the TLS session closed (close_notify), then the TCP connection
        SoTcp        // the TCP connection closed (FIN) with no close_notify before it
    };

    explicit PeerTls(QByteArray resposta = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", Fim fim = Fim::CloseNotify)
    {
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.setLocalCertificate(certificado());
        c.setPrivateKey(chave());
        c.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_servidor.setSslConfiguration(c);
        QObject::connect(&m_servidor, &QSslServer::pendingConnectionAvailable, [this, resposta, fim] {
            while (QTcpSocket* s = m_servidor.nextPendingConnection()) {
                auto recebido = std::make_shared<QByteArray>();
                QObject::connect(s, &QIODevice::readyRead, s, [this, s, recebido, resposta, fim] {
                    *recebido += s->readAll();
                    const qsizetype fimCabecalhos = recebido->indexOf("\r\n\r\n");
                    const qsizetype cl = recebido->indexOf("Content-Length: ");
                    const qsizetype corpo = cl >= 0 && cl < fimCabecalhos ? recebido->mid(cl + 16, 12).split('\r').front().toInt() : 0;
                    if (fimCabecalhos < 0 || recebido->size() < fimCabecalhos + 4 + corpo)
                        return;
                    ++m_requisicoes;
                    s->write(resposta);
                    if (fim == Fim::CloseNotify) {
                        s->disconnectFromHost();
                    } else {
                        // Everything written reaches the kernel, then the
                        // TCP connection ends under the TLS session.
                        s->flush();
                        ::shutdown(static_cast<int>(s->socketDescriptor()), SHUT_WR);
                    }
                });
            }
        });
        m_escutando = m_servidor.listen(QHostAddress::LocalHost, 0);
    }

    bool escutando() const { return m_escutando; }
    int porta() const { return m_servidor.serverPort(); }
    int requisicoes() const { return m_requisicoes; }

    static QSslCertificate certificado() { return QSslCertificate(ler("peer_tls_teste.crt"), QSsl::Pem); }
    static QSslKey chave() { return QSslKey(ler("peer_tls_teste.key"), QSsl::Ec, QSsl::Pem); }

private:
    static QByteArray ler(const char* nome)
    {
        QFile f(QStringLiteral(ROT_FIXTURES_DIR "/%1").arg(QString::fromLatin1(nome)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QSslServer m_servidor;
    bool m_escutando = false;
    int m_requisicoes = 0;
};

class ClienteHttp : public ::testing::Test {
protected:
    ClienteHttp()
    {
        auto eco = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> trava(recebido.m);
            recebido.metodo = req.method;
            recebido.caminho = req.target;
            recebido.corpo = req.body;
            recebido.autorizacao = req.get_header_value("Authorization");
            recebido.tipoConteudo = req.get_header_value("Content-Type");
            recebido.extra = req.get_header_value("X-Extra");
            res.set_content("ok", "text/plain");
        };
        local.servidor.Get(R"(/eco.*)", eco);
        local.servidor.Post("/eco", eco);
        local.servidor.Get("/erro", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("falhou", "text/plain");
        });
        local.servidor.Get("/redireciona-local", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/eco");
        });
        local.servidor.Get("/redireciona-fora", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://localhost:1/eco");
        });
        for (const int status : {301, 302, 303, 307, 308})
            local.servidor.Post("/move-" + std::to_string(status), [status](const httplib::Request&, httplib::Response& res) {
                res.set_redirect("/eco", status);
            });
        local.servidor.Get("/em-circulo", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/em-circulo"); });
        local.servidor.Get("/grande", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(3000, 'x'), "text/plain");
        });
    }
    ~ClienteHttp() override { http::definirFonteConfiguracao(nullptr); }

    http::Requisicao requisicao(const QString& caminho, const QByteArray& metodo = "GET")
    {
        http::Requisicao r;
        r.metodo = metodo;
        r.url = QUrl(local.url(caminho));
        return r;
    }

    ServidorLocal local;
    Recebido recebido;
    http::Cliente cliente;
};

TEST_F(ClienteHttp, CabecalhoProprioERespostaComCabecalhos)
{
    auto r = requisicao(QStringLiteral("/eco"));
    r.definirCabecalho("X-Extra", "valor");
    const auto resposta = cliente.executar(r);
    EXPECT_EQ(resposta.status, 200);
    EXPECT_EQ(resposta.razao, "OK");
    EXPECT_EQ(resposta.corpo, "ok");
    EXPECT_EQ(resposta.cabecalho("content-type"), "text/plain");
    EXPECT_EQ(recebido.metodo, "GET");
    EXPECT_EQ(recebido.extra, "valor");
}

TEST(ClienteHttpBruto, GetLevaCorpo)
{
    CapturaRequisicao captura;
    http::Requisicao r;
    r.url = QUrl(captura.url(QStringLiteral("/consulta")));
    r.definirCorpo("{\"a\":1}", "application/json");
    const auto resposta = http::Cliente().executar(r);
    EXPECT_EQ(resposta.corpo, "ok");
    const std::string& recebido = captura.requisicao();
    EXPECT_EQ(recebido.rfind("GET /consulta HTTP/1.1\r\n", 0), 0u) << recebido;
    EXPECT_NE(recebido.find("Content-Length: 7\r\n"), std::string::npos) << recebido;
    EXPECT_NE(recebido.find("Content-Type: application/json\r\n"), std::string::npos) << recebido;
    EXPECT_EQ(recebido.substr(recebido.size() - 7), "{\"a\":1}");
}

TEST_F(ClienteHttp, FormularioCodificado)
{
    auto r = requisicao(QStringLiteral("/eco"), "POST");
    r.definirFormulario({{QStringLiteral("grant_type"), QStringLiteral("password")},
                         {QStringLiteral("nome"), QStringLiteral("São João & filhos=1")}});
    cliente.executar(r);
    EXPECT_EQ(recebido.tipoConteudo, "application/x-www-form-urlencoded");
    EXPECT_EQ(recebido.corpo, "grant_type=password&nome=S%C3%A3o%20Jo%C3%A3o%20%26%20filhos%3D1");
}

TEST_F(ClienteHttp, AutenticacaoBasicaEBearer)
{
    const struct {
        http::Autenticacao autenticacao;
        std::string esperado;
    } casos[] = {
        {http::Autenticacao::basica(QStringLiteral("usuário"), QStringLiteral("s:nha")), "Basic dXN1w6FyaW86czpuaGE="},
        {http::Autenticacao::bearer(QStringLiteral("abc.def")), "Bearer abc.def"},
        {http::Autenticacao{}, ""},
    };
    for (const auto& caso : casos) {
        auto r = requisicao(QStringLiteral("/eco"));
        r.autenticacao = caso.autenticacao;
        cliente.executar(r);
        EXPECT_EQ(recebido.autorizacao, caso.esperado);
    }
}

TEST_F(ClienteHttp, StatusDeErroVoltaComOCorpo)
{
    const auto resposta = cliente.executar(requisicao(QStringLiteral("/erro")));
    EXPECT_EQ(resposta.status, 500);
    EXPECT_FALSE(resposta.sucesso());
    EXPECT_EQ(resposta.corpo, "falhou");
}

TEST_F(ClienteHttp, RedirecionamentoSoNaMesmaOrigem)
{
    const auto resposta = cliente.executar(requisicao(QStringLiteral("/redireciona-local")));
    EXPECT_EQ(resposta.status, 200);
    EXPECT_EQ(resposta.corpo, "ok");
    esperaErro(cliente, requisicao(QStringLiteral("/redireciona-fora")), QStringLiteral("outra origem"));
}

TEST_F(ClienteHttp, RedirecionamentoDeUmPost)
{
    // The server answered and asks for the request elsewhere: 307 and 308
    // repeat it as it was (the server did not act on it), 301, 302 and 303
    // ask for a GET without the body.
    const struct {
        int status;
        const char* metodo;
        const char* corpo;
        const char* tipoConteudo;
    } casos[] = {
        {301, "GET", "", ""}, {302, "GET", "", ""}, {303, "GET", "", ""},
        {307, "POST", "{\"a\":1}", "application/json"}, {308, "POST", "{\"a\":1}", "application/json"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.status);
        auto r = requisicao(QStringLiteral("/move-%1").arg(caso.status), "POST");
        r.definirCorpo("{\"a\":1}", "application/json");
        r.definirCabecalho("X-Extra", "segue");
        EXPECT_EQ(cliente.executar(r).corpo, "ok");
        EXPECT_EQ(recebido.metodo, caso.metodo);
        EXPECT_EQ(recebido.corpo, caso.corpo);
        EXPECT_EQ(recebido.tipoConteudo, caso.tipoConteudo);
        EXPECT_EQ(recebido.extra, "segue");
    }
    esperaErro(cliente, requisicao(QStringLiteral("/em-circulo")), QStringLiteral("vezes demais"));
}

TEST_F(ClienteHttp, ValoresCodificadosNoCaminhoENaConsulta)
{
    const QString endereco = http::substituirMarcadores(local.url(QStringLiteral("/eco/:id/x/:id_rota?nome=:nome")),
                                                        {{QStringLiteral(":id"), QStringLiteral("a/b")},
                                                         {QStringLiteral(":id_rota"), QStringLiteral("7 8")},
                                                         {QStringLiteral(":nome"), QStringLiteral("São&x=1#")}});
    auto r = requisicao(QString());
    r.url = QUrl(endereco);
    cliente.executar(r);
    EXPECT_EQ(recebido.caminho, "/eco/a%2Fb/x/7%208?nome=S%C3%A3o%26x%3D1%23");
}

TEST(Marcadores, SubstituicaoCompleta)
{
    const struct {
        const char* endereco;
        QList<QPair<QString, QString>> valores;
        const char* esperado;
    } casos[] = {
        // Every occurrence, case-sensitive.
        {"/r/:idRoute/p/:idRoute/:IDROUTE", {{":idRoute", "5"}}, "/r/5/p/5/:IDROUTE"},
        // The longer marker wins where two begin at one place.
        {"/:id/:id_rota", {{":id", "1"}, {":id_rota", "2"}}, "/1/2"},
        // A value is never scanned again, and is encoded.
        {"/:a", {{":a", ":b"}, {":b", "x"}}, "/%3Ab"},
        {"/sem", {{":a", "1"}}, "/sem"},
        {"/:a", {{"", "1"}}, "/:a"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(http::substituirMarcadores(QString::fromLatin1(caso.endereco), caso.valores), QString::fromLatin1(caso.esperado))
            << caso.endereco;
    EXPECT_EQ(http::codificarValor(QStringLiteral("AZaz09-._~ /?#&=+%ç")), QStringLiteral("AZaz09-._~%20%2F%3F%23%26%3D%2B%25%C3%A7"));
}

TEST(ClienteHttpPrazo, PeerQueNaoResponde)
{
    // The peer keeps the connection open and silent until the client gives up.
    PeerBruto peer([](int conexao, const std::string&) { PeerBruto::clienteFechou(conexao, 30000); });
    http::Requisicao r;
    r.url = QUrl(peer.url(QStringLiteral("/")));
    r.tempoLimiteMs = 150;
    esperaErro(http::Cliente(), r, QStringLiteral("Tempo limite"));
}

TEST(ClienteHttpPrazo, RespostaAContaGotasNaoPassaDoPrazo)
{
    // An answer of 1000 bytes trickling one byte every 20 ms would take 20 s:
    // the deadline covers the whole exchange, not only silence.
    PeerBruto peer([](int conexao, const std::string&) {
        PeerBruto::enviar(conexao, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
        for (int i = 0; i < 1000; ++i) {
            PeerBruto::enviar(conexao, "x");
            if (PeerBruto::clienteFechou(conexao, 20))
                return;
        }
    });
    http::Requisicao r;
    r.url = QUrl(peer.url(QStringLiteral("/")));
    r.tempoLimiteMs = 300;
    esperaErro(http::Cliente(), r, QStringLiteral("Tempo limite"));
}

TEST_F(ClienteHttp, TamanhoMaximoDaResposta)
{
    auto r = requisicao(QStringLiteral("/grande"));
    r.tamanhoMaximoResposta = 3000;
    EXPECT_EQ(cliente.executar(r).corpo.size(), 3000);
    r.tamanhoMaximoResposta = 2999;
    esperaErro(cliente, r, QStringLiteral("excede o limite de 2999 bytes"));

    // The installation's setting, when the call names no cap of its own.
    QString valor = QStringLiteral("1000");
    http::definirFonteConfiguracao([&valor](const QString& chave) {
        return chave == QLatin1StringView("Http/TamanhoMaximoResposta") ? valor : QString();
    });
    r.tamanhoMaximoResposta = 0;
    esperaErro(cliente, r, QStringLiteral("excede o limite de 1000 bytes"));
    valor = QStringLiteral("mil");
    esperaErro(cliente, r, QStringLiteral("Http/TamanhoMaximoResposta"));
    valor.clear();
    EXPECT_EQ(http::tamanhoMaximoResposta(), http::kTamanhoMaximoRespostaPadrao);
    EXPECT_EQ(cliente.executar(r).status, 200);
}

TEST(ClienteHttpBruto, RespostaSemTamanhoAnunciadoTambemELimitada)
{
    // Chunked, no Content-Length: counted as it arrives.
    PeerBruto peer([](int conexao, const std::string&) {
        PeerBruto::enviar(conexao, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
        const std::string pedaco = "400\r\n" + std::string(1024, 'y') + "\r\n";
        for (int i = 0; i < 64; ++i)
            PeerBruto::enviar(conexao, pedaco);
        PeerBruto::enviar(conexao, "0\r\n\r\n");
        PeerBruto::clienteFechou(conexao, 30000);
    });
    http::Requisicao r;
    r.url = QUrl(peer.url(QStringLiteral("/")));
    r.tamanhoMaximoResposta = 10000;
    esperaErro(http::Cliente(), r, QStringLiteral("excede o limite"));
}

TEST(ClienteHttpBruto, ErroDeRedeDepoisDoStatusNaoSeEscondeAtrasDele)
{
    const struct {
        std::string resposta;
        const char* trecho;
    } casos[] = {
        // Body cut short after a success and after a server error.
        {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\ncurto", "200"},
        {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 100\r\n\r\ncurto", "500"},
        // A compressed body that does not decompress.
        {"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 12\r\n\r\nnao e gzip!!", "200"},
    };
    for (const auto& caso : casos) {
        PeerBruto peer([&caso](int conexao, const std::string&) { PeerBruto::enviar(conexao, caso.resposta); });
        http::Requisicao r;
        r.url = QUrl(peer.url(QStringLiteral("/")));
        esperaErro(http::Cliente(), r, QString::fromLatin1(caso.trecho));
    }
}

TEST_F(ClienteHttp, ObservadorVeCadaTroca)
{
    struct Visto {
        QByteArray metodo, corpoEnviado, corpoRecebido;
        int status = -1;
        bool respondeu = false;
        QString erro;
    };
    std::vector<Visto> vistos;
    cliente.setObservador([&vistos](const http::Troca& t) {
        Visto v;
        v.metodo = t.requisicao.metodo;
        v.corpoEnviado = t.requisicao.corpo;
        v.respondeu = t.resposta != nullptr;
        if (t.resposta) {
            v.status = t.resposta->status;
            v.corpoRecebido = t.resposta->corpo;
        }
        v.erro = t.erro;
        vistos.push_back(v);
    });
    auto post = requisicao(QStringLiteral("/eco"), "POST");
    post.definirCorpo("{}", "application/json");
    cliente.executar(post);
    cliente.executar(requisicao(QStringLiteral("/erro")));
    esperaErro(cliente, requisicao(QStringLiteral("/redireciona-fora")), QStringLiteral("outra origem"));
    ASSERT_EQ(vistos.size(), 3u);
    EXPECT_EQ(vistos[0].metodo, "POST");
    EXPECT_EQ(vistos[0].corpoEnviado, "{}");
    EXPECT_EQ(vistos[0].status, 200);
    EXPECT_EQ(vistos[0].corpoRecebido, "ok");
    EXPECT_EQ(vistos[1].status, 500);
    EXPECT_EQ(vistos[1].corpoRecebido, "falhou");
    EXPECT_TRUE(vistos[1].erro.isEmpty());
    EXPECT_FALSE(vistos[2].respondeu);
    EXPECT_TRUE(vistos[2].erro.contains(QStringLiteral("outra origem")));

    // What the observer raises (a log that cannot be written) reaches the caller.
    cliente.setObservador([](const http::Troca&) { throw rot::Erro(QStringLiteral("log indisponível")); });
    esperaErro(cliente, requisicao(QStringLiteral("/eco")), QStringLiteral("log indisponível"));
}

TEST(ClienteHttpSemServidor, PortaFechadaEEnderecoInvalido)
{
    http::Requisicao r;
    r.url = QUrl(QStringLiteral("http://usuario:segredo@127.0.0.1:%1/x?token=segredo").arg(portaFechada()));
    try {
        http::Cliente().executar(r);
        FAIL() << "conexão a porta fechada não falhou";
    } catch (const rot::Erro& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("recusada"))) << e.message().toStdString();
        // Credentials and query never reach a message.
        EXPECT_FALSE(e.message().contains(QStringLiteral("segredo"))) << e.message().toStdString();
    }
    r.url = QUrl(QStringLiteral("sem-esquema"));
    EXPECT_THROW(http::Cliente().executar(r), rot::Erro);
}

// A call goes out once. A connection the peer closes or resets before the
// answer is whole, or a deadline passed, fails the call without an answer
// (the observer sees none); the request is never sent a second time, a
// state-changing one above all (a trip created twice at a partner is worse
// than a failed call), and a GET neither.
TEST(ClienteHttpUmaVez, ConexaoPerdidaNuncaReenviaARequisicao)
{
    const struct {
        const char* caso;
        PeerBruto::Roteiro roteiro;
        int prazoMs;
        const char* trecho;
    } pontos[] = {
        {"fechada antes do status", [](int, const std::string&) {}, 5000, "encerrou a conexão antes de responder"},
        {"reset antes do status", [](int conexao, const std::string&) { PeerBruto::derrubar(conexao); }, 5000, ""},
        {"fechada depois dos cabeçalhos",
         [](int conexao, const std::string&) {
             PeerBruto::enviar(conexao, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
         },
         5000, "antes do fim da resposta (código HTTP 200)"},
        {"fechada no meio do corpo",
         [](int conexao, const std::string&) {
             PeerBruto::enviar(conexao, "HTTP/1.1 201 Created\r\nContent-Length: 100\r\n\r\n{\"id\":");
         },
         5000, "antes do fim da resposta (código HTTP 201)"},
        {"reset no meio do corpo em pedaços",
         [](int conexao, const std::string&) {
             PeerBruto::enviar(conexao, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab");
             PeerBruto::derrubar(conexao);
         },
         5000, ""},
        {"silêncio até o prazo", [](int conexao, const std::string&) { PeerBruto::clienteFechou(conexao, 10000); }, 200,
         "Tempo limite"},
    };
    for (const char* metodo : {"POST", "PUT", "PATCH", "DELETE", "GET"}) {
        for (const auto& ponto : pontos) {
            SCOPED_TRACE(std::string(metodo) + ", " + ponto.caso);
            PeerQueConta peer(ponto.roteiro);
            http::Requisicao r;
            r.metodo = metodo;
            r.url = QUrl(peer.url(QStringLiteral("/viagens")));
            r.definirCorpo("{\"viagem\":1}", "application/json");
            r.tempoLimiteMs = ponto.prazoMs;
            http::Cliente cliente;
            int trocas = 0;
            bool semResposta = false;
            cliente.setObservador([&](const http::Troca& t) {
                ++trocas;
                semResposta = t.resposta == nullptr;
            });
            esperaErro(cliente, r, QString::fromUtf8(ponto.trecho));
            EXPECT_EQ(trocas, 1);
            EXPECT_TRUE(semResposta);
            EXPECT_EQ(peer.requisicoes(), 1);
            EXPECT_EQ(peer.conexoes(), 1);
        }
    }
}

// A header value with a control character would end the header early and
// start another one of the peer's choosing (a token "tok\r\nX-Injetado: 1"):
// the call fails before any byte leaves, naming the header and never its value.
TEST(ClienteHttpCabecalhos, CaractereDeControleFalhaAntesDeEnviar)
{
    const struct {
        const char* caso;
        QByteArray nome;
        QByteArray valor;
        http::Autenticacao autenticacao;
        const char* trecho;
    } casos[] = {
        {"CR LF", "X-App-Trafegus", "chave-app\r\nX-Injetado: 1", {}, "X-App-Trafegus"},
        {"LF", "Accept", "application/json\nX-Injetado: 1", {}, "Accept"},
        {"CR", "cnpj", "12345678000195\rX-Injetado: 1", {}, "cnpj"},
        {"NUL", "SOAPAction", QByteArray("\"acao\0X-Injetado\"", 17), {}, "SOAPAction"},
        {"ESC", "X-Extra", "valor\x1b[0mX-Injetado", {}, "X-Extra"},
        {"TAB", "X-Extra", "valor\tX-Injetado", {}, "X-Extra"},
        {"DEL", "X-Extra", "valor\x7fX-Injetado", {}, "X-Extra"},
        {"token", {}, {}, http::Autenticacao::bearer(QStringLiteral("tok\r\nX-Injetado: 1")), "Authorization"},
        {"nome", "X-Injetado: 1\r\nX-Extra", "valor", {}, "nome de cabeçalho"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        PeerQueConta peer([](int conexao, const std::string&) {
            PeerBruto::enviar(conexao, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        });
        http::Requisicao r;
        r.metodo = "POST";
        r.url = QUrl(peer.url(QStringLiteral("/")));
        r.definirCorpo("{}", "application/json");
        if (!caso.nome.isEmpty())
            r.definirCabecalho(caso.nome, caso.valor);
        r.autenticacao = caso.autenticacao;
        try {
            http::Cliente().executar(r);
            ADD_FAILURE() << "enviada";
        } catch (const rot::Erro& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(caso.trecho))) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QStringLiteral("Injetado"))) << e.message().toStdString();
        }
        EXPECT_EQ(peer.conexoes(), 0);
    }
    // Letters beyond ASCII (a name with an accent) are no control characters.
    PeerQueConta peer([](int conexao, const std::string&) {
        PeerBruto::enviar(conexao, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    });
    http::Requisicao r;
    r.url = QUrl(peer.url(QStringLiteral("/")));
    r.definirCabecalho("X-Extra", QStringLiteral("São João").toUtf8());
    EXPECT_EQ(http::Cliente().executar(r).corpo, "ok");
}

TEST(ClienteHttpPrazo, EnxurradaNaoPassaDoPrazo)
{
    // The peer sends as fast as it can for ever: a stream of tiny chunks, each
    // behind a long extension, that keeps the client reading without growing
    // its memory. The deadline ends the call all the same. How close to the
    // deadline it ends is measured by bench/http_bench; here, that it ends.
    PeerBruto peer([](int conexao, const std::string&) {
        PeerBruto::enviar(conexao, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
        std::string bloco;
        while (bloco.size() < 64 * 1024)
            bloco += "1;extensao=" + std::string(100, 'e') + "\r\nx\r\n";
        while (::send(conexao, bloco.data(), bloco.size(), MSG_NOSIGNAL) > 0) {
        }
    });
    http::Requisicao r;
    r.url = QUrl(peer.url(QStringLiteral("/")));
    r.tempoLimiteMs = 300;
    QElapsedTimer relogio;
    relogio.start();
    esperaErro(http::Cliente(), r, QStringLiteral("Tempo limite"));
    EXPECT_LT(relogio.elapsed(), r.tempoLimiteMs + 2000);
}

// Answers in each framing a server may choose, and what comes before them,
// read whole; a complete answer ends the call without waiting for the server
// to close the connection.
TEST(ClienteHttpBruto, RespostasEmCadaEnquadramento)
{
    const QByteArray texto = QStringLiteral("conteúdo que viaja comprimido, conteúdo que viaja comprimido").toUtf8();
    const struct {
        const char* caso;
        std::string resposta;
        int status;
        QByteArray corpo;
    } casos[] = {
        {"em pedaços, com extensão e trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4;x=y\r\nabcd\r\n3\r\nefg\r\n0\r\nX-Fim: 1\r\n\r\n", 200, "abcdefg"},
        {"gzip", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(gzip(texto).size())
                     + "\r\n\r\n" + gzip(texto).toStdString(),
         200, texto},
        {"deflate em pedaços", "HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\nTransfer-Encoding: chunked\r\n\r\n"
                                   + QByteArray::number(qCompress(texto).mid(4).size(), 16).toStdString() + "\r\n"
                                   + qCompress(texto).mid(4).toStdString() + "\r\n0\r\n\r\n",
         200, texto},
        {"até o fim da conexão", "HTTP/1.0 200 OK\r\n\r\ncorpo até o fim", 200, QByteArray("corpo até o fim")},
        {"100 Continue antes", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok", 201, "ok"},
        {"só LF", "HTTP/1.1 202 Accepted\nContent-Length: 2\n\nok", 202, "ok"},
        {"204 sem corpo", "HTTP/1.1 204 No Content\r\n\r\n", 204, ""},
        {"comprimento zero", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 0\r\n\r\n", 200, ""},
        // Headers up to their limit (256 KiB), arriving in many reads.
        {"cabeçalho grande", "HTTP/1.1 200 OK\r\nX-Grande: " + std::string(250 * 1024, 'g') + "\r\nContent-Length: 2\r\n\r\nok",
         200, "ok"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // The connection stays open after the answer: only an answer that
        // ends at the connection's end is closed by the peer.
        const bool fecha = caso.resposta.rfind("HTTP/1.0", 0) == 0;
        PeerBruto peer([&caso, fecha](int conexao, const std::string&) {
            PeerBruto::enviar(conexao, caso.resposta);
            if (!fecha)
                PeerBruto::clienteFechou(conexao, 30000);
        });
        http::Requisicao r;
        r.url = QUrl(peer.url(QStringLiteral("/")));
        r.tempoLimiteMs = 5000;
        const auto resposta = http::Cliente().executar(r);
        EXPECT_EQ(resposta.status, caso.status);
        EXPECT_EQ(resposta.corpo, caso.corpo);
    }
    // A header sent twice reads as one, its values joined.
    PeerBruto peer([](int conexao, const std::string&) {
        PeerBruto::enviar(conexao, "HTTP/1.1 200 OK\r\nX-Valor: 1\r\nContent-Length: 0\r\nx-valor: 2\r\n\r\n");
    });
    http::Requisicao r;
    r.url = QUrl(peer.url(QStringLiteral("/")));
    EXPECT_EQ(http::Cliente().executar(r).cabecalho("X-VALOR"), "1, 2");
}

TEST(ClienteHttpBruto, RespostaQueNaoSeLeFalha)
{
    const struct {
        const char* caso;
        std::string resposta;
        const char* trecho;
    } casos[] = {
        {"não é HTTP", "SSH-2.0-OpenSSH_9.2\r\n\r\n", "não é HTTP"},
        {"tamanho de pedaço inválido", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n", "código HTTP 200"},
        {"dois comprimentos", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", "código HTTP 200"},
        {"codificação desconhecida", "HTTP/1.1 200 OK\r\nContent-Encoding: br\r\nContent-Length: 2\r\n\r\nab", "código HTTP 200"},
        {"gzip cortado", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 12\r\n\r\n"
                             + gzip(QByteArray(1000, 'a')).left(12).toStdString(),
         "código HTTP 200"},
        {"cabeçalhos sem fim", "HTTP/1.1 200 OK\r\nX-Grande: " + std::string(300 * 1024, 'g'), "cabeçalhos"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        PeerBruto peer([&caso](int conexao, const std::string&) {
            PeerBruto::enviar(conexao, caso.resposta);
            PeerBruto::clienteFechou(conexao, 30000);
        });
        http::Requisicao r;
        r.url = QUrl(peer.url(QStringLiteral("/")));
        r.tempoLimiteMs = 5000;
        esperaErro(http::Cliente(), r, QString::fromUtf8(caso.trecho));
    }
}

// TLS: the peer's certificate must be one the installation trusts, for the
// name the address gives; otherwise nothing is sent. The peer uses a
// self-signed pair made for these tests only (tests/fixtures/http).
TEST(ClienteHttpVerificaPeer, SoComPeerVerificado)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "sem TLS nesta instalação do Qt";
    PeerTls peer;
    ASSERT_TRUE(peer.escutando());
    const QSslConfiguration padrao = QSslConfiguration::defaultConfiguration();
    const auto confia = [&padrao](bool sim) {
        QSslConfiguration c = padrao;
        if (sim)
            c.addCaCertificate(PeerTls::certificado());
        QSslConfiguration::setDefaultConfiguration(c);
    };
    const struct {
        const char* caso;
        bool confiavel;
        const char* host;
        const char* recusa; // empty: accepted
    } casos[] = {
        {"certificado confiável", true, "127.0.0.1", ""},
        {"certificado que ninguém assinou", false, "127.0.0.1", "não é de uma autoridade certificadora confiável"},
        {"certificado de outro nome", true, "localhost", "é de outro nome de servidor"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        confia(caso.confiavel);
        const int antes = peer.requisicoes();
        http::Requisicao r;
        r.metodo = "POST";
        r.url = QUrl(QStringLiteral("https://%1:%2/tls").arg(QString::fromLatin1(caso.host)).arg(peer.porta()));
        r.definirCorpo("{}", "application/json");
        r.tempoLimiteMs = 5000;
        if (!*caso.recusa) {
            const auto resposta = http::Cliente().executar(r);
            EXPECT_EQ(resposta.status, 200);
            EXPECT_EQ(resposta.corpo, "ok");
            EXPECT_EQ(peer.requisicoes() - antes, 1);
        } else {
            esperaErro(http::Cliente(), r, QStringLiteral("O certificado TLS de https://%1:%2 %3")
                                               .arg(QString::fromLatin1(caso.host)).arg(peer.porta()).arg(QString::fromUtf8(caso.recusa)));
            EXPECT_EQ(peer.requisicoes() - antes, 0);
        }
    }
    QSslConfiguration::setDefaultConfiguration(padrao);
}

// A literal's bytes, its NULs included.
template <std::size_t N>
std::string comNul(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}

// What a hostile or broken server may answer, and what the client makes of
// it: an answer is whole only when its framing says so, every gzip member is
// part of the body, a folded line continues the line right before it, and a
// field that says nothing or carries control characters is not taken as sent.
TEST(ClienteHttpBruto, RespostasHostisOuQuebradas)
{
    enum class Fim { Fecha, Derruba, Espera };
    const std::string membros = ::gzip("primeiro-") + ::gzip("segundo");
    const struct {
        const char* caso;
        std::string resposta;
        Fim fim;
        int status;              // 0: the call fails
        QByteArray corpoOuTrecho; // the body, or a piece of the failure's message
        QByteArray cabecalho = {}, valor = {};
    } casos[] = {
        {"corpo até o fim da conexão, derrubada no meio", "HTTP/1.1 200 OK\r\n\r\n{\"itens\": [1, 2, 3", Fim::Derruba, 0,
         "reset"},
        {"corpo até o fim da conexão, fechada", "HTTP/1.1 200 OK\r\n\r\n{\"itens\": [1, 2, 3]}", Fim::Fecha, 200,
         "{\"itens\": [1, 2, 3]}"},
        {"gzip de dois membros",
         "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(membros.size()) + "\r\n\r\n" + membros,
         Fim::Espera, 200, "primeiro-segundo"},
        {"gzip de dois membros até o fim da conexão", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + membros, Fim::Fecha,
         200, "primeiro-segundo"},
        {"gzip com lixo depois do membro",
         "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(::gzip("a").size() + 4) + "\r\n\r\n"
             + ::gzip("a") + "lixo",
         Fim::Espera, 0, "código HTTP 200"},
        {"gzip cortado no segundo membro",
         "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(membros.size() - 5) + "\r\n\r\n"
             + membros.substr(0, membros.size() - 5),
         Fim::Espera, 0, "código HTTP 200"},
        {"deflate com lixo depois do fluxo",
         "HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\nContent-Length: "
             + std::to_string(qCompress(QByteArray("a")).mid(4).size() + 1) + "\r\n\r\n"
             + qCompress(QByteArray("a")).mid(4).toStdString() + "x",
         Fim::Espera, 0, "código HTTP 200"},
        // The fold continues the second Content-Length, not the first
        // header: "5, 5 0" is no length.
        {"dobra junta à linha anterior",
         "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-A: a\r\nContent-Length: 5\r\n 0\r\n\r\nabcde", Fim::Espera, 0,
         "código HTTP 200"},
        {"dobra continua o valor", "HTTP/1.1 200 OK\r\nX-A: a\r\n \t b \r\nContent-Length: 2\r\n\r\nok", Fim::Espera, 200,
         "ok", "X-A", "a b"},
        {"dobra depois de uma linha que não é cabeçalho",
         "HTTP/1.1 200 OK\r\nX-A: a\r\nsem dois pontos\r\n b\r\nContent-Length: 2\r\n\r\nok", Fim::Espera, 200, "ok", "X-A",
         "a"},
        {"Content-Length vazio", "HTTP/1.1 200 OK\r\nContent-Length:\r\n\r\nabc", Fim::Fecha, 0, "código HTTP 200"},
        {"Content-Length vazio e repetido", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: \r\n\r\nabc", Fim::Fecha, 0,
         "código HTTP 200"},
        {"NUL e CR num valor", comNul("HTTP/1.1 200 OK\r\nX-A: a\0b\rc\x7f\r\nContent-Length: 2\r\n\r\nok"),
         Fim::Espera, 200, "ok", "X-A", "a b c"},
        {"nome que não é token", "HTTP/1.1 200 OK\r\nContent\x01Length: 1\r\nContent-Length: 2\r\n\r\nok", Fim::Espera, 200,
         "ok"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        PeerBruto peer([&caso](int conexao, const std::string&) {
            PeerBruto::enviar(conexao, caso.resposta);
            if (caso.fim == Fim::Derruba)
                PeerBruto::derrubar(conexao);
            else if (caso.fim == Fim::Espera)
                PeerBruto::clienteFechou(conexao, 30000);
        });
        http::Requisicao r;
        r.url = QUrl(peer.url(QStringLiteral("/")));
        r.tempoLimiteMs = 10000;
        if (caso.status == 0) {
            esperaErro(http::Cliente(), r, QString::fromUtf8(caso.corpoOuTrecho));
            continue;
        }
        const auto resposta = http::Cliente().executar(r);
        EXPECT_EQ(resposta.status, caso.status);
        EXPECT_EQ(resposta.corpo, caso.corpoOuTrecho);
        if (!caso.cabecalho.isEmpty()) {
            EXPECT_EQ(resposta.cabecalho(caso.cabecalho), caso.valor);
        }
    }
    // The reason phrase, which error texts quote, comes without its control characters.
    PeerBruto peer([](int conexao, const std::string&) {
        PeerBruto::enviar(conexao, comNul("HTTP/1.1 503 Fora\0do\rar\r\nContent-Length: 0\r\n\r\n"));
        PeerBruto::clienteFechou(conexao, 30000);
    });
    http::Requisicao r;
    r.url = QUrl(peer.url(QStringLiteral("/")));
    const auto resposta = http::Cliente().executar(r);
    EXPECT_EQ(resposta.status, 503);
    EXPECT_EQ(resposta.razao, "Fora do ar");
}

// Thousands of distinct header names fill the header allowance: reading them
// costs linear time, so the answer arrives whole long before its deadline
// (read name by name against every earlier one, this block took seconds).
TEST(ClienteHttpBruto, MilharesDeCabecalhosDistintosLidosNoPrazo)
{
    // Characters a name may hold, each its own in any letter case.
    const char digitos[] = "abcdefghijklmnopqrstuvwxyz0123456789!#$%&'*+-.^_`|~";
    constexpr int kNomes = 52000;
    std::string resposta = "HTTP/1.1 200 OK\n";
    for (int i = 0; i < kNomes; ++i)
        resposta += std::string{digitos[i % 51], digitos[i / 51 % 51], digitos[i / 51 / 51]} + ":\n";
    resposta += "Content-Length: 2\n\nok";
    ASSERT_LT(resposta.size(), std::size_t(http::detalhe::LeitorResposta::kCabecalhosMaximo));
    PeerBruto peer([&resposta](int conexao, const std::string&) {
        PeerBruto::enviar(conexao, resposta);
        PeerBruto::clienteFechou(conexao, 60000);
    });
    http::Requisicao r;
    r.url = QUrl(peer.url(QStringLiteral("/")));
    r.tempoLimiteMs = 10000;
    const auto lida = http::Cliente().executar(r);
    EXPECT_EQ(lida.corpo, "ok");
    EXPECT_EQ(lida.cabecalhos.size(), kNomes + 1);
}

// The reader looks at the deadline inside long work, not only between the
// blocks its caller hands it: a block of 64 KiB of header lines, or a small
// compressed block that inflates to megabytes, stops at a deadline passed.
TEST(LeitorResposta, PrazoVistoDentroDeUmBloco)
{
    std::string linhas = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; linhas.size() < 64 * 1024; ++i)
        linhas += "X-" + std::to_string(i) + ": v\r\n";
    const std::string bomba = ::gzip(std::string(8 * 1024 * 1024, '\0'));
    const std::string comprimido = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + bomba;
    for (const std::string* bloco : std::initializer_list<const std::string*>{&linhas, &comprimido}) {
        using http::detalhe::LeitorResposta;
        LeitorResposta vencido(1LL << 40, false, QDeadlineTimer(0));
        EXPECT_EQ(vencido.alimentar(bloco->data(), qint64(bloco->size())), LeitorResposta::Situacao::Falhou);
        EXPECT_EQ(vencido.falha(), LeitorResposta::Falha::Prazo);
        LeitorResposta noPrazo(1LL << 40, false, QDeadlineTimer(60000));
        EXPECT_EQ(noPrazo.alimentar(bloco->data(), qint64(bloco->size())), LeitorResposta::Situacao::Lendo);
    }
}

// Authorities a call names vouch only for who signed the server's
// certificate: a certificate they signed for another host name is refused
// all the same, and nothing is sent.
TEST(ClienteHttpVerificaPeer, AutoridadesDaChamadaNaoDispensamONome)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "sem TLS nesta instalação do Qt";
    for (const char* host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        PeerTls peer;
        ASSERT_TRUE(peer.escutando());
        http::Requisicao r;
        r.metodo = "POST";
        r.url = QUrl(QStringLiteral("https://%1:%2/tls").arg(QString::fromLatin1(host)).arg(peer.porta()));
        r.definirCorpo("{}", "application/json");
        r.tls.autoridades = {PeerTls::certificado()};
        r.tempoLimiteMs = 10000;
        if (QLatin1StringView(host) == QLatin1StringView("127.0.0.1")) {
            EXPECT_EQ(http::Cliente().executar(r).corpo, "ok");
            EXPECT_EQ(peer.requisicoes(), 1);
        } else {
            esperaErro(http::Cliente(), r, QStringLiteral("é de outro nome de servidor"));
            EXPECT_EQ(peer.requisicoes(), 0);
        }
    }
}

// Over TLS a body that runs to the end of the connection is whole only after
// the server's close_notify: a TCP close without it may be anyone on the path
// cutting the answer short. Bodies of known length are whole when read.
TEST(ClienteHttpVerificaPeer, CorpoAteOFimSoComCloseNotify)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "sem TLS nesta instalação do Qt";
    const struct {
        const char* caso;
        QByteArray resposta;
        PeerTls::Fim fim;
        const char* corpoOuTrecho; // the body, or a piece of the failure's message
        bool aceita;
    } casos[] = {
        {"até o fim, com close_notify", "HTTP/1.1 200 OK\r\n\r\n{\"saldo\": 100}", PeerTls::Fim::CloseNotify,
         "{\"saldo\": 100}", true},
        {"até o fim, sem close_notify", "HTTP/1.1 200 OK\r\n\r\n{\"saldo\": 100", PeerTls::Fim::SoTcp, "close_notify", false},
        {"comprimento anunciado, sem close_notify", "HTTP/1.1 200 OK\r\nContent-Length: 14\r\n\r\n{\"saldo\": 100}",
         PeerTls::Fim::SoTcp, "{\"saldo\": 100}", true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        PeerTls peer(caso.resposta, caso.fim);
        ASSERT_TRUE(peer.escutando());
        http::Requisicao r;
        r.url = QUrl(QStringLiteral("https://127.0.0.1:%1/saldo").arg(peer.porta()));
        r.tls.autoridades = {PeerTls::certificado()};
        r.tempoLimiteMs = 10000;
        if (caso.aceita)
            EXPECT_EQ(http::Cliente().executar(r).corpo, caso.corpoOuTrecho);
        else
            esperaErro(http::Cliente(), r, QString::fromUtf8(caso.corpoOuTrecho));
        EXPECT_EQ(peer.requisicoes(), 1);
    }
}

} // namespace
