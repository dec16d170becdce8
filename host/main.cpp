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

Opcoes leOpcoes(QApplication& app)
{
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Stand-in host ERP for the routing plug-in."));
    cli.addHelpOption();
    const host::OpcoesComuns comuns(cli);
    const QCommandLineOption optModeless(QStringLiteral("modeless"), QStringLiteral("Open the window modelessly."));
    const QCommandLineOption optOffset(QStringLiteral("server-clock-offset"),
                                       QStringLiteral("Server clock minus local clock, in hours."),
                                       QStringLiteral("HOURS"), QStringLiteral("0"));
    const QCommandLineOption optPlugin(QStringLiteral("plugin"), QStringLiteral("Path of the plug-in."),
                                       QStringLiteral("FILE"),
                                       QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("libroteirizacao.so")));
    cli.addOptions({optModeless, optOffset, optPlugin});
    cli.process(app);

    Opcoes o;
    o.sessao = comuns.le(cli);
    o.modal = !cli.isSet(optModeless);
    o.plugin = cli.value(optPlugin);

    bool ok = false;
    const QString offset = cli.value(optOffset);
    o.offsetHoras = offset.toDouble(&ok);
    // Ten years either way is the most a server clock can be off here.
    if (!ok || !std::isfinite(o.offsetHoras) || std::abs(o.offsetHoras) > 87600)
        host::recusaOpcao(QStringLiteral("server-clock-offset"), offset,
                          QStringLiteral("expected a number of hours (for example 4 or -2.5)"));
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    host::nomeiaPrograma(QStringLiteral("roteirizacao-host"));
    const auto le = [&app] { return leOpcoes(app); };
    const auto confere = [](sqlite3* db, const Opcoes& opcoes) { host::confereNoBanco(db, opcoes.sessao); };
    return host::executaPrograma<Opcoes>(app, le, confere, [&app](sqlite3* db, const Opcoes& opcoes) {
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
                    app.exec();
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
