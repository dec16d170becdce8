/*
 * Builds the frame shared by the search dialogs and runs their statement. The constructor lays out
 * the tool bar and panel and ties buttons, actions and keys together; menu actions click the
 * matching button instead of doing the work themselves, so a disabled button also blocks its key.
 * A derived dialog hands over its grid through defineResultado, and must have m_linhas,
 * m_valorLigado and m_temValor ready before abreQuery, which reads them and calls back through
 * mostraConsulta and QueryAfterOpen.
 */
#include "host_bridge/dialogo_pesquisa.h"

#include "host_bridge/data_module.h"
#include "host_bridge/tf_global_form5.h"
#include "platform/db/database.h"
#include "platform/ui/guard.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rot {

DialogoPesquisa::DialogoPesquisa(const Variante& v, QWidget* parent) : QDialog(parent), m_variante(v)
{
    setWindowTitle(QStringLiteral("Pesquisa "));
    const pesquisa::BarraPesquisa barra =
        pesquisa::criaBarraPesquisa(this, v.nomeBotaoBusca, v.captionBusca, QStringLiteral("Localiza um registro"));
    m_barra = barra.barra;
    B_OK = barra.B_OK;
    B_Cancela = barra.B_Cancela;
    B_Localiza = barra.busca;
    QWidget* corpo = barra.corpo;

    m_layoutCorpo = new QVBoxLayout(corpo);
    const pesquisa::PainelPesquisa painel = pesquisa::criaPainelPesquisa(corpo, v.operadores);
    Panel1 = painel.Panel1;
    Word_Search = painel.Word_Search;
    ComboBox1 = painel.ComboBox1;
    ComboBox2 = painel.ComboBox2;
    RadioMaiuscula = painel.RadioMaiuscula;
    RadioMinuscula = painel.RadioMinuscula;
    RadioIdentico = painel.RadioIdentico;
    m_layoutCorpo->addWidget(Panel1);

    // The menus and their keys. F3 searches anywhere in the window; Enter and
    // Esc are the result grid's and Enter the search text's only.
    Pesquisar1 = new QAction(v.captionBusca, this);
    Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    OK1 = new QAction(QStringLiteral("OK"), this);
    OK1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // Enter belongs to both OK1 and Localizar1. With window-wide scope the two shortcuts would be
    // ambiguous, so each is limited to the widget the action is added to.
    OK1->setShortcutContext(Qt::WidgetShortcut);
    Cancela1 = new QAction(QStringLiteral("Cancela"), this);
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    Cancela1->setShortcutContext(Qt::WidgetShortcut);
    Localizar1 = new QAction(QString(v.captionBusca).remove(QLatin1Char('&')), this);
    Localizar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Localizar1->setShortcutContext(Qt::WidgetShortcut);
    addAction(Pesquisar1);
    Word_Search->addAction(Localizar1);
    PopupMenu1 = pesquisa::menuSuspenso(this, this, {Pesquisar1, OK1, Cancela1});
    PopupMenu2 = pesquisa::menuSuspenso(this, Word_Search, {Localizar1});

    connect(B_OK, &QToolButton::clicked, this, ui::guarded([this](bool) { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, ui::guarded([this](bool) { B_CancelaClick(); }));
    connect(B_Localiza, &QToolButton::clicked, this, ui::guarded([this](bool) { B_LocalizaClick(); }));
    connect(Pesquisar1, &QAction::triggered, this, ui::guarded([this](bool) { Pesquisar1Click(); }));
    connect(OK1, &QAction::triggered, this, ui::guarded([this](bool) { OK1Click(); }));
    connect(Cancela1, &QAction::triggered, this, ui::guarded([this](bool) { Cancela1Click(); }));
    connect(Localizar1, &QAction::triggered, this, ui::guarded([this](bool) { Localizar1Click(); }));
    connect(Word_Search, &QLineEdit::textChanged, this, ui::guarded([this](const QString&) { Word_SearchChange(); }));
    // No textChanged has been emitted yet, so the search button's first state has to be set by
    // hand.
    Word_SearchChange();
}

// Defined here because the header merely forward-declares db::Query, and unique_ptr needs the full
// type to delete it.
DialogoPesquisa::~DialogoPesquisa() = default;

// Until this runs, OK1 and Cancela1 have no grid to take Enter and Esc from, and m_resultado is
// null. The actions stay owned by the dialog.
void DialogoPesquisa::defineResultado(QAbstractItemView* view)
{
    m_resultado = view;
    view->addAction(Pesquisar1);
    view->addAction(OK1);
    view->addAction(Cancela1);
    pesquisa::mostraMenuSuspenso(view, PopupMenu1);
}

db::Query& DialogoPesquisa::Query()
{
    // Created late because dataBase() fails while the library is not initialised; the dialog
    // itself can be built without a connection.
    if (!m_query)
        m_query = std::make_unique<db::Query>(dataBase());
    return *m_query;
}

CasoPesquisa DialogoPesquisa::caso() const
{
    if (RadioMinuscula->isChecked())
        return CasoPesquisa::Minusculas;
    if (RadioIdentico->isChecked())
        return CasoPesquisa::Identico;
    return CasoPesquisa::Maiusculas;
}

// mostraConsulta runs before the new statement is set, so an override can't count on the new rows;
// QueryAfterOpen is the first hook that can.
void DialogoPesquisa::abreQuery()
{
    db::Query& q = Query();
    mostraConsulta();
    q.setSql(m_linhas.join(QLatin1Char('\n')));
    q.clearParams();
    // Old parameters are cleared first; a statement without a search value then runs with none
    // bound.
    if (m_temValor)
        q.param(pesquisa::parametroValor, m_valorLigado);
    q.open(); // a failure leaves the query closed, and the grid empty
    QueryAfterOpen();
}

// The case option changes the column here but not valor, so the caller passes text already folded
// by valorPesquisa. Example: "Contendo" on Nome with "ANA" in upper case compares Upper("Nome")
// and binds "%ANA%". The local copy is needed because pesquisa::Predicado writes through its
// pointer unconditionally, while valorLigado may be null here.
QString DialogoPesquisa::Predicado(const QString& operador, const QString& valor, QString* valorLigado) const
{
    QString ligado;
    const QString coluna = pesquisa::expressaoColuna(ComboBox1->currentText(), caso());
    const QString p = pesquisa::Predicado(operador, coluna, valor, &ligado);
    if (valorLigado)
        *valorLigado = ligado;
    return p;
}

void DialogoPesquisa::B_OKClick() { done(QDialog::Accepted); }
void DialogoPesquisa::B_CancelaClick() { done(QDialog::Rejected); }
void DialogoPesquisa::OK1Click() { B_OK->click(); }
void DialogoPesquisa::Cancela1Click() { B_Cancela->click(); }

void DialogoPesquisa::Pesquisar1Click()
{
    // isVisibleTo ignores whether the dialog itself is on screen; a button hidden within it turns
    // F3 off too.
    if (B_Localiza->isVisibleTo(this) && B_Localiza->isEnabled())
        B_Localiza->click();
}

void DialogoPesquisa::Localizar1Click()
{
    // The click is handled before this returns, so the row count below is that of the new search.
    // With no row or one row the focus goes to the grid, where the next Enter means OK.
    Pesquisar1Click();
    // With two or more rows the search stops silently and the focus stays here.
    if (isVisible() && m_query && Query().rowCount() < 2 && m_resultado)
        m_resultado->setFocus();
}

void DialogoPesquisa::Word_SearchChange()
{
    // The text is not trimmed: a single blank is enough to enable the button.
    B_Localiza->setEnabled(!m_variante.buscaSoComTexto || !Word_Search->text().isEmpty());
}

void DialogoPesquisa::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous events come from the window system, such as restoring a minimised window;
    // skipping them keeps FormShow from resetting a search in progress.
    if (!e->spontaneous())
        ui::guard([this] { FormShow(); });
}

} // namespace rot
