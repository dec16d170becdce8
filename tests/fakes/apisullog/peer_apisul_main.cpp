// The demo's loopback ApisulLog plan service: points the ApisulLog company's
// integration registry and the plan service's settings at itself, with an
// account and a token made up for this run, keeps the plans it receives and
// answers their queries and cancellations, and serves until interrupted.
//
//   roteirizacao-peer-apisul --data DIR [--ini FILE] [--watch-pid PID]
//
// The settings go into FILE, by default roteirizacao.ini beside this program
// (the host's folder). With --watch-pid it also ends once that process is gone
// (the demo's host).
#include "fakes/apisullog/peer_smp.h"
#include "fakes/programa_do_peer.h"
#include "host/comando_sql.h"
#include "host/demo_romaneio_apisul.h"
#include "host/routines.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QRandomGenerator>
#include <QSettings>

#include <sys/stat.h>

#include <stdexcept>

namespace {

// The company's API in the registry pointed at the peer.
void apontaRegistro(const QString& pasta, const QString& url, const QString& usuario, const QString& senha, qint32 token)
{
    fakes::noBancoDoHost(pasta, [&](sqlite3* db) {
        host::ComandoSql api(db, "SELECT ID_API_APISUL FROM VORKA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = ?1");
        api.liga({host::kEmpresaApisulDemo});
        const int idApi = api.proxima() && api.inteiro(0) > 0 ? static_cast<int>(api.inteiro(0)) : host::kApiApisulDemo;
        host::apontaApiApisul(db, idApi, url, usuario, senha, token);
    });
}

} // namespace

int main(int argc, char** argv)
{
    // The settings file may hold secrets: whatever this program writes stays the owner's.
    ::umask(077);
    QCoreApplication app(argc, argv);
    fakes::ProgramaDoPeer programa("roteirizacao-peer-apisul", QStringLiteral("Loopback ApisulLog plan service of the demo."));
    const QCommandLineOption optIni(QStringLiteral("ini"), QStringLiteral("Settings file to write the service into."),
                                    QStringLiteral("FILE"));
    if (!programa.le(app, {programa.dados, optIni, programa.vigia}))
        return 2;

    return programa.executa([&] {
        fakes::PeerSmp par(QStringLiteral("http://apisullog.demo.local/"), QStringLiteral("http://schemas.apisullog.demo.local"));
        par.token = static_cast<qint32>(QRandomGenerator::system()->bounded(100000000, 999999999));
        par.anoSMP = static_cast<qint16>(QDate::currentDate().year());
        const QString endereco = par.endereco();
        const QString url = endereco.left(endereco.size() - static_cast<qsizetype>(qstrlen(host::kCaminhoSmp)));
        apontaRegistro(programa.pasta(), url, QStringLiteral("emporio.gaucho"),
                       QString::number(QRandomGenerator::system()->generate64(), 36), par.token);

        const QString arquivo = programa.cli.isSet(optIni)
                                    ? programa.cli.value(optIni)
                                    : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("roteirizacao.ini"));
        QSettings ini(arquivo, QSettings::IniFormat);
        for (const char* chave : {"ApisulLog/EnderecoSMP", "ApisulLog/RaizNamespaceServico", "ApisulLog/RaizNamespaceContratos"})
            ini.setValue(QString::fromLatin1(chave), par.configuracao(QString::fromLatin1(chave)));
        ini.sync();
        if (ini.status() != QSettings::NoError)
            throw std::runtime_error("cannot write " + arquivo.toStdString());

        programa.anuncia(QStringLiteral("ApisulLog on %1 for company %2 (shipment %3)")
                             .arg(endereco)
                             .arg(host::kEmpresaApisulDemo)
                             .arg(host::kRomaneioApisulDemo));
        programa.espera();
        return 0;
    });
}
