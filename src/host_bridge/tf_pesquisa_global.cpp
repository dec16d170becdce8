#include "host_bridge/tf_pesquisa_global.h"

#include "host_bridge/data_module.h"
#include "platform/db/database.h"
#include "platform/ui/grid.h"

namespace rot {

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(QStringLiteral("Pesquisa "));
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() = default;

db::Query& TF_PesquisaGlobal::Query()
{
    if (!m_query)
        m_query = std::make_unique<db::Query>(dataBase());
    return *m_query;
}

QVariant TF_PesquisaGlobal::Open() { return {}; }
QVariant TF_PesquisaGlobal::GetResults(int index) const { return Results.value(index); }
void TF_PesquisaGlobal::B_PesquisaClick() {}
void TF_PesquisaGlobal::Pesquisar2Click() {}
void TF_PesquisaGlobal::FormShow() {}
void TF_PesquisaGlobal::DBGrid1TitleClick(int c) { OrdenaGridPorColuna(c); }
void TF_PesquisaGlobal::OrdenaGridPorColuna(int) {}
void TF_PesquisaGlobal::showEvent(QShowEvent* e) { QDialog::showEvent(e); }
bool TF_PesquisaGlobal::eventFilter(QObject* w, QEvent* e) { return QDialog::eventFilter(w, e); }
void TF_PesquisaGlobal::defineParametro() {}

} // namespace rot
