// Loads the built plug-in exactly as the host does: dlopen, session rows,
// DBSync, a modeless window, LibExit, dlclose — with the host still running and
// its connection still open afterwards.
#include "host_support/host_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QProcess>
#include <QWidget>

#include <dlfcn.h>

#include <cstdint>

#ifndef ROTEIRIZACAO_PLUGIN
#error "ROTEIRIZACAO_PLUGIN must name the built plug-in"
#endif
#ifndef ROTEIRIZACAO_HOST
#error "ROTEIRIZACAO_HOST must name the host program"
#endif

using rot::test::HostDb;

namespace {

using DBSyncFn = void (*)(std::int32_t, void*, std::int32_t);
using ExFn = void (*)(std::int32_t, bool);
using LibExitFn = void (*)();

QStringList janelasVisiveis()
{
    QStringList titulos;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            titulos << w->windowTitle();
    return titulos;
}

} // namespace

TEST(Plugin, LoadSyncModelessWindowExitAndUnload)
{
    HostDb host;
    host.sessaoBde(QStringLiteral("LANGUAGE"), QStringLiteral("3"), 1);
    host.sessaoBde(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"), 2);

    void* lib = dlopen(ROTEIRIZACAO_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(lib, "DBSync"));
    auto exibe = reinterpret_cast<ExFn>(dlsym(lib, "Ex_F_IntegracaoPedidosRoteirizacao"));
    auto libExit = reinterpret_cast<LibExitFn>(dlsym(lib, "LibExit"));
    ASSERT_TRUE(dbSync && exibe && libExit);
    // Nothing else leaks out of the library.
    EXPECT_EQ(dlsym(lib, "InicializaBiblioteca"), nullptr);
    EXPECT_EQ(dlsym(lib, "_ZN3rot6DBSyncEPv"), nullptr);

    dbSync(0, host.handle(), 0);
    EXPECT_EQ(host.valor(QStringLiteral("SELECT COUNT(*) FROM VORKA.VORKA_SESSION")).toInt(), 0);

    exibe(0, false);
    QApplication::processEvents();
    EXPECT_TRUE(janelasVisiveis().contains(QStringLiteral("Integração Roteirização")));

    libExit();
    QApplication::processEvents();
    EXPECT_FALSE(janelasVisiveis().contains(QStringLiteral("Integração Roteirização")));
    EXPECT_EQ(dlclose(lib), 0);

    // The host goes on: its event loop and its connection still work.
    QApplication::processEvents();
    EXPECT_EQ(host.valor(QStringLiteral("SELECT DUMMY FROM DUAL")).toString(), QStringLiteral("X"));
    host.sessaoBde(QStringLiteral("LANGUAGE"), QStringLiteral("1"), 1);
    EXPECT_EQ(host.valor(QStringLiteral("SELECT COUNT(*) FROM VORKA.VORKA_SESSION")).toInt(), 1);
}

TEST(Plugin, HostProgramHeadlessRuns)
{
    const QString dados = QDir::temp().filePath(QStringLiteral("rot-e2e-%1").arg(QCoreApplication::applicationPid()));
    struct Caso { QStringList args; QString esperado; };
    const Caso casos[] = {
        {{}, QStringLiteral("[janela] Integração Roteirização")},
        {{QStringLiteral("--server-clock-offset"), QStringLiteral("4")},
         QStringLiteral("[mensagem] Data/hora do servidor é muito diferente do computador local.")},
        {{QStringLiteral("--modeless"), QStringLiteral("--server-clock-offset"), QStringLiteral("48")},
         QStringLiteral("[janela] Integração Roteirização")},
    };
    for (const Caso& c : casos) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ROTEIRIZACAO_HOST),
                QStringList{QStringLiteral("--data"), dados, QStringLiteral("--print-messages"), QStringLiteral("--answer"),
                            QStringLiteral("yes"), QStringLiteral("--quit-after"), QStringLiteral("300")}
                    + c.args);
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString saida = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitCode(), 0) << qPrintable(QString::fromUtf8(p.readAllStandardError()));
        EXPECT_TRUE(saida.contains(c.esperado)) << qPrintable(saida);
    }
    QDir(dados).removeRecursively();
}
