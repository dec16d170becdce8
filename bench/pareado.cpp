/*
 * Turns timed pairs into benchmark counters and builds the surroundings they run in. Ratios gather
 * through `acrescenta` until `registra` reduces them. `executa` creates the Qt application before
 * running any benchmark, so sessions opened inside one find it in place.
 */
#include "pareado.h"

#include "base_roteirizacao.h"

#include "host/routines.h"
#include "host_bridge/biblioteca.h"

#include <QApplication>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace bench {

double segundosDesde(std::chrono::steady_clock::time_point inicio)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

void Razoes::acrescenta(double projeto, double plano)
{
    m_razoes.push_back(projeto / plano);
    m_totalPlano += plano;
}

void Razoes::registra(benchmark::State& state, const char* contadorPlano) const
{
    // A run stopped before its first complete pair has no ratios; the index and the division below
    // need at least one.
    if (m_razoes.empty())
        return;
    std::vector<double> ordenadas = m_razoes;
    std::sort(ordenadas.begin(), ordenadas.end());
    // Nine ratios give index 4, the middle; an even count takes the upper of the two middle ones.
    state.counters["razao"] = ordenadas[ordenadas.size() / 2];
    state.counters[contadorPlano] = 1000 * m_totalPlano / static_cast<double>(m_razoes.size());
}

SessaoBiblioteca::SessaoBiblioteca(const QDateTime& relogio, rot::ui::Facade& tela) : m_pasta(pastaTemporaria())
{
    m_db = host::openHostDatabase(m_pasta.filePath(QStringLiteral("dados")));
    host::session(m_db)->relogioFixo = relogio;
    rot::ui::setFacade(&tela);
    rot::InicializaBiblioteca();
    rot::DBSync(m_db);
}

SessaoBiblioteca::~SessaoBiblioteca()
{
    // The library exits while its facade and connection still exist; `m_pasta` is destroyed only
    // after this body closes the database.
    rot::LibExit();
    rot::ui::setFacade(nullptr);
    host::closeHostDatabase(m_db);
}

int executa(int argc, char** argv, Aplicacao aplicacao)
{
    std::unique_ptr<QCoreApplication> app;
    if (aplicacao == Aplicacao::Janelas) {
        // QApplication picks its platform when constructed, so this must come first.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
