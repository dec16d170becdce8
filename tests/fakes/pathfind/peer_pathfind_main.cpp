// The demo's loopback PathFind: points the PathFind company's (1) API at
// itself with credentials made up for this run, knows the routes of the
// shipments the database already has at PathFind, releases a requested trip at
// its second query, and serves until interrupted.
//
//   roteirizacao-peer-pathfind --data DIR [--port N] [--watch-pid PID] [--libera-apos N]
//
// With --watch-pid it also ends once that process is gone (the demo's host).
#include "fakes/programa_do_peer.h"
#include "fakes/pathfind/pathfind_fake.h"
#include "host/demo_romaneio_pathfind.h"
#include "host/routines.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <stdexcept>

namespace {

// Points the company's API at the peer, which learns the routes of the
// shipments already at PathFind (a demo database used again).
int configuraDemo(const QString& pasta, fakes::PathfindFake& pathfind)
{
    return fakes::noBancoDoHost(pasta, [&](sqlite3* db) { return pathfind.assumeDemo(db); });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fakes::ProgramaDoPeer programa("roteirizacao-peer-pathfind", QStringLiteral("Loopback PathFind of the demo."));
    const QCommandLineOption optLibera(QStringLiteral("libera-apos"),
                                       QStringLiteral("Queries answered pending before a trip is released."),
                                       QStringLiteral("N"), QStringLiteral("1"));
    if (!programa.le(app, {programa.dados, programa.porta, programa.vigia, optLibera}))
        return 2;

    return programa.executa([&] {
        fakes::PathfindFake pathfind(programa.portaPedida());
        if (!programa.escuta(pathfind.porta()))
            return 1;
        pathfind.operador = "ALVORADA-MG";
        pathfind.usuario = "alvorada.expedicao";
        pathfind.uuid = (QString::number(QRandomGenerator::system()->generate64(), 16)
                         + QString::number(QRandomGenerator::system()->generate64(), 16))
                            .toStdString();
        const int consultas = std::max(0, programa.cli.value(optLibera).toInt());
        pathfind.liberaAposConsultas(consultas);
        const int api = configuraDemo(programa.pasta(), pathfind);
        programa.anuncia(QStringLiteral("PathFind on %1 (company %2, API %3, shipments %4 and %5; "
                                        "a requested release is done after %6 pending quer%7)")
                             .arg(pathfind.url())
                             .arg(host::kEmpresaPathfindDemo)
                             .arg(api)
                             .arg(host::kRomaneioPathfindDemo)
                             .arg(host::kRomaneioPathfindLiberadoDemo)
                             .arg(consultas)
                             .arg(consultas == 1 ? QStringLiteral("y") : QStringLiteral("ies")));
        programa.espera();
        return 0;
    });
}
