#pragma once
// Where the export writers show their progress and their messages: the routing
// window's progress panel (`pnlProgressBar` with the bar `cxProgressBar` and the
// label `cxLblProgressBar`). Any part may be missing; it is then skipped.
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace rot {

class PainelRemessa {
public:
    PainelRemessa() = default;
    PainelRemessa(QWidget* janela, QWidget* painel, QProgressBar* barra, QLabel* rotulo);

    // The window the message boxes belong to.
    QWidget* janela() const { return m_janela; }

    void mostra();
    void esconde();
    void setRotulo(const QString& texto);
    void setMaximo(int maximo);
    void setPosicao(int posicao);
    // Lets pending window messages run (the window stays responsive).
    void processaMensagens();
    // Repaints the window without handling the user's input.
    void repinta();

private:
    QPointer<QWidget> m_janela;
    QPointer<QWidget> m_painel;
    QPointer<QProgressBar> m_barra;
    QPointer<QLabel> m_rotulo;
};

} // namespace rot
