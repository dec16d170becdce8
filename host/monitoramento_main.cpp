// The stand-in host's opener of the trip monitoring window on one shipment.
//
// The plug-in opens that window only driven by the routing window, without a
// shipment and with its shipment header and operations hidden, and it keeps
// its three exports. This program links the library's parts directly, sets
// them up as loading the plug-in does and starts the session as the host
// does, then opens the window as the driven opening does but with the company
// and the shipment set and both panels shown, modally: "Envia", "Resolve" and
// "Cancela" then hand the shipment to the company's monitoring service.
#include "host/comando_sql.h"
#include "host/programa_host.h"
#include "host/routines.h"
#include "host_bridge/biblioteca.h"
#include "monitoring/tf_integracao_monitoramento_viagens.h"
#include "platform/ui/ui.h"
#include "plugin/carga_biblioteca.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QScopeGuard>

#include <memory>
#include <optional>

namespace {

struct Opcoes {
    host::OpcoesSessao sessao;
    long long romaneio = 0;
};

// The opener's command line: the shared options and the shipment.
struct LinhaDeComando {
    QCommandLineParser cli;
    host::OpcoesComuns comuns{cli};
    QCommandLineOption romaneio{QStringLiteral("romaneio"),
                                QStringLiteral("The shipment (loading list) of the company to open."),
                                QStringLiteral("N")};

    LinhaDeComando()
    {
        cli.setApplicationDescription(
            QStringLiteral("Opens the trip monitoring window of the stand-in host's plug-in on one shipment."));
        cli.addOption(romaneio);
    }
};

Opcoes leOpcoes(QCoreApplication& app)
{
    LinhaDeComando linha;
    QCommandLineParser& cli = linha.cli;
    cli.process(app);

    Opcoes o;
    o.sessao = linha.comuns.le(cli);
    if (!cli.isSet(linha.romaneio))
        throw host::OpcaoInvalida("--romaneio N is required: the shipment to open");
    bool ok = false;
    const QString romaneio = cli.value(linha.romaneio);
    o.romaneio = romaneio.toLongLong(&ok);
    if (!ok || o.romaneio < 1)
        host::recusaOpcao(QStringLiteral("romaneio"), romaneio, QStringLiteral("expected a shipment number (a whole number)"));
    return o;
}

// The company a shipment of the host database belongs to, if there is one by that number.
std::optional<long long> empresaDoRomaneio(sqlite3* db, long long romaneio)
{
    host::ComandoSql q(db, "SELECT CODIGO_EMPRESA FROM VORKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = ?1");
    q.liga({romaneio});
    if (!q.proxima())
        return std::nullopt;
    return q.inteiro(0);
}

// Refuses a company, user or shipment the host database does not have, and a
// shipment of another company.
void confereNoBanco(sqlite3* db, const Opcoes& o)
{
    host::OpcoesSessao comEmpresa = o.sessao;
    comEmpresa.empresaDada = true; // the window works on this company, given or not
    host::confereNoBanco(db, comEmpresa);
    const QString pasta = QDir::toNativeSeparators(o.sessao.pasta);
    const QString numero = QString::number(o.romaneio);
    const std::optional<long long> empresa = empresaDoRomaneio(db, o.romaneio);
    if (!empresa)
        host::recusaOpcao(QStringLiteral("romaneio"), numero,
                          QStringLiteral("no such shipment in the host database (%1)").arg(pasta));
    if (*empresa != o.sessao.empresa)
        host::recusaOpcao(QStringLiteral("romaneio"), numero,
                          QStringLiteral("the shipment is of company %1, not of company %2 (--company %1)")
                              .arg(*empresa)
                              .arg(o.sessao.empresa));
}

// The window as the routing window's driven opening makes it, with the
// shipment set and its header and operations shown, run modally until the
// user closes it.
void abreMonitoramento(int empresa, double romaneio)
{
    auto janela = std::make_unique<rot::TF_IntegracaoMonitoramentoViagens>();
    rot::F_IntegracaoMonitoramentoViagens = janela.get();
    janela->vCodigoEmpresa = empresa;
    janela->vSequencialRomaneio = romaneio;
    janela->pnlRomaneio->show();
    janela->pnlOperacoes->show();
    rot::ui::facade().exec(janela.get());
}

int roda(QCoreApplication& app)
{
    host::nomeiaPrograma(QStringLiteral("roteirizacao-monitoramento"));
    const auto le = [&app] { return leOpcoes(app); };
    const auto confere = [](sqlite3* db, const Opcoes& opcoes) { confereNoBanco(db, opcoes); };
    return host::executaPrograma<Opcoes>(app, le, confere, [](sqlite3* db, const Opcoes& opcoes) {
        host::abreSessao(db, opcoes.sessao);
        // As loading the plug-in and its DBSync would; nothing of the library
        // outlives its exit, as before an unload.
        const bool carregada = rot::carregaBiblioteca();
        const auto sai = qScopeGuard([carregada] {
            if (carregada)
                rot::LibExit();
        });
        rot::verificaBibliotecaAtiva();
        rot::DBSync(db);
        abreMonitoramento(static_cast<int>(opcoes.sessao.empresa), static_cast<double>(opcoes.romaneio));
        return 0;
    });
}

} // namespace

int main(int argc, char** argv)
{
    return host::iniciaPrograma(argc, argv, host::dispensaTela<LinhaDeComando>(argc, argv), roda);
}
