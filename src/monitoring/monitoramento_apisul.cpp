// ApisulLog risk-management plans: not in this version yet; every step says so on the log pane.
#include "monitoring/tf_integracao_monitoramento_viagens.h"

namespace rot {

namespace {

const char* const kIndisponivel = "Operação ainda não disponível nesta versão.";

} // namespace

void TF_IntegracaoMonitoramentoViagens::btnApisulEnviaClick()
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
}

void TF_IntegracaoMonitoramentoViagens::btnApisulBuscaClick()
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
}

void TF_IntegracaoMonitoramentoViagens::btnApisulCancelaClick()
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
}

} // namespace rot
