/*
 * Builds the trip monitoring window, loads one shipment into it and runs the Ravex actions under a
 * common failure handler. Showing the window reads the company's parameters first, then the
 * shipment, because the service named in the parameters decides what the header shows. An action
 * records its name, calls its operation, and the operation passes the guard and then the
 * authentication before any service flow starts. Guard, operations and step frame share the
 * window's fields, so company and shipment have to be set before the window is shown. Refusals are
 * reported through the log pane and the error flag, while exceptions end up in the integration
 * log.
 */
#include "monitoring/tf_integracao_monitoramento_viagens.h"

#include "host_bridge/data_module.h"
#include "host_bridge/rotinas.h"
#include "monitoring/apisul/apisul.h"
#include "monitoring/consultas_monitoramento.h"
#include "monitoring/pathfind/pathfind.h"
#include "monitoring/ravex/ravex.h"
#include "monitoring/trafegus/trafegus.h"
#include "monitoring/passos/textos_monitoramento.h"
#include "platform/core/errors.h"
#include "platform/text/texto.h"
#include "platform/ui/guard.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>
#include <QVBoxLayout>

namespace rot {

// A QPointer turns null by itself when the window is destroyed, so a reader has to test it before
// use, as FormShow does.
QPointer<TF_IntegracaoMonitoramentoViagens> F_IntegracaoMonitoramentoViagens;

using monitoramento::LayoutIntegracao;
using monitoramento::numero;
namespace sql = consultas_monitoramento;

namespace {

// Kept as a plain literal and passed through t() at each use, so no text conversion happens while
// the program's statics are being set up.
const char* const kMensagemApi = "Atenção, API para comunicação com sistema de monitoramento não parametrizada. "
                                 "Verifique nos Parâmetros Comerciais, aba Sistema Monitoramento";

// False both for a query that is not open and for one that opened without rows, so callers need
// not tell the two apart.
bool temLinha(const db::Query& q) { return q.active() && !q.isEmpty(); }

QVariant valor(const db::Query& q, const QString& coluna) { return monitoramento::valorCampo(q, coluna); }

// The label belongs to the parent passed in. The object name repeats the member's name, which lets
// the widget be found with findChild.
QLabel* rotuloDeDado(QWidget* pai, const QString& nome)
{
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    l->setStyleSheet(QStringLiteral("QLabel { color: navy; font-weight: bold; }"));
    return l;
}

} // namespace

// The order of the body matters. The SQL texts come first, then the widgets, because Passos takes
// *memoRetorno and Apisul takes *mmRequest, and both pointers are null until montaTela has run.
// Passos comes before the four services, since each of them is built on *m_passos.
TF_IntegracaoMonitoramentoViagens::TF_IntegracaoMonitoramentoViagens(QWidget* parent)
    : QDialog(parent), Q_Parametros(dataBase()), Q_Romaneio(dataBase()), Q_ValidaStatusRomaneio(dataBase()),
      Q_ValidaRotaIdRomaneio(dataBase()), Q_ValidaRotaMonitoramentoPOI(dataBase())
{
    setObjectName(QStringLiteral("F_IntegracaoMonitoramentoViagens"));
    // "Monioramento" is the caption the users know the window by: it stays as
    // the system has always written it (tests pin it).
    setWindowTitle(t("Integração Monioramento de Viagem"));
    Q_Parametros.setSql(sql::parametros());
    Q_Romaneio.setSql(sql::romaneio());
    Q_ValidaStatusRomaneio.setSql(sql::validaStatusRomaneio());
    Q_ValidaRotaIdRomaneio.setSql(sql::validaRotaIdRomaneio());
    Q_ValidaRotaMonitoramentoPOI.setSql(sql::validaRotaMonitoramentoPoi());
    montaTela();
    m_passos = std::make_unique<monitoramento::Passos>(*this, Q_Parametros, *memoRetorno);
    m_pathfind = std::make_unique<monitoramento::Pathfind>(*m_passos, Q_Romaneio, Q_ValidaRotaMonitoramentoPOI);
    // The callback lets Trafegus have the shipment read again. It takes company and shipment from
    // the window at the moment of the call, not from the time of construction.
    m_trafegus = std::make_unique<monitoramento::Trafegus>(
        *m_passos, Q_Romaneio, [this] { CarregaDadosRomaneio(vCodigoEmpresa, vSequencialRomaneio); });
    m_ravex = std::make_unique<monitoramento::Ravex>(*m_passos, roteirizacao);
    m_apisul = std::make_unique<monitoramento::Apisul>(*m_passos, Q_ValidaStatusRomaneio, HTTPRIO, *mmRequest);
}

// Defined here because the header only forward declares the service classes, and unique_ptr needs
// the complete types to delete them. Members are destroyed in reverse order of declaration, so the
// services go before the step frame they refer to, and the queries and widgets go after both.
TF_IntegracaoMonitoramentoViagens::~TF_IntegracaoMonitoramentoViagens() = default;

// Each widget gets a Qt parent that deletes it, so the member pointers do not own anything and
// must not be deleted by hand.
void TF_IntegracaoMonitoramentoViagens::montaTela()
{
    resize(809, 468);
    QFont fonte(QStringLiteral("Tahoma"));
    fonte.setPointSize(8);
    setFont(fonte);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    pnlGeral = new QWidget(this);
    pnlGeral->setObjectName(QStringLiteral("pnlGeral"));
    raiz->addWidget(pnlGeral);
    auto* geral = new QVBoxLayout(pnlGeral);

    // The shipment header.
    pnlRomaneio = new QWidget(pnlGeral);
    pnlRomaneio->setObjectName(QStringLiteral("pnlRomaneio"));
    pnlRomaneio->setFixedHeight(87);
    auto* cab = new QHBoxLayout(pnlRomaneio);
    cab->addWidget(new QLabel(QStringLiteral("Romaneio:"), pnlRomaneio));
    dbRomaneio = rotuloDeDado(pnlRomaneio, QStringLiteral("dbRomaneio"));
    cab->addWidget(dbRomaneio);
    cab->addSpacing(16);
    cab->addWidget(new QLabel(QStringLiteral("Transportador:"), pnlRomaneio));
    dbCodTransportador = rotuloDeDado(pnlRomaneio, QStringLiteral("dbCodTransportador"));
    dbTransportador = rotuloDeDado(pnlRomaneio, QStringLiteral("dbTransportador"));
    cab->addWidget(dbCodTransportador);
    cab->addWidget(dbTransportador);
    cab->addSpacing(16);
    cab->addWidget(new QLabel(QStringLiteral("Placa:"), pnlRomaneio));
    dbPlaca = rotuloDeDado(pnlRomaneio, QStringLiteral("dbPlaca"));
    cab->addWidget(dbPlaca);
    cab->addStretch(1);
    geral->addWidget(pnlRomaneio);

    // The log pane.
    pnlProgresso = new QWidget(pnlGeral);
    pnlProgresso->setObjectName(QStringLiteral("pnlProgresso"));
    // With the header fixed at 87 and this minimum of 306, 393 of the initial 468 pixels are
    // taken, which leaves 75 for the operations panel, margins and spacing. The log pane has the
    // stretch factor, so it receives the extra height when the window grows.
    pnlProgresso->setMinimumHeight(306);
    auto* prog = new QVBoxLayout(pnlProgresso);
    prog->setContentsMargins(0, 0, 0, 0);
    gbProgresso = new QGroupBox(QStringLiteral(" Progresso "), pnlProgresso);
    gbProgresso->setObjectName(QStringLiteral("gbProgresso"));
    auto* gb = new QVBoxLayout(gbProgresso);
    memoRetorno = new QTextEdit(gbProgresso);
    memoRetorno->setObjectName(QStringLiteral("memoRetorno"));
    memoRetorno->setReadOnly(true);
    memoRetorno->setFrameShape(QFrame::NoFrame);
    memoRetorno->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    gb->addWidget(memoRetorno, 1);
    mmRequest = new QPlainTextEdit(gbProgresso);
    mmRequest->setObjectName(QStringLiteral("mmRequest"));
    mmRequest->setReadOnly(true);
    // Stays hidden because it only holds the request text for the Apisul class, which receives
    // this widget in the constructor.
    mmRequest->hide();
    gb->addWidget(mmRequest);
    prog->addWidget(gbProgresso);
    geral->addWidget(pnlProgresso, 1);
    connect(memoRetorno, &QTextEdit::textChanged, this, ui::guarded([this] { memoRetornoPropertiesChange(); }));

    // The operations panel.
    pnlOperacoes = new QWidget(pnlGeral);
    pnlOperacoes->setObjectName(QStringLiteral("pnlOperacoes"));
    auto* ops = new QHBoxLayout(pnlOperacoes);
    ops->addWidget(new QLabel(t("Operações"), pnlOperacoes));
    // Buttons appear from left to right in the order of these calls. The caption goes through t(),
    // the object name does not, so looking a button up by name does not depend on the caption.
    auto botao = [this, ops](const char* nome, const char* caption, bool visivel) {
        auto* b = new QPushButton(t(caption), pnlOperacoes);
        b->setObjectName(QString::fromLatin1(nome));
        b->setVisible(visivel);
        ops->addWidget(b);
        return b;
    };
    btn_Envia = botao("btn_Envia", "Envia", true);
    btnCorrige = botao("btnCorrige", "Resolve", true);
    btnCancela = botao("btnCancela", "Cancela", true);
    btnEnviaCarga = botao("btnEnviaCarga", "Envia Carga", false);
    btnProcessaRetorno = botao("btnProcessaRetorno", "Processa Retorno", false);
    btnCancelaRota = botao("btnCancelaRota", "Cancelar Rotas", false);
    btnEnviaPedidos = botao("btnEnviaPedidos", "Envia Pedidos", false);
    btnApisulEnvia = botao("btnApisulEnvia", "Envia Apisul", false);
    btnApisulCancela = botao("btnApisulCancela", "Cancela Apisul", false);
    btnApisulBusca = botao("btnApisulBusca", "Busca Apisul", false);
    ops->addStretch(1);
    geral->addWidget(pnlOperacoes);
    // These three buttons start hidden, but their handlers are public methods, so the same action
    // can run from a click or from a direct call.
    connect(btnEnviaCarga, &QPushButton::clicked, this, ui::guarded([this](bool) { btnEnviaCargaClick(); }));
    connect(btnProcessaRetorno, &QPushButton::clicked, this, ui::guarded([this](bool) { btnProcessaRetornoClick(); }));
    connect(btnEnviaPedidos, &QPushButton::clicked, this, ui::guarded([this](bool) { btnEnviaPedidosClick(); }));
    ligaOperacoes();
}

void TF_IntegracaoMonitoramentoViagens::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Skipping them keeps the shipment from being read again each time; a show requested
    // by the program does load everything afresh.
    if (!event->spontaneous())
        ui::guard([this] { FormShow(); });
}

