// The lookups' pop-up menus and keys as a user meets them: a right-click shows
// the window's menu ("&Localizar" F3, "OK" Enter, "Cancela" Esc) or the search
// text's ("Localizar" Enter), and the keys do what the items say. Also the
// caller's "LIKE :WordSearch" of the caller-prepared lookup, matched literally.
#include "host_bridge/biblioteca.h"
#include "host_bridge/tf_pesquisa_global.h"
#include "host_support/host_fixture.h"
#include "platform/db/database.h"
#include "platform/ui/grid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace rot;

namespace {

// Fixture for the lookup dialogs' menus and keys. Each test puts a hook in ui->aoExecutar and then
// calls Open; the hook runs with the dialog at hand, plays the user, and returns the dialog's
// result, from which Open derives its own return value.
class MenusPesquisa : public rot::test::LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        host->exec(QStringLiteral("CREATE TEMP TABLE T_PESQ (ID INTEGER, NOME TEXT, ATIVO INTEGER)"));
        // The names come in groups that a wildcard would confuse: "_" would also match the space
        // and the X in PROMO 10 and PROMOX10, and "%" would let 50% reach 500. The ids follow the
        // order here, so PROMO 10 is 2 and 500 off is 7.
        const char* nomes[] = {"PROMO_10", "PROMO 10", "PROMOX10", "C:\\PASTA", "CAPASTA", "50% off", "500 off"};
        int id = 1;
        for (const char* n : nomes)
            host->exec(QStringLiteral("INSERT INTO T_PESQ VALUES (?1, ?2, 1)"), {id++, QString::fromUtf8(n)});
    }

    // Right-clicks `alvo` (a scroll area's viewport when it has one) and
    // returns the item texts of the menu that pops up, closing it again.
    static QStringList cliqueDireito(QWidget* alvo)
    {
        // A scroll area receives mouse input through its viewport, so the event has to be sent
        // there.
        auto* area = qobject_cast<QAbstractScrollArea*>(alvo);
        QWidget* w = area ? area->viewport() : alvo;
        const QPoint p(5, 5);
        // The menu is requested with the event itself; the global position is worked out from the
        // same widget so that both positions agree.
        QContextMenuEvent e(QContextMenuEvent::Mouse, p, w->mapToGlobal(p));
        QApplication::sendEvent(w, &e);
        QStringList itens;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Without a pop-up the result is an empty list, and the caller's comparison fails instead
        // of the test crashing.
        if (!menu)
            return itens;
        // Each item becomes "text|shortcut". An item without a shortcut ends in the bar, as in
        // "Pesquisar|".
        for (QAction* a : menu->actions())
            itens << a->text() + QLatin1Char('|') + a->shortcut().toString();
        // The texts are read before closing, and closing leaves no pop-up for the next right-click
        // to find by mistake.
        menu->close();
        return itens;
    }

    // Shows the dialog as the user sees it, so keys reach it.
    static void mostra(QDialog* d)
    {
        // Uses show and not exec, because the hook already runs inside the lookup's own call and
        // must not start a second modal loop.
        d->show();
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    }
};

// The format is the one cliqueDireito builds. The shortcut half is Qt's portable key name, hence
// "Return" for Enter.
const QStringList kMenuJanela = {QStringLiteral("&Localizar|F3"), QStringLiteral("OK|Return"),
                                 QStringLiteral("Cancela|Esc")};

