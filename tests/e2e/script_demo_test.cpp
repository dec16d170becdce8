// ./scripts/demo's own reading of its options, run from a copy of the script
// in a private folder where the programs it builds and starts are stand-ins
// that write down each call: an option that lacks its value is refused before
// anything is built, and --check-options checks the options against the demo
// database, says they are fine and starts nothing.
#include "e2e/programa_demo.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>

#include <ostream>

#ifndef ROTEIRIZACAO_SCRIPT_DEMO
#error "ROTEIRIZACAO_SCRIPT_DEMO must name scripts/demo"
#endif

// Texts read in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using rot::test::Execucao;
using rot::test::executa;

class ScriptDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QDir raiz(dir.path());
        ASSERT_TRUE(raiz.mkpath(QStringLiteral("scripts")));
        ASSERT_TRUE(raiz.mkpath(QStringLiteral("build/bin")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ROTEIRIZACAO_SCRIPT_DEMO), raiz.filePath(QStringLiteral("scripts/demo"))));
        // The shell's $* joins the arguments with spaces and >> appends, so a call such as host
        // with --company 3 becomes the line "host --company 3". The single quotes keep a log path
        // with spaces in one piece.
        const QString registro = QStringLiteral("echo \"%1 $*\" >>'%2'\n");
        programa(QStringLiteral("scripts/install-deps"), registro.arg(QStringLiteral("install-deps"), log()));
        // This one writes BUILD_TARGETS instead of its arguments, because the script names what to
        // build through the environment.
        programa(QStringLiteral("scripts/build"), QStringLiteral("echo \"build $BUILD_TARGETS\" >>'%1'\n").arg(log()));
        programa(QStringLiteral("build/bin/roteirizacao-demodata"), registro.arg(QStringLiteral("demodata"), log()));
        programa(QStringLiteral("build/bin/roteirizacao-host"), registro.arg(QStringLiteral("host"), log()));
        programa(QStringLiteral("build/bin/roteirizacao-monitoramento"), registro.arg(QStringLiteral("monitoramento"), log()));
        // The fragments that start the peers, sourced by the script.
        programa(QStringLiteral("scripts/demo-sefaz"), registro.arg(QStringLiteral("peer sefaz"), log()));
        programa(QStringLiteral("scripts/demo-visilog"), registro.arg(QStringLiteral("peer visilog"), log()));
    }

    QString log() const { return dir.filePath(QStringLiteral("chamadas.log")); }
    // What the script called, one line each, its arguments after the name.
    QStringList chamadas() const
    {
        QFile f(log());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QString texto = QString::fromUtf8(f.readAll());
        // The private folder has a different name in each run; with it replaced, a line can be
        // compared with a fixed text.
        texto.replace(dir.path(), QStringLiteral("<dir>"));
        return texto.split(u'\n', Qt::SkipEmptyParts);
    }
    // Runs the copied script to its end with no display. QT_QPA_PLATFORM is taken out again so
    // that the script sees no platform chosen for it, and DEMO_RAVEX so that a value in the
    // tester's own shell cannot change which calls are made.
    Execucao demo(const QStringList& args) const
    {
        QProcessEnvironment env = rot::test::semTela();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DEMO_RAVEX"));
        return executa(QStringLiteral("/bin/bash"), QStringList{dir.filePath(QStringLiteral("scripts/demo"))} + args,
                       env);
    }

    QTemporaryDir dir;

private:
    void programa(const QString& caminho, const QString& corpo) const
    {
        QFile f(dir.filePath(caminho));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + corpo.toUtf8());
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
};


TEST_F(ScriptDemo, AnOptionWithoutItsValueIsRefusedBeforeAnythingIsBuilt)
{
    // diz is the whole error output, compared exactly, so an extra line of diagnostics fails the
    // case too.
    struct Caso { QStringList args; QString diz; };
    const Caso casos[] = {
        {{QStringLiteral("--romaneio")}, QStringLiteral("demo: --romaneio needs a value: --romaneio N\n")},
        // The next option is no value.
        {{QStringLiteral("--romaneio"), QStringLiteral("--company"), QStringLiteral("4")},
         QStringLiteral("demo: --romaneio needs a value: --romaneio N\n")},
        {{QStringLiteral("--user"), QStringLiteral("--check-options")},
         QStringLiteral("demo: --user needs a value: --user LOGIN\n")},
        {{QStringLiteral("--company"), QStringLiteral("2"), QStringLiteral("--quit-after")},
         QStringLiteral("demo: --quit-after needs a value: --quit-after MS\n")},
    };
    for (const Caso& c : casos) {
        const Execucao e = demo(c.args);
        EXPECT_EQ(e.codigo, 2) << qPrintable(c.args.join(u' '));
        EXPECT_EQ(e.erros, c.diz);
        EXPECT_EQ(e.saida, QString());
        // The cases share one folder and one log, so a call made by an earlier case would also
        // show up here. Not even install-deps may have run.
        EXPECT_EQ(chamadas(), QStringList()) << qPrintable(c.args.join(u' '));
    }
}

