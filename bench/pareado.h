#pragma once
// What the paired benchmarks share: each iteration runs the project's side
// and a plain program doing the same work, taking turns at going first; the
// median of the ratios (project time / plain time) is the figure, so it holds
// on a machine other programs are loading.
#include "platform/ui/ui.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <chrono>
#include <vector>

struct sqlite3;

namespace benchmark {
class State;
}

namespace bench {

double segundosDesde(std::chrono::steady_clock::time_point inicio);

class Razoes {
public:
    // One iteration: the project's time and the plain side's, in seconds.
    void acrescenta(double projeto, double plano);
    bool vazia() const { return m_razoes.empty(); }
    // Whether the project goes first in the coming iteration.
    bool projetoPrimeiro() const { return m_razoes.size() % 2 == 0; }
    // "razao": the median ratio; `contadorPlano`: the plain side's mean, in ms.
    void registra(benchmark::State& state, const char* contadorPlano = "plano_ms") const;

private:
    std::vector<double> m_razoes;
    double m_totalPlano = 0;
};

// The library as the host runs it, for one benchmark: a host database in
// files in a temporary folder of its own (in memory where /dev/shm is), the
// server's clock pinned, message boxes and dialogs answered by `tela`, the
// start-up block run and the session adopted; all of it undone at the end.
class SessaoBiblioteca {
public:
    SessaoBiblioteca(const QDateTime& relogio, rot::ui::Facade& tela);
    ~SessaoBiblioteca();
    SessaoBiblioteca(const SessaoBiblioteca&) = delete;
    SessaoBiblioteca& operator=(const SessaoBiblioteca&) = delete;

    sqlite3* db() const { return m_db; }
    QString arquivo(const QString& nome) const { return m_pasta.filePath(nome); }

private:
    QTemporaryDir m_pasta;
    sqlite3* m_db = nullptr;
};

// Message boxes take their default button.
class SemPerguntas : public rot::ui::Facade {
public:
    int mensagem(QWidget*, const rot::ui::Mensagem& m) override { return m.padrao; }
};

enum class Aplicacao { Janelas, Nucleo };

// A benchmark program's main: Qt's application (widgets on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise, or the core alone), then
// the benchmarks the command line selects.
int executa(int argc, char** argv, Aplicacao aplicacao);

} // namespace bench
