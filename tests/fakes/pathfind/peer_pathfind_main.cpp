// The demo's loopback PathFind: points the PathFind company's (1) API at
// itself with credentials made up for this run, knows the routes of the
// shipments the database already has at PathFind, releases a requested trip at
// its second query, and serves until interrupted.
//
//   roteirizacao-peer-pathfind --data DIR [--port N] [--watch-pid PID] [--libera-apos N]
//
// With --watch-pid it also ends once that process is gone (the demo's host).
#include "fakes/fim_do_peer.h"
#include "fakes/pathfind/pathfind_fake.h"
#include "host/demo_romaneio_pathfind.h"
#include "host/routines.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

// Points the company's API at the peer, which learns the routes of the
// shipments already at PathFind (a demo database used again).
int configuraDemo(const QString& pasta, fakes::PathfindFake& pathfind)
{
    sqlite3* db = host::openHostDatabase(pasta);
    int api = 0;
    try {
        api = pathfind.assumeDemo(db);
    } catch (...) {
        host::closeHostDatabase(db);
        throw;
    }
    host::closeHostDatabase(db);
    return api;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Loopback PathFind of the demo."));
    cli.addHelpOption();
    const QCommandLineOption optData(QStringLiteral("data"), QStringLiteral("Host data folder."), QStringLiteral("DIR"));
    const QCommandLineOption optPort(QStringLiteral("port"), QStringLiteral("Port (0: a free one)."), QStringLiteral("N"),
                                     QStringLiteral("0"));
    const QCommandLineOption optWatch(QStringLiteral("watch-pid"), QStringLiteral("End when this process ends."),
                                      QStringLiteral("PID"));
    const QCommandLineOption optLibera(QStringLiteral("libera-apos"),
                                       QStringLiteral("Queries answered pending before a trip is released."),
                                       QStringLiteral("N"), QStringLiteral("1"));
    cli.addOptions({optData, optPort, optWatch, optLibera});
    cli.process(app);
    if (!cli.isSet(optData)) {
        std::fprintf(stderr, "--data DIR is required\n");
        return 2;
    }

    const fakes::FimDoPeer fim;

    try {
        fakes::PathfindFake pathfind(cli.value(optPort).toInt());
        if (pathfind.porta() <= 0) {
            std::fprintf(stderr, "roteirizacao-peer-pathfind: cannot listen on 127.0.0.1:%s\n",
                         qPrintable(cli.value(optPort)));
            return 1;
        }
        pathfind.operador = "ALVORADA-MG";
        pathfind.usuario = "alvorada.expedicao";
        pathfind.uuid = (QString::number(QRandomGenerator::system()->generate64(), 16)
                         + QString::number(QRandomGenerator::system()->generate64(), 16))
                            .toStdString();
        const int consultas = std::max(0, cli.value(optLibera).toInt());
        pathfind.liberaAposConsultas(consultas);
        const int api = configuraDemo(cli.value(optData), pathfind);
        std::printf("roteirizacao-peer-pathfind: PathFind on %s (company %d, API %d, shipments %d and %d; "
                    "a requested release is done after %d pending quer%s)\n",
                    qPrintable(pathfind.url()), host::kEmpresaPathfindDemo, api, host::kRomaneioPathfindDemo,
                    host::kRomaneioPathfindLiberadoDemo, consultas, consultas == 1 ? "y" : "ies");
        std::fflush(stdout);
        fim.espera(cli.isSet(optWatch) ? static_cast<pid_t>(cli.value(optWatch).toLongLong()) : 0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "roteirizacao-peer-pathfind: %s\n", e.what());
        return 1;
    }
    return 0;
}
