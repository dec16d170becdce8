#include "host_bridge/tf_erro.h"

#include "host_bridge/data_module.h"
#include "platform/core/errors.h"
#include "platform/ui/ui.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace rot {

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1);
}

void TF_Erro::Translate(const std::exception& e) { TranslateMensagem(mensagemDe(e)); }

void TF_Erro::TranslateMensagem(const QString& bruta)
{
    sMensagemTecnica = bruta;
    db::Query q(dataBase());
    q.setSql(QStringLiteral("SELECT \"vorka.pkg_erro.mensagem_erro\"(:1) AS mensagem FROM DUAL"));
    q.param(QStringLiteral("1"), bruta);
    q.open();
    Memo1->setPlainText(q.fieldByName(QStringLiteral("mensagem")).asString());
    ui::facade().exec(this);
}

void TF_Erro::SpeedButton1Click() { accept(); }

void TF_Erro::Copiarinformaestcnicas1Click() {}

void TF_Erro::processaInconsistenciaContabil() {}

} // namespace rot
