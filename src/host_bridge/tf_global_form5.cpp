/*
 * Builds the common window frame and gives the base windows their keyboard behaviour.
 * montaBarraFerramentas lays out tool bar and content area and leaves the button size on the bar,
 * where botaoBarra later reads it, so a bar has to be built before buttons are added.
 * TF_Single_Form5 listens to the whole application's events: a key press travels from eventFilter
 * through FormKeyPress to trataEnter, whose result decides whether the focused control still
 * receives it. Closing by Esc or by button ends in B_SairClick, and a first show leads from
 * showEvent to FormShow.
 */
#include "host_bridge/tf_global_form5.h"

#include "platform/ui/grid.h"
#include "platform/ui/guard.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rot {

namespace {

// A child widget normally lets its parent show through, so the white Window colour takes effect
// only together with autoFillBackground.
QFrame* painelBranco(QWidget* parent, const QString& nome)
{
    auto* p = new QFrame(parent);
    p->setObjectName(nome);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, Qt::white);
    p->setPalette(pal);
    return p;
}

} // namespace

// The white tool bar on top shared by the base windows: a thin strip, the tool
// bar itself and a line underneath.
void montaBarraFerramentas(QDialog* janela, QFrame*& panelToolBar, QFrame*& bevel, QFrame*& topo, QToolBar*& barra,
                           QWidget*& corpo, QSize tamanhoBotao)
{
    // The window must not have a layout yet, since Qt refuses a second one. The reference
    // parameters are plain outputs: each widget gets a parent inside the window and is deleted
    // with it, so callers must not delete them.
    auto* layout = new QVBoxLayout(janela);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    panelToolBar = painelBranco(janela, QStringLiteral("Panel_ToolBar"));
    auto* lp = new QVBoxLayout(panelToolBar);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->setSpacing(0);
    topo = painelBranco(panelToolBar, QStringLiteral("Panel_TopToolBar"));
    topo->setFixedHeight(3);
    lp->addWidget(topo);
    barra = new QToolBar(panelToolBar);
    barra->setObjectName(QStringLiteral("ToolBar1"));
    barra->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; }"));
    barra->setIconSize(QSize(16, 16));
    // Kept as a dynamic property so that botaoBarra needs nothing but the bar itself to size its
    // buttons.
    barra->setProperty("tamanhoBotao", tamanhoBotao);
    lp->addWidget(barra);
    bevel = new QFrame(panelToolBar);
    bevel->setObjectName(QStringLiteral("Bevel_Panel"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    lp->addWidget(bevel);
    layout->addWidget(panelToolBar);
    corpo = new QWidget(janela);
    corpo->setObjectName(QStringLiteral("corpo"));
    // The stretch of 1 gives all spare height to the content; the tool bar keeps its own.
    layout->addWidget(corpo, 1);
}

QToolButton* botaoBarra(QToolBar* barra, const QString& nome, const QString& caption, const QString& hint)
{
    auto* b = new QToolButton(barra);
    b->setObjectName(nome);
    b->setText(caption);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setStyleSheet(QStringLiteral("QToolButton { color: navy; font-weight: bold; }"));
    // A bar without the property yields an invalid size, and the button then keeps its natural
    // one. The size is a minimum, so a long caption can still widen the button.
    const QSize t = barra->property("tamanhoBotao").toSize();
    if (t.isValid())
        b->setMinimumSize(t);
    barra->addWidget(b);
    return b;
}

// Starts at the widget itself and climbs its parents, because the focus may sit on an editor
// inside the grid and not on the grid. Null gives false.
bool dentroDeGridDaBiblioteca(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (qobject_cast<const ui::Grid*>(p))
            return true;
    return false;
}

// True means the key is used up and must not travel on; false leaves it to the focused control,
// even when this function has already moved a table's current column.
bool trataEnter(QWidget* janela, QKeyEvent* event, bool excecaoGrid)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // The Enter of the numeric keypad arrives with KeypadModifier, so that one is tolerated;
    // Ctrl+Enter or Shift+Enter are left alone.
    if (event->modifiers() & ~(Qt::KeypadModifier))
        return false;
    QWidget* foco = QApplication::focusWidget();
    if (!foco || foco->window() != janela)
        return false;
    if (qobject_cast<QPlainTextEdit*>(foco) || qobject_cast<QTextEdit*>(foco))
        return false; // a memo takes Enter as a line break
    const bool gridBiblioteca = dentroDeGridDaBiblioteca(foco);
    if (gridBiblioteca && excecaoGrid)
        return false;
    if (!gridBiblioteca) {
        if (auto* tabela = qobject_cast<QAbstractItemView*>(foco)) {
            // A plain data grid: the selected column moves right, wrapping to the first.
            QModelIndex atual = tabela->currentIndex();
            if (atual.isValid() && tabela->model()) {
                // With 3 columns and column 2 current, (2 + 1) % 3 gives 0. If column 1 is hidden,
                // a start at 0 tries 1 and settles on 2. At most n steps are made, so with all
                // columns hidden it ends where it began, and n = 0 never reaches the modulo.
                const int n = tabela->model()->columnCount(atual.parent());
                int prox = atual.column();
                for (int i = 0; i < n; ++i) {
                    prox = (prox + 1) % n;
                    auto* tv = qobject_cast<QTableView*>(tabela);
                    if (!tv || !tv->isColumnHidden(prox))
                        break;
                }
                tabela->setCurrentIndex(atual.sibling(atual.row(), prox));
            }
            return false; // the key goes on to the grid
        }
    }
    // Any other control: Enter moves to the next control in tab order.
    for (QWidget* w = foco->nextInFocusChain(); w && w != foco; w = w->nextInFocusChain()) {
        // The focus chain is a ring that also holds hidden, disabled and click-only widgets, hence
        // the tests. Coming back to the starting control ends the loop.
        if (w->window() == janela && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    // Consumed even when no other control could take the focus; otherwise QDialog would answer
    // Enter by pressing its default button.
    return true;
}

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    montaBarraFerramentas(this, Panel_ToolBar, Bevel_Panel, Panel_TopToolBar, ToolBar1, m_corpo, QSize(70, 26));
    Panel_Separator_1 = new QWidget(ToolBar1);
    Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedWidth(6);
    ToolBar1->addWidget(Panel_Separator_1);
    // Fixed border: the size the layout gives.
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);
}

