// The operations panel: "Envia", "Resolve", "Cancela" and the hidden
// "Cancelar Rotas" hand the window's shipment to the company's monitoring
// service. A handler runs its dispatcher under the failure handler that writes
// the failure's integration log row; a dispatcher runs the guard, the
// authentication and then the layout's steps, stopping at the first step that
// fails.
//
// Statuses a press leaves on the shipment (ROMANEIO.STATUS_MONITORAMENTO):
//   PathFind  0 -> 1 (loading confirmed) -> 2 (release asked) -> 3 (released);
//             3 -> 0 when the release is reverted.
//   Trafegus  0 -> 1 (trip inserted) -> 2 (trip effective); 1 or 2 -> 3 (cancelled).
//   ApisulLog 7 with a plan, back to 0 when the plan ends.
//   Ravex     no status: the Ravex ids on the shipment's rows hold the state.
#include "monitoring/tf_integracao_monitoramento_viagens.h"

#include "host_bridge/data_module.h"
#include "monitoring/passos/textos_monitoramento.h"
#include "monitoring/ravex/ravex.h"
#include "monitoring/trafegus/trafegus.h"
#include "platform/core/errors.h"
#include "platform/text/texto.h"
#include "platform/ui/guard.h"
#include "platform/ui/ui.h"
#include "routing/operacao_longa.h"

#include <QPushButton>

