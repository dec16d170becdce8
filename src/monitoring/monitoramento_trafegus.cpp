// Trafegus trips and registrations: not in this version yet; every step says so on the log pane.
#include "monitoring/tf_integracao_monitoramento_viagens.h"

namespace rot {

namespace {

const char* const kIndisponivel = "Operação ainda não disponível nesta versão.";

} // namespace

bool TF_IntegracaoMonitoramentoViagens::BuscarVeiculoTrafegus(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::EnviarVeiculoTrafegus(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::BuscarMotorista(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::EnviarMotorista(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::BuscarAjudante(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::EnviarAjudante(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::BuscarTransportador(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::EnviarTransportador(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::InserirViagem(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::AtualizarViagem(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::CancelarViagem(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::AtualizarAjudante(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::AtualizarMotorista(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::AtualizarVeiculo(double, const QString&)
{
    exibirLog(QString::fromUtf8(kIndisponivel), corVermelha());
    vErro = true;
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::possuiEntregador() { return false; }

} // namespace rot
