// Loads the built plug-in exactly as the host does: dlopen, session rows,
// DBSync, a modeless window, LibExit, dlclose, with the host still running and
// its connection still open afterwards; and runs the host program headless on a
// demo database.
#include "e2e/programa_demo.h"
#include "host/traducoes.h"
#include "host_support/host_fixture.h"
#include "platform/db/database.h"
#include "routing/export/arquivo_remessa.h"
#include "routing/export/campos_exportacao.h"

#include <sqlite3.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QWidget>

#include <dlfcn.h>

#include <cstdint>

#ifndef ROTEIRIZACAO_PLUGIN
#error "ROTEIRIZACAO_PLUGIN must name the built plug-in"
#endif
#ifndef ROTEIRIZACAO_HOST
#error "ROTEIRIZACAO_HOST must name the host program"
#endif

using rot::test::HostDb;

namespace {

using DBSyncFn = void (*)(std::int32_t, void*, std::int32_t);
using ExFn = void (*)(std::int32_t, std::uint8_t);
using LibExitFn = void (*)();

// Collects the titles of the top-level widgets that are visible at this moment. The application
// keeps one list for host and plug-in, and a closed window may stay in it until it is destroyed,
// so hidden widgets are skipped.
QStringList janelasVisiveis()
{
    QStringList titulos;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            titulos << w->windowTitle();
    return titulos;
}

TEST(Plugin, LoadSyncModelessWindowExitAndUnload)
{
    // Declared before the library is loaded and still used after dlclose: the connection belongs
    // to the host, and the plug-in only borrows its handle.
    HostDb host;
    // The session rows have to be in the table before DBSync is called, since that call takes them
    // and leaves the table empty.
    host.sessaoBde(QStringLiteral("LANGUAGE"), QStringLiteral("3"), 1);
    host.sessaoBde(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"), 2);

    // RTLD_NOW resolves the symbols at load time, so a missing one fails here and not in the
    // middle of a call. RTLD_LOCAL keeps the library's names away from the rest of the process.
    void* lib = dlopen(ROTEIRIZACAO_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(lib, "DBSync"));
    auto exibe = reinterpret_cast<ExFn>(dlsym(lib, "Ex_F_IntegracaoPedidosRoteirizacao"));
    auto libExit = reinterpret_cast<LibExitFn>(dlsym(lib, "LibExit"));
    ASSERT_TRUE(dbSync && exibe && libExit);
    // Nothing else leaks out of the library.
    EXPECT_EQ(dlsym(lib, "InicializaBiblioteca"), nullptr);
    // This is the mangled name of rot::DBSync(void*), the C++ function behind the export. Finding
    // it would mean that internal functions are visible too.
    EXPECT_EQ(dlsym(lib, "_ZN3rot6DBSyncEPv"), nullptr);

    dbSync(0, host.handle(), 0);
    // Two rows went in and none is left: DBSync has consumed the session.
    EXPECT_EQ(host.valor(QStringLiteral("SELECT COUNT(*) FROM VORKA.VORKA_SESSION")).toInt(), 0);

    // A zero byte asks for a modeless window, so the call returns while the window stays open. A
    // modal one would hold the test here until somebody closed it.
    exibe(0, false);
    QApplication::processEvents();
    EXPECT_TRUE(janelasVisiveis().contains(QStringLiteral("Integração Roteirização")));

    // LibExit has to come before dlclose: the window's code lives in the library. The events are
    // processed in between, while that code is still mapped, so that pending work on the window
    // can finish.
    libExit();
    QApplication::processEvents();
    EXPECT_FALSE(janelasVisiveis().contains(QStringLiteral("Integração Roteirização")));
    EXPECT_EQ(dlclose(lib), 0);

    // The host goes on: its event loop and its connection still work.
    QApplication::processEvents();
    // Reading through the same connection shows that unloading the library did not close it. The
    // insert below then shows that it can still write, and the count of 1 that nothing takes
    // session rows any more.
    EXPECT_EQ(host.valor(QStringLiteral("SELECT DUMMY FROM DUAL")).toString(), QStringLiteral("X"));
    host.sessaoBde(QStringLiteral("LANGUAGE"), QStringLiteral("1"), 1);
    EXPECT_EQ(host.valor(QStringLiteral("SELECT COUNT(*) FROM VORKA.VORKA_SESSION")).toInt(), 1);
}

using rot::test::Execucao;
using rot::test::executa;

// The host program run headless, printing what it shows and closing itself.
class HostProgram : public rot::test::DemoDados {
protected:
    // Puts the options shared by the headless runs before those of the case: windows and messages
    // are printed, questions are answered with yes, and the program closes itself. Tests that must
    // leave one of these out call executa directly.
    Execucao host(const QStringList& args) const
    {
        return executa(QStringLiteral(ROTEIRIZACAO_HOST),
                       QStringList{QStringLiteral("--data"), dados, QStringLiteral("--print-messages"),
                                   QStringLiteral("--answer"), QStringLiteral("yes"), QStringLiteral("--quit-after"),
                                   QStringLiteral("300")}
                           + args);
    }
};

TEST_F(HostProgram, HeadlessRunsShowThePlannerCaptionOfEachCompany)
{
    struct Caso { QStringList args; QString esperado; };
    // Five companies give five captions. The two clock rows name no company and so run on company
    // 1, which is why the last one expects the Pathfind caption. An offset of 4 stops the modal
    // window with a message, while even 48 does not stop a modeless one, for which the clock is
    // not checked.
    const Caso casos[] = {
        {{QStringLiteral("--company"), QStringLiteral("1")}, QStringLiteral("[janela] Integração Pedidos Pathfind\n")},
        {{QStringLiteral("--company"), QStringLiteral("2")}, QStringLiteral("[janela] Integração Pedidos Roadnet\n")},
        {{QStringLiteral("--company"), QStringLiteral("3")}, QStringLiteral("[janela] Integração Pedidos - Visilog\n")},
        {{QStringLiteral("--company"), QStringLiteral("4")}, QStringLiteral("[janela] Integração Pedidos Ravex 2.0\n")},
        {{QStringLiteral("--company"), QStringLiteral("5")},
         QStringLiteral("[janela] Integração Pedidos Roteirizador\n")},
        {{QStringLiteral("--server-clock-offset"), QStringLiteral("4")},
         QStringLiteral("[mensagem] Data/hora do servidor é muito diferente do computador local.\n")},
        {{QStringLiteral("--modeless"), QStringLiteral("--server-clock-offset"), QStringLiteral("48")},
         QStringLiteral("[janela] Integração Pedidos Pathfind\n")},
    };
    for (const Caso& c : casos) {
        const Execucao e = host(c.args);
        // The row that ends in the clock message also exits with 0: a window that refuses to open
        // is not a failure of the host program.
        EXPECT_EQ(e.codigo, 0) << qPrintable(e.erros);
        // Exactly one line: no empty ones (tooltips), nothing printed before the show handler ran.
        EXPECT_EQ(e.saida, c.esperado) << qPrintable(c.args.join(u' '));
    }
}

TEST_F(HostProgram, DemoSentOrdersNameTheFilesTheirExportersWrite)
{
    // Each "sent" order went out the day after it was issued, in its company's
    // file of that day: the name is the exporter's own, built by its functions.
    sqlite3* db = host::openHostDatabase(dados);
    sqlite3_stmt* st = nullptr;
    // Gives one row for each integration record, with the layout and export folder of the company
    // that issued the order. These two decide which file name is expected.
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT PA.LAYOUT_EXPORTACAO_DADOS, PA.CAMINHO_GRAVACAO_ARQUIVO_EXP, P.DATA_EMISSAO, "
                                 "I.NOME_ARQUIVO FROM VORKA_VEN.PEDIDO_INTEGRACAO I JOIN VORKA_VEN.PEDIDO P "
                                 "ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO JOIN VORKA_VEN.PARAMETROS PA "
                                 "ON PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
                                 -1, &st, nullptr),
              SQLITE_OK);
    QSet<int> layouts;
    int linhas = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int layout = sqlite3_column_int(st, 0);
        const QString pasta = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        // The file carries the day after the issue date: an order issued on 10 March is expected
        // in the file of 11 March.
        const QDate dia = rot::db::dateFromDb(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))))
                              .addDays(1);
        const QString nome = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        QString esperado;
        // Layouts 1 and 2 take their name from a date and time, here 17:30 of that day. Layouts 3
        // and 5 put a dated name inside the company's folder, and layout 4 stores the word API
        // instead of a file. Another layout would leave the expected name empty, so a stored name
        // would not match it.
        switch (layout) {
        case 1: esperado = rot::nomeArquivoRemessa(rot::PedidosTexto, QDateTime(dia, QTime(17, 30))); break;
        case 2: esperado = rot::nomeArquivoRemessa(rot::PlanilhaPedidos, QDateTime(dia, QTime(17, 30))); break;
        case 3: esperado = QDir(pasta).filePath(QStringLiteral("REMESSA_PEDIDO-%1.txt").arg(rot::dataArquivo(dia))); break;
        case 4: esperado = QStringLiteral("API"); break;
        case 5: esperado = QDir(pasta).filePath(QStringLiteral("Pedido-%1.txt").arg(rot::dataArquivo(dia))); break;
        }
        // The stored name is expected to be cut at 100 characters. A path of 120 is compared by
        // its first 100, and a shorter one as it is.
        EXPECT_EQ(nome, esperado.left(100)) << layout;
        layouts.insert(layout);
        ++linhas;
    }
    // The statement is finalized before its connection is closed, because SQLite does not fully
    // close a connection that still has open statements.
    sqlite3_finalize(st);
    host::closeHostDatabase(db);
    // Without these two checks an empty result would pass, as the loop would compare nothing. The
    // set also requires that each of the five layouts has at least one sent order.
    EXPECT_GT(linhas, 100);
    EXPECT_EQ(layouts, (QSet<int>{1, 2, 3, 4, 5}));
}