// --- opening --------------------------------------------------------------------

QString TF_IntegracaoMonitoramentoViagens::layoutIntegracao() const
{
    return valor(Q_Parametros, QStringLiteral("LAYOUT_INTEGRACAO")).toString();
}

// Goes through m_passos, so it can't be called before the constructor has created the step frame.
LayoutIntegracao TF_IntegracaoMonitoramentoViagens::layout() const { return m_passos->layout(); }

void TF_IntegracaoMonitoramentoViagens::FormShow()
{
    // Closing first makes every opening read the parameters again, so a change made since the last
    // show takes effect.
    Q_Parametros.close();
    Q_Parametros.param(QStringLiteral("CODIGO_EMPRESA"), vCodigoEmpresa);
    Q_Parametros.open();

    // Another letter leaves the API and the caption as they are.
    const monitoramento::ServicoMonitoramento& servico = monitoramento::servicoMonitoramento(layout());
    if (servico.layout != LayoutIntegracao::Nenhum) {
        // This id is what executaAcao later hands to the operations. The column it comes from
        // depends on the service, so the parameters row has to be open by now.
        vIdApi = static_cast<int>(Q_Parametros.fieldByName(QString::fromLatin1(servico.colunaApi)).asInteger());
        // The caption goes to the window held by the global pointer when there is one, and to this
        // window only when that pointer is null.
        TF_IntegracaoMonitoramentoViagens* janela =
            F_IntegracaoMonitoramentoViagens ? F_IntegracaoMonitoramentoViagens.data() : this;
        janela->setWindowTitle(t("Integração Monioramento de Viagem - ") + QString::fromLatin1(servico.nome));
    }
    // Has to come after the parameters are open, because the choice of carrier column and the
    // Trafegus step both ask layout().
    CarregaDadosRomaneio(vCodigoEmpresa, vSequencialRomaneio);
}

