#pragma once
// Switches a widget's repainting off for a scope and back to what it was
// however the scope ends (the display updates of a list while a loop walks
// its rows); scopes may nest.
#include <QPointer>
#include <QWidget>

namespace rot::ui {

class SemPintura {
public:
    explicit SemPintura(QWidget* w) : m_w(w), m_antes(w && w->updatesEnabled())
    {
        if (m_w)
            m_w->setUpdatesEnabled(false);
    }
    ~SemPintura()
    {
        if (m_w)
            m_w->setUpdatesEnabled(m_antes);
    }
    SemPintura(const SemPintura&) = delete;
    SemPintura& operator=(const SemPintura&) = delete;

private:
    QPointer<QWidget> m_w;
    bool m_antes;
};

} // namespace rot::ui
