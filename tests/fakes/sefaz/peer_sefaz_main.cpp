// The demo's loopback peer of the registry check and the postal-code lookup:
// serves the NF-e manager's registry interface on 127.0.0.1 from canned
// answers, after pointing every demo company's NF-e parameters at itself;
// with --nfe-config also the tax authority's registry service over TLS for
// the company that asks through the NF-e kit, after making the certificates
// in the data folder, giving that company its certificate and writing the
// kit's nfeConfig.ini; and with --ini also the postal-code service (IZQJCep)
// from a few canned addresses, after writing its endpoint and an
// authentication value made up for the run into the plug-in's settings file.
// Runs until interrupted.
//
//   roteirizacao-peer-sefaz --data DIR [--ini FILE] [--nfe-config FILE] [--port N] [--watch-pid PID]
//   roteirizacao-peer-sefaz --data DIR [--ini FILE] [--nfe-config FILE] --stopped   (settings only: nothing answers)
//
// With --watch-pid it also ends once that process is gone (the demo's host).
#include "fakes/cep/peer_cep.h"
#include "fakes/sefaz/gerenciador_nfe_fake.h"
#include "fakes/sefaz/kit_demo.h"
#include "fakes/sefaz/webservice_cadastro_fake.h"
#include "fakes/programa_do_peer.h"
#include "host/demo_sefaz.h"
#include "host/routines.h"
#include "platform/http/servidor_local.h"

#include <sqlite3.h>

#include <QByteArray>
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

// The certificates of the registry service over TLS, and the kit's company
// in mode "N" with its own.
fakes::tls::CertificadosTls preparaKit(const QString& pasta)
{
    return fakes::noBancoDoHost(pasta, [&](sqlite3* db) {
        fakes::tls::CertificadosTls c = fakes::certificadosKitDemo(db, pasta);
        fakes::configuraEmpresaKitDemo(db, c);
        return c;
    });
}

} // namespace

int main(int argc, char** argv)
{
    // The settings file holds secrets: whatever this program writes stays the owner's.
    ::umask(077);
    QCoreApplication app(argc, argv);
    fakes::ProgramaDoPeer programa("roteirizacao-peer-sefaz",
                                   QStringLiteral("Loopback NF-e manager, registry service and postal-code service of the demo."));
    const QCommandLineOption optStopped(QStringLiteral("stopped"),
                                        QStringLiteral("Write the settings for ports nothing answers on, and exit."));
    const QCommandLineOption optIni(QStringLiteral("ini"),
                                    QStringLiteral("Settings file to write the postal-code service's endpoint into."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption optNfe(QStringLiteral("nfe-config"),
                                    QStringLiteral("The NF-e kit's settings file to write, for the company that asks "
                                                   "the registry service over TLS."),
                                    QStringLiteral("FILE"));
    if (!programa.le(app, {programa.dados, programa.porta, optStopped, programa.vigia, optIni, optNfe}))
        return 2;
    const QCommandLineParser& cli = programa.cli;

    const QString usuario = QStringLiteral("demo");
    const QString senha = inventado();
    const QString autenticacaoCep = inventado();
    return programa.executa([&] {
        if (cli.isSet(optStopped)) {
            configuraEmpresas(programa.pasta(), portaFechada(), usuario, senha);
            QStringList parados{QStringLiteral("NF-e parameters")};
            if (cli.isSet(optNfe)) {
                fakes::escreveConfiguracaoKitDemo(
                    cli.value(optNfe),
                    QStringLiteral("https://127.0.0.1:%1/ws/cadconsultacadastro4.asmx").arg(portaFechada()),
                    preparaKit(programa.pasta()));
                parados << QStringLiteral("the NF-e kit");
            }
            if (cli.isSet(optIni)) {
                configuraCep(cli.value(optIni),
                             QStringLiteral("http://127.0.0.1:%1/WS/ConsultaCepWS.dll/soap/IZQJCep").arg(portaFechada()),
                             autenticacaoCep);
                parados << QStringLiteral("the postal-code service");
            }
            const QString ultimo = parados.takeLast();
            programa.anuncia((parados.isEmpty() ? ultimo : parados.join(QStringLiteral(", ")) + QStringLiteral(" and ") + ultimo)
                             + QStringLiteral(" point at ports nothing answers on"));
            return 0;
        }
        fakes::GerenciadorNFeFake gerenciador(programa.portaPedida());
        if (!programa.escuta(gerenciador.porta()))
            return 1;
        gerenciador.usuario = usuario.toStdString();
        gerenciador.senha = senha.toStdString();
        configuraEmpresas(programa.pasta(), gerenciador.porta(), usuario, senha);
        QStringList servicos{QStringLiteral("NF-e manager on http://127.0.0.1:%1").arg(gerenciador.porta())};
        std::unique_ptr<fakes::WebserviceCadastroFake> registro;
        if (cli.isSet(optNfe)) {
            const fakes::tls::CertificadosTls certificados = preparaKit(programa.pasta());
            registro = std::make_unique<fakes::WebserviceCadastroFake>(certificados);
            if (!programa.escuta(registro->porta()))
                return 1;
            fakes::escreveConfiguracaoKitDemo(cli.value(optNfe), registro->endereco(), certificados);
            servicos << QStringLiteral("registry service for the NF-e kit (company %1) on %2")
                            .arg(host::kEmpresaKitNFe)
                            .arg(registro->endereco());
        }
        std::unique_ptr<fakes::PeerCep> cep;
        if (cli.isSet(optIni)) {
            cep = std::make_unique<fakes::PeerCep>(autenticacaoCep);
            configuraCep(cli.value(optIni), cep->endereco(), autenticacaoCep);
            servicos << QStringLiteral("postal-code service on %1").arg(cep->endereco());
        }
        programa.anuncia(servicos.join(QStringLiteral(", ")));
        programa.espera();
        return 0;
    });
}