// Both arguments are ignored: the query is bound to vCodigoEmpresa and vSequencialRomaneio. To
// load another shipment, set those fields before calling.
void TF_IntegracaoMonitoramentoViagens::CarregaDadosRomaneio(double, double)
{
    Q_Romaneio.close();
    Q_Romaneio.param(QStringLiteral("CODIGO_EMPRESA"), vCodigoEmpresa);
    Q_Romaneio.param(QStringLiteral("SEQUENCIAL_ROMANEIO"), vSequencialRomaneio);
    Q_Romaneio.open();
    // PathFind names the carrier by the driver's code and name.
    const QString codigo = layout() == LayoutIntegracao::Pathfind ? QStringLiteral("CODIGO_MOTORISTA")
                                                                  : QStringLiteral("ID_ENTIDADE_MOTORISTA");
    dbRomaneio->setText(monitoramento::textoCampo(valor(Q_Romaneio, QStringLiteral("SEQUENCIAL_ROMANEIO"))));
    dbCodTransportador->setText(monitoramento::textoCampo(valor(Q_Romaneio, codigo)));
    dbTransportador->setText(valor(Q_Romaneio, QStringLiteral("NOME")).toString());
    dbPlaca->setText(valor(Q_Romaneio, QStringLiteral("PLACA_VEICULO")).toString());
    // Runs last because Trafegus works on the same Q_Romaneio object, which must already hold the
    // new shipment's rows.
    if (layout() == LayoutIntegracao::Trafegus)
        m_trafegus->carregaRomaneio();
}