TEST_F(MenusPesquisa, RightClickShowsTheMenusOfEveryLookup)
{
    ui->aoExecutar = [](QDialog* d) {
        // The static cast does not check the type, so each hook must be followed by Open on the
        // matching lookup.
        auto* p = static_cast<TF_PesquisaGlobal5*>(d);
        EXPECT_EQ(cliqueDireito(p->DBGrid1), kMenuJanela);
        // The window's own surface offers the same menu as the grid; only the search text has a
        // different one.
        EXPECT_EQ(cliqueDireito(p), kMenuJanela);
        EXPECT_EQ(cliqueDireito(p->Word_Search), QStringList{QStringLiteral("Localizar|Return")});
        return int(QDialog::Rejected);
    };
    F_PesquisaGlobal5->Open(QStringLiteral("SELECT ID, NOME FROM T_PESQ"), 1, 2, 3, pgWordSearch);

    ui->aoExecutar = [](QDialog* d) {
        auto* p = static_cast<TF_PesquisaGlobal2*>(d);
        // value(0) gives an empty string if no menu appeared, so this compares only the first item
        // and cannot read out of range.
        EXPECT_EQ(cliqueDireito(p->DBGrid1).value(0), QStringLiteral("&Pesquisar|F3"));
        EXPECT_EQ(cliqueDireito(p->Word_Search), QStringList{QStringLiteral("Pesquisar|Return")});
        return int(QDialog::Rejected);
    };
    F_PesquisaGlobal2->Open(QStringLiteral("SELECT ID, NOME FROM T_PESQ"), 1, 2, 1, pgWordSearch);

    // This variant takes its statement from parametrosPesquisa and not from arguments of Open.
    F_PesquisaGlobal5Report->parametrosPesquisa.Sql = QStringLiteral("SELECT ID, NOME FROM T_PESQ");
    ui->aoExecutar = [](QDialog* d) {
        auto* p = static_cast<TF_PesquisaGlobal5Report*>(d);
        EXPECT_EQ(cliqueDireito(p->grid->view()), kMenuJanela);
        EXPECT_EQ(cliqueDireito(p->Word_Search), QStringList{QStringLiteral("Localizar|Return")});
        return int(QDialog::Rejected);
    };
    F_PesquisaGlobal5Report->Open();

    // The caller-prepared lookup needs both its statement, with the :WordSearch parameter, and the
    // flag set before Open.
    F_PesquisaGlobal->Query().setSql(QStringLiteral("SELECT ID, NOME FROM T_PESQ WHERE NOME LIKE :WordSearch"));
    F_PesquisaGlobal->WordSearch = true;
    ui->aoExecutar = [](QDialog* d) {
        auto* p = static_cast<TF_PesquisaGlobal*>(d);
        EXPECT_EQ(cliqueDireito(p->DBGrid1), QStringList{QStringLiteral("&Pesquisar|F3")});
        EXPECT_EQ(cliqueDireito(p->Word_Search), QStringList{QStringLiteral("Pesquisar|")});
        return int(QDialog::Rejected);
    };
    F_PesquisaGlobal->Open();
}

TEST_F(MenusPesquisa, F3EnterAndEscDoWhatTheMenuItemsSay)
{
    // Enter in the search text searches; with two rows found the focus stays there.
    // Enter in the grid is OK.
    ui->aoExecutar = [](QDialog* d) {
        auto* p = static_cast<TF_PesquisaGlobal5*>(d);
        mostra(p);
        p->Word_Search->setFocus();
        p->Word_Search->clear();
        QTest::keyClicks(p->Word_Search, QStringLiteral("500"));
        // "Iniciado" matches the beginning of the name, and only "500 off" begins with 500.
        p->ComboBox2->setCurrentText(QStringLiteral("Iniciado"));
        QTest::keyClick(p->Word_Search, Qt::Key_F3);
        EXPECT_EQ(p->Query().rowCount(), 1) << "F3 searched; one row found ends the dialog with it";
        EXPECT_EQ(p->result(), int(QDialog::Accepted));
        return p->result();
    };
    // The first number after the statement selects the returned column: column 1 is ID, and 500
    // off has ID 7.
    EXPECT_EQ(F_PesquisaGlobal5->Open(QStringLiteral("SELECT ID, NOME FROM T_PESQ"), 1, 2, 1, pgWordSearch),
              QVariant(7));

    ui->aoExecutar = [](QDialog* d) {
        auto* p = static_cast<TF_PesquisaGlobal5*>(d);
        mostra(p);
        p->Word_Search->setFocus();
        p->Word_Search->clear();
        QTest::keyClicks(p->Word_Search, QStringLiteral("PROMO"));
        QTest::keyClick(p->Word_Search, Qt::Key_Return);
        // PROMO_10, PROMO 10 and PROMOX10 match. With more than one row the search does not end
        // the dialog, so the user can still choose.
        EXPECT_EQ(p->Query().rowCount(), 3);
        EXPECT_TRUE(p->Word_Search->hasFocus());
        EXPECT_TRUE(p->isVisible());
        p->DBGrid1->setFocus();
        // Indexes start at 0, so this is the second row found, PROMO 10.
        p->DBGrid1->setCurrentIndex(p->DBGrid1->model()->index(1, 1));
        QTest::keyClick(p->DBGrid1, Qt::Key_Return);
        // The result was set by the Enter key above; the hook only passes it on.
        return p->result();
    };
    EXPECT_EQ(F_PesquisaGlobal5->Open(QStringLiteral("SELECT ID, NOME FROM T_PESQ"), 1, 2, 1, pgWordSearch),
              QVariant(2));

    // Esc in the grid cancels.
    ui->aoExecutar = [](QDialog* d) {
        auto* p = static_cast<TF_PesquisaGlobal5*>(d);
        mostra(p);
        p->DBGrid1->setFocus();
        QTest::keyClick(p->DBGrid1, Qt::Key_Escape);
        EXPECT_FALSE(p->isVisible());
        return p->result();
    };
    // A cancelled lookup returns a null value, which is how a caller tells it from a chosen row.
    EXPECT_TRUE(
        F_PesquisaGlobal5->Open(QStringLiteral("SELECT ID, NOME FROM T_PESQ"), 1, 2, 1, pgWordSearch).isNull());
}