TEST_F(ScriptDemo, CheckOptionsChecksThemAgainstTheDemoDatabaseAndStartsNothing)
{
    // No display, and none needed.
    const Execucao e = demo({QStringLiteral("--company"), QStringLiteral("3"), QStringLiteral("--check-options")});
    EXPECT_EQ(e.codigo, 0) << qPrintable(e.erros);
    EXPECT_EQ(e.erros, QString());
    // Only the end is compared, since the steps before it may print lines of their own.
    EXPECT_TRUE(e.saida.endsWith(QStringLiteral("demo: the options are fine; nothing was started (without "
                                                "--check-options the demo opens the routing window)\n")))
        << qPrintable(e.saida);
    const QStringList c = chamadas();
    // The four calls are install-deps, build, demodata and the host's check. ASSERT stops the test
    // here when there are fewer, before c[3] would be read out of range.
    ASSERT_EQ(c.size(), 4) << qPrintable(c.join(u'\n'));
    EXPECT_TRUE(c[0].startsWith(QStringLiteral("install-deps")));
    // The space after the second target keeps a longer name such as roteirizacao-monitoramento
    // from matching in its place.
    EXPECT_TRUE(c[1].startsWith(QStringLiteral("build roteirizacao-host roteirizacao ")));
    EXPECT_TRUE(c[2].startsWith(QStringLiteral("demodata --data <dir>/build/demo-data")));
    // The option appears twice: the script puts its own --check-options first, then passes on the
    // user's options untouched, the user's --check-options among them.
    EXPECT_EQ(c[3], QStringLiteral("host --check-options --data <dir>/build/demo-data --company 3 --check-options"));
}

TEST_F(ScriptDemo, HelpIsTheProgramsAloneWithNoDatabaseAndNoPeer)
{
    for (const QStringList& args : {QStringList{QStringLiteral("--help")},
                                    QStringList{QStringLiteral("--romaneio"), QStringLiteral("504"), QStringLiteral("-h")}}) {
        SCOPED_TRACE(qPrintable(args.join(u' ')));
        QFile::remove(log());
        const Execucao e = demo(args);
        EXPECT_EQ(e.codigo, 0) << qPrintable(e.erros);
        const QStringList c = chamadas();
        ASSERT_EQ(c.size(), 3) << qPrintable(c.join(u'\n'));
        EXPECT_TRUE(c[0].startsWith(QStringLiteral("install-deps")));
        EXPECT_TRUE(c[1].startsWith(QStringLiteral("build ")));
        // --romaneio selects the monitoring program, otherwise the host answers. The second case
        // therefore expects "monitoramento --romaneio 504 -h", with no --data added.
        EXPECT_EQ(c[2], (args.contains(QStringLiteral("--romaneio")) ? QStringLiteral("monitoramento ") : QStringLiteral("host "))
                            + args.join(u' '));
    }
}

TEST_F(ScriptDemo, ARunChecksTheOptionsFirstThenStartsThePeersAndTheHost)
{
    // A negative number is a value, not an option.
    const QStringList args = {QStringLiteral("--server-clock-offset"), QStringLiteral("-2.5"),
                              QStringLiteral("--print-messages"), QStringLiteral("--quit-after"), QStringLiteral("0")};
    const Execucao e = demo(args);
    EXPECT_EQ(e.codigo, 0) << qPrintable(e.erros);
    const QStringList c = chamadas();
    // The calls are install-deps, build and demodata (0 to 2), the check (3), the two peers (4 and
    // 5) and the host (6).
    ASSERT_EQ(c.size(), 7) << qPrintable(c.join(u'\n'));
    const QString opcoes = args.join(u' ');
    EXPECT_EQ(c[3], QStringLiteral("host --check-options --data <dir>/build/demo-data ") + opcoes);
    EXPECT_TRUE(c[4].startsWith(QStringLiteral("peer sefaz"))) << qPrintable(c[4]);
    EXPECT_TRUE(c[5].startsWith(QStringLiteral("peer visilog"))) << qPrintable(c[5]);
    // The same options as in the check, now without --check-options: what was checked is exactly
    // what is run.
    EXPECT_EQ(c[6], QStringLiteral("host --data <dir>/build/demo-data ") + opcoes);
}

} // namespace