// The data folder holds the database and nothing else: the export folders and
// the sample returns in them, which users browse and pick from file dialogs,
// lie beside it.
TEST_F(HostProgram, DemoExportAndReturnFoldersLieOutsideTheDataFolder)
{
    // The closing slash keeps a neighbour apart from a child: /tmp/dados-exp/ does not start with
    // /tmp/dados/, but it would start with /tmp/dados.
    const QString raizDados = QFileInfo(dados).canonicalFilePath() + QLatin1Char('/');
    QStringList dentro;
    // Walks the subfolders and includes hidden entries and directories, so even an empty export
    // folder left in here is reported.
    QDirIterator it(dados, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString nome = QFileInfo(it.next()).fileName();
        // The name needs to contain .db, not to end in it, so that SQLite's companion files such
        // as VORKA.db-journal are accepted along with VORKA_FIS.db.
        if (!nome.startsWith(QLatin1String("VORKA")) || !nome.contains(QLatin1String(".db")))
            dentro << nome;
    }
    EXPECT_TRUE(dentro.isEmpty()) << qPrintable(dentro.join(u' '));

    sqlite3* db = host::openHostDatabase(dados);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT CODIGO_EMPRESA, CAMINHO_GRAVACAO_ARQUIVO_EXP FROM VORKA_VEN.PARAMETROS", -1,
                                 &st, nullptr),
              SQLITE_OK);
    int retornos = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString pasta = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        SCOPED_TRACE(qPrintable(pasta));
        // This has to hold before the next check: a folder that does not exist has an empty
        // canonical path, which would pass as lying outside.
        ASSERT_TRUE(QFileInfo(pasta).isDir());
        // Canonical paths resolve symbolic links, so a folder that is only linked from outside but
        // really lies in the data folder is caught.
        EXPECT_FALSE((QFileInfo(pasta).canonicalFilePath() + QLatin1Char('/')).startsWith(raizDados));
        // Sample returns lie either in the export folder itself, named retorno_*, or in its
        // subfolder retornos under any name. A company without that subfolder adds 0, since
        // listing a missing directory gives an empty list.
        retornos += static_cast<int>(QDir(pasta).entryList({QStringLiteral("retorno_*")}, QDir::Files).size() +
                                     QDir(QDir(pasta).filePath(QStringLiteral("retornos"))).entryList(QDir::Files).size());
    }
    sqlite3_finalize(st);
    host::closeHostDatabase(db);
    EXPECT_EQ(retornos, 4) << "the sample returns are in the companies' export folders";
}

