// The REST step of the monitoring services, N calls against a loopback peer:
// each call a POST of a JSON body (written with the JSON layer) with a bearer
// token and JSON asked for first, through the library's HTTP client, its
// answer read for "success" as the steps read it. In the same run, taking
// turns, a plain loop does the same requests on POSIX sockets (a connection
// per call, as the client opens one per call) and finds "success" in the
// bytes. Both must have had the same answers, and the peer must have accepted
// the same bodies from each. "razao" is the median of client time / plain
// time; "sobrecusto_us" the client's time per call above the plain loop's.
#include "pareado.h"

#include "fakes/rest/peer_rest.h"
#include "monitoring/passos/campos_json.h"
#include "platform/http/cliente_http.h"
#include "platform/http/json.h"

#include <httplib.h>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

const QString kToken = QStringLiteral("tok-3f9a1c2e7b");

// The body of call `i`, as a step writes it.
QByteArray corpoDoPasso(int i)
{
    auto corpo = http::json::Valor::objeto();
    corpo.inserir(QStringLiteral("idRota"), http::json::Valor::numero(static_cast<qint64>(784500 + i)));
    corpo.inserir(QStringLiteral("placa"), http::json::Valor::texto(QStringLiteral("ABC1D23")));
    corpo.inserir(QStringLiteral("descricao"), http::json::Valor::texto(QStringLiteral("Carregamento São Paulo")));
    corpo.inserir(QStringLiteral("pesoKg"), http::json::Valor::numero(1520.75));
    return corpo.escrever();
}

// The client's side: what a step sends and reads.
QByteArray chamaPeloCliente(const http::Cliente& cliente, const QUrl& url, int i)
{
    http::Requisicao r;
    r.metodo = "POST";
    r.url = url;
    r.tempoLimiteMs = 30000;
    r.autenticacao = http::Autenticacao::bearer(kToken);
    r.definirCabecalho("Accept", "application/json, text/plain, */*");
    r.definirCorpo(corpoDoPasso(i), "application/json");
    const http::Resposta resposta = cliente.executar(r);
    if (resposta.status != 200
        || rot::monitoramento::getCamposJsonString(QString::fromUtf8(resposta.corpo), QStringLiteral("success"))
               != QLatin1String("true"))
        throw std::runtime_error("o passo não foi aceito");
    return resposta.corpo;
}

// The plain side: the same request on a socket of its own, read to the end.
QByteArray chamaPeloSocket(int porta, const std::string& corpo)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_port = htons(static_cast<uint16_t>(porta));
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s < 0 || ::connect(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0)
        throw std::runtime_error("conexão");
    std::string pedido = "POST /api/passo HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(porta)
        + "\r\nAccept: application/json, text/plain, */*\r\nAuthorization: Bearer " + kToken.toStdString()
        + "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(corpo.size())
        + "\r\nConnection: close\r\n\r\n";
    pedido += corpo;
    for (std::size_t enviado = 0; enviado < pedido.size();) {
        const ssize_t n = ::send(s, pedido.data() + enviado, pedido.size() - enviado, MSG_NOSIGNAL);
        if (n <= 0)
            throw std::runtime_error("envio");
        enviado += static_cast<std::size_t>(n);
    }
    std::string resposta;
    char bloco[16384];
    for (ssize_t n; (n = ::recv(s, bloco, sizeof bloco, 0)) > 0;)
        resposta.append(bloco, static_cast<std::size_t>(n));
    ::close(s);
    const std::size_t fimCabecalho = resposta.find("\r\n\r\n");
    if (resposta.compare(0, 12, "HTTP/1.1 200") != 0 || fimCabecalho == std::string::npos)
        throw std::runtime_error("resposta");
    const std::string corpoLido = resposta.substr(fimCabecalho + 4);
    if (corpoLido.find("\"success\":true") == std::string::npos)
        throw std::runtime_error("o passo não foi aceito");
    return QByteArray::fromStdString(corpoLido);
}

void BM_PassoRest(benchmark::State& state)
{
    const int chamadas = static_cast<int>(state.range(0));
    fakes::rest::PeerRest par;
    par.rota("POST", "/api/passo", [&par](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard<std::mutex> trava(par.trava());
            par.aceita("passo", req.get_header_value("Authorization") == "Bearer " + kToken.toStdString() ? req.body
                                                                                                         : "");
        }
        fakes::rest::respondeJson(res, 200, {{"success", true}, {"data", {{"id", 17}}}});
    });
    const int porta = par.inicia(0);
    const QUrl url(par.url() + QStringLiteral("/api/passo"));
    std::vector<std::string> corpos;
    for (int i = 0; i < chamadas; ++i)
        corpos.push_back(corpoDoPasso(i).toStdString());
    const http::Cliente cliente;

    bench::Razoes razoes;
    double totalCliente = 0, totalPlano = 0;
    int vezes = 0;
    for (auto _ : state) {
        const bool clientePrimeiro = razoes.projetoPrimeiro();
        double tCliente = 0, tPlano = 0;
        QByteArrayList respostasCliente, respostasPlano;
        std::size_t aceitosAntes = par.aceitos("passo").size();
        std::vector<std::string> aceitosCliente, aceitosPlano;
        for (int vez = 0; vez < 2; ++vez) {
            const auto t = std::chrono::steady_clock::now();
            if ((vez == 0) == clientePrimeiro) {
                for (int i = 0; i < chamadas; ++i)
                    respostasCliente << chamaPeloCliente(cliente, url, i);
                tCliente = bench::segundosDesde(t);
            } else {
                for (int i = 0; i < chamadas; ++i)
                    respostasPlano << chamaPeloSocket(porta, corpos[static_cast<std::size_t>(i)]);
                tPlano = bench::segundosDesde(t);
            }
            const std::vector<std::string> aceitos = par.aceitos("passo");
            (((vez == 0) == clientePrimeiro) ? aceitosCliente : aceitosPlano)
                .assign(aceitos.begin() + static_cast<std::ptrdiff_t>(aceitosAntes), aceitos.end());
            aceitosAntes = aceitos.size();
        }
        if (respostasCliente != respostasPlano || aceitosCliente != aceitosPlano || aceitosCliente != corpos) {
            state.SkipWithError("o cliente e o laço simples tiveram respostas ou corpos diferentes");
            break;
        }
        state.SetIterationTime(tCliente);
        razoes.acrescenta(tCliente, tPlano);
        totalCliente += tCliente;
        totalPlano += tPlano;
        ++vezes;
    }
    if (!razoes.vazia()) {
        razoes.registra(state);
        const double porChamada = 1e6 / (static_cast<double>(vezes) * chamadas);
        state.counters["us_por_chamada"] = totalCliente * porChamada;
        state.counters["plano_us_por_chamada"] = totalPlano * porChamada;
        state.counters["sobrecusto_us"] = (totalCliente - totalPlano) * porChamada;
    }
    par.para();
}

BENCHMARK(BM_PassoRest)->Arg(500)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

} // namespace

int main(int argc, char** argv) { return bench::executa(argc, argv, bench::Aplicacao::Nucleo); }
