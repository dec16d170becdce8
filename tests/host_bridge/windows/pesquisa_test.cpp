// The lookup dialogs: statement wrapping, bound search values, operators and
// case options on accented text, ROWID, single-match end, title sorting; the
// caller-prepared lookup and the multi-selection lookup with its active filter.
#include "host_bridge/biblioteca.h"
#include "host_bridge/tf_pesquisa_global.h"
#include "host_support/host_fixture.h"
#include "platform/db/database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

#include "platform/ui/grid.h"

using namespace rot;

namespace {

// Base fixture for the lookup tests: a temporary table with six names, and a helper that runs one
// search in TF_PesquisaGlobal5. The hook in ui->aoExecutar plays the user between the opening and
// the end of a dialog, and Open turns the hook's result into a value, or into null when the user
// cancels. Later fixtures derive from this one and reuse the table with other lookups.
class PesquisaTest : public rot::test::LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        host->exec(QStringLiteral("CREATE TEMP TABLE T_PESQ (ID INTEGER, NOME TEXT)"));
        // Ids run from 1 to 6 in this order. Names 1, 2 and 6 begin with the same word in three
        // spellings of upper and lower case, with accents; 3 holds an apostrophe, and 4 and 5
        // differ only where a "%" would act as a wildcard.
        const char* nomes[] = {"Ação Única", "AÇÃO dupla", "O'Brien", "50% off", "500 off", "ação menor"};
        int id = 1;
        for (const char* n : nomes)
            host->exec(QStringLiteral("INSERT INTO T_PESQ VALUES (?1, ?2)"), {id++, QString::fromUtf8(n)});
    }
    // Opens the lookup and runs one search inside it; returns the rows found.
    int busca(const QString& texto, const QString& operador, QRadioButton* TF_PesquisaGlobal5::*caso)
    {
        // -1 means the hook never ran, which a search without matches, giving 0, must not be
        // confused with.
        int linhas = -1;
        ui->aoExecutar = [&](QDialog* d) {
            auto* p = static_cast<TF_PesquisaGlobal5*>(d);
            // Operator, case option and text have to be in place before the click, which builds
            // and runs the statement from them.
            p->ComboBox2->setCurrentText(operador);
            (p->*caso)->setChecked(true);
            p->Word_Search->setText(texto);
            p->B_LocalizaClick();
            linhas = p->Query().rowCount();
            // Passes on whatever the search decided: accepted when it ended the dialog with a
            // single row, otherwise still open and so not accepted.
            return p->result();
        };
        F_PesquisaGlobal5->Open(QStringLiteral("SELECT ID, NOME FROM T_PESQ"), 1, 2, 3, pgWordSearch);
        return linhas;
    }
};

