// The library's life inside the host: start-up, DBSync, the connect handler,
// the server-clock check and LibExit.
#include "host_bridge/biblioteca.h"
#include "host_bridge/configuracao.h"
#include "host_bridge/data_module.h"
#include "host_bridge/rotinas.h"
#include "host_bridge/tf_erro.h"
#include "host_bridge/tf_pesquisa_global.h"
#include "host_bridge/tf_pesquisa_global2.h"
#include "host_bridge/tf_pesquisa_global5.h"
#include "host_bridge/tf_pesquisa_global5_report.h"
#include "platform/ui/guard.h"
#include "host_support/host_fixture.h"
#include "support/fuso_horario.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <functional>

using namespace rot;
using rot::test::HostDb;
using rot::test::ScriptedUi;

namespace {

// Runs the library from InicializaBiblioteca to LibExit against a fake host database and a
// scripted user interface that records messages and dialogs instead of showing them. In most cases
// DBSync adopts the host's open connection and turns its session rows into connection parameters;
// ConexaoPropria instead lets the library open a connection of its own from an ini file. Later
// cases create and show the integration window, whose modal form compares the server's clock with
// the local one. The library's data module, its shared windows and the local clock hook are
// process-wide state, so each test has to end with them released.
const QString kAvisoRelogio = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");

// GoogleTest calls TearDown before it destroys the fixture's members, so LibExit runs while the
// host's connection and the scripted interface still exist.
class CicloVida : public ::testing::Test {
protected:
    void SetUp() override { InicializaBiblioteca(); }
    void TearDown() override
    {
        // The clock hook outlives the test that set it; without this reset a later test would go
        // on reading the fixed time.
        setRelogioLocal(nullptr);
        // Some tests call LibExit themselves, which leaves DataModule_Library null; the check
        // keeps it from being called a second time.
        if (DataModule_Library)
            LibExit();
    }
    ScriptedUi ui;
    HostDb host;
};

// relogioFixo is a plain function that captures nothing, so a test passes it the time through this
// variable. It must be set before the window is shown.
QDateTime g_local;
QDateTime relogioFixo() { return g_local; }

TEST_F(CicloVida, DBSyncReadsBdeRowsInPositionOrderAndKeepsForeignRows)
{
    // The rows go in as positions 3, 1, 2 and must come out as 1, 2, 3, so the parameters follow
    // the position given here and not the order of insertion.
    host.sessaoBde(QStringLiteral("LANGUAGE"), QStringLiteral("3"), 3);
    host.sessaoBde(QStringLiteral("USER NAME"), QStringLiteral("MARIA"), 1);
    host.sessaoBde(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("7"), 2);
    // A row without the *BDE* prefix belongs to someone else: DBSync removes the rows it reads,
    // but this one must stay with its value.
    host.exec(QStringLiteral("INSERT INTO VORKA.VORKA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('OUTRA', 'x', 0)"));

    DBSync(host.handle());

    db::Database& d = DataModule_Library->Database1;
    EXPECT_EQ(d.params(), (QStringList{QStringLiteral("USER NAME=MARIA"), QStringLiteral("DEFAULT COMPANY=7"),
                                       QStringLiteral("LANGUAGE=3")}));
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.nomeIdiomaAtivo(), QStringLiteral("English"));
    EXPECT_EQ(host.valor(QStringLiteral("SELECT COUNT(*) FROM VORKA.VORKA_SESSION WHERE NAME LIKE '*BDE*%'")).toInt(), 0);
    EXPECT_EQ(host.valor(QStringLiteral("SELECT C_VALUE FROM VORKA.VORKA_SESSION WHERE NAME = 'OUTRA'")).toString(),
              QStringLiteral("x"));
    // Adopted means that the library works on the host's very handle; it has not opened a second
    // connection to the same database.
    EXPECT_TRUE(d.adopted());
    EXPECT_EQ(d.handle(), host.handle());
}

