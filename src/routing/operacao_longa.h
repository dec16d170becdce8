#pragma once
// A long operation of a window (a search, an export, a return being read): for
// as long as it lives, the window and everything on it take no user input —
// no click, key, wheel or closing by the user — while repaints and timers go
// on, so the progress panel moves. Input that arrives meanwhile is dropped,
// not kept for later: a second "Gerar" pressed during an export never runs.
// Dialogs the operation opens are windows of their own and take input as usual.
// Operations may nest; the window takes input again when the outermost ends.
//
//   void TF_...::B_GerarClick()
//   {
//       const OperacaoLonga ocupada(this);
//       ...
//   }
class QWidget;

namespace rot {

class OperacaoLonga {
public:
    explicit OperacaoLonga(QWidget* janela);
    ~OperacaoLonga();
    OperacaoLonga(const OperacaoLonga&) = delete;
    OperacaoLonga& operator=(const OperacaoLonga&) = delete;

    // Whether the window is inside a long operation now.
    static bool emAndamento(const QWidget* janela);

private:
    QWidget* m_janela;
};

} // namespace rot