TEST_F(HostProgram, ErrorDialogTextIsPrinted)
{
    // A host database whose company table lost its columns: opening the window fails.
    sqlite3* fis = nullptr;
    ASSERT_EQ(sqlite3_open(qUtf8Printable(QDir(dados).filePath(QStringLiteral("VORKA_FIS.db"))), &fis), SQLITE_OK);
    // The new table has the key column alone and no rows, so a query that names another column
    // fails when SQLite prepares it.
    ASSERT_EQ(sqlite3_exec(fis, "DROP TABLE EMPRESA; CREATE TABLE EMPRESA (CODIGO_EMPRESA NUMERIC);", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    // Closed before the host program starts, so that the failure it meets is the missing column
    // and not a lock held by this connection.
    sqlite3_close(fis);
    const Execucao e = host({});
    // The error ends in a dialog, not in a failed run, so the exit code stays 0.
    EXPECT_EQ(e.codigo, 0) << qPrintable(e.erros);
    // The dialog's title line must be followed directly by its text. The missing column is looked
    // for in that output because SQLite's own message names it.
    EXPECT_TRUE(e.saida.contains(QStringLiteral("[janela] Mensagem\n[mensagem] "))) << qPrintable(e.saida);
    EXPECT_TRUE(e.saida.contains(QStringLiteral("RAZAO_SOCIAL"))) << qPrintable(e.saida);
}

TEST_F(HostProgram, BadOptionsAreRefusedNamingTheValue)
{
    struct Caso { QStringList args; QString nomeia; };
    const Caso casos[] = {
        {{QStringLiteral("--company"), QStringLiteral("9")}, QStringLiteral("--company 9")},
        {{QStringLiteral("--company"), QStringLiteral("x")}, QStringLiteral("--company x")},
        {{QStringLiteral("--language"), QStringLiteral("9")}, QStringLiteral("--language 9")},
        {{QStringLiteral("--server-clock-offset"), QStringLiteral("abc")}, QStringLiteral("--server-clock-offset abc")},
        {{QStringLiteral("--user"), QStringLiteral("FULANO")}, QStringLiteral("--user FULANO")},
        {{QStringLiteral("--answer"), QStringLiteral("talvez")}, QStringLiteral("--answer talvez")},
        {{QStringLiteral("--quit-after"), QStringLiteral("logo")}, QStringLiteral("--quit-after logo")},
    };
    for (const Caso& c : casos) {
        // Called without the shared options of host(): --answer and --quit-after are themselves
        // under test in the last two rows, and a good value given earlier would blur the result.
        const Execucao e = executa(QStringLiteral(ROTEIRIZACAO_HOST), QStringList{QStringLiteral("--data"), dados} + c.args);
        EXPECT_EQ(e.codigo, 2) << qPrintable(c.nomeia);
        EXPECT_TRUE(e.erros.contains(c.nomeia)) << qPrintable(e.erros);
        EXPECT_TRUE(e.saida.isEmpty()) << qPrintable(e.saida);
    }
    // A user of the database, in any case, is taken.
    const Execucao e = executa(QStringLiteral(ROTEIRIZACAO_HOST),
                               {QStringLiteral("--data"), dados, QStringLiteral("--user"), QStringLiteral("maria.souza"),
                                QStringLiteral("--company"), QStringLiteral("3"), QStringLiteral("--print-messages"),
                                QStringLiteral("--quit-after"), QStringLiteral("300")});
    EXPECT_EQ(e.codigo, 0) << qPrintable(e.erros);
    // The caption is that of company 3, so this user keeps the session's company. The output holds
    // no message, which is why the run needs no --answer.
    EXPECT_EQ(e.saida, QStringLiteral("[janela] Integração Pedidos - Visilog\n"));

    // A session company the user may not work with: the window says which one it took.
    const Execucao outra = executa(QStringLiteral(ROTEIRIZACAO_HOST),
                                   {QStringLiteral("--data"), dados, QStringLiteral("--user"), QStringLiteral("MARIA.SOUZA"),
                                    QStringLiteral("--company"), QStringLiteral("2"), QStringLiteral("--print-messages"),
                                    QStringLiteral("--answer"), QStringLiteral("yes"), QStringLiteral("--quit-after"),
                                    QStringLiteral("300")});
    EXPECT_EQ(outra.codigo, 0) << qPrintable(outra.erros);
    // The order matters: the warning comes first and the window after it. Company 2 would have
    // shown the Roadnet caption, so the Pathfind one confirms that company 1 was really opened, as
    // the message says.
    EXPECT_EQ(outra.saida, QStringLiteral("[mensagem] Atenção: a empresa atual (2) não está liberada para o usuário. "
                                          "A tela foi aberta na empresa 01 - Distribuidora Alvorada Ltda.\n"
                                          "[janela] Integração Pedidos Pathfind\n"));
}

TEST_F(HostProgram, CheckOptionsAnswersAsTheRunWouldAndOpensNothing)
{
    struct Caso { QStringList args; int codigo; QString nomeia; };
    // The refused rows repeat values that a real run rejects, and expect the same code 2. The last
    // two combine valid options, so a check that looked at single options but stumbled over a pair
    // would show up.
    const Caso casos[] = {
        {{QStringLiteral("--company"), QStringLiteral("9")}, 2, QStringLiteral("--company 9: no such company")},
        {{QStringLiteral("--user"), QStringLiteral("nobody")}, 2, QStringLiteral("--user nobody: no such user")},
        {{QStringLiteral("--language"), QStringLiteral("9")}, 2, QStringLiteral("--language 9")},
        {{QStringLiteral("--server-clock-offset"), QStringLiteral("abc")}, 2, QStringLiteral("--server-clock-offset abc")},
        {{QStringLiteral("--company"), QStringLiteral("3"), QStringLiteral("--user"), QStringLiteral("maria.souza")}, 0, {}},
        {{QStringLiteral("--server-clock-offset"), QStringLiteral("4"), QStringLiteral("--modeless")}, 0, {}},
    };
    for (const Caso& c : casos) {
        // --print-messages would print every window the run showed.
        const Execucao e = executa(QStringLiteral(ROTEIRIZACAO_HOST),
                                   QStringList{QStringLiteral("--data"), dados, QStringLiteral("--print-messages"),
                                               QStringLiteral("--check-options")}
                                       + c.args);
        const QString caso = c.args.join(u' ');
        EXPECT_EQ(e.codigo, c.codigo) << qPrintable(caso) << ": " << qPrintable(e.erros);
        EXPECT_TRUE(e.saida.isEmpty()) << qPrintable(caso) << ": " << qPrintable(e.saida);
        // A row without text is an accepted one: the error stream may carry other lines, but none
        // with the program's own prefix.
        if (c.nomeia.isEmpty())
            EXPECT_FALSE(e.erros.contains(QStringLiteral("roteirizacao-host:"))) << qPrintable(caso) << ": "
                                                                               << qPrintable(e.erros);
        else
            EXPECT_TRUE(e.erros.contains(QStringLiteral("roteirizacao-host: ") + c.nomeia)) << qPrintable(e.erros);
    }
}

TEST(QtTranslations, StandardButtonsSpeakTheHostLanguage)
{
    struct Caso { int idioma; const char* sim; const char* nao; };
    // Language 1 is Portuguese, 2 Spanish and 3 English. The "No" of Spanish and English is the
    // same, so for these two it is the other button that tells them apart.
    const Caso casos[] = {{1, "Sim", "Não"}, {2, "Sí", "No"}, {3, "Yes", "No"}};
    for (const Caso& c : casos) {
        // The translation is installed before the box is built, and each round builds a new box,
        // so its buttons get their texts in the language just chosen. If the translation cannot be
        // installed the test stops, since the texts would then be those of another language.
        ASSERT_TRUE(host::instalaTraducoesQt(c.idioma)) << c.idioma;
        QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
        // Button texts can carry an ampersand that marks the shortcut key. It is removed so that
        // "&Yes" compares equal to "Yes".
        EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(u'&'), QString::fromUtf8(c.sim)) << c.idioma;
        EXPECT_EQ(box.button(QMessageBox::No)->text().remove(u'&'), QString::fromUtf8(c.nao)) << c.idioma;
    }
    // Translations apply to the whole application and would reach the tests that run later in this
    // process. Setting 3 here leaves them with English whatever the order of the rows above.
    host::instalaTraducoesQt(3);
}

} // namespace