// Both databases hold a LANGUAGE row with different values. Syncing one must give 3 and leave the
// other's row in place, neither read nor consumed.
TEST_F(CicloVida, SessionRowsArePrivateToTheirConnection)
{
    HostDb outra;
    outra.sessaoBde(QStringLiteral("LANGUAGE"), QStringLiteral("2"), 1);
    host.sessaoBde(QStringLiteral("LANGUAGE"), QStringLiteral("3"), 1);
    DBSync(host.handle());
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.idiomaAtivo(), 3);
    EXPECT_EQ(outra.valor(QStringLiteral("SELECT C_VALUE FROM VORKA.VORKA_SESSION")).toString(), QStringLiteral("2"));
}

// A missing value, one that is not a number and a number outside the known languages (9) all end
// as language 1; 2 and 3 are taken as they are.
TEST_F(CicloVida, LanguageParameterTable)
{
    struct Caso { QString valor; bool presente; int esperado; };
    const Caso casos[] = {
        {QString(), false, 1},
        {QStringLiteral("abc"), true, 1},
        {QStringLiteral("3"), true, 3},
        {QStringLiteral("2"), true, 2},
        {QStringLiteral("9"), true, 1},
    };
    for (const Caso& c : casos) {
        // Starting from 2 shows that the fallback really sets 1: if DBSync merely left the
        // language alone on a bad value, the cases expecting 1 would read 2.
        DataModule_Library->siLangDispatcher_Main.setIdiomaAtivo(2);
        if (c.presente)
            host.sessaoBde(QStringLiteral("LANGUAGE"), c.valor, 1);
        // Each sync consumes its session row, so position 1 is free again and no case sees the
        // value of the one before.
        DBSync(host.handle());
        EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.idiomaAtivo(), c.esperado) << qPrintable(c.valor);
    }
}

TEST_F(CicloVida, NoSessionRowsGiveEmptyParametersAndTheConnectionStillWorks)
{
    DBSync(host.handle());
    // Having no rows is a valid start, not an error: the parameters are empty and the routines
    // below still answer over the adopted connection.
    EXPECT_TRUE(DataModule_Library->Database1.params().isEmpty());
    EXPECT_EQ(RazaoSocialEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(UsuarioBanco(), QStringLiteral("VORKA"));
}

TEST_F(CicloVida, DBSyncTwiceReadsTheNewRowsAndKeepsTheHostConnectionOpen)
{
    host.sessaoBde(QStringLiteral("LANGUAGE"), QStringLiteral("2"), 1);
    DBSync(host.handle());
    // The first sync has already consumed its LANGUAGE row, so this is a new row and not a
    // duplicate.
    host.sessaoBde(QStringLiteral("LANGUAGE"), QStringLiteral("3"), 1);
    host.sessaoBde(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("4"), 2);
    DBSync(host.handle());
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.idiomaAtivo(), 3);
    // The second sync replaces the parameters. Had it appended to them, the first LANGUAGE entry
    // would remain and the count would be 3.
    EXPECT_EQ(DataModule_Library->Database1.params().size(), 2);
    // The host's own connection is still usable: the library never closed it.
    EXPECT_EQ(host.valor(QStringLiteral("SELECT DUMMY FROM DUAL")).toString(), QStringLiteral("X"));
    EXPECT_TRUE(host.sessao().rastro.isEmpty()) << "adopting must not run the connect handler";
}

