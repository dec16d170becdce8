// The error dialog: translation by the host, the raw message as technical
// information, the fallback when the translation fails, and the accounting path.
#include "host_bridge/biblioteca.h"
#include "host_bridge/tf_erro.h"
#include "host_bridge/tf_processar_contabilizacao_inconsistencia.h"
#include "host_support/host_fixture.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace rot;

namespace {

// Fixture for tests that pass errors to F_Erro->Translate and then look at three things: the
// dialogs and message boxes recorded by ui, the host's trace, and the tables. A text carrying
// CTB_ONLINE takes the accounting path: pending rows are recorded as inconsistencies, listed in a
// separate dialog, and the inconsistency table is emptied. Other texts end in F_Erro's own dialog,
// which keeps the raw message in sMensagemTecnica.
class ErroTest : public rot::test::LibraryTest {
protected:
    // Reads the table directly, so a test sees what Translate left behind and not what the list
    // dialog had loaded.
    int contaInconsistencias() const
    {
        return host->valor(QStringLiteral("SELECT COUNT(*) FROM VORKA_FIS.INCONSISTENCIA_CONTABILIZACAO")).toInt();
    }
    // Only the key and the description vary. The INSERT names no columns, so its values must stay
    // in the table's column order.
    void pendencia(const QString& chave, const QString& descricao) const
    {
        host->exec(QStringLiteral("INSERT INTO VORKA_FIS.PENDENCIA_CONTABIL VALUES (1, '2024-03-05 00:00:00', ?1, "
                                  "'NF', '123', ?2)"),
                   {chave, descricao});
    }
};

TEST_F(ErroTest, MostraATraducaoEGuardaAMensagemTecnica)
{
    // The row has to exist before Translate runs, since the displayed text is looked up by the
    // code found in the raw message.
    host->exec(QStringLiteral("INSERT INTO VORKA.MENSAGEM_ERRO VALUES (1, 'ORA-00001', 'Registro duplicado.')"));
    struct Caso {
        const char* bruta;
        const char* exibida;
    };
    // Case 1 carries ORA-00001, so the stored text replaces it on screen. Case 2 has no stored
    // translation and is shown as it came. Case 3 has the marker in lower case and must end in the
    // ordinary dialog, not in the accounting path.
    const Caso casos[] = {
        {"ORA-00001: unique constraint violated", "Registro duplicado."},
        {"Falha sem tradução", "Falha sem tradução"},
        {"erro ctb_online em minúsculas", "erro ctb_online em minúsculas"}, // the marker is case-sensitive
    };
    for (const Caso& c : casos) {
        // The record of dialogs grows with each run; without clearing it, the second round would
        // compare two titles with one.
        ui->dialogosExecutados.clear();
        F_Erro->Translate(Erro(QString::fromUtf8(c.bruta)));
        EXPECT_EQ(F_Erro->Memo1->toPlainText(), QString::fromUtf8(c.exibida));
        // The technical text stays raw even when the memo shows a translation.
        EXPECT_EQ(F_Erro->sMensagemTecnica, QString::fromUtf8(c.bruta));
        EXPECT_EQ(ui->dialogosExecutados, QStringList{QStringLiteral("Mensagem")});
    }
}

TEST_F(ErroTest, CopiaAsCincoLinhas)
{
    host->exec(QStringLiteral("INSERT INTO VORKA.MENSAGEM_ERRO VALUES (1, 'ORA-01400', 'Campo obrigatório.')"));
    F_Erro->Translate(Erro(QStringLiteral("ORA-01400: cannot insert NULL")));
    // The copy takes no arguments and works from what Translate left in the form, so Translate
    // must come first.
    F_Erro->Copiarinformaestcnicas1Click();
    // Five lines: a heading, the shown text, an empty line, the second heading and the raw text,
    // with no line break at the end.
    EXPECT_EQ(ui->clipboard, QStringLiteral("****** Mensagem Exibida ******\nCampo obrigatório.\n\n"
                                            "****** Mensagem Técnica ******\nORA-01400: cannot insert NULL"));
}

TEST_F(ErroTest, TraducaoQueFalhaMostraAMensagemBruta)
{
    // The translation table is gone: the host function itself fails.
    host->exec(QStringLiteral("DROP TABLE VORKA.MENSAGEM_ERRO"));
    // A failure while looking up the translation must not escape or hide the original error, which
    // is the one the user needs.
    EXPECT_NO_THROW(F_Erro->Translate(Erro(QStringLiteral("ORA-03113: end-of-file on communication channel"))));
    EXPECT_EQ(F_Erro->Memo1->toPlainText(), QStringLiteral("ORA-03113: end-of-file on communication channel"));
    // Exactly one dialog: the failed lookup does not open a second one.
    EXPECT_EQ(ui->dialogosExecutados.size(), 1);
}

TEST_F(ErroTest, ContabilComLinhasMostraAListaEEsvaziaATabela)
{
    pendencia(QStringLiteral("K1"), QStringLiteral("Conta sem contrapartida"));
    // 300 characters, longer than the list keeps; the hook below expects 250 of them.
    pendencia(QStringLiteral("K2"), QString(300, QLatin1Char('x')));
    // Stays -1 if the list dialog never opens, so that case cannot be mistaken for an empty list.
    int linhas = -1;
    QString rodape;
    // The hook acts while the dialog is open. Grid and footer have to be read here, because the
    // table is already empty when Translate returns.
    ui->aoExecutar = [&](QDialog* d) {
        auto* j = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(d);
        // The cast gives null for another kind of dialog, and the values above then keep their
        // starting state.
        if (j) {
            linhas = j->cxGrid->visibleRowCount();
            rodape = j->cxGrid->footerText(0);
            // Row index 1 is the second pending row, K2, whose 300 characters arrive cut to 250.
            EXPECT_EQ(j->Q_Inconsistencia->value(1, QStringLiteral("DESCRICAO")).toString().size(), 250);
        }
        return int(QDialog::Accepted);
    };
    F_Erro->Translate(Erro(QStringLiteral("ORA-20001: CTB_ONLINE inconsistência")));
    EXPECT_EQ(ui->dialogosExecutados, QStringList{QStringLiteral("Inconsistências Contábeis")});
    EXPECT_EQ(linhas, 2);
    EXPECT_EQ(rodape, QStringLiteral("Total:2"));
    EXPECT_EQ(contaInconsistencias(), 0);
    // The trace proves that the emptying block itself ran, which a count of zero alone would not.
    EXPECT_TRUE(host->sessao().rastro.contains(QStringLiteral("ZERA_INCONSISTENCIA")));
    EXPECT_TRUE(F_Erro->sMensagemTecnica.isEmpty()); // the raw message is not shown in this path
}

TEST_F(ErroTest, ContabilSemLinhasNaoMostraNada)
{
    // The marker alone selects the path; no ORA code is needed. With no pending rows both blocks
    // still run, but there is nothing to list, so no dialog opens.
    F_Erro->Translate(Erro(QStringLiteral("CTB_ONLINE")));
    EXPECT_TRUE(ui->dialogosExecutados.isEmpty());
    EXPECT_TRUE(host->sessao().rastro.contains(QStringLiteral("GRAVA_INCONSISTENCIA")));
    EXPECT_TRUE(host->sessao().rastro.contains(QStringLiteral("ZERA_INCONSISTENCIA")));
}

TEST_F(ErroTest, FalhaNaListaAindaEsvaziaATabela)
{
    pendencia(QStringLiteral("K1"), QStringLiteral("x"));
    // Throws from inside the open list, after the rows have been recorded.
    ui->aoExecutar = [](QDialog*) -> int { throw Erro(QStringLiteral("falha na lista")); };
    // The error still reaches the caller of Translate, but only after the table is emptied and the
    // dialog released, as the next two checks show.
    EXPECT_THROW(F_Erro->Translate(Erro(QStringLiteral("CTB_ONLINE"))), Erro);
    EXPECT_EQ(contaInconsistencias(), 0);
    EXPECT_TRUE(F_ProcessarContabilizacaoInconsistencia.isNull()); // released
}

TEST_F(ErroTest, BlocoContabilQueFalhaSobeAoUsuarioNumaCaixaDeErro)
{
    // The recording block itself fails: the guard must still tell the user.
    host->exec(QStringLiteral("DROP TABLE VORKA_FIS.PENDENCIA_CONTABIL"));
    // The guard catches the error and hands it to the translation. The marker starts the recording
    // block, which fails on the dropped table, so a second error arises while the first is being
    // handled.
    rot::ui::guard([] { throw Erro(QStringLiteral("ORA-20001: CTB_ONLINE inconsistência")); });
    // An assertion and not an expectation, because the next lines index the first message.
    ASSERT_EQ(ui->mensagens.size(), 1);
    EXPECT_EQ(ui->mensagens[0].icone, rot::ui::Icone::Erro);
    // The text names the dropped table, so the box reports the block's failure and not the
    // original message.
    EXPECT_TRUE(ui->mensagens[0].texto.contains(QStringLiteral("PENDENCIA_CONTABIL"))) << qPrintable(ui->mensagens[0].texto);
    EXPECT_TRUE(ui->dialogosExecutados.isEmpty());

    // A failing list is shown the same way, and the table is still emptied.
    host->exec(QStringLiteral("CREATE TABLE VORKA_FIS.PENDENCIA_CONTABIL AS SELECT * FROM "
                              "VORKA_FIS.INCONSISTENCIA_CONTABILIZACAO"));
    // The table was rebuilt with the columns of INCONSISTENCIA_CONTABILIZACAO, whose order also
    // fits this helper's INSERT.
    pendencia(QStringLiteral("K1"), QStringLiteral("x"));
    // Drops the box from the first half, since the final check compares the whole list of texts.
    ui->mensagens.clear();
    ui->aoExecutar = [](QDialog*) -> int { throw Erro(QStringLiteral("falha na lista")); };
    rot::ui::guard([] { throw Erro(QStringLiteral("CTB_ONLINE")); });
    EXPECT_EQ(ui->textos(), QStringList{QStringLiteral("falha na lista")});
    EXPECT_EQ(contaInconsistencias(), 0);
}

TEST_F(ErroTest, EnterFechaODialogo)
{
    // Main and keypad Enter are different key codes in Qt, so each one needs its own round.
    for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Enter}) {
        F_Erro->Memo1->setPlainText(QStringLiteral("Registro duplicado."));
        F_Erro->show();
        // The memo has the focus on purpose: a text edit would normally take Enter as its own key,
        // and the dialog must get it first.
        F_Erro->Memo1->setFocus();
        ASSERT_TRUE(F_Erro->isVisible());
        // A real keypad Enter arrives with the keypad modifier, so the test sends it the same way.
        QTest::keyClick(F_Erro->Memo1, tecla, tecla == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_FALSE(F_Erro->isVisible());
        EXPECT_EQ(F_Erro->result(), int(QDialog::Accepted));
    }
}