void TF_IntegracaoMonitoramentoViagens::openQuerys(const QString& vProcesso) { m_ravex->openQuerys(vProcesso); }

double TF_IntegracaoMonitoramentoViagens::Sequence(const QString& ANome_Sequence)
{
    // A double holds whole numbers exactly up to 2^53 (9007199254740992), so sequence values below
    // that lose nothing in the conversion.
    return static_cast<double>(ProximoSequencial(ANome_Sequence));
}

// --- the guard ------------------------------------------------------------------

void TF_IntegracaoMonitoramentoViagens::recusa(bool& resultado, const QString& recurso, const QString& identificador,
                                               const QString& mensagem)
{
    // Fills the failure record with 999 in place of an HTTP status, shows the message in red and
    // raises the error flag. It does not stop the caller: when several rules fail, every message
    // is shown but the record keeps only the last one. The result only ever goes to false here, so
    // a later rule that passes cannot undo a refusal.
    vStatusCode = 999;
    vRecurso = recurso;
    vJsonEnvio.clear();
    vIdentificador = identificador;
    exibirLog(mensagem, corVermelha());
    vErro = true;
    resultado = false;
}

// Decides whether the current action may run for this shipment, combining the service, the
// shipment's status and the action's name. The numeric argument is ignored, since whether an API
// is configured is read from the parameters row.
bool TF_IntegracaoMonitoramentoViagens::ValidaParametrizacao(double, const QString& AIntegracao)
{
    m_passos->abreDoRomaneio(Q_ValidaStatusRomaneio);
    const QVariant lido = valor(Q_ValidaStatusRomaneio, QStringLiteral("STATUS_MONITORAMENTO"));
    // A null status counts as "0", which the rules below treat as a trip not sent yet. The status
    // is compared as text from here on, apart from one numeric comparison for PathFind.
    const QString status = lido.isNull() ? QStringLiteral("0") : numero(lido.toDouble());
    const QString romaneio = numero(vSequencialRomaneio);
    const LayoutIntegracao servico = monitoramento::layoutDaLetra(AIntegracao);
    const bool pathfind = servico == LayoutIntegracao::Pathfind;
    const bool trafegus = servico == LayoutIntegracao::Trafegus;
    // Looks at the API column of the service being checked, so an id filled in for another
    // service's column does not satisfy the rule.
    const auto semApi = [&] {
        return valor(Q_Parametros, QString::fromLatin1(monitoramento::servicoMonitoramento(servico).colunaApi))
            .isNull();
    };
    const QString parametrizacao = t("Parametrização");
    const QString apiNaoEncontrada = t("API não encontrada");
    // The match is on the whole name. "Envia Carga" and "Envia Pedido" are not "Envia", so the
    // Ravex actions never trigger the rules tied to these three names.
    const bool envia = actionButton == QLatin1String("Envia");
    const bool resolve = actionButton == QLatin1String("Resolve");
    const bool cancela = actionButton == QLatin1String("Cancela");
    bool resultado = true;

    // PathFind can only cancel a released trip: "Cancela" with status 2 is refused, with status 3
    // it goes on. The status is looked at only when the API is configured, so a missing API gives
    // a single message here.
    if (pathfind) {
        if (semApi())
            recusa(resultado, parametrizacao, apiNaoEncontrada, t(kMensagemApi));
        else if (status.toInt() != 3 && cancela)
            recusa(resultado, t("Validação Romaneio "), t("Viagem não liberada"), t("Atenção viagem não liberada!"));
    }
    if (trafegus) {
        if (semApi())
            recusa(resultado, parametrizacao, apiNaoEncontrada, t(kMensagemApi));
        else if (valor(Q_Parametros, QStringLiteral("CODIGO_PGR_PADRAO")).isNull())
            recusa(resultado, parametrizacao, t("Código PGR Padrão não encontrada"),
                   t("Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não parametrizada. "
                     "Verifique nos Parâmetros Comerciais, aba Sistema Monitoramento"));
        // Not chained to the configuration checks above, so both can fail in one run. With no API,
        // status 1 and "Envia", the pane shows two messages and the record keeps the scheduled
        // trip one.
        if (status == QLatin1String("1") && envia)
            recusa(resultado, t("Validação Romaneio Trafegus"), romaneio,
                   t("Atenção Viagem Agendada, utilize a opção resolve!"));
        if (status == QLatin1String("3") && cancela)
            recusa(resultado, t("Validação Romaneio Trafegus"), romaneio, t("Atenção, Viagem Cancelada"));
    }
    if (servico == LayoutIntegracao::Ravex && semApi())
        recusa(resultado, parametrizacao, apiNaoEncontrada, t(kMensagemApi));

    // Ravex is left out of the status rules altogether; its only condition in this guard is a
    // configured API.
    if (servico != LayoutIntegracao::Ravex) {
        const QString recursoStatus = pathfind   ? t("Validação Romaneio Pathfind")
                                      : trafegus ? t("Validação Romaneio Trafegus")
                                                 : vRecurso;
        // The status rules of the other services only fill the failure record.
        auto regra = [&](const char* mensagemPathfind, const char* mensagemTrafegus) {
            // For PathFind and Trafegus the rule is a real refusal, with the message of the
            // service. For the rest the result stays as it was, no message is shown and the error
            // flag is not raised, so the operation can still go on.
            if (pathfind || trafegus) {
                recusa(resultado, recursoStatus, romaneio, t(pathfind ? mensagemPathfind : mensagemTrafegus));
            } else {
                vStatusCode = 999;
                vJsonEnvio.clear();
                vIdentificador = romaneio;
            }
        };
        // Calls recusa directly, so unlike the two rules below it refuses for every service that
        // reaches this block.
        if (status == QLatin1String("0") && resolve)
            recusa(resultado, recursoStatus, romaneio, t("Atenção, viagem não enviada, utilize o botão Envia"));
        if (status == QLatin1String("3") && (envia || resolve))
            regra("Viagem Liberada", "Atenção Viagem Cancelada");
        // Example: status 2 with "Envia" tells a PathFind user to use Resolve and a Trafegus user
        // that the trip was already sent. With "Resolve" the same status passes.
        if (status == QLatin1String("2") && envia)
            regra("Viagem em Liberação, utilize a opção Resolve", "Atenção Viagem Enviada!");
    }

    if (pathfind) {
        m_passos->abreDoRomaneio(Q_ValidaRotaIdRomaneio);
        // Here a returned row is the problem: it is an order without a monitoring id, and the
        // message names the first one.
        if (temLinha(Q_ValidaRotaIdRomaneio))
            recusa(resultado, t("Validação Romaneio"), t("Pedido sem id de monitoramento"),
                   t("Atenção, pedido ")
                       + numero(valor(Q_ValidaRotaIdRomaneio, QStringLiteral("SEQUENCIAL_PEDIDO")).toDouble())
                       + t(" não possui id de monitoramento informado "));
        // Any earlier refusal ends the guard here, so the point query is neither opened nor
        // reported on for a shipment that is already refused.
        if (!resultado)
            return false;
        m_passos->abreDoRomaneio(Q_ValidaRotaMonitoramentoPOI);
        // The test is the reverse of the one above: this query returns the orders that have a
        // point, so an empty result is what gets refused.
        if (!temLinha(Q_ValidaRotaMonitoramentoPOI)) {
            // Every order lacks its point then: the message names the shipment's first.
            db::Query primeiro(dataBase());
            primeiro.setSql(sql::primeiroPedidoRomaneio());
            m_passos->abreDoRomaneio(primeiro);
            // The order number is read from the first column of the result, whatever its name, so
            // the SQL text must keep that column in first place.
            recusa(resultado, t("Validação Romaneio"), t("Pedido sem poi de monitoramento"),
                   t("Atenção, pedido ") + monitoramento::textoCampo(valor(primeiro, primeiro.columns().value(0)))
                       + t(" não possui poi de monitoramento informado "));
        }
    }
    return resultado;
}

