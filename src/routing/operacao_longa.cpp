#include "routing/operacao_longa.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace rot {

namespace {

bool entradaDoUsuario(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// One filter on the application for every window inside an operation; it
// counts the nested operations of each window.
class Bloqueio : public QObject {
public:
    static Bloqueio& instancia()
    {
        static Bloqueio b;
        return b;
    }

    void entra(QWidget* janela)
    {
        if (m_janelas.isEmpty())
            QCoreApplication::instance()->installEventFilter(this);
        ++m_janelas[janela];
    }

    void sai(QWidget* janela)
    {
        auto it = m_janelas.find(janela);
        if (it == m_janelas.end())
            return;
        if (--it.value() > 0)
            return;
        // What the user did during the operation is still queued: it is
        // dropped here, while the window still refuses input.
        QCoreApplication::processEvents();
        m_janelas.remove(janela);
        if (m_janelas.isEmpty())
            QCoreApplication::instance()->removeEventFilter(this);
    }

    bool bloqueada(const QWidget* janela) const { return m_janelas.contains(const_cast<QWidget*>(janela)); }

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        const bool atalho = t == QEvent::ShortcutOverride;
        const bool fechamento = t == QEvent::Close && e->spontaneous();
        if (!atalho && !fechamento && !entradaDoUsuario(t))
            return false;
        if (!alvo->isWidgetType() || !bloqueada(static_cast<QWidget*>(alvo)->window()))
            return false;
        // An accepted override keeps a shortcut (Esc, Alt+letter) from firing;
        // an ignored close leaves the window open.
        if (atalho)
            e->accept();
        else
            e->ignore();
        return true;
    }

private:
    QHash<QWidget*, int> m_janelas;
};

} // namespace

OperacaoLonga::OperacaoLonga(QWidget* janela) : m_janela(janela ? janela->window() : nullptr)
{
    if (m_janela)
        Bloqueio::instancia().entra(m_janela);
}

OperacaoLonga::~OperacaoLonga()
{
    if (m_janela)
        Bloqueio::instancia().sai(m_janela);
}

bool OperacaoLonga::emAndamento(const QWidget* janela)
{
    return janela && Bloqueio::instancia().bloqueada(janela->window());
}

} // namespace rot
