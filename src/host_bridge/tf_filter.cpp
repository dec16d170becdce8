/*
 * Builds the tool bar dialog and steers its keys. The buttons call virtual handlers, so a
 * descendant that overrides B_OKClick changes what "&OK" does without connecting anything. Key
 * presses arrive through a filter on the application and go to FormKeyPress before the focused
 * field sees them.
 */
#include "host_bridge/tf_filter.h"

#include "host_bridge/tf_global_form5.h"
#include "platform/ui/guard.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QToolBar>
#include <QToolButton>

namespace rot {

TFilter::TFilter(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Filter"));
    montaBarraFerramentas(this, Panel_ToolBar, Bevel_Panel, Panel_TopToolBar, ToolBar1, m_corpo, QSize(67, 25));
    B_OK = botaoBarra(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), {});
    B_Cancela = botaoBarra(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {});
    connect(B_OK, &QToolButton::clicked, this, ui::guarded([this](bool) { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, ui::guarded([this](bool) { B_CancelaClick(); }));
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);
    qApp->installEventFilter(this);
}

void TFilter::B_OKClick() { close(); }

void TFilter::B_CancelaClick() { close(); }

bool TFilter::FormKeyPress(QKeyEvent* event) { return trataEnter(this, event, false); }

bool TFilter::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the events of every window, so only keys for the focused widget of this one
    // pass. The focus test also skips the parents an unhandled key travels to.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this && watched == QApplication::focusWidget()) {
        bool consumido = false;
        ui::guard([&] { consumido = FormKeyPress(static_cast<QKeyEvent*>(event)); });
        if (consumido)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace rot