// --- the action frame ------------------------------------------------------------

void TF_IntegracaoMonitoramentoViagens::btnEnviaPedidosClick()
{
    // False selects the plain failure report: the exception's own message, in black.
    executaAcao(QStringLiteral("Envia Pedido"), &TF_IntegracaoMonitoramentoViagens::OperacaoEnviaPedido, false);
}

void TF_IntegracaoMonitoramentoViagens::btnProcessaRetornoClick()
{
    executaAcao(QStringLiteral("Processa Retorno"), &TF_IntegracaoMonitoramentoViagens::OperacaoRoteirizadorRetorno,
                false);
}

void TF_IntegracaoMonitoramentoViagens::btnEnviaCargaClick()
{
    // True selects the text chosen from the last answer's status, shown in red, unlike the other
    // two actions.
    executaAcao(QStringLiteral("Envia Carga"), &TF_IntegracaoMonitoramentoViagens::OperacaoEnviaCarga, true);
}

// Clears the texts left by the previous action, so a failure is not recorded with an old request
// or answer. The error flag and the status code are not touched; executaAcao resets the flag
// itself.
void TF_IntegracaoMonitoramentoViagens::iniciaAcao(const QString& nome)
{
    actionButton = nome;
    vRecurso.clear();
    vJsonEnvio.clear();
    vJsonRetorno.clear();
    vIdentificador.clear();
}

