#include "host_bridge/biblioteca.h"

#include "host_bridge/data_module.h"
#include "host_bridge/rotinas.h"
#include "host_bridge/tf_erro.h"
#include "host_bridge/tf_pesquisa_global.h"
#include "platform/text/format_settings.h"
#include "platform/ui/guard.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QDialog>
#include <QList>

#include <memory>

namespace rot {

JanelaCompartilhada<TF_PesquisaGlobal> F_PesquisaGlobal;
JanelaCompartilhada<TF_PesquisaGlobal2> F_PesquisaGlobal2;
JanelaCompartilhada<TF_PesquisaGlobal5> F_PesquisaGlobal5;
JanelaCompartilhada<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;
JanelaCompartilhada<TF_Erro> F_Erro;
QPointer<TDataModule_Library> DataModule_Library;

namespace {

QPointer<QObject>& aplicacaoSlot()
{
    static QPointer<QObject> app;
    return app;
}

QList<QPointer<QWidget>>& janelas()
{
    static QList<QPointer<QWidget>> lista;
    return lista;
}

// Destroys what a global names and clears the global first, as the shutdown order asks.
template <class T>
void libera(QPointer<T>& global)
{
    T* obj = global.data();
    global.clear();
    delete obj;
}

} // namespace

QObject* aplicacaoBiblioteca()
{
    if (!aplicacaoSlot()) {
        auto* app = new QObject(QCoreApplication::instance());
        app->setObjectName(QStringLiteral("AplicacaoRoteirizacao"));
        aplicacaoSlot() = app;
    }
    return aplicacaoSlot();
}

void registraJanela(QWidget* janela)
{
    auto& lista = janelas();
    lista.removeAll(nullptr);
    lista.append(janela);
}

void InicializaBiblioteca()
{
    aplicacaoBiblioteca();
    DataModule_Library = new TDataModule_Library(aplicacaoBiblioteca());
    formatSettings().shortDateFormat = QStringLiteral("dd/MM/yyyy");
}

bool bibliotecaAtiva() { return !DataModule_Library.isNull(); }

QString LeParametrosSessao()
{
    db::Query q(dataBase());
    q.setSql(QStringLiteral("SELECT * FROM vorka.vorka_session WHERE name LIKE '*BDE*%' ORDER BY n_value"));
    q.open();
    QStringList linhas;
    for (q.first(); !q.eof(); q.next()) {
        QString nome = q.fieldByName(QStringLiteral("NAME")).asString();
        nome.remove(QStringLiteral("*BDE*"));
        linhas << nome + QLatin1Char('=') + q.fieldByName(QStringLiteral("C_VALUE")).asString();
    }
    q.close();
    q.setSql(QStringLiteral("DELETE FROM vorka.vorka_session WHERE name LIKE '*BDE*%'"));
    q.execSql();
    return linhas.join(QLatin1Char('\n'));
}

void verificaBibliotecaAtiva()
{
    if (!bibliotecaAtiva())
        throw Erro(QStringLiteral("Biblioteca não inicializada."));
}

void DBSync(void* handle)
{
    verificaBibliotecaAtiva();
    // Checked before anything changes: the session stays on the handle it had.
    if (!handle)
        throw Erro(QStringLiteral("O sistema não informou a conexão com o banco de dados."));
    aplicacaoBiblioteca();
    ui::setExceptionHandler([](const std::exception& e) {
        if (F_Erro)
            F_Erro->Translate(e);
        else
            ui::erro(mensagemDe(e));
    });
    db::Database& d = DataModule_Library->Database1;
    d.closeDatasets();
    d.close();
    d.adopt(handle);
    const QString parametros = LeParametrosSessao();
    d.close();
    d.params() = parametros.isEmpty() ? QStringList() : parametros.split(QLatin1Char('\n'));
    d.adopt(handle);
    bool ok = false;
    const int idioma = d.param(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    DataModule_Library->siLangDispatcher_Main.setIdiomaAtivo(ok ? idioma : 1);
}

namespace {
QDateTime relogioDoSistema()
{
    // The server's clock has whole seconds; the local one is compared the same way.
    QDateTime agora = QDateTime::currentDateTime();
    agora.setTime(QTime(agora.time().hour(), agora.time().minute(), agora.time().second()));
    return agora;
}
QDateTime (*g_relogioLocal)() = relogioDoSistema;
} // namespace

void setRelogioLocal(QDateTime (*relogio)()) { g_relogioLocal = relogio ? relogio : relogioDoSistema; }

bool relogioServidorConfere()
{
    // Both clocks as instants in UTC: wall-clock times would be an hour off
    // across a daylight-saving change (the repeated hour reads either way) and
    // whole hours off when the server lives in another zone.
    const QDateTime servidor = DataHoraServidorUtc();
    const QDateTime local = g_relogioLocal().toUTC();
    constexpr qint64 limite = 3LL * 60 * 60 * 1000; // 0.125 day
    const qint64 diferenca = local.msecsTo(servidor);
    return diferenca <= limite && diferenca >= -limite;
}

void ExibeIntegracaoPedidosRoteirizacao(QDialog* janela, bool modal)
{
    if (!modal) {
        ui::facade().show(janela);
        return;
    }
    // The window goes away whatever happens, even when the server clock cannot be read.
    std::unique_ptr<QDialog> dono(janela);
    if (!relogioServidorConfere()) {
        ui::facade().mensagem(nullptr, {QString(), QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
                                        ui::Icone::Aviso, ui::Ok, ui::Ok});
        return;
    }
    ui::facade().exec(janela);
}

void LibExit()
{
    // Any window still open (a modeless routing window above all) must go first:
    // its code is about to be unloaded with the library.
    const QList<QPointer<QWidget>> abertas = janelas();
    janelas().clear();
    for (const QPointer<QWidget>& j : abertas)
        delete j.data();
    F_PesquisaGlobal.libera();
    F_PesquisaGlobal2.libera();
    F_PesquisaGlobal5.libera();
    F_PesquisaGlobal5Report.libera();
    F_Erro.libera();
    libera(DataModule_Library);
    ui::setExceptionHandler({});
    delete aplicacaoSlot().data();
    aplicacaoSlot().clear();
}

} // namespace rot
