// The HTTP client's limits under a flood, against loopback peers (the raw peers
// of the client's tests):
//
// - Prazo: how far past its deadline a call ends while the answer streams in
//   as fast as the peer can send it, as body bytes, as tiny chunks behind
//   long extensions (much reading, little body) or as gzip members of zeros
//   (each small block inflating to megabytes). The target: within 100 ms.
//   The reading stops at the deadline within one block; with a body flood and
//   a cap far above it, most of the time past the deadline is that of giving
//   back the memory the flood filled (enviados_MiB_por_chamada).
// - Memoria: the heap and the resident memory one answer takes against its
//   cap of 64 MiB, for a body of exactly the cap in each framing (announced
//   length, chunked, up to the end of the connection, gzip) and for a body
//   that goes past the cap. The target: the cap plus a small constant.
// - Cabecalhos: an answer whose header block is 52,000 distinct short names
//   (as many as its 256 KiB allowance holds), read whole: linear time, a few
//   milliseconds, where comparing each name with every earlier one took
//   seconds.
#include "memoria_heap.h"
#include "platform/core/errors.h"
#include "platform/http/cliente_http.h"
#include "tests/platform/http/servidor_local.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// A line of /proc/self/status ("VmHWM", "VmRSS"), in bytes; -1 where the
// system does not tell. VmHWM is the resident memory's peak since the last
// reset (zeraPicoResidente).
qint64 memoriaDoProcesso(const QByteArray& campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith(campo + ':'))
            return linha.mid(campo.size() + 1).trimmed().split(' ').front().toLongLong() * 1024;
    return -1;
}

void zeraPicoResidente()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Sends `bloco` until the client goes away; the bytes sent.
qint64 inunda(int conexao, const std::string& bloco)
{
    qint64 enviados = 0;
    for (ssize_t n; (n = ::send(conexao, bloco.data(), bloco.size(), MSG_NOSIGNAL)) > 0;)
        enviados += n;
    return enviados;
}

enum Enxurrada { Corpo, Extensoes, MembrosGzip };

void Prazo(benchmark::State& estado)
{
    const int prazoMs = static_cast<int>(estado.range(0));
    const auto enxurrada = static_cast<Enxurrada>(estado.range(1));
    std::string bloco;
    std::string cabeca = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
    switch (enxurrada) {
    case Corpo:
        bloco.assign(64 * 1024, 'x');
        break;
    case Extensoes:
        while (bloco.size() < 64 * 1024)
            bloco += "1;extensao=" + std::string(100, 'e') + "\r\nx\r\n";
        cabeca = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        break;
    case MembrosGzip:
        // 64 MiB of zeros compress to about 64 KiB: each member read is a
        // block the reader must inflate a thousandfold.
        bloco = gzip(std::string(64 * kMiB, '\0'));
        cabeca = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nConnection: close\r\n\r\n";
        break;
    }
    double pior = 0;
    double soma = 0;
    std::atomic<qint64> enviados{0};
    for (auto _ : estado) {
        PeerBruto peer([&](int conexao, const std::string&) {
            PeerBruto::enviar(conexao, cabeca);
            enviados += inunda(conexao, bloco);
        });
        http::Requisicao r;
        r.url = QUrl(peer.url(QStringLiteral("/")));
        r.tempoLimiteMs = prazoMs;
        r.tamanhoMaximoResposta = 4 * 1024 * kMiB; // the deadline comes first
        QElapsedTimer relogio;
        relogio.start();
        try {
            http::Cliente().executar(r);
            estado.SkipWithError("a enxurrada terminou");
            return;
        } catch (const rot::Erro& e) {
            if (!e.message().contains(QStringLiteral("Tempo limite"))) {
                estado.SkipWithError(e.message().toStdString().c_str());
                return;
            }
        }
        const double atraso = static_cast<double>(relogio.nsecsElapsed()) / 1e6 - prazoMs;
        pior = std::max(pior, atraso);
        soma += atraso;
    }
    estado.counters["atraso_ms_pior"] = pior;
    estado.counters["atraso_ms_medio"] = soma / static_cast<double>(estado.iterations());
    estado.counters["dentro_de_100ms"] = pior <= 100 ? 1 : 0;
    // What the peer got out before the client gave up: with a body flood the
    // time past the deadline is mostly that of giving this memory back.
    estado.counters["enviados_MiB_por_chamada"] = static_cast<double>(enviados) / kMiB / static_cast<double>(estado.iterations());
}

