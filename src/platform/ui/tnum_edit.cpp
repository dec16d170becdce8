/*
 * A right-aligned number field whose text is the only store of its value: Value() parses it anew
 * at each call. Typed characters pass through KeyPress, which may alter the key, edit the text
 * itself or clear the key to swallow it; pasted and dropped text goes the same way, one character
 * at a time, through colaTexto. With focus the field shows plain digits, and without it paintEvent
 * draws the formatted number without touching the text. Leaving the field checks the range and
 * either emits exited or takes the focus back.
 */
#include "platform/ui/tnum_edit.h"

#include "platform/text/format_settings.h"

#include "platform/ui/ui.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <memory>

namespace rot::ui {

namespace {
// Editing commands reach KeyPress as ASCII control codes; keyPressEvent translates the platform's
// key sequences into them.
constexpr char16_t kCtrlC = 3;
constexpr char16_t kBackspace = 8;
constexpr char16_t kCtrlV = 22;
constexpr char16_t kCtrlX = 24;
} // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(textoPlano(0));
}

TNumEdit::~TNumEdit() = default;

QString TNumEdit::textoPlano(double v) const { return formatSettings().formatFloat(v, m_decimals, false); }

QString TNumEdit::textoFormatado() const { return formatSettings().formatFloat(Value(), m_decimals, m_showSeparator); }

// Keeps digits and the first decimal separator and skips the rest. With a decimal comma,
// "-1.234,50" becomes "01234.50" and then -1234.5. The leading 0 lets empty text read as 0 and
// ",5" as 0.5. A minus counts only as the first character, and zero never turns negative.
double TNumEdit::lerValor(const QString& text)
{
    const QChar sep = formatSettings().decimalSeparator;
    QString numero = QStringLiteral("0");
    bool viuSeparador = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            numero += c;
        } else if (c == sep && !viuSeparador) {
            numero += QLatin1Char('.');
            viuSeparador = true;
        }
    }
    double v = numero.toDouble();
    if (text.startsWith(QLatin1Char('-')) && v != 0)
        v = -v;
    return v;
}

double TNumEdit::Value() const { return lerValor(text()); }

// Rewrites the text with m_decimals decimals, so Value() afterwards returns what that text holds,
// not necessarily v. The range is not checked here.
void TNumEdit::setValue(double v)
{
    setText(textoPlano(v));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(int decimals)
{
    const double v = Value();
    m_decimals = std::clamp(decimals, 0, 255);
    setText(textoPlano(v));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setShowSeparator(bool on)
{
    // Separators exist only in the painted text, so a repaint is enough.
    m_showSeparator = on;
    update();
}

void TNumEdit::Beep() { QApplication::beep(); }

bool TNumEdit::todoSelecionado() const
{
    return hasSelectedText() && selectedText().size() == text().size();
}

// On return a null key means that nothing is left to do; otherwise the caller carries out the key,
// which may now be the decimal separator instead of the one typed.
void TNumEdit::KeyPress(QChar& key)
{
    const QChar sep = formatSettings().decimalSeparator;
    if (key == u',' || key == u'.')
        key = sep;
    const char16_t k = key.unicode();
    const bool digito = k >= u'0' && k <= u'9';
    const bool permitido =
        digito || k == kCtrlC || k == kBackspace || k == kCtrlV || k == kCtrlX || key == sep || k == u'-';
    const QString t = text();
    // Besides foreign characters, this refuses input in front of a leading minus, where a 7 would
    // turn "-5" into "7-5", and a separator when there are no decimals.
    const bool recusa = !permitido
                        || (t.startsWith(QLatin1Char('-')) && !hasSelectedText() && cursorPosition() == 0 && k != u'-')
                        || (key == sep && m_decimals == 0);
    if (recusa) {
        Beep();
        key = QChar();
        return;
    }
    if (k == u'-') {
        if (todoSelecionado() && !t.isEmpty())
            return; // the minus replaces the whole text
        const int pos = cursorPosition();
        // The minus toggles the sign wherever the cursor stands, and the cursor shifts by one to
        // stay at the same digit. A zero value takes no sign.
        if (t.startsWith(QLatin1Char('-'))) {
            setText(t.mid(1));
            setCursorPosition(std::max(0, pos - 1));
        } else if (Value() != 0) {
            setText(QLatin1Char('-') + t);
            setCursorPosition(pos + 1);
        }
        key = QChar();
        return;
    }
    const qsizetype posSep = t.indexOf(sep);
    if (key == sep) {
        if (todoSelecionado())
            return;
        // A second separator only moves the cursor past the first: in "12,50" it lands before the
        // 5.
        if (posSep >= 0) {
            setCursorPosition(int(posSep) + 1);
            key = QChar();
            return;
        }
        // No more than Decimals digits may follow the new separator.
        const int pos = cursorPosition();
        // With 2 decimals and the cursor after "12" in "123456", the text is cut to "1234" so that
        // the separator gives "12,34".
        if (t.size() > pos + m_decimals) {
            setText(t.left(pos + m_decimals));
            setCursorPosition(pos);
        }
        return;
    }
    if (digito && excedeDigitosInteiros(key)) {
        Beep();
        key = QChar();
        return;
    }
    // Decimals full: only a typed digit is concerned; Backspace and the
    // clipboard keys keep their usual meaning.
    if (!digito || hasSelectedText() || posSep < 0)
        return;
    const int pos = cursorPosition();
    const qsizetype decimais = t.size() - posSep - 1;
    // With 2 decimals and the cursor right after the comma in "1,25", typing 9 drops the last
    // digit and gives "1,92". At the end of the text there is no digit to push out, so the key is
    // refused.
    if (pos > posSep && decimais >= m_decimals) {
        if (pos < t.size()) {
            setText(t.left(t.size() - 1));
            setCursorPosition(pos);
        } else {
            Beep();
            key = QChar();
        }
    }
}

// Builds the text as it would be after the key, with any selection replaced, and counts the digits
// before the separator. Leading zeros do not count: "007" has one.
bool TNumEdit::excedeDigitosInteiros(QChar digito) const
{
    QString depois = text();
    const int inicio = hasSelectedText() ? selectionStart() : cursorPosition();
    depois.replace(inicio, hasSelectedText() ? selectedText().size() : 0, digito);
    qsizetype fim = depois.indexOf(formatSettings().decimalSeparator);
    if (fim < 0)
        fim = depois.size();
    int significativos = 0;
    for (qsizetype i = 0; i < fim; ++i) {
        const QChar c = depois.at(i);
        if (c.isDigit() && (significativos > 0 || c != u'0'))
            ++significativos;
    }
    return significativos > kDigitosInteiros;
}

void TNumEdit::colaTexto(const QString& texto)
{
    for (QChar c : texto) {
        // Line breaks and tabs of a copied cell type nothing.
        if (!c.isPrint())
            continue;
        // KeyPress may change c or move the cursor, so the result is inserted before the next
        // character is judged: with a decimal comma, "12.5" arrives as "12,5".
        KeyPress(c);
        if (!c.isNull())
            insert(QString(c));
    }
}

void TNumEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Paste)) {
        QChar ch(kCtrlV);
        KeyPress(ch);
        if (!ch.isNull() && !isReadOnly())
            colaTexto(ui::facade().clipboardText());
        e->accept();
        return;
    }
    QChar ch;
    if (e->matches(QKeySequence::Copy))
        ch = QChar(kCtrlC);
    else if (e->matches(QKeySequence::Cut))
        ch = QChar(kCtrlX);
    else if (e->key() == Qt::Key_Backspace)
        ch = QChar(kBackspace);
    else if (e->text().size() == 1 && e->text()[0].isPrint())
        ch = e->text()[0];
    if (ch.isNull()) {
        QLineEdit::keyPressEvent(e); // navigation and editing keys that type nothing
        return;
    }
    const QChar original = ch;
    KeyPress(ch);
    if (ch.isNull()) {
        e->accept();
        return;
    }
    const char16_t k = ch.unicode();
    // The base class handles an unchanged key from the event itself. A converted separator cannot
    // go that way, because the event still carries the character typed.
    if (k == kCtrlC || k == kBackspace || k == kCtrlV || k == kCtrlX || ch == original) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    insert(QString(ch)); // "." typed as the decimal comma
    e->accept();
}

