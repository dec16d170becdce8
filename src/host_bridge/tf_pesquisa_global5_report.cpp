#include "host_bridge/tf_pesquisa_global5_report.h"

#include "host_bridge/data_module.h"
#include "platform/db/database.h"
#include "platform/ui/grid.h"

namespace rot {

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    setWindowTitle(QStringLiteral("Pesquisa "));
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() = default;

db::Query& TF_PesquisaGlobal5Report::Query()
{
    if (!m_query)
        m_query = std::make_unique<db::Query>(dataBase());
    return *m_query;
}

std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::Open()
{
    parametrosPesquisa.reset();
    return nullptr;
}

void TF_PesquisaGlobal5Report::B_LocalizaClick() {}
void TF_PesquisaGlobal5Report::FormShow() {}
void TF_PesquisaGlobal5Report::b_SelecionarTodosClick() { marca(1); }
void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick() { marca(0); }
void TF_PesquisaGlobal5Report::b_InverterSelecaoClick() { marca(-1); }
void TF_PesquisaGlobal5Report::gridDblClick() {}
void TF_PesquisaGlobal5Report::showEvent(QShowEvent* e) { QDialog::showEvent(e); }
void TF_PesquisaGlobal5Report::marca(int) {}
void TF_PesquisaGlobal5Report::montaColunas() {}
CasoPesquisa TF_PesquisaGlobal5Report::caso() const { return CasoPesquisa::Maiusculas; }

} // namespace rot
