// The keys of the base windows: Enter moves to the next field except in memos
// and list grids, a plain data grid moves its column, Esc closes the window.
#include "host_bridge/tf_filter.h"
#include "host_bridge/tf_global_form5.h"
#include "host_support/host_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace rot;

namespace {

// The pointers do not own the widgets. Each widget is a child of the window body, so a Campos is
// usable only while its window lives.
struct Campos {
    QLineEdit* a;
    QLineEdit* b;
    QPlainTextEdit* memo;
    QTableView* tabela;
};

// Fills a window body with the four kinds of field the key rules tell apart. Creation order is
// also Qt's default tab order, so Enter is expected to go from a to b to memo.
Campos preenche(QWidget* corpo)
{
    auto* l = new QVBoxLayout(corpo);
    Campos c{new QLineEdit(corpo), new QLineEdit(corpo), new QPlainTextEdit(corpo), new QTableView(corpo)};
    // setModel does not take ownership, so the model is given the table as its parent.
    auto* modelo = new QStandardItemModel(2, 3, c.tabela);
    c.tabela->setModel(modelo);
    // Starts in the last of three columns, so that a single Enter must wrap from 2 to 0.
    c.tabela->setCurrentIndex(modelo->index(0, 2));
    for (QWidget* w : {static_cast<QWidget*>(c.a), static_cast<QWidget*>(c.b), static_cast<QWidget*>(c.memo),
                       static_cast<QWidget*>(c.tabela)})
        l->addWidget(w);
    return c;
}

// Focus checks need an active window, because QApplication::focusWidget() is null without one. The
// assertion leaves only this helper, not the calling test.
void ativa(QWidget* janela)
{
    janela->show();
    QApplication::setActiveWindow(janela);
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
}

class JanelasBase : public rot::test::LibraryTest {};

TEST_F(JanelasBase, EnterMovesOnExceptInMemosAndDataGrids)
{
    TF_Single_Form5 janela;
    const Campos c = preenche(janela.corpo());
    ativa(&janela);

    c.a->setFocus();
    QTest::keyClick(c.a, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), c.b);
    QTest::keyClick(c.b, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), c.memo);

    // Text is typed first, so the line break found below follows real input and the memo is shown
    // to be taking keys.
    QTest::keyClicks(c.memo, QStringLiteral("linha"));
    QTest::keyClick(c.memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), c.memo) << "a memo keeps Enter as a line break";
    EXPECT_TRUE(c.memo->toPlainText().contains(QLatin1Char('\n')));

    c.tabela->setFocus();
    QTest::keyClick(c.tabela, Qt::Key_Return);
    // In a table Enter keeps the focus and moves the current column instead.
    EXPECT_EQ(QApplication::focusWidget(), c.tabela);
    EXPECT_EQ(c.tabela->currentIndex().column(), 0) << "the column moves right and wraps";
}

TEST_F(JanelasBase, EscAndSairCloseTheWindow)
{
    TF_Single_Form5 janela;
    const Campos c = preenche(janela.corpo());
    ativa(&janela);
    c.a->setFocus();
    QTest::keyClick(c.a, Qt::Key_Escape);
    EXPECT_FALSE(janela.isVisible());

    // The same object is shown again, so closing with Esc must hide the window and not destroy it.
    ativa(&janela);
    janela.B_Sair->click();
    EXPECT_FALSE(janela.isVisible());
}

TEST_F(JanelasBase, FilterWindowMovesOnWithEnterAndClosesOnItsButtons)
{
    TFilter filtro;
    const Campos c = preenche(filtro.corpo());
    ativa(&filtro);
    c.a->setFocus();
    QTest::keyClick(c.a, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), c.b);
    filtro.B_OK->click();
    EXPECT_FALSE(filtro.isVisible());
    // Shown a second time because B_OK has just closed it; each button has to close the window by
    // itself.
    ativa(&filtro);
    filtro.B_Cancela->click();
    EXPECT_FALSE(filtro.isVisible());
}

} // namespace
