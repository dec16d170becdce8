/*
 * Shows a failure to the user in translated form and keeps the raw text for copying. Translate
 * reduces an exception to its message and hands it to TranslateMensagem, which asks the database
 * for the translation, fills Memo1 and runs the dialog. A message containing CTB_ONLINE takes
 * another path: processaInconsistenciaContabil runs the window of inconsistencies and this dialog
 * is not shown. The button, the menu item and Enter all end in SpeedButton1Click.
 */
#include "host_bridge/tf_erro.h"

#include "host_bridge/data_module.h"
#include "host_bridge/tf_processar_contabilizacao_inconsistencia.h"
#include "platform/core/errors.h"
#include "platform/ui/guard.h"
#include "platform/ui/ui.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace rot {

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    resize(460, 220);

    auto* layout = new QHBoxLayout(this);
    auto* icone = new QLabel(this);
    icone->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    icone->setAlignment(Qt::AlignTop);
    layout->addWidget(icone);
    auto* direita = new QVBoxLayout;
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    // With this policy the memo emits customContextMenuRequested instead of opening its standard
    // edit menu, which lets PopupMenu1 take its place.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    direita->addWidget(Memo1, 1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    direita->addWidget(SpeedButton1, 0, Qt::AlignRight);
    layout->addLayout(direita, 1);

    PopupMenu1 = new QMenu(this);
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setShortcut(QKeySequence(Qt::Key_Return));
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(Memo1->mapToGlobal(p)); });
    connect(SpeedButton1, &QToolButton::clicked, this, ui::guarded([this](bool) { SpeedButton1Click(); }));
    connect(Fechar1, &QAction::triggered, this, ui::guarded([this](bool) { SpeedButton1Click(); }));
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            ui::guarded([this](bool) { Copiarinformaestcnicas1Click(); }));
}

void TF_Erro::Translate(const std::exception& e) { TranslateMensagem(mensagemDe(e)); }

void TF_Erro::TranslateMensagem(const QString& bruta)
{
    // This test comes before sMensagemTecnica is set, so the technical text of an earlier message
    // stays unchanged on this path.
    if (bruta.contains(QLatin1String("CTB_ONLINE"))) {
        processaInconsistenciaContabil();
        return;
    }
    sMensagemTecnica = bruta;
    QString traduzida;
    try {
        // dataBase() is called inside the try as well, so a failure to reach the connection also
        // falls back to the raw message.
        db::Query q(dataBase());
        q.setSql(QStringLiteral("SELECT \"vorka.pkg_erro.mensagem_erro\"(:1) AS mensagem FROM DUAL"));
        q.param(QStringLiteral("1"), bruta);
        q.open();
        traduzida = q.fieldByName(QStringLiteral("mensagem")).asString();
    } catch (const std::exception&) {
        // The translation itself failed (typically a lost connection): the
        // user reads the raw message rather than nothing at all.
        traduzida = bruta;
    }
    Memo1->setPlainText(traduzida);
    ui::facade().exec(this);
}

void TF_Erro::SpeedButton1Click() { done(QDialog::Accepted); }

// The keypad modifier is masked out so that Enter on the numeric keypad counts too. Enter with
// Shift, Ctrl or Alt goes on to QDialog.
void TF_Erro::keyPressEvent(QKeyEvent* e)
{
    // The read-only memo leaves Enter alone, so it arrives here: the "Fechar"
    // of the memo's menu, whose shortcut it is.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        ui::guard([this] { SpeedButton1Click(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    // Joined with line breaks, this gives the displayed text under its heading, a blank line, then
    // the raw message under its own.
    const QStringList linhas = {QStringLiteral("****** Mensagem Exibida ******"), Memo1->toPlainText(), QString(),
                                QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    ui::facade().setClipboardText(linhas.join(QLatin1Char('\n')));
}

// Records the inconsistencies, shows them if there are any, and clears them again. The recording
// must come first because abreInconsistencias loads what the window lists.
void TF_Erro::processaInconsistenciaContabil()
{
    db::Database& base = dataBase();
    base.execSql(QStringLiteral(
        "SELECT \"VORKA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA\"() FROM DUAL"));
    // Shared by the normal and the failing path, so the recorded rows do not outlive this call
    // when the window fails.
    auto zera = [&base] {
        base.execSql(QStringLiteral(
            "SELECT \"VORKA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA\"() FROM DUAL"));
        base.execSql(QStringLiteral("DELETE FROM VORKA_FIS.INCONSISTENCIA_CONTABILIZACAO"));
    };
    try {
        // The unique_ptr ends with the try block, so on both paths the window is destroyed before
        // zera deletes the rows.
        std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> janela(
            new TF_ProcessarContabilizacaoInconsistencia());
        F_ProcessarContabilizacaoInconsistencia = janela.get();
        janela->abreInconsistencias();
        // With no rows the window is not shown, but the clearing below still runs.
        if (!janela->Q_Inconsistencia->isEmpty())
            ui::facade().exec(janela.get());
    } catch (...) {
        // If the clearing fails here too, its exception replaces the one being handled.
        zera();
        throw;
    }
    // Kept outside the try: inside it, a failure of this call would land in the handler and run
    // the clearing a second time.
    zera();
}

} // namespace rot