// A plain TEST without the fixture, because here the library must open the connection itself. It
// therefore has to call LibExit and restore the configuration path on its own.
TEST(ConexaoPropria, ConnectHandlerRunsRoleNlsAndCompanyInOrder)
{
    ScriptedUi ui;
    QTemporaryDir dir;
    const QString dados = dir.filePath(QStringLiteral("dados"));
    {
        // The database is prepared with its role password and closed again, so the connection
        // examined later can only be the library's.
        sqlite3* h = host::openHostDatabase(dados);
        host::setRolePassword(h, QStringLiteral("Segredo#1"));
        host::closeHostDatabase(h);
    }
    const QString ini = dir.filePath(QStringLiteral("roteirizacao.ini"));
    {
        // The inner scope matters: QSettings writes its values to the file at the latest when it
        // is destroyed, and the library must find them there.
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(QStringLiteral("banco/servidor"), dados);
        s.setValue(QStringLiteral("banco/senha_papel"), QStringLiteral("Segredo#1"));
    }
    setArquivoConfiguracao(ini);
    InicializaBiblioteca();
    db::Database& d = DataModule_Library->Database1;
    // Rewrites an existing entry in place, through the reference, before anything connects. The
    // connect handler takes the company from it, which is why both EmpresaAtual and the trail
    // below show 7. If there were no such entry, nothing would be added.
    for (QString& linha : d.params())
        if (linha.startsWith(QStringLiteral("DEFAULT COMPANY=")))
            linha = QStringLiteral("DEFAULT COMPANY=7");

    EXPECT_EQ(EmpresaAtual(), 7); // the first query opens the connection itself
    // Asserted rather than expected, since the handle is used as a live sqlite3 connection just
    // below.
    ASSERT_TRUE(d.connected());
    EXPECT_FALSE(d.adopted());
    const host::SessionState* st = host::session(static_cast<sqlite3*>(d.handle()));
    ASSERT_NE(st, nullptr);
    // The trail lists the handler's statements in the order they ran: role first, then the NLS
    // settings, then the company. The role entry carries no password.
    EXPECT_EQ(st->rastro, (QStringList{QStringLiteral("SET_ROLE VORKA_USER"), QStringLiteral("SET_NLS_PARAMETERS"),
                                       QStringLiteral("SET_EMPRESA 7")}));
    EXPECT_TRUE(st->papelAtivo);
    LibExit();

    // A wrong role password stops the connection at the first statement, and the
    // failure never repeats the password.
    {
        // Only the password changes; the server entry written earlier stays in the file, so the
        // next connection reaches the same database and fails on the role alone.
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(QStringLiteral("banco/senha_papel"), QStringLiteral("errada-123"));
    }
    InicializaBiblioteca();
    try {
        EmpresaAtual();
        ADD_FAILURE() << "the connection should have been refused";
    } catch (const std::exception& e) {
        EXPECT_FALSE(mensagemDe(e).contains(QStringLiteral("errada-123")));
        // The message must not quote the query that happened to trigger the connection either.
        EXPECT_FALSE(mensagemDe(e).contains(QStringLiteral("SELECT")));
    }
    EXPECT_FALSE(DataModule_Library->Database1.connected());
    LibExit();
    // The path is process-wide and points into a temporary folder that is deleted when this test
    // ends.
    setArquivoConfiguracao(QString());
}

// The limit is three hours either way and is inclusive: 10800 seconds apart still shows the
// window, 10801 gives the warning instead.
TEST_F(CicloVida, ServerClockCheckTable)
{
    DBSync(host.handle());
    g_local = QDateTime(QDate(2026, 12, 17), QTime(10, 0, 0));
    setRelogioLocal(relogioFixo);
    struct Caso { qint64 segundos; bool mostra; };
    const Caso casos[] = {
        {0, true},
        {3 * 3600, true},
        {-3 * 3600, true},
        {3 * 3600 + 1, false},
        {-(3 * 3600 + 1), false},
        {5 * 86400, false},
    };
    for (const Caso& c : casos) {
        // The server's clock is placed relative to the fixed local one, so the outcome does not
        // depend on when the test runs.
        host.sessao().relogioFixo = g_local.addSecs(c.segundos);
        // The recorder is shared by all cases; without clearing it, the counts below would add up
        // from one case to the next.
        ui.mensagens.clear();
        ui.dialogosExecutados.clear();
        // A QPointer turns null when its object is destroyed, which is how the checks below can
        // tell that the window is gone without touching freed memory.
        QPointer<QDialog> janela = CriaIntegracaoPedidosRoteirizacao();
        ExibeIntegracaoPedidosRoteirizacao(janela, true);
        EXPECT_TRUE(janela.isNull()) << "a modal window is destroyed before the call returns";
        EXPECT_EQ(ui.dialogosExecutados.size(), c.mostra ? 1 : 0) << c.segundos;
        EXPECT_EQ(ui.textos(), c.mostra ? QStringList() : QStringList{kAvisoRelogio}) << c.segundos;
        EXPECT_TRUE(F_IntegracaoPedidosRoteirizacao.isNull()) << "the global must not dangle";
    }
}

