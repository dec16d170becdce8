// PathFind trip release: not in this version yet; every step says so on the log pane.
#include "monitoring/tf_integracao_monitoramento_viagens.h"

namespace rot {

namespace {

const char* const kIndisponivel = "Operação ainda não disponível nesta versão.";

} // namespace

bool TF_IntegracaoMonitoramentoViagens::ConfirmarCarregamento(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::LiberarViagem(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::ConsultarLiberacaoViagem(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::ReverterLiberacaoViagem(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

} // namespace rot
