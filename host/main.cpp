// The stand-in host: opens its database, writes the session rows, loads the
// plug-in and calls its three functions in the order the real host does.
#include "host/programa_host.h"
#include "host/routines.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QWidget>

#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace {

using DBSyncFn = void (*)(std::int32_t, void*, std::int32_t);
using ExFn = void (*)(std::int32_t, std::uint8_t);
using LibExitFn = void (*)();

template <class F>
F simbolo(void* lib, const char* nome)
{
    void* p = dlsym(lib, nome);
    if (!p)
        throw std::runtime_error(std::string("função ausente no plug-in: ") + nome);
    return reinterpret_cast<F>(p);
}

// The options as the host uses them, each checked before anything starts.
struct Opcoes {
    host::OpcoesSessao sessao;
    bool modal = true;
    double offsetHoras = 0;
    QString plugin;
};

// The host program's command line: the shared options and its own.
struct LinhaDeComando {
    QCommandLineParser cli;
    host::OpcoesComuns comuns{cli};
    QCommandLineOption modeless{QStringLiteral("modeless"), QStringLiteral("Open the window modelessly.")};
    QCommandLineOption offset{QStringLiteral("server-clock-offset"),
                              QStringLiteral("Server clock minus local clock, in hours."), QStringLiteral("HOURS"),
                              QStringLiteral("0")};
    // libroteirizacao.so beside the program unless given.
    QCommandLineOption plugin{QStringLiteral("plugin"), QStringLiteral("Path of the plug-in."), QStringLiteral("FILE")};

    LinhaDeComando()
    {
        cli.setApplicationDescription(QStringLiteral("Stand-in host ERP for the routing plug-in."));
        cli.addOptions({modeless, offset, plugin});
    }
};

Opcoes leOpcoes(QCoreApplication& app)
{
    LinhaDeComando linha;
    QCommandLineParser& cli = linha.cli;
    cli.process(app);

    Opcoes o;
    o.sessao = linha.comuns.le(cli);
    o.modal = !cli.isSet(linha.modeless);
    o.plugin = cli.isSet(linha.plugin)
                   ? cli.value(linha.plugin)
                   : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libroteirizacao.so"));

    bool ok = false;
    const QString offset = cli.value(linha.offset);
    o.offsetHoras = offset.toDouble(&ok);
    // Ten years either way is the most a server clock can be off here.
    if (!ok || !std::isfinite(o.offsetHoras) || std::abs(o.offsetHoras) > 87600)
        host::recusaOpcao(QStringLiteral("server-clock-offset"), offset,
                          QStringLiteral("expected a number of hours (for example 4 or -2.5)"));
    return o;
}

int roda(QCoreApplication& app)
{
    host::nomeiaPrograma(QStringLiteral("roteirizacao-host"));
    const auto le = [&app] { return leOpcoes(app); };
    const auto confere = [](sqlite3* db, const Opcoes& opcoes) { host::confereNoBanco(db, opcoes.sessao); };
    return host::executaPrograma<Opcoes>(app, le, confere, [](sqlite3* db, const Opcoes& opcoes) {
        host::abreSessao(db, opcoes.sessao, std::llround(opcoes.offsetHoras * 3600.0));

        void* lib = nullptr;
        LibExitFn libExit = nullptr;
        bool saiu = false;
        int status = 0;
        try {
            lib = dlopen(qUtf8Printable(opcoes.plugin), RTLD_NOW | RTLD_LOCAL);
            if (!lib)
                throw std::runtime_error(dlerror());
            auto dbSync = simbolo<DBSyncFn>(lib, "DBSync");
            auto exibe = simbolo<ExFn>(lib, "Ex_F_IntegracaoPedidosRoteirizacao");
            libExit = simbolo<LibExitFn>(lib, "LibExit");

            dbSync(0, db, 0);
            exibe(0, opcoes.modal ? 1 : 0);
            if (!opcoes.modal) {
                // The plug-in's window lives in our event loop until it is closed.
                bool algumaVisivel = false;
                for (QWidget* w : QApplication::topLevelWidgets())
                    algumaVisivel = algumaVisivel || w->isVisible();
                if (algumaVisivel)
                    QApplication::exec();
            }
            saiu = true;
            libExit();
        } catch (...) {
            status = host::relataFalhaAtual();
        }
        // The library is always taken down before it is unloaded.
        if (libExit && !saiu)
            libExit();
        if (lib && dlclose(lib) != 0) {
            host::relataErro(QString::fromUtf8(dlerror()));
            status = 1;
        }
        return status;
    });
}

} // namespace

int main(int argc, char** argv)
{
    return host::iniciaPrograma(argc, argv, host::dispensaTela<LinhaDeComando>(argc, argv), roda);
}
