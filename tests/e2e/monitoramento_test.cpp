// The opener of the trip monitoring window run headless on a demo database, as
// ./scripts/demo --romaneio runs it: the window of the company's service on
// the demo's Ravex shipment, and the refusals of a shipment or company it
// cannot open.
#include "e2e/programa_demo.h"
#include "support/utf8.h"

#ifndef ROTEIRIZACAO_MONITORAMENTO
#error "ROTEIRIZACAO_MONITORAMENTO must name the opener program"
#endif

namespace {

using rot::test::Execucao;
using rot::test::executa;


// Runs the opener as a program of its own on the folder dados that the DemoDados base supplies, so
// a test sees only what a caller would: exit code, standard output and error stream. The first
// test opens a shipment and then goes through the refusals; the second asks for the same verdicts
// with --check-options.
class Abridor : public rot::test::DemoDados {
protected:
    Execucao abre(const QStringList& args) const
    {
        return executa(QStringLiteral(ROTEIRIZACAO_MONITORAMENTO), QStringList{QStringLiteral("--data"), dados} + args);
    }
};

TEST_F(Abridor, OpensTheShipmentOnItsCompanysServiceAndRefusesWhatItCannotOpen)
{
    // Nobody is there to close the window, so --quit-after ends the run. The output is compared
    // whole: a message box before or after the window would add a line and fail the test.
    const Execucao e = abre({QStringLiteral("--romaneio"), QStringLiteral("504"), QStringLiteral("--company"),
                             QStringLiteral("4"), QStringLiteral("--print-messages"), QStringLiteral("--answer"),
                             QStringLiteral("yes"), QStringLiteral("--quit-after"), QStringLiteral("300")});
    EXPECT_EQ(e.codigo, 0) << qPrintable(e.erros);
    EXPECT_EQ(e.saida, u("[janela] Integração Monioramento de Viagem - Ravex\n"));

    struct Caso { QStringList args; QString diz; };
    // Each row has one thing wrong. Without --company the program takes company 1, so 504, a
    // shipment of company 4, is refused. The last row keeps shipment and company right, which
    // leaves the user as the only cause.
    const Caso casos[] = {
        {{QStringLiteral("--romaneio"), QStringLiteral("9999"), QStringLiteral("--company"), QStringLiteral("4")},
         u("--romaneio 9999: no such shipment in the host database")},
        {{QStringLiteral("--romaneio"), QStringLiteral("504")},
         u("--romaneio 504: the shipment is of company 4, not of company 1 (--company 4)")},
        {{QStringLiteral("--romaneio"), QStringLiteral("504"), QStringLiteral("--company"), QStringLiteral("9")},
         u("--company 9: no such company in the host database")},
        {{QStringLiteral("--romaneio"), QStringLiteral("nove")}, u("--romaneio nove: expected a shipment number")},
        {{QStringLiteral("--company"), QStringLiteral("4")}, u("--romaneio N is required")},
        {{QStringLiteral("--romaneio"), QStringLiteral("504"), QStringLiteral("--company"), QStringLiteral("4"),
          QStringLiteral("--user"), QStringLiteral("FULANO")},
         u("--user FULANO: no such user in the host database")},
    };
    for (const Caso& c : casos) {
        const Execucao r = abre(c.args);
        // These runs carry no --quit-after: the refusal itself has to end the program, with code 2
        // and its reason on the error stream.
        EXPECT_EQ(r.codigo, 2) << qPrintable(c.args.join(u' '));
        EXPECT_TRUE(r.erros.contains(u("roteirizacao-monitoramento: ") + c.diz)) << qPrintable(r.erros);
        EXPECT_TRUE(r.saida.isEmpty()) << qPrintable(r.saida);
    }
}

TEST_F(Abridor, CheckOptionsAnswersAsTheOpeningWouldAndOpensNothing)
{
    struct Caso { QStringList args; int codigo; QString diz; };
    const Caso casos[] = {
        {{QStringLiteral("--romaneio"), QStringLiteral("504"), QStringLiteral("--company"), QStringLiteral("4")}, 0, {}},
        {{QStringLiteral("--romaneio"), QStringLiteral("504")}, 2,
         u("--romaneio 504: the shipment is of company 4, not of company 1 (--company 4)")},
        {{QStringLiteral("--romaneio"), QStringLiteral("504"), QStringLiteral("--company"), QStringLiteral("9")}, 2,
         u("--company 9: no such company in the host database")},
    };
    for (const Caso& c : casos) {
        // With --print-messages a window would leave a line in the output, so empty output here
        // means that none was shown.
        const Execucao r =
            abre(QStringList{QStringLiteral("--print-messages"), QStringLiteral("--check-options")} + c.args);
        EXPECT_EQ(r.codigo, c.codigo) << qPrintable(c.args.join(u' ')) << ": " << qPrintable(r.erros);
        EXPECT_TRUE(r.saida.isEmpty()) << qPrintable(r.saida);
        // An empty text marks the accepted case. Only the program's own prefix is searched for, so
        // unrelated lines on the error stream do not fail it.
        if (c.diz.isEmpty())
            EXPECT_FALSE(r.erros.contains(u("roteirizacao-monitoramento:"))) << qPrintable(r.erros);
        else
            EXPECT_TRUE(r.erros.contains(u("roteirizacao-monitoramento: ") + c.diz)) << qPrintable(r.erros);
    }
}

} // namespace