// Callers write the statement as the lookup documents it, "LIKE :WordSearch";
// the typed "_", "%" and "\" still match only themselves.
TEST_F(MenusPesquisa, TheCallersLikeMatchesTheTypedTextLiterally)
{
    // Runs one search in the caller-prepared lookup and returns the names found. They are gathered
    // inside the hook, while the query still holds the rows; the dialog is then rejected and
    // Open's return value ignored.
    auto busca = [&](const QString& sql, const QString& texto) {
        QStringList nomes;
        // The statement is set for each search, so a case never starts from the text an earlier
        // one left in the query.
        F_PesquisaGlobal->Query().setSql(sql);
        F_PesquisaGlobal->WordSearch = true;
        ui->aoExecutar = [&](QDialog* d) {
            auto* p = static_cast<TF_PesquisaGlobal*>(d);
            p->RadioConteudo->setChecked(true);
            p->Word_Search->setText(texto);
            p->B_PesquisaClick();
            for (int r = 0; r < p->Query().rowCount(); ++r)
                nomes << p->Query().value(r, 1).toString();
            return int(QDialog::Rejected);
        };
        F_PesquisaGlobal->Open();
        return nomes;
    };
    // The column is upper-cased in the statement, yet the tests type in lower case: the lookup
    // must bring the typed text to upper case as well.
    const QString documentada = QStringLiteral("SELECT ID, NOME FROM T_PESQ WHERE UPPER(NOME) LIKE :WordSearch ORDER BY ID");
    // As a wildcard the underscore would also find PROMO 10 and PROMOX10; taken literally, "O_1"
    // occurs in PROMO_10 alone.
    EXPECT_EQ(busca(documentada, QStringLiteral("o_1")), QStringList{QStringLiteral("PROMO_10")});
    // The backslash is itself the escape character, so it must be escaped too, or this search
    // would not find the single name that contains it.
    EXPECT_EQ(busca(documentada, QStringLiteral(":\\")), QStringList{QStringLiteral("C:\\PASTA")});
    // As a wildcard this would match any name with a 0 in it, such as 500 off.
    EXPECT_EQ(busca(documentada, QStringLiteral("0%")), QStringList{QStringLiteral("50% off")});
    // Any case, a second occurrence, and a statement that already escapes.
    EXPECT_EQ(busca(QStringLiteral("SELECT ID, NOME FROM T_PESQ WHERE upper(NOME) like :wordsearch "
                                   "OR NOME like:WordSearch ORDER BY ID"),
                    QStringLiteral("_")),
              QStringList{QStringLiteral("PROMO_10")});
    // A statement with its own ESCAPE must not be given a second one, which the database would
    // reject as a syntax error.
    EXPECT_EQ(busca(QStringLiteral("SELECT ID, NOME FROM T_PESQ WHERE UPPER(NOME) LIKE :WordSearch ESCAPE '\\' "
                                   "ORDER BY ID"),
                    QStringLiteral("_")),
              QStringList{QStringLiteral("PROMO_10")});
}

TEST(EscapeLike, AddedOnlyAfterTheParametersOwnLike)
{
    // Pairs of statement and expected result. The clause goes directly after the parameter, ahead
    // of a closing parenthesis or a line break. Nothing is added when an ESCAPE follows, when the
    // name merely begins with WordSearch, inside a string literal or comment, when LIKE is the end
    // of a longer word, or when the expression goes on with ||.
    const struct {
        const char* sql;
        const char* esperado;
    } casos[] = {
        {"A LIKE :WordSearch", "A LIKE :WordSearch ESCAPE '\\'"},
        {"A not like  :wordsearch)", "A not like  :wordsearch ESCAPE '\\')"},
        {"A LIKE :WordSearch ESCAPE '!'", "A LIKE :WordSearch ESCAPE '!'"},
        {"A LIKE :WordSearchX OR B LIKE :Outro", "A LIKE :WordSearchX OR B LIKE :Outro"},
        {"A = 'LIKE :WordSearch' /* LIKE :WordSearch */", "A = 'LIKE :WordSearch' /* LIKE :WordSearch */"},
        {"DISLIKE :WordSearch", "DISLIKE :WordSearch"},
        {"A LIKE :WordSearch||'%'", "A LIKE :WordSearch||'%'"},
        {"A LIKE :WordSearch\nORDER BY 1", "A LIKE :WordSearch ESCAPE '\\'\nORDER BY 1"},
    };
    // The parameter name is passed without its colon and matches in any case, as ":wordsearch" in
    // the second pair shows.
    for (const auto& c : casos)
        EXPECT_EQ(pesquisa::comEscapeLike(QString::fromUtf8(c.sql), QStringLiteral("WordSearch")),
                  QString::fromUtf8(c.esperado))
            << c.sql;
}

} // namespace