QToolButton* TF_Global_Form5::adicionaBotao(const QString& objectName, const QString& caption, const QString& hint)
{
    return botaoBarra(ToolBar1, objectName, caption, hint);
}

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent)
{
    // Sizeable, with the system menu and the minimise box.
    setWindowFlags((windowFlags() & ~Qt::MSWindowsFixedSizeDialogHint) | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    B_Sair = adicionaBotao(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));
    connect(B_Sair, &QToolButton::clicked, this, ui::guarded([this](bool) { B_SairClick(); }));
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    // Attached to the window itself so that Esc works while the pop-up menu is closed.
    addAction(Sair1);
    connect(Sair1, &QAction::triggered, this, ui::guarded([this](bool) { Sair1Click(); }));
    // Key preview: the window sees keys before its controls.
    qApp->installEventFilter(this);
    // Runs before any descendant's constructor body, so events handled during this call meet a
    // window without its descendant's content.
    FormCreate();
}

TF_Single_Form5::~TF_Single_Form5() = default;

// Paint and timer events are handled at once, while mouse and key input stays queued for later.
void TF_Single_Form5::FormCreate()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TF_Single_Form5::FormShow() {}

void TF_Single_Form5::FormDestroy() {}

void TF_Single_Form5::B_SairClick() { close(); }

// Goes through the button, so disabling B_Sair also turns off Esc and the menu item.
void TF_Single_Form5::Sair1Click() { B_Sair->click(); }

bool TF_Single_Form5::FormKeyPress(QKeyEvent* event) { return trataEnter(this, event, true); }

// Being installed on the application, the filter sees events of all windows. An ignored key press
// is offered again to each parent widget; the focusWidget test makes sure it is handled once.
// isWidgetType comes before the cast because other kinds of objects receive key events too.
bool TF_Single_Form5::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this && watched == QApplication::focusWidget()) {
        bool consumido = false;
        ui::guard([&] { consumido = FormKeyPress(static_cast<QKeyEvent*>(event)); });
        if (consumido)
            return true;
    }
    return TF_Global_Form5::eventFilter(watched, event);
}

void TF_Single_Form5::showEvent(QShowEvent* event)
{
    TF_Global_Form5::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window, and
    // must not run FormShow again.
    if (!event->spontaneous())
        ui::guard([this] { FormShow(); });
}

} // namespace rot