namespace rot {

using monitoramento::numero;

using monitoramento::LayoutIntegracao;

void TF_IntegracaoMonitoramentoViagens::ligaOperacoes()
{
    connect(btn_Envia, &QPushButton::clicked, this, ui::guarded([this](bool) { btn_EnviaClick(); }));
    connect(btnCorrige, &QPushButton::clicked, this, ui::guarded([this](bool) { btnCorrigeClick(); }));
    connect(btnCancela, &QPushButton::clicked, this, ui::guarded([this](bool) { btnCancelaClick(); }));
    connect(btnCancelaRota, &QPushButton::clicked, this, ui::guarded([this](bool) { btnCancelaRotaClick(); }));
    connect(btnApisulEnvia, &QPushButton::clicked, this, ui::guarded([this](bool) { btnApisulEnviaClick(); }));
    connect(btnApisulBusca, &QPushButton::clicked, this, ui::guarded([this](bool) { btnApisulBuscaClick(); }));
    connect(btnApisulCancela, &QPushButton::clicked, this, ui::guarded([this](bool) { btnApisulCancelaClick(); }));
}

// --- the handlers ------------------------------------------------------------------

void TF_IntegracaoMonitoramentoViagens::btn_EnviaClick()
{
    executaOperacao(QStringLiteral("Envia"), &TF_IntegracaoMonitoramentoViagens::OperacaoEnvia);
}

void TF_IntegracaoMonitoramentoViagens::btnCorrigeClick()
{
    executaOperacao(QStringLiteral("Resolve"), &TF_IntegracaoMonitoramentoViagens::OperacaoResolve);
}

void TF_IntegracaoMonitoramentoViagens::btnCancelaClick()
{
    if (!ui::confirma(t("Atenção! Confirma o cancelamento?!"), this))
        return;
    executaOperacao(QStringLiteral("Cancela"), &TF_IntegracaoMonitoramentoViagens::OperacaoCancela);
}

void TF_IntegracaoMonitoramentoViagens::btnCancelaRotaClick()
{
    executaOperacao(QStringLiteral("Cancela Rota"),
                    &TF_IntegracaoMonitoramentoViagens::OperacaoRoteirizadorCancelaRotas);
}

QString TF_IntegracaoMonitoramentoViagens::mensagemPorStatus(const std::exception& erro, bool comNaoEncontrado) const
{
    switch (m_passos->ultimaResposta().status) {
    case 404:
        if (!comNaoEncontrado)
            break;
        [[fallthrough]];
    case 400:
        return t("Falha de Comunicação, verifique a URL no Cadastro de API");
    case 403:
        return t("Falha de Comunicação, verifique as regras de Acesso a Internet");
    case 401:
        return t("Acesso não Autorizado, verifique as Credenciais no Cadastro de API");
    default:
        break;
    }
    // The silent abort has said what went wrong already, where it happened.
    return dynamic_cast<const EAbort*>(&erro) ? QString() : mensagemDe(erro);
}

void TF_IntegracaoMonitoramentoViagens::executaOperacao(
    const QString& nome, QString (TF_IntegracaoMonitoramentoViagens::*operacao)(double, const QString&))
{
    // A click or key pressed while the press runs is dropped, never run after it.
    const OperacaoLonga ocupada(this);
    iniciaAcao(nome);
    // Every press starts clean: a failure of an earlier press (a refused
    // token, a guard refusal) must not block this one.
    vErro = false;
    vStatusCode = 0;
    m_passos->esqueceStatus();
    const bool envia = nome == QLatin1String("Envia");
    try {
        (this->*operacao)(vIdApi, layoutIntegracao());
        return;
    } catch (const std::exception& e) {
        const QString mensagem = mensagemDe(e);
        if (envia) {
            vJsonRetorno = m_passos->semSegredos(mensagemPorStatus(e, true));
            exibirLog(vJsonRetorno, corVermelha());
        } else {
            vJsonRetorno = m_passos->semSegredos(mensagem);
            exibirLog(vJsonRetorno, corPreta());
        }
    }
    // "Envia" logs under the resource its failure named; the others under the
    // registry row the failing step looked up last.
    try {
        if (envia)
            m_passos->registraFalha(vRecurso);
        else
            m_passos->registraFalha();
    } catch (const std::exception& e) {
        exibirLog(mensagemDe(e), corVermelha());
    }
}

// --- the dispatchers -------------------------------------------------------------------

bool TF_IntegracaoMonitoramentoViagens::aberturaOperacao(double AIdAPI, const QString& AIntegracao, bool envia,
                                                         bool autenticaSempre)
{
    if (envia)
        vErro = false;
    // ApisulLog runs no guard: its operations check the shipment's plan themselves.
    const LayoutIntegracao servico = monitoramento::layoutDaLetra(AIntegracao);
    if (servico != LayoutIntegracao::Apisul && !ValidaParametrizacao(AIdAPI, AIntegracao))
        return false;
    if (autenticaSempre || !vErro) {
        if (!Autenticacao(AIdAPI,
                          QString::fromLatin1(monitoramento::servicoMonitoramento(servico).recursoAutenticacao)))
            return false;
    }
    return !(envia && vErro);
}

int TF_IntegracaoMonitoramentoViagens::statusMonitoramentoLido() const
{
    if (!Q_ValidaStatusRomaneio.active() || Q_ValidaStatusRomaneio.isEmpty())
        return 0;
    const QVariant v = Q_ValidaStatusRomaneio.fieldByName(QStringLiteral("STATUS_MONITORAMENTO")).value();
    return v.isNull() ? 0 : static_cast<int>(v.toDouble());
}

QString TF_IntegracaoMonitoramentoViagens::OperacaoEnvia(double AIdAPI, const QString& AIntegracao)
{
    if (!aberturaOperacao(AIdAPI, AIntegracao, true, false))
        return {};
    switch (layout()) {
    case LayoutIntegracao::Pathfind:
        exibirLog(t("Integração Monitoramento de Viagens.."), corPreta());
        if (ConfirmarCarregamento(AIdAPI, QStringLiteral("confirmarCarregamento")))
            LiberarViagem(AIdAPI, QStringLiteral("consultarliberacaoViagem"));
        break;
    case LayoutIntegracao::Trafegus:
        if (!BuscarVeiculoTrafegus(AIdAPI, QStringLiteral("BuscarVeiculo")) || vErro)
            return {};
        if (!BuscarMotorista(AIdAPI, QStringLiteral("BuscarMotorista")) || vErro)
            return {};
        if (m_trafegus->possuiEntregador() && (!BuscarAjudante(AIdAPI, QStringLiteral("BuscarAjudante")) || vErro))
            return {};
        if (!BuscarTransportador(AIdAPI, QStringLiteral("BuscarTransportador")) || vErro)
            return {};
        if (!InserirViagem(AIdAPI, QStringLiteral("InserirViagem")) || vErro)
            return {};
        AtualizarViagem(AIdAPI, QStringLiteral("AtualizarViagem"));
        break;
    case LayoutIntegracao::Ravex:
        m_ravex->enviaViagemFaturada(AIdAPI);
        break;
    case LayoutIntegracao::Apisul:
        btnApisulEnviaClick();
        break;
    case LayoutIntegracao::Nenhum:
        break;
    }
    return {};
}

QString TF_IntegracaoMonitoramentoViagens::OperacaoResolve(double AIdAPI, const QString& AIntegracao)
{
    if (!aberturaOperacao(AIdAPI, AIntegracao, false, true))
        return {};
    // The status the guard read at the start of the press.
    const int status = statusMonitoramentoLido();
    switch (layout()) {
    case LayoutIntegracao::Pathfind:
        if (status == 1 && !LiberarViagem(AIdAPI, QStringLiteral("liberarViagem")))
            return {};
        if (status == 2)
            ConsultarLiberacaoViagem(AIdAPI, QStringLiteral("consultaliberacaoViagem"));
        break;
    case LayoutIntegracao::Trafegus:
        if (status == 1)
            AtualizarViagem(AIdAPI, QStringLiteral("AtualizarViagem"));
        break;
    case LayoutIntegracao::Apisul:
        btnApisulBuscaClick();
        break;
    case LayoutIntegracao::Ravex: // a Ravex trip has nothing to resolve
    case LayoutIntegracao::Nenhum:
        break;
    }
    return {};
}

QString TF_IntegracaoMonitoramentoViagens::OperacaoCancela(double AIdAPI, const QString& AIntegracao)
{
    if (!aberturaOperacao(AIdAPI, AIntegracao, false, false))
        return {};
    const int status = statusMonitoramentoLido();
    switch (layout()) {
    case LayoutIntegracao::Pathfind:
        ReverterLiberacaoViagem(AIdAPI, QStringLiteral("reverterliberacaoViagem"));
        break;
    case LayoutIntegracao::Trafegus:
        if (status == 1 || status == 2)
            CancelarViagem(AIdAPI, QStringLiteral("cancelarViagem"));
        break;
    case LayoutIntegracao::Ravex:
        cancelarViagemFaturada(AIdAPI, QStringLiteral("cancelarViagemFaturada"));
        break;
    case LayoutIntegracao::Apisul:
        btnApisulCancelaClick();
        break;
    case LayoutIntegracao::Nenhum:
        break;
    }
    return {};
}

QString TF_IntegracaoMonitoramentoViagens::OperacaoRoteirizadorCancelaRotas(double AIdAPI, const QString& AIntegracao)
{
    if (ValidaParametrizacao(AIdAPI, AIntegracao) && Autenticacao(AIdAPI, QStringLiteral("Authenticate")))
        cancelarRota(AIdAPI, QStringLiteral("cancelarRota"));
    return {};
}

QString TF_IntegracaoMonitoramentoViagens::OperacaoRoteirizadorCancelaPedidos(double, const QString&) { return {}; }

} // namespace rot
