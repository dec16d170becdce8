// The plug-in's first load as the host pays it: `dlopen` of the library and
// its `DBSync` on the host's connection, in a fresh process each time (the
// host's widget application and its database already open, as they are when
// the host loads the plug-in). In the same run, taking turns, a fresh process
// loads the floor (carga_crua.c): a library with the same exports and the
// same dependencies whose DBSync only reads and deletes the session rows.
// Both must leave the session as the host expects it (its four "*BDE*" rows
// read and deleted). "razao" is the median of plug-in time / floor time; the
// target is the plug-in's median under 10 ms.
//
// The program runs itself as the child: primeira_carga_bench --filho LIB PASTA
// prints "<dlopen µs> <DBSync µs> <session rows before> <after>".
#include "host/programa_host.h"
#include "host/routines.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using DBSyncFn = void (*)(std::int32_t, void*, std::int32_t);
using LibExitFn = void (*)();

long long linhasDeSessao(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM vorka.vorka_session WHERE name LIKE '*BDE*%'", -1, &st, nullptr);
    long long n = -1;
    if (sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
}

// One load in this fresh process.
int filho(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    QApplication app(argc, argv);
    host::OpcoesSessao sessao;
    sessao.pasta = QString::fromLocal8Bit(argv[3]);
    sessao.usuario = QStringLiteral("VORKA");
    sqlite3* db = host::openHostDatabase(sessao.pasta);
    host::abreSessao(db, sessao);
    const long long antes = linhasDeSessao(db);

    QElapsedTimer t;
    t.start();
    void* lib = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    const qint64 carga = t.nsecsElapsed();
    auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(lib, "DBSync"));
    auto libExit = reinterpret_cast<LibExitFn>(dlsym(lib, "LibExit"));
    if (!dbSync || !libExit)
        return 1;
    dbSync(0, db, 0);
    const qint64 total = t.nsecsElapsed();

    std::printf("%lld %lld %lld %lld\n", static_cast<long long>(carga / 1000),
                static_cast<long long>((total - carga) / 1000), antes, linhasDeSessao(db));
    std::fflush(stdout);
    libExit();
    dlclose(lib);
    host::closeHostDatabase(db);
    return 0;
}

struct Carga {
    double dlopenMs = 0;
    double dbSyncMs = 0;
    long long antes = -1;
    long long depois = -1;
    double totalMs() const { return dlopenMs + dbSyncMs; }
};

bool carrega(const QString& biblioteca, const QString& pasta, Carga& c)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--filho"), biblioteca, pasta});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    long long carga = 0, sync = 0;
    if (std::sscanf(p.readAllStandardOutput().constData(), "%lld %lld %lld %lld", &carga, &sync, &c.antes, &c.depois) != 4)
        return false;
    c.dlopenMs = carga / 1000.0;
    c.dbSyncMs = sync / 1000.0;
    return true;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_PrimeiraCarga(benchmark::State& state)
{
    QTemporaryDir pasta;
    // The host's database files exist before the host starts.
    host::closeHostDatabase(host::openHostDatabase(pasta.path()));

    std::vector<double> razoes, dlopens, syncs, totais, pisos;
    for (auto _ : state) {
        const bool pluginPrimeiro = razoes.size() % 2 == 0;
        Carga plugin, piso;
        bool ok = true;
        for (int vez = 0; vez < 2 && ok; ++vez)
            ok = (vez == 0) == pluginPrimeiro ? carrega(QStringLiteral(ROTEIRIZACAO_PLUGIN), pasta.path(), plugin)
                                              : carrega(QStringLiteral(CARGA_CRUA), pasta.path(), piso);
        if (!ok) {
            state.SkipWithError("um processo de carga falhou");
            break;
        }
        if (plugin.antes != 4 || plugin.depois != 0 || piso.antes != plugin.antes || piso.depois != plugin.depois) {
            state.SkipWithError("as linhas de sessão deixadas diferem das do piso");
            break;
        }
        state.SetIterationTime(plugin.totalMs() / 1000);
        razoes.push_back(plugin.totalMs() / piso.totalMs());
        dlopens.push_back(plugin.dlopenMs);
        syncs.push_back(plugin.dbSyncMs);
        totais.push_back(plugin.totalMs());
        pisos.push_back(piso.totalMs());
    }
    state.counters["dlopen_ms"] = mediana(dlopens);
    state.counters["DBSync_ms"] = mediana(syncs);
    state.counters["total_ms"] = mediana(totais);
    state.counters["piso_ms"] = mediana(pisos);
    state.counters["razao"] = mediana(razoes);
}

BENCHMARK(BM_PrimeiraCarga)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::strcmp(argv[1], "--filho") == 0)
        return filho(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
