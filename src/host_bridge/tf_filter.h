#pragma once
// Base of the small OK/Cancel dialogs: "&OK" and "&Cancela" on a white tool bar,
// the Enter key moving to the next field.
#include <QDialog>

class QFrame;
class QKeyEvent;
class QToolBar;
class QToolButton;

namespace rot {

class TFilter : public QDialog {
    Q_OBJECT
public:
    explicit TFilter(QWidget* parent = nullptr);

    QWidget* corpo() const { return m_corpo; }

    QFrame* Panel_ToolBar = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;

    // Both close the window without a result of their own (Rejected unless a
    // descendant set one).
    virtual void B_OKClick();
    virtual void B_CancelaClick();
    bool FormKeyPress(QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QWidget* m_corpo = nullptr;
};

} // namespace rot