TEST_F(ErroTest, RelatorioImpressoEmPdf)
{
    // 16 + 400 = 416 characters, so the report has to cope with a description far wider than a
    // short field.
    pendencia(QStringLiteral("K1"), QStringLiteral("Descrição longa ") + QString(400, QLatin1Char('y')));
    host->exec(QStringLiteral("INSERT INTO VORKA_FIS.INCONSISTENCIA_CONTABILIZACAO SELECT * FROM "
                              "VORKA_FIS.PENDENCIA_CONTABIL"));
    // The form is built directly, without Translate, so no emptying block removes the rows before
    // they are printed.
    TF_ProcessarContabilizacaoInconsistencia j;
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("r.pdf")));
    j.imprimeRelatorio(&printer);
    EXPECT_EQ(j.pplbEmpresa, j.sEmpresaContabil);
    // The period reads today's server date twice.
    const QStringList partes = j.pplbPeriodo.split(QStringLiteral(" a "));
    // Guards the access to partes[1] below.
    ASSERT_EQ(partes.size(), 2);
    EXPECT_EQ(partes[0], partes[1]);
    // 19.05 mm is 0.75 inch (0.75 × 25.4). The tolerance absorbs the conversion between page
    // units.
    EXPECT_NEAR(printer.pageLayout().margins(QPageLayout::Millimeter).bottom(), 19.05, 0.01);
    QFile f(dir.filePath(QStringLiteral("r.pdf")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A PDF file begins with this signature, so the check proves that a document was written and
    // not just an empty file.
    EXPECT_TRUE(f.read(5) == "%PDF-");
}

} // namespace
