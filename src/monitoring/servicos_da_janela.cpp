// The window's members named after the services' calls: each forwards to the
// class of its service, where the call is written on the step frame.
#include "monitoring/tf_integracao_monitoramento_viagens.h"

#include "monitoring/apisul/apisul.h"
#include "monitoring/pathfind/pathfind.h"
#include "monitoring/ravex/ravex.h"
#include "monitoring/trafegus/trafegus.h"

namespace rot {

// m_pathfind is dereferenced without a check, as are m_trafegus, m_ravex and m_apisul below, so
// each must be set before its first call. Nothing is caught here either: an exception from the
// service object goes straight on to the caller of the window's member.
bool TF_IntegracaoMonitoramentoViagens::ConfirmarCarregamento(double AIdAPI, const QString& ARecurso)
{
    return m_pathfind->ConfirmarCarregamento(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::LiberarViagem(double AIdAPI, const QString& ARecurso)
{
    return m_pathfind->LiberarViagem(AIdAPI, ARecurso);
}
// A query with the same signature as LiberarViagem and ReverterLiberacaoViagem, so the compiler
// cannot tell a mix-up of the three. Check the name on both sides of the forward when editing.
bool TF_IntegracaoMonitoramentoViagens::ConsultarLiberacaoViagem(double AIdAPI, const QString& ARecurso)
{
    return m_pathfind->ConsultarLiberacaoViagem(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::ReverterLiberacaoViagem(double AIdAPI, const QString& ARecurso)
{
    return m_pathfind->ReverterLiberacaoViagem(AIdAPI, ARecurso);
}
// The calls from here to AtualizarVeiculo go to m_trafegus. This one and EnviarVeiculoTrafegus
// carry the service in their names because m_ravex has a vehicle call of its own,
// enviarVeiculoRavex; the names without a suffix give no such hint.
bool TF_IntegracaoMonitoramentoViagens::BuscarVeiculoTrafegus(double AIdAPI, const QString& ARecurso)
{
    return m_trafegus->BuscarVeiculoTrafegus(AIdAPI, ARecurso);
}
// Does not run BuscarVeiculoTrafegus first or look at its result. The search and send members are
// independent here, so any order between them is up to the caller; the same holds for the driver,
// helper and carrier pairs below.
bool TF_IntegracaoMonitoramentoViagens::EnviarVeiculoTrafegus(double AIdAPI, const QString& ARecurso)
{
    return m_trafegus->EnviarVeiculoTrafegus(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::BuscarMotorista(double AIdAPI, const QString& ARecurso)
{
    return m_trafegus->BuscarMotorista(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::EnviarMotorista(double AIdAPI, const QString& ARecurso)
{
    return m_trafegus->EnviarMotorista(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::BuscarAjudante(double AIdAPI, const QString& ARecurso)
{
    return m_trafegus->BuscarAjudante(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::EnviarAjudante(double AIdAPI, const QString& ARecurso)
{
    return m_trafegus->EnviarAjudante(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::BuscarTransportador(double AIdAPI, const QString& ARecurso)
{
    return m_trafegus->BuscarTransportador(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::EnviarTransportador(double AIdAPI, const QString& ARecurso)
{
    return m_trafegus->EnviarTransportador(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::InserirViagem(double AIdAPI, const QString& ARecurso)
{
    return m_trafegus->InserirViagem(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::AtualizarViagem(double AIdAPI, const QString& ARecurso)
{
    return m_trafegus->AtualizarViagem(AIdAPI, ARecurso);
}
// Goes to m_trafegus, while cancelarViagemFaturada further down goes to m_ravex. The two are not
// interchangeable although their parameters are the same.
bool TF_IntegracaoMonitoramentoViagens::CancelarViagem(double AIdAPI, const QString& ARecurso)
{
    return m_trafegus->CancelarViagem(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::AtualizarAjudante(double AIdAPI, const QString& ARecurso)
{
    return m_trafegus->AtualizarAjudante(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::AtualizarMotorista(double AIdAPI, const QString& ARecurso)
{
    return m_trafegus->AtualizarMotorista(AIdAPI, ARecurso);
}
// The plain name belongs to m_trafegus; the m_ravex member for changing a vehicle is
// alterarVeiculoRavex.
bool TF_IntegracaoMonitoramentoViagens::AtualizarVeiculo(double AIdAPI, const QString& ARecurso)
{
    return m_trafegus->AtualizarVeiculo(AIdAPI, ARecurso);
}

// From here to ValidarPedidoCancelado the target is m_ravex. AIdAPI stays a double all the way
// through this layer, and a double holds every whole number exactly only up to 9007199254740992:
// 9007199254740993 would already have been rounded before it got here.
bool TF_IntegracaoMonitoramentoViagens::enviarGrupoReferencia(double AIdAPI, const QString& ARecurso)
{
    return m_ravex->enviarGrupoReferencia(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::ObterEstado(double AIdAPI, const QString& ARecurso)
{
    return m_ravex->ObterEstado(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::ObterCidade(double AIdAPI, const QString& ARecurso)
{
    return m_ravex->ObterCidade(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::enviarPontoReferencia(double AIdAPI, const QString& ARecurso)
{
    return m_ravex->enviarPontoReferencia(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::enviarProdutos(double AIdAPI, const QString& ARecurso)
{
    return m_ravex->enviarProdutos(AIdAPI, ARecurso);
}
// Sends nothing but this one call: enviarItensPedido is a separate member with its own result, and
// a true from here says nothing about the items. enviarNotasFiscais and enviarItensNotasFiscais
// are split in the same way.
bool TF_IntegracaoMonitoramentoViagens::enviarPedido(double AIdAPI, const QString& ARecurso)
{
    return m_ravex->enviarPedido(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::enviarItensPedido(double AIdAPI, const QString& ARecurso)
{
    return m_ravex->enviarItensPedido(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::enviarTipoVeiculo(double AIdAPI, const QString& ARecurso)
{
    return m_ravex->enviarTipoVeiculo(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::localizarTransportadora(double AIdAPI, const QString& ARecurso)
{
    return m_ravex->localizarTransportadora(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::enviarVeiculoRavex(double AIdAPI, const QString& ARecurso)
{
    return m_ravex->enviarVeiculoRavex(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::obterRotas(double AIdAPI, const QString& ARecurso)
{
    return m_ravex->obterRotas(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::localizarViagemFaturadaIdentificador(double AIdAPI, const QString& ARecurso)
{
    return m_ravex->localizarViagemFaturadaIdentificador(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::enviarViagemFaturada(double AIdAPI, const QString& ARecurso)
{
    return m_ravex->enviarViagemFaturada(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::localizarEntrega(double AIdAPI, const QString& ARecurso)
{
    return m_ravex->localizarEntrega(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::enviarEntrega(double AIdAPI, const QString& ARecurso)
{
    return m_ravex->enviarEntrega(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::enviarNotasFiscais(double AIdAPI, const QString& ARecurso)
{
    return m_ravex->enviarNotasFiscais(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::enviarItensNotasFiscais(double AIdAPI, const QString& ARecurso)
{
    return m_ravex->enviarItensNotasFiscais(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::cancelarViagemFaturada(double AIdAPI, const QString& ARecurso)
{
    return m_ravex->cancelarViagemFaturada(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::cancelarRota(double AIdAPI, const QString& ARecurso)
{
    return m_ravex->cancelarRota(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::cancelarPedido(double AIdAPI, const QString& ARecurso)
{
    return m_ravex->cancelarPedido(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::alterarPontoReferencia(double AIdAPI, const QString& ARecurso)
{
    return m_ravex->alterarPontoReferencia(AIdAPI, ARecurso);
}
bool TF_IntegracaoMonitoramentoViagens::alterarVeiculoRavex(double AIdAPI, const QString& ARecurso)
{
    return m_ravex->alterarVeiculoRavex(AIdAPI, ARecurso);
}
// Takes two values more than the other calls that start with AIdAPI and ARecurso. Both texts have
// the same type, so swapping ARecurso and APlaca would still compile.
bool TF_IntegracaoMonitoramentoViagens::obterItensRota(double AIdAPI, const QString& ARecurso, const QString& APlaca,
                                                       double idRetornoRoterizador)
{
    return m_ravex->obterItensRota(AIdAPI, ARecurso, APlaca, idRetornoRoterizador);
}
// Returns the number itself, not a success flag. The return type has to stay double: declared as
// bool, a result of 57 would reach the caller as 1.
double TF_IntegracaoMonitoramentoViagens::LocalizarVeiculoPorPlaca(const QString& placa, double empresa,
                                                                   double romaneio)
{
    return m_ravex->LocalizarVeiculoPorPlaca(placa, empresa, romaneio);
}
// The third argument is pedido, whereas LocalizarVeiculoPorPlaca takes romaneio in that place.
// Both are doubles, so passing the wrong one compiles without complaint.
bool TF_IntegracaoMonitoramentoViagens::ValidarPedidoEmpresa(const QString& placa, double empresa, double pedido)
{
    return m_ravex->ValidarPedidoEmpresa(placa, empresa, pedido);
}
bool TF_IntegracaoMonitoramentoViagens::ValidarPedidoVinculado(const QString& placa, double empresa, double pedido)
{
    return m_ravex->ValidarPedidoVinculado(placa, empresa, pedido);
}
// Unlike the other two order checks it also needs romaneio, which comes last, after pedido.
bool TF_IntegracaoMonitoramentoViagens::ValidarPedidoCancelado(const QString& placa, double empresa, double pedido,
                                                               double romaneio)
{
    return m_ravex->ValidarPedidoCancelado(placa, empresa, pedido, romaneio);
}

// The three button handlers return nothing, so unlike the bool members above they give their
// caller no result to test.
void TF_IntegracaoMonitoramentoViagens::btnApisulEnviaClick() { m_apisul->btnApisulEnviaClick(); }
void TF_IntegracaoMonitoramentoViagens::btnApisulBuscaClick() { m_apisul->btnApisulBuscaClick(); }
void TF_IntegracaoMonitoramentoViagens::btnApisulCancelaClick() { m_apisul->btnApisulCancelaClick(); }
// SOAPRequest is a non-const reference and is handed on without a copy being made here, so
// m_apisul is given the caller's own buffer. Taking it by value in this signature would cut that
// link, and a change made to the request further down could no longer reach the caller.
void TF_IntegracaoMonitoramentoViagens::HTTPRIOBeforeExecute(const QString& MethodName, QByteArray& SOAPRequest)
{
    m_apisul->HTTPRIOBeforeExecute(MethodName, SOAPRequest);
}

} // namespace rot
