// The demo's loopback Trafegus: points the demo's Trafegus API at itself with
// an account made up for this run, writes the application key it expects
// into the settings file the host reads (Trafegus/X-App-Trafegus of
// roteirizacao.ini), knows the demo shipment's tractor unit and carrier (the
// driver and the helper get registered on the first "Envia"), and serves
// until interrupted.
//
//   roteirizacao-peer-trafegus --data DIR [--port N] [--watch-pid PID] [--ini FILE]
//
// --ini defaults to roteirizacao.ini beside this program (the host's folder).
// With --watch-pid it also ends once that process is gone (the demo's host).
#include "fakes/fim_do_peer.h"
#include "fakes/trafegus/trafegus_fake.h"
#include "host/demo_romaneio_trafegus.h"
#include "host/routines.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>

#include <cstdio>
#include <stdexcept>

namespace {

QString aleatorio() { return QString::number(QRandomGenerator::system()->generate64(), 36); }

// Points the demo at the peer; the database is the demo's, closed again.
void apontaDemo(const QString& pasta, fakes::TrafegusFake& trafegus)
{
    sqlite3* db = host::openHostDatabase(pasta);
    try {
        fakes::apontaDemo(db, trafegus);
    } catch (...) {
        host::closeHostDatabase(db);
        throw;
    }
    host::closeHostDatabase(db);
}

// The key the host must send, written where the host reads it; the file
// holds credentials, so its owner alone reads it.
void gravaChaveApp(const QString& arquivo, const QString& chave)
{
    {
        QSettings ini(arquivo, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Trafegus/X-App-Trafegus"), chave);
        ini.sync();
        if (ini.status() != QSettings::NoError)
            throw std::runtime_error("cannot write " + arquivo.toStdString());
    }
    QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Loopback Trafegus of the demo."));
    cli.addHelpOption();
    const QCommandLineOption optData(QStringLiteral("data"), QStringLiteral("Host data folder."), QStringLiteral("DIR"));
    const QCommandLineOption optPort(QStringLiteral("port"), QStringLiteral("Port (0: a free one)."), QStringLiteral("N"),
                                     QStringLiteral("0"));
    const QCommandLineOption optWatch(QStringLiteral("watch-pid"), QStringLiteral("End when this process ends."),
                                      QStringLiteral("PID"));
    const QCommandLineOption optIni(QStringLiteral("ini"), QStringLiteral("Settings file the host reads."),
                                    QStringLiteral("FILE"),
                                    QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("roteirizacao.ini")));
    cli.addOptions({optData, optPort, optWatch, optIni});
    cli.process(app);
    if (!cli.isSet(optData)) {
        std::fprintf(stderr, "--data DIR is required\n");
        return 2;
    }

    const fakes::FimDoPeer fim;

    try {
        fakes::TrafegusFake trafegus(cli.value(optPort).toInt());
        if (trafegus.porta() <= 0) {
            std::fprintf(stderr, "roteirizacao-peer-trafegus: cannot listen on 127.0.0.1:%s\n",
                         qPrintable(cli.value(optPort)));
            return 1;
        }
        trafegus.usuario = "serra.azul";
        trafegus.senha = aleatorio().toStdString();
        trafegus.chaveApp = QStringLiteral("app-%1").arg(aleatorio()).toStdString();
        apontaDemo(cli.value(optData), trafegus);
        gravaChaveApp(cli.value(optIni), QString::fromStdString(trafegus.chaveApp));
        std::printf("roteirizacao-peer-trafegus: Trafegus on %s for company %d (shipment %d)\n", qPrintable(trafegus.url()),
                    host::kEmpresaTrafegusDemo, host::kRomaneioTrafegusDemo);
        std::fflush(stdout);
        fim.espera(cli.isSet(optWatch) ? static_cast<pid_t>(cli.value(optWatch).toLongLong()) : 0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "roteirizacao-peer-trafegus: %s\n", e.what());
        return 1;
    }
    return 0;
}