void TF_IntegracaoMonitoramentoViagens::executaAcao(const QString& nome,
                                                    void (TF_IntegracaoMonitoramentoViagens::*operacao)(double,
                                                                                                        const QString&),
                                                    bool textoPorStatus)
{
    // Must run before the operation, because the guard decides by actionButton.
    iniciaAcao(nome);
    // Each action starts without the error flag: a vehicle that failed does
    // not refuse the vehicles after it in the same window.
    vErro = false;
    try {
        (this->*operacao)(vIdApi, layoutIntegracao());
        // Also reached when the guard refuses, since a refusal returns normally instead of
        // throwing. No failure row is written from here in that case; the caller can tell from
        // vErro, which recusa has set.
        return;
    } catch (const std::exception& e) {
        const QString mensagem = mensagemDe(e);
        if (!textoPorStatus) {
            // The message is masked before it is stored, so the answer field and the log pane
            // receive the same masked text.
            vJsonRetorno = m_passos->semSegredos(mensagem);
            exibirLog(vJsonRetorno, corPreta());
        } else {
            vJsonRetorno = m_passos->semSegredos(mensagemPorStatus(e, false));
            exibirLog(vJsonRetorno, corVermelha());
        }
    }
    // The failure goes to the integration log under the resource the run opened last.
    try {
        // Has its own handler because writing the row can fail as well. Such an error is only
        // shown in the pane, does not reach the caller and leaves the first failure's text in
        // vJsonRetorno.
        m_passos->registraFalha();
    } catch (const std::exception& e) {
        exibirLog(mensagemDe(e), corVermelha());
    }
}

