// What masking costs per megabyte of text: an ordinary JSON answer with a few
// escapes, hostile pages made of nothing but the starts of escapes, which
// make the mask try every reading at every character, and numeric references
// padded with zeros the whole text long, which it reads to their end. All grow
// with the text's length alone.
#include "platform/seguranca/mascara_segredos.h"

#include <benchmark/benchmark.h>

namespace {

rot::seguranca::MascaraSegredos mascara()
{
    rot::seguranca::MascaraSegredos m;
    m.adiciona(QStringLiteral("s3nh@/\"<\u00e7 &1"));
    m.adiciona(QStringLiteral("\u00e9/\""));
    m.adiciona(QStringLiteral("tk-2983-c41f9e0a"));
    m.adicionaCredencial(QStringLiteral("joao.silva"), QStringLiteral(">>??~~"));
    return m;
}

QString texto(const QString& pedaco, qsizetype tamanho)
{
    return pedaco.repeated(tamanho / pedaco.size() + 1).left(tamanho);
}

void aplica(benchmark::State& state, const QString& pedaco)
{
    const rot::seguranca::MascaraSegredos m = mascara();
    const QString t = texto(pedaco, state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(m.aplica(t));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_MascaraRespostaJson(benchmark::State& state)
{
    aplica(state, QStringLiteral("{\"id\":12345,\"nome\":\"Mercado Boa Vista & Cia\",\"url\":\"http:\\/\\/x.com\\/a?b=1%20c\"},"));
}

void BM_MascaraPaginaHostil(benchmark::State& state)
{
    static const char* const pedacos[] = {"&", "\\\\", "&amp;", "%25", "\\u00"};
    aplica(state, QString::fromLatin1(pedacos[state.range(1)]));
}

// One reference whose zeros fill the text, its "&" as it is or escaped.
void BM_MascaraZerosAEsquerda(benchmark::State& state)
{
    static const char* const inicios[] = {"&#", "&#x", "&amp;#"};
    const rot::seguranca::MascaraSegredos m = mascara();
    const QString inicio = QString::fromLatin1(inicios[state.range(1)]);
    const QString t = inicio + QString(state.range(0) - inicio.size() - 3, u'0') + QStringLiteral("34;");
    for (auto _ : state)
        benchmark::DoNotOptimize(m.aplica(t));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_MascaraRespostaJson)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MascaraPaginaHostil)
    ->ArgsProduct({{1 << 20}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MascaraZerosAEsquerda)
    ->ArgsProduct({{64 << 10, 1 << 20}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
