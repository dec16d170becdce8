#pragma once
// Switches a widget's repainting off for a scope and back on however the
// scope ends (the display updates of a list while a loop walks its rows).
#include <QPointer>
#include <QWidget>

namespace rot::ui {

class SemPintura {
public:
    explicit SemPintura(QWidget* w) : m_w(w)
    {
        if (m_w)
            m_w->setUpdatesEnabled(false);
    }
    ~SemPintura()
    {
        if (m_w)
            m_w->setUpdatesEnabled(true);
    }
    SemPintura(const SemPintura&) = delete;
    SemPintura& operator=(const SemPintura&) = delete;

private:
    QPointer<QWidget> m_w;
};

} // namespace rot::ui
