// The synchronous HTTP client against loopback peers: methods, bodies,
// authentication, redirects, the deadline, the answer-size cap, network errors
// after the status line and the after-exchange observer.
#include "platform/core/errors.h"
#include "platform/http/cliente_http.h"
#include "platform/http/configuracao.h"
#include "platform/http/servidor_local.h"

#include <gtest/gtest.h>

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

} // namespace