enum Forma { Anunciado, EmPedacos, AteOFim, Gzip, PassaDoLimite };

void Memoria(benchmark::State& estado)
{
    constexpr qint64 kLimite = 64 * kMiB;
    const auto forma = static_cast<Forma>(estado.range(0));
    // Everything the peer sends is made before the counting starts.
    const std::string corpo(static_cast<std::size_t>(kLimite), 'x');
    std::string resposta;
    switch (forma) {
    case Anunciado:
        resposta = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kLimite) + "\r\n\r\n" + corpo;
        break;
    case EmPedacos:
        resposta = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        for (qint64 i = 0; i < kLimite; i += 16 * 1024)
            resposta += "4000\r\n" + corpo.substr(0, 16 * 1024) + "\r\n";
        resposta += "0\r\n\r\n";
        break;
    case AteOFim:
        resposta = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + corpo;
        break;
    case Gzip: {
        const std::string comprimido = gzip(corpo);
        resposta = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(comprimido.size())
                   + "\r\n\r\n" + comprimido;
        break;
    }
    case PassaDoLimite:
        resposta = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + corpo + corpo;
        break;
    }

    qint64 picoHeap = 0;
    qint64 picoRss = 0;
    for (auto _ : estado) {
        PeerBruto peer([&resposta, forma](int conexao, const std::string&) {
            PeerBruto::enviar(conexao, resposta);
            // A body without a length ends when the peer closes.
            if (forma != AteOFim)
                PeerBruto::clienteFechou(conexao, 30000);
        });
        http::Requisicao r;
        r.url = QUrl(peer.url(QStringLiteral("/")));
        r.tempoLimiteMs = 60000;
        r.tamanhoMaximoResposta = kLimite;
        const qint64 heapAntes = static_cast<qint64>(bench::heapAtual());
        const qint64 rssAntes = memoriaDoProcesso("VmRSS");
        bench::zeraPico();
        zeraPicoResidente();
        try {
            const http::Resposta lida = http::Cliente().executar(r);
            if (forma == PassaDoLimite || lida.corpo.size() != kLimite) {
                estado.SkipWithError("o corpo não veio como enviado");
                return;
            }
        } catch (const rot::Erro& e) {
            if (forma != PassaDoLimite) {
                estado.SkipWithError(e.message().toStdString().c_str());
                return;
            }
        }
        picoHeap = std::max(picoHeap, static_cast<qint64>(bench::heapPico()) - heapAntes);
        picoRss = std::max(picoRss, memoriaDoProcesso("VmHWM") - rssAntes);
    }
    estado.counters["heap_pico_MiB"] = static_cast<double>(picoHeap) / kMiB;
    estado.counters["heap_alem_do_limite_KiB"] = static_cast<double>(picoHeap - kLimite) / 1024;
    estado.counters["rss_pico_MiB"] = static_cast<double>(picoRss) / kMiB;
}

void Cabecalhos(benchmark::State& estado)
{
    const char caracteres[] = "abcdefghijklmnopqrstuvwxyz0123456789!#$%&'*+-.^_`|~";
    std::string resposta = "HTTP/1.1 200 OK\n";
    for (int i = 0; i < 52000; ++i)
        resposta += std::string{caracteres[i % 51], caracteres[i / 51 % 51], caracteres[i / 51 / 51]} + ":\n";
    resposta += "Content-Length: 2\n\nok";
    for (auto _ : estado) {
        PeerBruto peer([&resposta](int conexao, const std::string&) {
            PeerBruto::enviar(conexao, resposta);
            PeerBruto::clienteFechou(conexao, 60000);
        });
        http::Requisicao r;
        r.url = QUrl(peer.url(QStringLiteral("/")));
        r.tempoLimiteMs = 60000;
        try {
            if (http::Cliente().executar(r).cabecalhos.size() != 52001) {
                estado.SkipWithError("os cabeçalhos não vieram todos");
                return;
            }
        } catch (const rot::Erro& e) {
            estado.SkipWithError(e.message().toStdString().c_str());
            return;
        }
    }
}

BENCHMARK(Prazo)
    ->ArgNames({"prazo_ms", "enxurrada"})
    ->Args({300, Corpo})
    ->Args({1000, Corpo})
    ->Args({300, Extensoes})
    ->Args({3000, Extensoes})
    ->Args({300, MembrosGzip})
    ->Args({1000, MembrosGzip})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Cabecalhos)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(Memoria)
    ->ArgName("forma")
    ->DenseRange(Anunciado, PassaDoLimite)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
