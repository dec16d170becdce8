// The demo's Visilog route service: serves, on a free loopback port, the
// route list of a JSON file as the answer to getRotasPer, and writes where it
// listens (with the service namespace and the demo account) into the
// plug-in's settings file. Runs until it is stopped.
#include "host/visilog_demo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include <httplib.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv)
{
    // The settings file holds secrets: whatever this program writes stays the owner's.
    ::umask(077);
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("The demo's Visilog route service."));
    cli.addHelpOption();
    const QCommandLineOption optResposta(QStringLiteral("resposta"), QStringLiteral("JSON answer of getRotasPer."),
                                         QStringLiteral("FILE"));
    const QCommandLineOption optIni(QStringLiteral("ini"), QStringLiteral("Settings file to write the endpoint into."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption optPid(QStringLiteral("watch-pid"), QStringLiteral("Stop when this process ends."),
                                    QStringLiteral("PID"));
    cli.addOptions({optResposta, optIni, optPid});
    cli.process(app);

    QFile arquivo(cli.value(optResposta));
    if (!arquivo.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "roteirizacao-visilog: %s\n", qPrintable(arquivo.errorString()));
        return 1;
    }
    const QString raiz = QStringLiteral("http://visilog.demo.local/rotas/");
    const QString conta = QStringLiteral("4711");
    host::ServicoVisilogDemo servico(raiz, conta);
    servico.setResposta(QString::fromUtf8(arquivo.readAll()));

    httplib::Server servidor;
    servidor.Post("/VisiLog_Rotas_PRO_WS.asmx", [&](const httplib::Request& req, httplib::Response& res) {
        const auto r = servico.atende(QByteArray::fromStdString(req.get_header_value("SOAPAction")),
                                      QByteArray::fromStdString(req.body));
        res.status = r.status;
        res.set_content(r.corpo.toStdString(), "text/xml; charset=utf-8");
    });
    const int porta = servidor.bind_to_any_port("127.0.0.1");
    if (porta <= 0) {
        std::fprintf(stderr, "roteirizacao-visilog: no loopback port\n");
        return 1;
    }
    const QString endereco = QStringLiteral("http://127.0.0.1:%1/VisiLog_Rotas_PRO_WS.asmx").arg(porta);
    if (cli.isSet(optIni)) {
        QSettings ini(cli.value(optIni), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Visilog/EnderecoRotas"), endereco);
        ini.setValue(QStringLiteral("Visilog/RaizNamespaceServico"), raiz);
        ini.setValue(QStringLiteral("Visilog/Conta"), conta);
        ini.setValue(QStringLiteral("Visilog/Local"), QStringLiteral("001"));
        ini.sync();
    }
    std::printf("%s\n", qPrintable(endereco));
    std::fflush(stdout);
    // Serves as long as the process it watches (the host) lives.
    std::thread vigia;
    if (cli.isSet(optPid)) {
        const auto pid = static_cast<pid_t>(cli.value(optPid).toLongLong());
        vigia = std::thread([&servidor, pid] {
            while (::kill(pid, 0) == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            servidor.stop();
        });
    }
    servidor.listen_after_bind();
    if (vigia.joinable())
        vigia.join();
    return 0;
}
