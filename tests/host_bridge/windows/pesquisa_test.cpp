// The lookup dialogs: statement wrapping, bound search values, operators and
// case options on accented text, ROWID, single-match end, title sorting.
#include "host_bridge/biblioteca.h"
#include "host_bridge/tf_pesquisa_global.h"
#include "host_support/host_fixture.h"
#include "platform/db/database.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

using namespace rot;

namespace {

class PesquisaTest : public rot::test::LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        host->exec(QStringLiteral("CREATE TEMP TABLE T_PESQ (ID INTEGER, NOME TEXT)"));
        const char* nomes[] = {"Ação Única", "AÇÃO dupla", "O'Brien", "50% off", "500 off", "ação menor"};
        int id = 1;
        for (const char* n : nomes)
            host->exec(QStringLiteral("INSERT INTO T_PESQ VALUES (?1, ?2)"), {id++, QString::fromUtf8(n)});
    }
    // Opens the lookup and runs one search inside it; returns the rows found.
    int busca(const QString& texto, const QString& operador, QRadioButton* TF_PesquisaGlobal5::*caso)
    {
        int linhas = -1;
        ui->aoExecutar = [&](QDialog* d) {
            auto* p = static_cast<TF_PesquisaGlobal5*>(d);
            p->ComboBox2->setCurrentText(operador);
            (p->*caso)->setChecked(true);
            p->Word_Search->setText(texto);
            p->B_LocalizaClick();
            linhas = p->Query().rowCount();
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
        QRadioButton* P::*caso;
        int linhas;
    };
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
    EXPECT_EQ(busca(QStringLiteral("'"), QStringLiteral("Contendo"), &TF_PesquisaGlobal5::RadioMaiuscula), 1);
    EXPECT_EQ(busca(QStringLiteral("%"), QStringLiteral("Contendo"), &TF_PesquisaGlobal5::RadioMaiuscula), 1);
    EXPECT_EQ(busca(QStringLiteral("_"), QStringLiteral("Contendo"), &TF_PesquisaGlobal5::RadioMaiuscula), 0);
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
    EXPECT_EQ(F_PesquisaGlobal5->Open(QStringLiteral("SELECT ID, NOME FROM T_PESQ"), 1, 2, 1, pgWordSearch),
              QVariant(3));
    ui->aoExecutar = [](QDialog* d) {
        auto* p = static_cast<TF_PesquisaGlobal5*>(d);
        p->Word_Search->setText(QStringLiteral("ação"));
        p->B_LocalizaClick();
        EXPECT_EQ(p->Query().rowCount(), 3);
        return p->result(); // still open: the user cancels
    };
    EXPECT_TRUE(F_PesquisaGlobal5->Open(QStringLiteral("SELECT ID, NOME FROM T_PESQ"), 1, 2, 1, pgWordSearch).isNull());
}

TEST_F(PesquisaTest, RowidEscondidoEOrdemPorTitulo)
{
    ui->aoExecutar = [](QDialog* d) {
        auto* p = static_cast<TF_PesquisaGlobal5*>(d);
        EXPECT_EQ(p->ComboBox1->findText(QStringLiteral("ROWID")), -1);
        EXPECT_EQ(p->ComboBox1->currentText(), QStringLiteral("NOME"));
        EXPECT_TRUE(p->DBGrid1->isColumnHidden(0));
        p->DBGrid1TitleClick(2);
        p->DBGrid1TitleClick(2);
        EXPECT_EQ(p->linhas().filter(QStringLiteral("ORDER BY \"")).size(), 1);
        EXPECT_EQ(p->linhas().last(), QStringLiteral("ORDER BY \"NOME\""));
        EXPECT_EQ(p->Query().value(0, 2).toString(), QStringLiteral("50% off"));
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
        EXPECT_EQ(p->linhas().first(), QStringLiteral("SELECT * FROM ("));
        EXPECT_EQ(p->linhas().last(), QStringLiteral("ORDER BY \"NOME\""));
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
        EXPECT_EQ(p->ComboBox2->itemText(0), QStringLiteral("Contendo"));
        p->Word_Search->setText(QStringLiteral("O'B"));
        p->B_PesquisaClick();
        EXPECT_EQ(p->Query().rowCount(), 1);
        EXPECT_NE(p->result(), int(QDialog::Accepted));
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(F_PesquisaGlobal2->Open(QStringLiteral("SELECT ID, NOME FROM T_PESQ"), 2, 2, 1, pgWordSearch),
              QVariant(QStringLiteral("O'Brien")));
}

} // namespace