void TNumEdit::focusInEvent(QFocusEvent* e)
{
    setText(textoPlano(Value()));
    QLineEdit::focusInEvent(e);
    selectAll();
}

void TNumEdit::focusOutEvent(QFocusEvent* e)
{
    const double v = Value();
    // Both limits at 0 mean that no range is set. Otherwise the limits themselves are allowed.
    const bool semFaixa = m_min == 0 && m_max == 0;
    if (semFaixa || (m_min <= v && v <= m_max)) {
        QLineEdit::focusOutEvent(e);
        update();
        emit exited();
        return;
    }
    QLineEdit::focusOutEvent(e);
    if (OnOutOfRange)
        OnOutOfRange(this);
    else
        Beep();
    // With limits 1 and 10, a 12 brings the focus back with everything selected, ready to be
    // overtyped, and exited is not emitted.
    selectAll();
    setFocus(Qt::OtherFocusReason);
}

void TNumEdit::mousePressEvent(QMouseEvent* e)
{
    const bool tinhaFoco = hasFocus();
    QLineEdit::mousePressEvent(e);
    if (!tinhaFoco && e->button() == Qt::LeftButton)
        selectAll();
}

void TNumEdit::mouseReleaseEvent(QMouseEvent* e)
{
    // The middle button pastes the selection on X11: through the filter too.
    if (e->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection() && !isReadOnly()) {
        // Without this the first inserted character would replace the old selection instead of
        // going in at the pointer.
        deselect();
        setCursorPosition(cursorPositionAt(e->position().toPoint()));
        colaTexto(QApplication::clipboard()->text(QClipboard::Selection));
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void TNumEdit::contextMenuEvent(QContextMenuEvent* e)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // The menu's "Paste" goes through the key filter like Ctrl+V.
    for (QAction* a : menu->actions()) {
        // disconnect succeeds only for the action wired to paste, which finds it without relying
        // on its translated caption.
        if (QObject::disconnect(a, &QAction::triggered, this, &QLineEdit::paste))
            connect(a, &QAction::triggered, this, [this] { colaTexto(ui::facade().clipboardText()); });
    }
    menu->exec(e->globalPos());
}

void TNumEdit::dropEvent(QDropEvent* e)
{
    if (isReadOnly() || !e->mimeData()->hasText() || e->source() == this) {
        e->ignore();
        return;
    }
    deselect();
    setCursorPosition(cursorPositionAt(e->position().toPoint()));
    colaTexto(e->mimeData()->text());
    e->acceptProposedAction();
    // If the field had no focus, gaining it runs focusInEvent, which rewrites the dropped number
    // in plain form and selects it.
    setFocus(Qt::MouseFocusReason);
}

void TNumEdit::paintEvent(QPaintEvent* e)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(e);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
    const QMargins m = textMargins();
    r = r.marginsRemoved(m).adjusted(2, 0, -3, 0); // the right edge keeps one more pixel
    p.setPen(isEnabled() ? palette().color(QPalette::Text) : QColor(Qt::gray));
    p.drawText(r, int(alignment()), textoFormatado());
}

} // namespace rot::ui
