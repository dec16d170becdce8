// The stand-in host's programs from a console without a display: the usage
// text and the check of the options open no window, so they need none; a run
// that opens one still does.
#include "e2e/programa_demo.h"

#include <QFileInfo>

#ifndef ROTEIRIZACAO_HOST
#error "ROTEIRIZACAO_HOST must name the host program"
#endif
#ifndef ROTEIRIZACAO_MONITORAMENTO
#error "ROTEIRIZACAO_MONITORAMENTO must name the opener program"
#endif

namespace {

using rot::test::Execucao;
using rot::test::executa;
using rot::test::semTela;

using SemTela = rot::test::DemoDados;

} // namespace

// All the cases read the one database that the fixture made, so an option value counts as good or
// bad by what that database holds.
TEST_F(SemTela, HelpAndTheCheckOfTheOptionsNeedNoDisplay)
{
    const QString host = QStringLiteral(ROTEIRIZACAO_HOST);
    const QString abridor = QStringLiteral(ROTEIRIZACAO_MONITORAMENTO);
    const QString confere = QStringLiteral("--check-options");
    struct Caso {
        QString programa;
        QStringList args;
        int codigo;
        QStringList saida; // what the standard output says (nothing when empty)
        QString erros;     // what the error output says (nothing when empty)
    };
    // The check covers how options fit together as well as each value: shipment 504 passes with
    // --company 4, but without --company the program takes company 1 and refuses the same shipment
    // with code 2.
    const Caso casos[] = {
        {host, {QStringLiteral("--help")}, 0,
         {QStringLiteral("Usage: "), QStringLiteral("Stand-in host ERP"), QStringLiteral("--check-options"),
          QStringLiteral("--server-clock-offset <HOURS>")},
         {}},
        {host, {QStringLiteral("-h")}, 0, {QStringLiteral("Usage: "), QStringLiteral("--data <DIR>")}, {}},
        {host, {confere, QStringLiteral("--company"), QStringLiteral("3"), QStringLiteral("--user"),
                QStringLiteral("maria.souza"), QStringLiteral("--print-messages")},
         0, {}, {}},
        {host, {confere, QStringLiteral("--company"), QStringLiteral("9")}, 2, {},
         QStringLiteral("roteirizacao-host: --company 9: no such company in the host database")},
        {abridor, {QStringLiteral("--help")}, 0,
         {QStringLiteral("Usage: "), QStringLiteral("trip monitoring window"), QStringLiteral("--romaneio <N>"),
          QStringLiteral("--check-options")},
         {}},
        {abridor, {confere, QStringLiteral("--romaneio"), QStringLiteral("504"), QStringLiteral("--company"),
                   QStringLiteral("4")},
         0, {}, {}},
        {abridor, {confere, QStringLiteral("--romaneio"), QStringLiteral("504")}, 2, {},
         QStringLiteral("roteirizacao-monitoramento: --romaneio 504: the shipment is of company 4, not of company 1")},
    };
    for (const Caso& c : casos) {
        // Help runs without --data, so it has to work with no database named. The other cases get
        // the demo database in front of their own options.
        const QStringList args = c.args.contains(QStringLiteral("--help")) || c.args.contains(QStringLiteral("-h"))
                                     ? c.args
                                     : QStringList{QStringLiteral("--data"), dados} + c.args;
        const QString caso = QFileInfo(c.programa).fileName() + u' ' + c.args.join(u' ');
        // semTela() asks for the xcb platform with no display set, and Qt aborts a GUI application
        // that cannot connect. A program that set up its GUI before handling these options would
        // end with codigo -1 instead of the expected 0 or 2.
        const Execucao e = executa(c.programa, args, semTela());
        EXPECT_EQ(e.codigo, c.codigo) << qPrintable(caso) << ": " << qPrintable(e.erros);
        // An empty list demands silence; the loop below would pass over it without testing
        // anything.
        if (c.saida.isEmpty()) {
            EXPECT_TRUE(e.saida.isEmpty()) << qPrintable(caso) << ": " << qPrintable(e.saida);
        }
        // Each fragment may stand anywhere in the output, so the rest of the usage text can change
        // freely.
        for (const QString& trecho : c.saida) {
            EXPECT_TRUE(e.saida.contains(trecho)) << qPrintable(caso) << ": " << qPrintable(trecho) << " missing in\n"
                                                  << qPrintable(e.saida);
        }
        if (c.erros.isEmpty()) {
            EXPECT_TRUE(e.erros.isEmpty()) << qPrintable(caso) << ": " << qPrintable(e.erros);
        } else {
            // Only the beginning is fixed: the program's name, the option with its value and the
            // reason. More text may follow.
            EXPECT_TRUE(e.erros.startsWith(c.erros)) << qPrintable(caso) << ": " << qPrintable(e.erros);
        }
    }

    // The same console refuses a run that opens a window: the runs above had
    // no display to connect to.
    const Execucao janela = executa(host,
                                    {QStringLiteral("--data"), dados, QStringLiteral("--print-messages"),
                                     QStringLiteral("--quit-after"), QStringLiteral("0")},
                                    semTela());
    // Any failure counts, including the -1 that executa() gives for an abort, because how Qt gives
    // up without a display is not the program's choice.
    EXPECT_NE(janela.codigo, 0) << qPrintable(janela.saida);
    // The exit code alone could come from a later failure; the missing text shows that the run
    // ended before it printed such a line.
    EXPECT_FALSE(janela.saida.contains(QStringLiteral("[janela]"))) << qPrintable(janela.saida);
}