TEST_F(CicloVida, ServerClockCheckAcrossTheAutumnDaylightSavingChange)
{
    // São Paulo left daylight saving at 2019-02-17 00:00 (-02), going back to
    // 2019-02-16 23:00 (-03): the hour from 23:00 reads twice on the wall.
    rot::test::FusoHorario fuso("America/Sao_Paulo");
    DBSync(host.handle());
    setRelogioLocal(relogioFixo);
    struct Caso { QDateTime localUtc; qint64 servidorMenosLocal; bool mostra; };
    // On the wall the cases read 20:30 against 23:30, then 02:30 against 23:30 the evening before,
    // then 21:30 against 23:30. Comparing wall clocks would give 3, 3 and 2 hours and accept them
    // all; the elapsed time is 4, 4 and 3 hours, so the first two must be refused.
    const Caso casos[] = {
        // Server 4 h ahead, in the repeated hour's second pass: its wall clock is only 3 h ahead.
        {QDateTime(QDate(2019, 2, 16), QTime(22, 30), Qt::UTC), 4 * 3600, false},
        // Server 4 h behind, in the repeated hour's first pass.
        {QDateTime(QDate(2019, 2, 17), QTime(5, 30), Qt::UTC), -4 * 3600, false},
        // Exactly 3 h apart across the change: still shown.
        {QDateTime(QDate(2019, 2, 16), QTime(23, 30), Qt::UTC), 3 * 3600, true},
    };
    for (const Caso& c : casos) {
        // The instants are written in UTC because a local time such as 23:30 names two instants
        // that night. The conversion relies on the time zone set above.
        g_local = c.localUtc.toLocalTime();
        host.sessao().relogioFixo = g_local.addSecs(c.servidorMenosLocal);
        ui.mensagens.clear();
        ui.dialogosExecutados.clear();
        ExibeIntegracaoPedidosRoteirizacao(CriaIntegracaoPedidosRoteirizacao(), true);
        EXPECT_EQ(ui.dialogosExecutados.size(), c.mostra ? 1 : 0) << qPrintable(g_local.toString(Qt::ISODate));
        EXPECT_EQ(ui.textos(), c.mostra ? QStringList() : QStringList{kAvisoRelogio})
            << qPrintable(g_local.toString(Qt::ISODate));
    }
}

TEST_F(CicloVida, ModelessWindowIgnoresTheClockAndLibExitDestroysIt)
{
    DBSync(host.handle());
    // Ten days is far beyond the three-hour limit, so a clock check on this path would show up as
    // a message and no window.
    host.sessao().offsetSegundos = 10 * 86400;
    QPointer<QDialog> janela = CriaIntegracaoPedidosRoteirizacao();
    ExibeIntegracaoPedidosRoteirizacao(janela, false);
    EXPECT_EQ(ui.janelasMostradas, QStringList{QStringLiteral("Integração Roteirização")});
    EXPECT_TRUE(ui.mensagens.isEmpty());
    ASSERT_FALSE(janela.isNull());
    EXPECT_EQ(F_IntegracaoPedidosRoteirizacao.data(), janela.data());
    // The modeless window is still open here, so LibExit has to destroy it along with the shared
    // windows and the data module.
    LibExit();
    EXPECT_TRUE(janela.isNull());
    EXPECT_TRUE(F_IntegracaoPedidosRoteirizacao.isNull());
    EXPECT_TRUE(F_Erro.isNull());
    EXPECT_TRUE(F_PesquisaGlobal5.isNull());
    EXPECT_TRUE(DataModule_Library.isNull());
    // The adopted connection belongs to the host and must still answer after the library has gone.
    EXPECT_EQ(host.valor(QStringLiteral("SELECT COUNT(*) FROM DUAL")).toInt(), 1);
}

