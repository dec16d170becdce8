#include "host_bridge/tf_pesquisa_global5.h"

#include "host_bridge/data_module.h"
#include "platform/db/database.h"
#include "platform/ui/grid.h"

namespace rot {

DialogoPesquisa::DialogoPesquisa(const Variante& v, QWidget* parent) : QDialog(parent), m_variante(v)
{
    setWindowTitle(QStringLiteral("Pesquisa "));
}

DialogoPesquisa::~DialogoPesquisa() = default;

db::Query& DialogoPesquisa::Query()
{
    if (!m_query)
        m_query = std::make_unique<db::Query>(dataBase());
    return *m_query;
}

QVariant DialogoPesquisa::abrir(const QString&, int, int, int, pgStyle, const QString&) { return {}; }
QString DialogoPesquisa::Predicado(const QString&, const QString&, QString*) const { return {}; }
void DialogoPesquisa::B_OKClick() { accept(); }
void DialogoPesquisa::B_CancelaClick() { reject(); }
void DialogoPesquisa::DBGrid1DblClick() {}
void DialogoPesquisa::OK1Click() {}
void DialogoPesquisa::Cancela1Click() {}
void DialogoPesquisa::Pesquisar1Click() {}
void DialogoPesquisa::Localizar1Click() {}
void DialogoPesquisa::Word_SearchChange() {}
void DialogoPesquisa::B_LocalizaClick() {}
void DialogoPesquisa::DBGrid1TitleClick(int) {}
void DialogoPesquisa::QueryAfterOpen() {}
void DialogoPesquisa::FormShow() {}
void DialogoPesquisa::showEvent(QShowEvent* e) { QDialog::showEvent(e); }
bool DialogoPesquisa::eventFilter(QObject* w, QEvent* e) { return QDialog::eventFilter(w, e); }
void DialogoPesquisa::abreQuery() {}
CasoPesquisa DialogoPesquisa::caso() const { return CasoPesquisa::Maiusculas; }

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : DialogoPesquisa(Variante{QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"), {}, true, true, true},
                      parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField)
{
    return abrir(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}

} // namespace rot
