// Synchronous HTTP client against a loopback server.
#include "platform/core/errors.h"
#include "platform/http/cliente_http.h"
#include "platform/http/servidor_local.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

// What the server saw of the last request.
struct Recebido {
    std::mutex m;
    std::string metodo, corpo, autorizacao, tipoConteudo, extra;
};

class ClienteHttp : public ::testing::Test {
protected:
    ClienteHttp()
    {
        auto eco = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> trava(recebido.m);
            recebido.metodo = req.method;
            recebido.corpo = req.body;
            recebido.autorizacao = req.get_header_value("Authorization");
            recebido.tipoConteudo = req.get_header_value("Content-Type");
            recebido.extra = req.get_header_value("X-Extra");
            res.set_content("ok", "text/plain");
        };
        local.servidor.Get("/eco", eco);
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
        local.servidor.Get("/lento", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content("tarde", "text/plain");
        });
    }

    http::Requisicao requisicao(const QString& caminho, const QByteArray& metodo = "GET")
    {
        http::Requisicao r;
        r.metodo = metodo;
        r.url = QUrl(local.url(caminho));
        return r;
    }

    ServidorLocal local;
    Recebido recebido;
};

TEST_F(ClienteHttp, CabecalhoProprioERespostaComCabecalhos)
{
    auto r = requisicao(QStringLiteral("/eco"));
    r.definirCabecalho("X-Extra", "valor");
    const auto resposta = http::executar(r);
    EXPECT_EQ(resposta.status, 200);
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
    r.corpo = "{\"a\":1}";
    const auto resposta = http::executar(r);
    EXPECT_EQ(resposta.corpo, "ok");
    const std::string& recebido = captura.requisicao();
    EXPECT_EQ(recebido.rfind("GET /consulta HTTP/1.1\r\n", 0), 0u) << recebido;
    EXPECT_NE(recebido.find("Content-Length: 7\r\n"), std::string::npos) << recebido;
    EXPECT_EQ(recebido.substr(recebido.size() - 7), "{\"a\":1}");
}

TEST_F(ClienteHttp, FormularioCodificado)
{
    auto r = requisicao(QStringLiteral("/eco"), "POST");
    r.definirFormulario({{QStringLiteral("grant_type"), QStringLiteral("password")},
                         {QStringLiteral("nome"), QStringLiteral("São João & filhos=1")}});
    http::executar(r);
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
        http::executar(r);
        EXPECT_EQ(recebido.autorizacao, caso.esperado);
    }
}

TEST_F(ClienteHttp, StatusDeErroVoltaComOCorpo)
{
    const auto resposta = http::executar(requisicao(QStringLiteral("/erro")));
    EXPECT_EQ(resposta.status, 500);
    EXPECT_FALSE(resposta.sucesso());
    EXPECT_EQ(resposta.corpo, "falhou");
}

TEST_F(ClienteHttp, RedirecionamentoSoNaMesmaOrigem)
{
    const auto resposta = http::executar(requisicao(QStringLiteral("/redireciona-local")));
    EXPECT_EQ(resposta.status, 200);
    EXPECT_EQ(resposta.corpo, "ok");
    try {
        http::executar(requisicao(QStringLiteral("/redireciona-fora")));
        FAIL() << "redirecionamento para outra origem aceito";
    } catch (const rot::Erro& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("outra origem"))) << e.message().toStdString();
    }
}

TEST_F(ClienteHttp, TempoLimiteDeTransferencia)
{
    auto r = requisicao(QStringLiteral("/lento"));
    r.tempoLimiteMs = 200;
    try {
        http::executar(r);
        FAIL() << "a transferência lenta não expirou";
    } catch (const rot::Erro& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Tempo limite"))) << e.message().toStdString();
    }
}

TEST(ClienteHttpSemServidor, PortaFechadaEEnderecoInvalido)
{
    http::Requisicao r;
    r.url = QUrl(QStringLiteral("http://usuario:segredo@127.0.0.1:%1/x?token=segredo").arg(portaFechada()));
    try {
        http::executar(r);
        FAIL() << "conexão a porta fechada não falhou";
    } catch (const rot::Erro& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("recusada"))) << e.message().toStdString();
        // Credentials and query never reach a message.
        EXPECT_FALSE(e.message().contains(QStringLiteral("segredo"))) << e.message().toStdString();
    }
    r.url = QUrl(QStringLiteral("sem-esquema"));
    EXPECT_THROW(http::executar(r), rot::Erro);
}

} // namespace
