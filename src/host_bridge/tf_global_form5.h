#pragma once
// The base windows every window of the plug-in derives from.
//
// TF_Global_Form5: the look alone (white tool bar on top, fixed border, centred).
// TF_Single_Form5: adds "&Sair" (Esc) and the Enter key moving to the next field.
// Descendants put their content into `corpo()` and their buttons on `ToolBar1`;
// they call the base FormCreate/FormShow/FormDestroy first in their own.
#include <QDialog>

class QAction;
class QFrame;
class QKeyEvent;
class QMenu;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace rot {

class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    // Where a descendant lays out its content (below the tool bar).
    QWidget* corpo() const { return m_corpo; }

    QFrame* Panel_ToolBar = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QWidget* Panel_Separator_1 = nullptr;

    // Adds a tool-bar button (caption under the picture, navy bold) and returns it.
    QToolButton* adicionaBotao(const QString& objectName, const QString& caption, const QString& hint = {});

protected:
    QWidget* m_corpo = nullptr;
};

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

    // Lets pending window messages run (called by the constructor).
    void FormCreate();
    // No effect of their own; descendants call them first.
    virtual void FormShow();
    void FormDestroy();
    void B_SairClick();
    void Sair1Click();
    // The Enter key: true when the key was consumed (focus moved).
    bool FormKeyPress(QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

// Builds the white tool bar on top of a base window and the content area below it.
void montaBarraFerramentas(QDialog* janela, QFrame*& panelToolBar, QFrame*& bevel, QFrame*& topo, QToolBar*& barra,
                           QWidget*& corpo, QSize tamanhoBotao);
// A tool-bar button: caption under the picture, navy bold.
QToolButton* botaoBarra(QToolBar* barra, const QString& nome, const QString& caption, const QString& hint);

// Whether a widget lies inside one of the plug-in's list grids (ui::Grid).
bool dentroDeGridDaBiblioteca(const QWidget* w);

// Enter handling shared by the base windows. `excecaoGrid`: Enter in a list
// grid goes on to the grid (TF_Single_Form5) instead of moving the focus (TFilter).
bool trataEnter(QWidget* janela, QKeyEvent* event, bool excecaoGrid);

} // namespace rot
