// The demo's loopback peer of the registry check and the postal-code lookup:
// serves the NF-e manager's registry interface on 127.0.0.1 from canned
// answers, after pointing every demo company's NF-e parameters at itself, and
// with --ini also the postal-code service (IZQJCep) from a few canned
// addresses, after writing its endpoint and an authentication value made up
// for the run into the plug-in's settings file. Runs until interrupted.
//
//   roteirizacao-peer-sefaz --data DIR [--ini FILE] [--port N] [--watch-pid PID]
//   roteirizacao-peer-sefaz --data DIR [--ini FILE] --stopped   (settings only: nothing answers)
//
// With --watch-pid it also ends once that process is gone (the demo's host).
#include "fakes/cep/peer_cep.h"
#include "fakes/sefaz/gerenciador_nfe_fake.h"
#include "fakes/fim_do_peer.h"
#include "host/routines.h"
#include "platform/http/servidor_local.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSettings>

#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace {

// Every company of the demo reaches the registry through this peer, with the
// manager's authentication ("M") and credentials made up for this run.
void configuraEmpresas(const QString& pasta, int porta, const QString& usuario, const QString& senha)
{
    sqlite3* db = host::openHostDatabase(pasta);
    sqlite3_stmt* st = nullptr;
    const char* sql =
        "INSERT OR REPLACE INTO VORKA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
        "EDOC_USUARIO, EDOC_SENHA, MENSAGEIRO) SELECT CODIGO_EMPRESA, '127.0.0.1', ?1, 'DEMO', ?2, ?3, 'M' "
        "FROM VORKA_FIS.EMPRESA";
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    const QByteArray p = QByteArray::number(porta);
    const QByteArray u = usuario.toUtf8();
    const QByteArray s = senha.toUtf8();
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, p.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, u.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, s.constData(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
    }
    const std::string erro = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db);
    sqlite3_finalize(st);
    host::closeHostDatabase(db);
    if (!erro.empty())
        throw std::runtime_error(erro);
}

// The postal-code service's settings in the plug-in's settings file.
void configuraCep(const QString& arquivo, const QString& endereco, const QString& autenticacao)
{
    QSettings ini(arquivo, QSettings::IniFormat);
    ini.setValue(QStringLiteral("Cep/EnderecoCep"), endereco);
    ini.setValue(QStringLiteral("Cep/Autenticacao"), autenticacao);
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw std::runtime_error("cannot write " + arquivo.toStdString());
}

QString inventado() { return QString::number(QRandomGenerator::system()->generate64(), 36); }

} // namespace

int main(int argc, char** argv)
{
    // The settings file holds secrets: whatever this program writes stays the owner's.
    ::umask(077);
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Loopback NF-e manager and postal-code service of the demo."));
    cli.addHelpOption();
    const QCommandLineOption optData(QStringLiteral("data"), QStringLiteral("Host data folder."), QStringLiteral("DIR"));
    const QCommandLineOption optPort(QStringLiteral("port"), QStringLiteral("Port (0: a free one)."), QStringLiteral("N"),
                                     QStringLiteral("0"));
    const QCommandLineOption optStopped(QStringLiteral("stopped"),
                                        QStringLiteral("Write the settings for ports nothing answers on, and exit."));
    const QCommandLineOption optWatch(QStringLiteral("watch-pid"), QStringLiteral("End when this process ends."),
                                      QStringLiteral("PID"));
    const QCommandLineOption optIni(QStringLiteral("ini"),
                                    QStringLiteral("Settings file to write the postal-code service's endpoint into."),
                                    QStringLiteral("FILE"));
    cli.addOptions({optData, optPort, optStopped, optWatch, optIni});
    cli.process(app);
    if (!cli.isSet(optData)) {
        std::fprintf(stderr, "--data DIR is required\n");
        return 2;
    }

    const fakes::FimDoPeer fim;

    const QString usuario = QStringLiteral("demo");
    const QString senha = inventado();
    const QString autenticacaoCep = inventado();
    try {
        if (cli.isSet(optStopped)) {
            configuraEmpresas(cli.value(optData), portaFechada(), usuario, senha);
            if (cli.isSet(optIni))
                configuraCep(cli.value(optIni),
                             QStringLiteral("http://127.0.0.1:%1/WS/ConsultaCepWS.dll/soap/IZQJCep").arg(portaFechada()),
                             autenticacaoCep);
            std::printf("roteirizacao-peer-sefaz: NF-e parameters%s point at a port nothing answers on\n",
                        cli.isSet(optIni) ? " and the postal-code service" : "");
            return 0;
        }
        fakes::GerenciadorNFeFake gerenciador(cli.value(optPort).toInt());
        if (gerenciador.porta() <= 0) {
            std::fprintf(stderr, "roteirizacao-peer-sefaz: cannot listen on 127.0.0.1:%s\n",
                         qPrintable(cli.value(optPort)));
            return 1;
        }
        gerenciador.usuario = usuario.toStdString();
        gerenciador.senha = senha.toStdString();
        configuraEmpresas(cli.value(optData), gerenciador.porta(), usuario, senha);
        std::unique_ptr<fakes::PeerCep> cep;
        if (cli.isSet(optIni)) {
            cep = std::make_unique<fakes::PeerCep>(autenticacaoCep);
            configuraCep(cli.value(optIni), cep->endereco(), autenticacaoCep);
            std::printf("roteirizacao-peer-sefaz: NF-e manager on http://127.0.0.1:%d, postal-code service on %s\n",
                        gerenciador.porta(), qPrintable(cep->endereco()));
        } else {
            std::printf("roteirizacao-peer-sefaz: NF-e manager on http://127.0.0.1:%d\n", gerenciador.porta());
        }
        std::fflush(stdout);
        fim.espera(cli.isSet(optWatch) ? static_cast<pid_t>(cli.value(optWatch).toLongLong()) : 0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "roteirizacao-peer-sefaz: %s\n", e.what());
        return 1;
    }
    return 0;
}
