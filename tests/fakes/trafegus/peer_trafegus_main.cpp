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
#include "fakes/programa_do_peer.h"
#include "fakes/trafegus/trafegus_fake.h"
#include "host/demo_romaneio_trafegus.h"
#include "host/routines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>

#include <stdexcept>

namespace {

QString aleatorio() { return QString::number(QRandomGenerator::system()->generate64(), 36); }

// Points the demo at the peer; the database is the demo's, closed again.
void apontaDemo(const QString& pasta, fakes::TrafegusFake& trafegus)
{
    fakes::noBancoDoHost(pasta, [&](sqlite3* db) { fakes::apontaDemo(db, trafegus); });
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
    fakes::ProgramaDoPeer programa("roteirizacao-peer-trafegus", QStringLiteral("Loopback Trafegus of the demo."));
    const QCommandLineOption optIni(QStringLiteral("ini"), QStringLiteral("Settings file the host reads."),
                                    QStringLiteral("FILE"),
                                    QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("roteirizacao.ini")));
    if (!programa.le(app, {programa.dados, programa.porta, programa.vigia, optIni}))
        return 2;

    return programa.executa([&] {
        fakes::TrafegusFake trafegus(programa.portaPedida());
        if (!programa.escuta(trafegus.porta()))
            return 1;
        trafegus.usuario = "serra.azul";
        trafegus.senha = aleatorio().toStdString();
        trafegus.chaveApp = QStringLiteral("app-%1").arg(aleatorio()).toStdString();
        apontaDemo(programa.pasta(), trafegus);
        gravaChaveApp(programa.cli.value(optIni), QString::fromStdString(trafegus.chaveApp));
        programa.anuncia(QStringLiteral("Trafegus on %1 for company %2 (shipment %3)")
                             .arg(trafegus.url())
                             .arg(host::kEmpresaTrafegusDemo)
                             .arg(host::kRomaneioTrafegusDemo));
        programa.espera();
        return 0;
    });
}