TEST_F(PesquisaTest, OperadorVezesCasoComAcentos)
{
    using P = TF_PesquisaGlobal5;
    struct Caso {
        const char* texto;
        const char* operador;
        // A pointer to member lets the table name a radio button before a dialog exists; busca
        // applies it to the dialog it gets.
        QRadioButton* P::*caso;
        int linhas;
    };
    // Ignoring case, "ação" begins names 1, 2 and 6; with RadioIdentico only "ação menor" remains.
    // This works only if Ç and Ã are folded along with the plain letters. "  O'Brien " matches by
    // "=" because the text is trimmed, and "<>" leaves 6 - 1 = 5 rows.
    const Caso casos[] = {
        {"ação", "Iniciado", &P::RadioMaiuscula, 3},   {"ação", "Iniciado", &P::RadioMinuscula, 3},
        {"ação", "Iniciado", &P::RadioIdentico, 1},    {"AÇÃO", "Iniciado", &P::RadioIdentico, 1},
        {"única", "Finalizado", &P::RadioMaiuscula, 1}, {"ÇÃ", "Contendo", &P::RadioMinuscula, 3},
        {"o'brien", "=", &P::RadioMaiuscula, 1},       {"o'brien", "=", &P::RadioIdentico, 0},
        {"  O'Brien ", "=", &P::RadioIdentico, 1},     {"O'Brien", "<>", &P::RadioIdentico, 5},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(busca(QString::fromUtf8(c.texto), QString::fromUtf8(c.operador), c.caso), c.linhas)
            << c.texto << " " << c.operador;
}

TEST_F(PesquisaTest, AspasEPorcentagemSaoLiterais)
{
    // The apostrophe is found as a character in O'Brien, and doesn't end a string in the
    // statement.
    EXPECT_EQ(busca(QStringLiteral("'"), QStringLiteral("Contendo"), &TF_PesquisaGlobal5::RadioMaiuscula), 1);
    // As a wildcard "%" would return six rows; taken literally it is only in "50% off".
    EXPECT_EQ(busca(QStringLiteral("%"), QStringLiteral("Contendo"), &TF_PesquisaGlobal5::RadioMaiuscula), 1);
    // No name contains an underscore, whereas a wildcard would match each of them.
    EXPECT_EQ(busca(QStringLiteral("_"), QStringLiteral("Contendo"), &TF_PesquisaGlobal5::RadioMaiuscula), 0);
    // The value is bound, so this text is compared as a whole with the names and matches none.
    // Were it part of the statement, the condition would be true for each row.
    EXPECT_EQ(busca(QStringLiteral("') OR 1=1 --"), QStringLiteral("Contendo"), &TF_PesquisaGlobal5::RadioIdentico),
              0);
}

TEST_F(PesquisaTest, UmaLinhaEncerraComElaEVariasNao)
{
    ui->aoExecutar = [](QDialog* d) {
        auto* p = static_cast<TF_PesquisaGlobal5*>(d);
        p->Word_Search->setText(QStringLiteral("O'B"));
        p->B_LocalizaClick();
        return p->result();
    };
    // Result column 1 is ID, and the only name matching "O'B" is row 3. The hook accepted nothing
    // itself; the search did.
    EXPECT_EQ(F_PesquisaGlobal5->Open(QStringLiteral("SELECT ID, NOME FROM T_PESQ"), 1, 2, 1, pgWordSearch),
              QVariant(3));
    ui->aoExecutar = [](QDialog* d) {
        auto* p = static_cast<TF_PesquisaGlobal5*>(d);
        p->Word_Search->setText(QStringLiteral("ação"));
        p->B_LocalizaClick();
        EXPECT_EQ(p->Query().rowCount(), 3);
        return p->result(); // still open: the user cancels
    };
    // Three rows leave the dialog open, so the unaccepted result becomes a null value.
    EXPECT_TRUE(F_PesquisaGlobal5->Open(QStringLiteral("SELECT ID, NOME FROM T_PESQ"), 1, 2, 1, pgWordSearch).isNull());
}

TEST_F(PesquisaTest, RowidEscondidoEOrdemPorTitulo)
{
    ui->aoExecutar = [](QDialog* d) {
        auto* p = static_cast<TF_PesquisaGlobal5*>(d);
        // ROWID is left out of the search fields and its grid column is hidden, but it stays in
        // the query, so column numbers still count it.
        EXPECT_EQ(p->ComboBox1->findText(QStringLiteral("ROWID")), -1);
        EXPECT_EQ(p->ComboBox1->currentText(), QStringLiteral("NOME"));
        EXPECT_TRUE(p->DBGrid1->isColumnHidden(0));
        // Title columns are counted from 0 with ROWID included: 0 is ROWID, 1 is ID and 2 is NOME.
        p->DBGrid1TitleClick(2);
        p->DBGrid1TitleClick(2);
        // The second click must replace the order clause and not append another. In this lookup it
        // also stays ascending.
        EXPECT_EQ(p->linhas().filter(QStringLiteral("ORDER BY \"")).size(), 1);
        EXPECT_EQ(p->linhas().last(), QStringLiteral("ORDER BY \"NOME\""));
        // Digits sort before letters, and "%" before "0", so "50% off" precedes "500 off".
        EXPECT_EQ(p->Query().value(0, 2).toString(), QStringLiteral("50% off"));
        // The current grid row decides the returned value: index 1 is the second row in the new
        // order.
        p->DBGrid1->setCurrentIndex(p->DBGrid1->model()->index(1, 2));
        EXPECT_EQ(p->DBGrid1->model()->rowCount(), 6); // the grid shows the query's rows
        return int(QDialog::Accepted);
    };
    // DefaultField 3 (NOME) counts the ROWID entry before it.
    const QVariant v =
        F_PesquisaGlobal5->Open(QStringLiteral("SELECT ROWID, ID, NOME FROM T_PESQ"), 2, 3, 1, pgWordSearch);
    EXPECT_EQ(v, QVariant(5)); // second row in name order: "500 off"
}

TEST_F(PesquisaTest, OrdemInicialEntreAspas)
{
    ui->aoExecutar = [](QDialog* d) {
        auto* p = static_cast<TF_PesquisaGlobal5*>(d);
        // The caller's statement is wrapped as a sub-select, so the lookup can add its own
        // conditions and order outside it without parsing it.
        EXPECT_EQ(p->linhas().first(), QStringLiteral("SELECT * FROM ("));
        // The order field arrives as " NOME " and is trimmed before quoting; quoted with its
        // spaces it would name a column that does not exist.
        EXPECT_EQ(p->linhas().last(), QStringLiteral("ORDER BY \"NOME\""));
        // isVisibleTo asks whether the panel would show if the dialog did, so it also works while
        // the dialog is not on screen.
        EXPECT_FALSE(p->Panel1->isVisibleTo(p));
        return int(QDialog::Rejected);
    };
    EXPECT_TRUE(F_PesquisaGlobal5->Open(QStringLiteral("SELECT ID, NOME FROM T_PESQ"), 1, 2, 1, pgSingle,
                                        QStringLiteral(" NOME "))
                    .isNull());
}

TEST_F(PesquisaTest, Variante2NaoEncerraSozinha)
{
    ui->aoExecutar = [](QDialog* d) {
        auto* p = static_cast<TF_PesquisaGlobal2*>(d);
        // This variant lists "Contendo" as its first operator.
        EXPECT_EQ(p->ComboBox2->itemText(0), QStringLiteral("Contendo"));
        p->Word_Search->setText(QStringLiteral("O'B"));
        p->B_PesquisaClick();
        EXPECT_EQ(p->Query().rowCount(), 1);
        // One row found does not end this variant, unlike TF_PesquisaGlobal5. The acceptance below
        // comes from the hook, in place of the user.
        EXPECT_NE(p->result(), int(QDialog::Accepted));
        return int(QDialog::Accepted);
    };
    // Result column 2 returns the name and not the ID.
    EXPECT_EQ(F_PesquisaGlobal2->Open(QStringLiteral("SELECT ID, NOME FROM T_PESQ"), 2, 2, 1, pgWordSearch),
              QVariant(QStringLiteral("O'Brien")));
}

// The caller-prepared lookup: its statement's "WordSearch" parameter is
// filled from the text, literally.
class PesquisaGlobalTest : public PesquisaTest {
protected:
    // Opens the lookup, searches `texto` with a mode and returns the IDs found.
    QStringList busca(const QString& texto, QRadioButton* TF_PesquisaGlobal::*modo)
    {
        // Filled inside the hook, because Open returns null for the rejected dialog.
        QStringList ids;
        ui->aoExecutar = [&](QDialog* d) {
            auto* p = static_cast<TF_PesquisaGlobal*>(d);
            (p->*modo)->setChecked(true);
            p->Word_Search->setText(texto);
            p->B_PesquisaClick();
            for (int r = 0; r < p->Query().rowCount(); ++r)
                ids << p->Query().value(r, 0).toString();
            return int(QDialog::Rejected);
        };
        // Sets the statement again before each Open, since sorting and searching work on the text
        // held in the query.
        prepara();
        EXPECT_TRUE(F_PesquisaGlobal->Open().isNull());
        return ids;
    }
    // Puts the lookup in a known state: a statement that already has its own ESCAPE, NOME (column
    // 2) as the result, and the search panel enabled. It must run before Open.
    void prepara()
    {
        F_PesquisaGlobal->Query().setSql(
            QStringLiteral("SELECT ID, NOME FROM T_PESQ WHERE UPPER(NOME) LIKE :WordSearch ESCAPE '\\'"));
        F_PesquisaGlobal->ResultField = 2;
        F_PesquisaGlobal->WordSearch = true;
    }
};

TEST_F(PesquisaGlobalTest, ModosETextoLiteral)
{
    using P = TF_PesquisaGlobal;
    struct Caso {
        const char* texto;
        QRadioButton* P::*modo;
        QStringList ids;
    };
    // The ids follow the insertion order of the fixture. " Ç " is trimmed and upper-cased, so it
    // is found in 1, 2 and 6. "50%" finds 4 but not "500 off", and the underscore and backslash
    // find nothing, because no name contains them.
    const Caso casos[] = {
        {"ação", &P::RadioIniciado, {"1", "2", "6"}},
        {"off", &P::RadioFinalizado, {"4", "5"}},
        {" Ç ", &P::RadioConteudo, {"1", "2", "6"}},
        {"%", &P::RadioConteudo, {"4"}},
        {"50%", &P::RadioIniciado, {"4"}},
        {"'", &P::RadioConteudo, {"3"}},
        {"_", &P::RadioConteudo, {}},
        {"\\", &P::RadioConteudo, {}},
        {"') OR 1=1 --", &P::RadioConteudo, {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(busca(QString::fromUtf8(c.texto), c.modo), c.ids) << c.texto;
}

TEST_F(PesquisaGlobalTest, ResultadoCancelaEOrdemAlternada)
{
    prepara();
    ui->aoExecutar = [](QDialog* d) {
        auto* p = static_cast<TF_PesquisaGlobal*>(d);
        // With an empty text the search pattern leaves the rows unrestricted, so the dialog starts
        // with the full table.
        EXPECT_TRUE(p->Word_Search->text().isEmpty());
        EXPECT_EQ(p->Query().rowCount(), 6); // "%%": every row
        // Column 1, counted from 0, is NOME. The first click sorts ascending.
        p->DBGrid1TitleClick(1);
        EXPECT_EQ(p->Query().value(0, 1).toString(), QStringLiteral("50% off"));
        p->DBGrid1TitleClick(1);
        // A lower-case "a" sorts after the capitals, so "ação menor" comes first in descending
        // order.
        EXPECT_EQ(p->Query().value(0, 1).toString(), QStringLiteral("ação menor"));
        // The trailing comment marks the descending state inside the statement; the next click
        // goes back to ascending.
        EXPECT_TRUE(p->Query().sql().endsWith(QStringLiteral(" order by \"NOME\" DESC /* ORDER DESC */")));
        // Sorting again replaces the earlier clause; two of them would make the statement invalid.
        EXPECT_EQ(p->Query().sql().count(QStringLiteral("order by"), Qt::CaseInsensitive), 1);
        p->DBGrid1TitleClick(1);
        EXPECT_EQ(p->Query().value(0, 1).toString(), QStringLiteral("50% off"));
        // The search keeps the order and still reaches the caller's condition.
        p->Word_Search->setText(QStringLiteral("off"));
        p->RadioFinalizado->setChecked(true);
        p->B_PesquisaClick();
        EXPECT_EQ(p->Query().rowCount(), 2);
        // The two matches are still in name order, 50% off and then 500 off, so index 1 is the
        // latter.
        p->DBGrid1->setCurrentIndex(p->DBGrid1->model()->index(1, 1));
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(F_PesquisaGlobal->Open(), QVariant(QStringLiteral("500 off")));
    // GetResults counts columns from 1, so this is the ID of the accepted row, while Open itself
    // returned column 2.
    EXPECT_EQ(F_PesquisaGlobal->GetResults(1), QVariant(5));
    EXPECT_EQ(F_PesquisaGlobal->Results.size(), 2);

    prepara();
    ui->aoExecutar = [](QDialog*) { return int(QDialog::Rejected); };
    EXPECT_TRUE(F_PesquisaGlobal->Open().isNull());
    // Cancelling also clears the values of the earlier accepted run, so a caller cannot read a
    // stale row.
    EXPECT_TRUE(F_PesquisaGlobal->Results.isEmpty());
}

TEST_F(PesquisaGlobalTest, OrdemComFiltroInternoEErro)
{
    // "where" and "order by" inside a sub-statement or a name stay untouched.
    F_PesquisaGlobal->Query().setSql(QStringLiteral(
        "SELECT ID, NOME AS \"where\" FROM (SELECT * FROM T_PESQ WHERE ID > 1 ORDER BY ID) WHERE ID < 6 ORDER BY ID"));
    // Without the flag the lookup hides its search panel and only lists and sorts.
    F_PesquisaGlobal->WordSearch = false;
    ui->aoExecutar = [this](QDialog* d) {
        auto* p = static_cast<TF_PesquisaGlobal*>(d);
        EXPECT_FALSE(p->Panel1->isVisibleTo(p));
        p->DBGrid1TitleClick(1);
        // The inner filter ID > 1 and the outer ID < 6 leave ids 2 to 5. Four rows show that
        // sorting kept both conditions.
        EXPECT_EQ(p->Query().rowCount(), 4);
        EXPECT_EQ(p->Query().value(0, 1).toString(), QStringLiteral("50% off"));
        // Only the outermost order clause is replaced; the one inside the sub-select is still
        // there word for word.
        EXPECT_TRUE(p->Query().sql().contains(QStringLiteral("WHERE ID > 1 ORDER BY ID)")));
        // A statement the database rejects: the box, and the previous rows back.
        host->exec(QStringLiteral("DROP TABLE T_PESQ"));
        // Taken just before the failing click, to check that the statement goes back to exactly
        // this text.
        const QString antes = p->Query().sql();
        p->DBGrid1TitleClick(0);
        EXPECT_EQ(ui->textos(), QStringList{QStringLiteral("Erro no filtro!")});
        // The previous statement has to be restored along with the rows; otherwise a later sort
        // would build on the rejected one.
        EXPECT_EQ(p->Query().sql(), antes);
        return int(QDialog::Rejected);
    };
    EXPECT_TRUE(F_PesquisaGlobal->Open().isNull());
}

// The multi-selection lookup.
class PesquisaReportTest : public PesquisaTest {
protected:
    void SetUp() override
    {
        PesquisaTest::SetUp();
        // T_SIT has an ATIVO column and T_PESQ has none. The lookup shows its active filter only
        // for statements with that column.
        host->exec(QStringLiteral("CREATE TEMP TABLE T_SIT (ID INTEGER, NOME TEXT, ATIVO INTEGER)"));
        host->exec(QStringLiteral("INSERT INTO T_SIT VALUES (1, 'Um', 1), (2, 'Dois', 0), (3, 'Três', 1), "
                                  "(4, 'Quatro', 0)"));
    }
    // Finds a row by the value of ID and not by position, so it also works when the statement puts
    // SEL in front. Returns -1 if the id is not among the rows.
    static int linhaDoId(TF_PesquisaGlobal5Report* p, int id)
    {
        for (int r = 0; r < p->Query().rowCount(); ++r)
            if (p->Query().value(r, QStringLiteral("ID")).toInt() == id)
                return r;
        return -1;
    }
    // The grid may show fewer rows than the query holds, so the ids are read through visibleRows,
    // which yields row numbers of the query.
    static QStringList ids(TF_PesquisaGlobal5Report* p)
    {
        QStringList l;
        for (int r : p->grid->visibleRows())
            l << p->Query().value(r, QStringLiteral("ID")).toString();
        return l;
    }
};

TEST_F(PesquisaReportTest, MultiplaSelecaoDevolveMarcados)
{
    struct Caso {
        const char* sql;
        int resultField;
        QList<int> marcar;   // IDs ticked one by one
        const char* botao;   // then a bottom button, or nullptr
        QStringList esperado;
    };
    // The answer follows row order, not ticking order: ids 4 and 1 are ticked, but "Ação Única"
    // comes first. In that case the statement has its own SEL column, which does not count for
    // ResultField, so 2 still means NOME. Inverting after ticking 1 and 2 leaves 3 to 6.
    const Caso casos[] = {
        {"SELECT ID, NOME FROM T_PESQ", 1, {2, 4}, nullptr, {"2", "4"}},
        {"SELECT ID, NOME FROM T_PESQ", 2, {3}, nullptr, {"O'Brien"}},
        {"SELECT 0 AS SEL, ID, NOME FROM T_PESQ", 2, {4, 1}, nullptr, {"Ação Única", "50% off"}},
        {"SELECT ID, NOME FROM T_PESQ", 1, {}, "b_SelecionarTodos", {"1", "2", "3", "4", "5", "6"}},
        {"SELECT ID, NOME FROM T_PESQ", 1, {1, 2}, "b_InverterSelecao", {"3", "4", "5", "6"}},
        {"SELECT ID, NOME FROM T_PESQ", 1, {1, 2}, "b_DesmarcarTodos", {}},
    };
    for (const Caso& c : casos) {
        // The parameters are set in each round because Open resets them when it ends.
        F_PesquisaGlobal5Report->parametrosPesquisa.Sql = QString::fromUtf8(c.sql);
        F_PesquisaGlobal5Report->parametrosPesquisa.ResultField = c.resultField;
        F_PesquisaGlobal5Report->parametrosPesquisa.utilizaMultiplasSelecao = true;
        ui->aoExecutar = [&](QDialog* d) {
            auto* p = static_cast<TF_PesquisaGlobal5Report*>(d);
            // Called by hand, since the hook takes the place of the display that would trigger it.
            p->FormShow();
            EXPECT_FALSE(p->pnlAtivo->isVisibleTo(p));
            EXPECT_TRUE(p->pnlMultiplasSelecao->isVisibleTo(p));
            EXPECT_EQ(p->ComboBox1->findText(QStringLiteral("SEL")), -1);
            // A row other than the first, so the check after ticking can tell that neither the
            // ticks nor the buttons moved it.
            p->grid->setCurrentRow(2);
            for (int id : c.marcar)
                p->grid->setTicked(linhaDoId(p, id), true);
            if (c.botao)
                p->findChild<QToolButton*>(QString::fromLatin1(c.botao))->click();
            EXPECT_EQ(p->grid->currentRow(), 2);
            return int(QDialog::Accepted);
        };
        const std::unique_ptr<QStringList> l = F_PesquisaGlobal5Report->Open();
        // An accepted dialog with nothing ticked gives an empty list; null is kept for a cancel or
        // a failure. The last case depends on this difference.
        ASSERT_TRUE(l) << c.sql;
        EXPECT_EQ(*l, c.esperado) << c.sql << " " << (c.botao ? c.botao : "");
        EXPECT_FALSE(F_PesquisaGlobal5Report->parametrosPesquisa.utilizaMultiplasSelecao);
    }
}

TEST_F(PesquisaReportTest, UmaLinhaSemMultiplaCancelaEFalha)
{
    // A reference to the lookup's own parameters, so later changes and the reset done by Open are
    // both visible through it.
    auto& par = F_PesquisaGlobal5Report->parametrosPesquisa;
    // A search finding one row ends the dialog with all of its values.
    par.Sql = QStringLiteral("SELECT ID, NOME FROM T_PESQ");
    par.utilizaMultiplasSelecao = true;
    ui->aoExecutar = [](QDialog* d) {
        auto* p = static_cast<TF_PesquisaGlobal5Report*>(d);
        p->FormShow();
        EXPECT_EQ(p->ComboBox1->currentText(), QStringLiteral("NOME"));
        EXPECT_EQ(p->ComboBox2->currentText(), QStringLiteral("Contendo"));
        // "Contendo" ignores case here: "'b" is found in O'Brien and nowhere else.
        p->Word_Search->setText(QStringLiteral("'b"));
        p->B_LocalizaClick();
        return p->result();
    };
    std::unique_ptr<QStringList> l = F_PesquisaGlobal5Report->Open();
    ASSERT_TRUE(l);
    // Nothing was ticked and multi-selection was on, yet a single match returns the whole row, ID
    // and NOME.
    EXPECT_EQ(*l, (QStringList{QStringLiteral("3"), QStringLiteral("O'Brien")}));

    // Without multi-selection: all values of the current row.
    par.Sql = QStringLiteral("SELECT ID, NOME FROM T_PESQ");
    ui->aoExecutar = [](QDialog* d) {
        auto* p = static_cast<TF_PesquisaGlobal5Report*>(d);
        // The dialog object still holds the text of the first search, which would narrow the rows,
        // so it is cleared before FormShow.
        p->Word_Search->clear();
        p->FormShow();
        EXPECT_FALSE(p->pnlMultiplasSelecao->isVisibleTo(p));
        EXPECT_FALSE(p->grid->view()->isColumnHidden(1));
        // Column 0 of the view is hidden without multi-selection, and the returned row below
        // contains just ID and NOME.
        EXPECT_TRUE(p->grid->view()->isColumnHidden(0));
        // Rows count from 0, so 4 is the fifth row, id 5.
        p->grid->setCurrentRow(4);
        return int(QDialog::Accepted);
    };
    l = F_PesquisaGlobal5Report->Open();
    ASSERT_TRUE(l);
    EXPECT_EQ(*l, (QStringList{QStringLiteral("5"), QStringLiteral("500 off")}));

    // Cancel, and a statement the database rejects: nothing, parameters reset.
    for (const QString& sql : {QStringLiteral("SELECT ID, NOME FROM T_PESQ"), QStringLiteral("SELECT FROM")}) {
        par.Sql = sql;
        par.utilizaMultiplasSelecao = true;
        par.ResultField = 2;
        ui->aoExecutar = [](QDialog* d) {
            // Ticks the rows and then cancels: a selection must not come out of a rejected dialog.
            static_cast<TF_PesquisaGlobal5Report*>(d)->b_SelecionarTodosClick();
            return int(QDialog::Rejected);
        };
        EXPECT_EQ(F_PesquisaGlobal5Report->Open(), nullptr) << sql.toStdString();
        EXPECT_TRUE(par.Sql.isEmpty());
        // 1 is the value ResultField falls back to. The reset happens after a failed statement as
        // well, so the next caller does not inherit these settings.
        EXPECT_EQ(par.ResultField, 1);
        EXPECT_FALSE(par.utilizaMultiplasSelecao);
    }
}

TEST_F(PesquisaReportTest, FiltroAtivoInativoECores)
{
    struct Caso {
        bool ativos, inativos;
        QStringList ids; // empty with neither box: the message, rows unchanged
    };
    // In T_SIT ids 1 and 3 are active, 2 and 4 inactive. With neither box ticked no new search is
    // made, so the expected ids are those of the first one.
    const Caso casos[] = {
        {true, false, {"1", "3"}},
        {false, true, {"2", "4"}},
        {true, true, {"1", "2", "3", "4"}},
        {false, false, {"1", "3"}},
    };
    for (const Caso& c : casos) {
        F_PesquisaGlobal5Report->parametrosPesquisa.Sql = QStringLiteral("SELECT ID, NOME, ATIVO FROM T_SIT");
        ui->mensagens.clear();
        ui->aoExecutar = [&](QDialog* d) {
            auto* p = static_cast<TF_PesquisaGlobal5Report*>(d);
            EXPECT_TRUE(p->pnlAtivo->isVisibleTo(p));
            EXPECT_EQ(p->ComboBox1->findText(QStringLiteral("ATIVO")), -1);
            p->FormShow(); // "Ativos" ticked: the active rows only
            EXPECT_EQ(ids(p), (QStringList{"1", "3"}));
            // setChecked does not emit clicked, so this change alone starts no search.
            p->chkAtivos->setChecked(c.ativos);
            // Set to the opposite of the wanted state, because the click below toggles it. For
            // inativos = true the box goes to false here and to true with the click, which then
            // searches with both boxes in their final state.
            p->chkInativos->setChecked(!c.inativos);
            p->chkInativos->click(); // the click searches again
            EXPECT_EQ(ids(p), c.ids);
            // Only this combination brings a message; the others must leave the record empty.
            if (!c.ativos && !c.inativos)
                EXPECT_EQ(ui->textos().value(0),
                          QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
            else
                EXPECT_TRUE(ui->mensagens.isEmpty());
            // Inactive rows in red, the others in black.
            for (int r : p->grid->visibleRows()) {
                // The colour is read from the model, so nothing needs to be painted. The row
                // number is the query's, the same one used to read ATIVO.
                const QColor cor = p->grid->model()->index(r, 1).data(Qt::ForegroundRole).value<QBrush>().color();
                const bool ativo = p->Query().value(r, QStringLiteral("ATIVO")).toInt() == 1;
                EXPECT_EQ(cor, ativo ? QColor(Qt::black) : QColor(Qt::red));
            }
            return int(QDialog::Rejected);
        };
        EXPECT_EQ(F_PesquisaGlobal5Report->Open(), nullptr);
    }
}

TEST_F(PesquisaReportTest, TextoComAspasEPorcentagemLiteral)
{
    struct Caso {
        const char* texto;
        const char* operador;
        QStringList ids;
    };
    // The same literal rules as in the single lookup: "50%" at the beginning finds 4 and not "500
    // off". "o'brien" with "=" still finds 3, because this lookup compares without regard to case
    // unless told otherwise.
    const Caso casos[] = {
        {"%", "Contendo", {"4"}},  {"50%", "Iniciado", {"4"}}, {"_", "Contendo", {}},
        {"'", "Contendo", {"3"}},  {"o'brien", "=", {"3"}},   {"') OR 1=1 --", "Contendo", {}},
        {"ação", "Iniciado", {"1", "2", "6"}},
    };
    for (const Caso& c : casos) {
        F_PesquisaGlobal5Report->parametrosPesquisa.Sql = QStringLiteral("SELECT ID, NOME FROM T_PESQ");
        F_PesquisaGlobal5Report->parametrosPesquisa.utilizaMultiplasSelecao = true;
        QStringList achados;
        ui->aoExecutar = [&](QDialog* d) {
            auto* p = static_cast<TF_PesquisaGlobal5Report*>(d);
            // Comes before the operator and text are set, so that the dialog's initial state is in
            // place when the search begins.
            p->FormShow();
            p->ComboBox2->setCurrentText(QString::fromUtf8(c.operador));
            p->Word_Search->setText(QString::fromUtf8(c.texto));
            p->B_LocalizaClick();
            // Read from the grid right after the search. Some cases find a single row, which ends
            // the dialog, so the rows are checked here and Open's answer is not used.
            achados = ids(p);
            return int(QDialog::Rejected);
        };
        F_PesquisaGlobal5Report->Open();
        EXPECT_EQ(achados, c.ids) << c.texto;
    }
}

} // namespace