// --- the Ravex operations ------------------------------------------------------------------

void TF_IntegracaoMonitoramentoViagens::OperacaoEnviaPedido(double AIdAPI, const QString& AIntegracao)
{
    // The && keeps the order: authentication is tried only once the guard has accepted the
    // shipment, and orders are sent only after authentication succeeds.
    if (ValidaParametrizacao(AIdAPI, AIntegracao) && Autenticacao(AIdAPI, QStringLiteral("Authenticate")))
        m_ravex->enviaPedidos(AIdAPI);
}

void TF_IntegracaoMonitoramentoViagens::OperacaoEnviaCarga(double AIdAPI, const QString& AIntegracao)
{
    if (ValidaParametrizacao(AIdAPI, AIntegracao) && Autenticacao(AIdAPI, QStringLiteral("Authenticate")))
        m_ravex->enviaCarga(AIdAPI);
}

void TF_IntegracaoMonitoramentoViagens::OperacaoRoteirizadorRetorno(double AIdAPI, const QString& AIntegracao)
{
    // Opens with the same two conditions as the sending operations, then fetches routes through
    // the window's own obterRotas, with the resource name passed along.
    if (ValidaParametrizacao(AIdAPI, AIntegracao) && Autenticacao(AIdAPI, QStringLiteral("Authenticate")))
        obterRotas(AIdAPI, QStringLiteral("obterRotas"));
}

// --- the step frame --------------------------------------------------------------------

bool TF_IntegracaoMonitoramentoViagens::Autenticacao(double AIdAPI, const QString& ARecurso)
{
    return m_passos->Autenticacao(AIdAPI, ARecurso);
}

void TF_IntegracaoMonitoramentoViagens::exibirLog(const QString& texto, const QColor& cor)
{
    // Relies on m_passos, so nothing may log through the window before the constructor has created
    // it.
    m_passos->exibirLog(texto, cor);
}

void TF_IntegracaoMonitoramentoViagens::RegistrarLogIntegracao(const QString& ARecurso, int tipo, double AIdAPI,
                                                               int status, const QString& chave, const QString& envio,
                                                               const QString& retorno, const QString& identificador)
{
    m_passos->RegistrarLogIntegracao(ARecurso, tipo, AIdAPI, status, chave, envio, retorno, identificador);
}

void TF_IntegracaoMonitoramentoViagens::setRelogio(std::function<QDateTime()> relogio)
{
    m_passos->setRelogio(std::move(relogio));
}

} // namespace rot
