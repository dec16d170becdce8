#pragma once
// TNumEdit: a one-line edit for numbers. Focused, it shows the plain number and
// lets only a well-formed number be typed; unfocused, it paints the number with
// a fixed count of decimals and, optionally, thousands separators. Separators
// come from rot::formatSettings().
#include <QLineEdit>

#include <functional>

namespace rot::ui {

class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget* parent = nullptr);
    ~TNumEdit() override;

    // Left, right (default) or centre.
    // Set with QLineEdit::setAlignment (the text is aligned alike when painted).
    Qt::Alignment Alignment() const { return alignment(); }
    int Decimals() const { return m_decimals; }
    void setDecimals(int decimals);
    bool ShowSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool on);
    double MinValue() const { return m_min; }
    void setMinValue(double v) { m_min = v; }
    double MaxValue() const { return m_max; }
    void setMaxValue(double v) { m_max = v; }

    // The text read as a number (thousands separators, letters and a second
    // decimal separator ignored; empty text is 0).
    double Value() const;
    void setValue(double v);

    // Called instead of the beep when the focus leaves with a value out of range.
    std::function<void(TNumEdit*)> OnOutOfRange;

    // The key filter for one typed character (after the key-press event).
    // `key` is set to a null character when the key is dropped. Control
    // characters: 3 Ctrl+C, 8 Backspace, 22 Ctrl+V, 24 Ctrl+X.
    void KeyPress(QChar& key);

    // Text from the clipboard (or dropped on the control) goes in as if its
    // characters were typed one by one, through the key filter.
    void colaTexto(const QString& texto);

    // The longest whole part the control takes, in significant digits: a double
    // holds every whole number of 15 digits exactly, and any of them fits a
    // 64-bit integer, so callers may convert the value without overflow.
    static constexpr int kDigitosInteiros = 15;

    // The text painted while the control does not have the focus.
    QString textoFormatado() const;

    // Reads a text as TNumEdit does (exposed for callers that parse alike).
    static double lerValor(const QString& text);

signals:
    // The control's exit event: the focus left with a value in range.
    void exited();

protected:
    // The standard beep; tests count it.
    virtual void Beep();

    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QString textoPlano(double v) const;
    bool todoSelecionado() const;
    bool excedeDigitosInteiros(QChar digito) const;
    int m_decimals = 2;
    bool m_showSeparator = true;
    double m_min = 0;
    double m_max = 0;
    bool m_voltandoFoco = false;
};

} // namespace rot::ui
