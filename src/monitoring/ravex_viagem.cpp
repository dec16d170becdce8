// Ravex invoiced trips and cancellations: not in this version yet; every step says so on the log pane.
#include "monitoring/tf_integracao_monitoramento_viagens.h"

namespace rot {

namespace {

const char* const kIndisponivel = "Operação ainda não disponível nesta versão.";

} // namespace

bool TF_IntegracaoMonitoramentoViagens::localizarViagemFaturadaIdentificador(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::enviarViagemFaturada(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::localizarEntrega(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::enviarEntrega(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::enviarNotasFiscais(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::enviarItensNotasFiscais(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::cancelarViagemFaturada(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::cancelarRota(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::cancelarPedido(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

void TF_IntegracaoMonitoramentoViagens::enviaViagemFaturadaRavex(double)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
}

} // namespace rot
