// TNumEdit: the key filter typed key by key, the text read as a number, the
// painted text and the range check on leaving.
#include "platform/ui/tnum_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include "support/scripted_ui.h"

using rot::ui::TNumEdit;

namespace {

class NumEditContado : public TNumEdit {
public:
    using TNumEdit::TNumEdit;
    int beeps = 0;

protected:
    void Beep() override { ++beeps; }
};

// Types a sequence; "<" is Backspace, "~" selects all.
void digita(QWidget* w, const QString& teclas)
{
    for (QChar c : teclas) {
        if (c == u'~') {
            static_cast<QLineEdit*>(w)->selectAll();
            continue;
        }
        const bool apaga = c == u'<';
        QKeyEvent e(QEvent::KeyPress, apaga ? Qt::Key_Backspace : Qt::Key_unknown, Qt::NoModifier,
                    apaga ? QString(QChar(8)) : QString(c));
        QApplication::sendEvent(w, &e);
    }
}

TEST(TNumEdit, SequenciasDeTeclas)
{
    struct Caso {
        int decimais;
        const char* inicial;
        const char* teclas;
        const char* texto;
        int beeps;
    };
    const Caso casos[] = {
        {2, "", "1,234", "1,23", 1},     // the third decimal is refused at the end
        {2, "", "1.5", "1,5", 0},        // the full stop types the decimal comma
        {0, "", "1,2", "12", 1},         // no separator without decimals
        {0, "", "1a2", "12", 1},         // a letter is refused
        {2, "15", "-", "-15", 0},        // the minus toggles the sign
        {2, "-15", "-", "15", 0},
        {2, "0", "-", "0", 0},           // zero keeps no sign
        {2, "1,23", "<", "1,2", 0},      // Backspace at the end with the decimals full
        {2, "12,34", "~7", "7", 0},      // all selected: the key replaces the text
        {2, "12,34", "~-", "-", 0},      // all selected: the minus replaces it too
        {2, "1,2", ",", "1,2", 0},       // a second separator only moves the caret
    };
    for (const Caso& c : casos) {
        QWidget janela;
        NumEditContado e(&janela);
        e.setDecimals(c.decimais);
        e.setText(QString::fromUtf8(c.inicial));
        e.setCursorPosition(int(e.text().size()));
        digita(&e, QString::fromUtf8(c.teclas));
        EXPECT_EQ(e.text(), QString::fromUtf8(c.texto)) << c.inicial << " + " << c.teclas;
        EXPECT_EQ(e.beeps, c.beeps) << c.inicial << " + " << c.teclas;
    }
}

TEST(TNumEdit, DecimaisCheiosNoMeioTruncamSoComDigito)
{
    QWidget janela;
    NumEditContado e(&janela);
    e.setText(QStringLiteral("1,23"));
    e.setCursorPosition(3); // between 2 and 3
    digita(&e, QStringLiteral("9"));
    EXPECT_EQ(e.text(), QStringLiteral("1,29")); // the last digit gave way
    e.setText(QStringLiteral("1,23"));
    e.setCursorPosition(3);
    digita(&e, QStringLiteral("<")); // Backspace removes only the digit before the caret
    EXPECT_EQ(e.text(), QStringLiteral("1,3"));
}

TEST(TNumEdit, SeparadorCortaOsDigitosAlemDosDecimais)
{
    QWidget janela;
    NumEditContado e(&janela);
    e.setText(QStringLiteral("12345"));
    e.setCursorPosition(1);
    digita(&e, QStringLiteral(","));
    EXPECT_EQ(e.text(), QStringLiteral("1,23"));
}

TEST(TNumEdit, ColarPassaPeloFiltroComoDigitado)
{
    struct Caso {
        int decimais;
        const char* inicial;
        bool tudoSelecionado;
        const char* colado;
        const char* texto;
        int beeps;
    };
    const Caso casos[] = {
        {2, "", false, "1,2345", "1,23", 2},          // no third decimal at the end of the text
        {2, "7", false, "1.5", "71,5", 0},            // the full stop types the decimal comma
        {0, "", false, "1,5", "15", 1},               // no separator without decimals
        {0, "", false, "12a3", "123", 1},             // letters refused
        {0, "", false, "42\n", "42", 0},               // the line break of a copied cell types nothing
        {2, "9,99", true, "-3", "-3", 0},             // over a selection: the paste replaces it
        {0, "", false, "12345678901234567890", "123456789012345", 5}, // no more than 15 whole digits
    };
    rot::test::ScriptedUi ui;
    for (const Caso& c : casos) {
        QWidget janela;
        NumEditContado e(&janela);
        e.setDecimals(c.decimais);
        e.setText(QString::fromUtf8(c.inicial));
        if (c.tudoSelecionado)
            e.selectAll();
        else
            e.setCursorPosition(int(e.text().size()));
        ui.clipboard = QString::fromUtf8(c.colado);
        QKeyEvent colar(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
        QApplication::sendEvent(&e, &colar);
        EXPECT_EQ(e.text(), QString::fromUtf8(c.texto)) << c.inicial << " + " << c.colado;
        EXPECT_EQ(e.beeps, c.beeps) << c.inicial << " + " << c.colado;
    }
}

TEST(TNumEdit, ParteInteiraLimitadaAQuinzeDigitos)
{
    QWidget janela;
    NumEditContado e(&janela);
    e.setDecimals(0);
    e.setText(QString());
    digita(&e, QStringLiteral("12345678901234567890"));
    EXPECT_EQ(e.text(), QStringLiteral("123456789012345"));
    EXPECT_EQ(e.beeps, 5);
    // The value converts to a whole number without overflow.
    EXPECT_EQ(static_cast<qlonglong>(e.Value()), 123456789012345LL);
    // Leading zeros are not significant; a digit typed into the whole part of a
    // number with decimals is bounded too, while the decimals still take theirs.
    e.setDecimals(2);
    e.setText(QStringLiteral("000123456789012345,"));
    e.setCursorPosition(0);
    digita(&e, QStringLiteral("9"));
    EXPECT_EQ(e.text(), QStringLiteral("000123456789012345,"));
    e.setCursorPosition(int(e.text().size()));
    digita(&e, QStringLiteral("5"));
    EXPECT_EQ(e.text(), QStringLiteral("000123456789012345,5"));
    EXPECT_EQ(e.beeps, 6);
}

TEST(TNumEdit, LeituraDoTexto)
{
    struct Caso {
        const char* texto;
        double valor;
    };
    const Caso casos[] = {
        {"1.234,56", 1234.56}, {"", 0}, {"-15", -15}, {"-0", 0}, {"12a3", 123}, {"1,2,3", 1.23}, {"-0,5", -0.5},
    };
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(TNumEdit::lerValor(QString::fromUtf8(c.texto)), c.valor) << c.texto;
}

TEST(TNumEdit, ValorEscritoPintadoEEditado)
{
    QWidget janela;
    TNumEdit e(&janela);
    e.setValue(1234.5);
    EXPECT_EQ(e.text(), QStringLiteral("1234,50"));
    EXPECT_EQ(e.textoFormatado(), QStringLiteral("1.234,50"));
    e.setShowSeparator(false);
    EXPECT_EQ(e.textoFormatado(), QStringLiteral("1234,50"));
    e.setDecimals(0);
    EXPECT_EQ(e.text(), QStringLiteral("1235"));
    EXPECT_TRUE(e.Alignment() & Qt::AlignRight);
}

TEST(TNumEdit, ForaDaFaixaSegueOFoco)
{
    QWidget janela;
    NumEditContado e(&janela);
    QLineEdit outro(&janela);
    janela.show();
    QApplication::setActiveWindow(&janela);
    e.setMinValue(1);
    e.setMaxValue(10);
    int foraDaFaixa = 0;
    int saidas = 0;
    QObject::connect(&e, &TNumEdit::exited, [&] { ++saidas; });
    e.setFocus();
    e.setValue(11);
    outro.setFocus();
    EXPECT_EQ(e.beeps, 1);
    EXPECT_EQ(saidas, 0);
    EXPECT_TRUE(e.hasFocus());
    e.OnOutOfRange = [&](TNumEdit*) { ++foraDaFaixa; };
    outro.setFocus();
    EXPECT_EQ(foraDaFaixa, 1);
    EXPECT_EQ(e.beeps, 1);
    e.setValue(5);
    outro.setFocus();
    EXPECT_EQ(saidas, 1);
    EXPECT_TRUE(outro.hasFocus());
}

} // namespace