TEST_F(CicloVida, SharedWindowsAreBuiltWhenFirstUsedAndOnlyWithinTheLibrarysLife)
{
    // Each shared window: whether it is built, and its use (building it).
    struct Janela {
        const char* nome;
        // Asking isNull does not build the window, whereas data() does; the two are kept apart so
        // that the state can be checked without changing it.
        std::function<bool()> construida;
        std::function<QWidget*()> usa;
    };
    const Janela janelas[] = {
        {"F_PesquisaGlobal", [] { return !F_PesquisaGlobal.isNull(); }, [] { return F_PesquisaGlobal.data(); }},
        {"F_PesquisaGlobal2", [] { return !F_PesquisaGlobal2.isNull(); }, [] { return F_PesquisaGlobal2.data(); }},
        {"F_PesquisaGlobal5", [] { return !F_PesquisaGlobal5.isNull(); }, [] { return F_PesquisaGlobal5.data(); }},
        {"F_PesquisaGlobal5Report", [] { return !F_PesquisaGlobal5Report.isNull(); },
         [] { return F_PesquisaGlobal5Report.data(); }},
        {"F_Erro", [] { return !F_Erro.isNull(); }, [] { return F_Erro.data(); }},
    };
    DBSync(host.handle());
    // Neither the start-up block nor DBSync builds a window.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    for (const Janela& j : janelas) {
        SCOPED_TRACE(j.nome);
        // Checked before each use, so it also shows that building the earlier windows in the list
        // did not build this one.
        EXPECT_FALSE(j.construida());
        QWidget* primeira = j.usa();
        ASSERT_NE(primeira, nullptr);
        EXPECT_EQ(primeira->objectName(), QString::fromLatin1(j.nome));
        EXPECT_EQ(j.usa(), primeira); // one instance
        EXPECT_TRUE(j.construida());
    }
    LibExit();
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    for (const Janela& j : janelas) {
        SCOPED_TRACE(j.nome);
        EXPECT_EQ(j.usa(), nullptr); // nothing is built outside the library's life
        EXPECT_FALSE(j.construida());
    }
    // Outside the library's life data() gives null, but the arrow throws Erro, so a late call
    // fails with an exception and not through a null pointer.
    EXPECT_THROW(F_Erro->Translate(Erro(QStringLiteral("x"))), Erro);
}

// The window exists before the clock is read, so the exception leaves through a call that already
// has a window to destroy. The check on janela fails if that path leaks it.
TEST_F(CicloVida, WindowIsDestroyedWhenTheServerClockCannotBeRead)
{
    // Not synchronised and no server configured: reading the server time fails.
    DataModule_Library->Database1.params() = {QStringLiteral("SERVER NAME=/nonexistent/folder")};
    QPointer<QDialog> janela = CriaIntegracaoPedidosRoteirizacao();
    EXPECT_THROW(ExibeIntegracaoPedidosRoteirizacao(janela, true), std::exception);
    EXPECT_TRUE(janela.isNull());
    EXPECT_TRUE(ui.dialogosExecutados.isEmpty());
}

TEST_F(CicloVida, FailuresAfterSyncGoToTheErrorDialogAndTheSilentAbortDoesNot)
{
    DBSync(host.handle());
    host.exec(QStringLiteral("INSERT INTO VORKA.MENSAGEM_ERRO (ORDEM, TRECHO, MENSAGEM) VALUES (1, 'ORA-02289', 'Sequência inexistente.')"));
    int executados = 0;
    // Stands in for the user: it counts each dialog that is run and closes it as accepted, so
    // nothing blocks.
    ui.aoExecutar = [&](QDialog*) { ++executados; return QDialog::Accepted; };
    rot::ui::guard([] { throw Erro(QStringLiteral("ORA-02289: a sequência não existe")); });
    EXPECT_EQ(executados, 1);
    // The dialog keeps the original text as the technical message, even though the table holds a
    // friendlier one for ORA-02289.
    EXPECT_EQ(F_Erro->sMensagemTecnica, QStringLiteral("ORA-02289: a sequência não existe"));
    // Abort also ends the action by an exception, but guard swallows it without a dialog, so the
    // count stays at 1.
    rot::ui::guard([] { Abort(); });
    EXPECT_EQ(executados, 1);
}

} // namespace
