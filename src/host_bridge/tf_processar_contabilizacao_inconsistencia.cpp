#include "host_bridge/tf_processar_contabilizacao_inconsistencia.h"

#include "host_bridge/data_module.h"
#include "platform/db/database.h"
#include "platform/ui/grid.h"

namespace rot {

QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::abreInconsistencias() {}
void TF_ProcessarContabilizacaoInconsistencia::FormShow() { TF_Single_Form5::FormShow(); }
void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {}
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint() {}
void TF_ProcessarContabilizacaoInconsistencia::imprimeRelatorio(QPrinter*) {}

} // namespace rot
