#pragma once
// The trip monitoring window: connects a company's shipments, orders and
// vehicles with the one monitoring service the company uses (LAYOUT_INTEGRACAO
// of its parameters, passos/layout.h: PathFind, Trafegus, Ravex, ApisulLog).
//
// The window holds what the user sees and presses, and what every operation
// shares:
// - its fields (passos/campos_da_janela.h, which it is made of): company,
//   shipment, the object being sent and the failure record;
// - the company's parameters and the shipment's rows, and the guard
//   ValidaParametrizacao every operation runs first;
// - the Ravex actions the routing window drives and their frame, and the
//   operations panel ("Envia", "Resolve", "Cancela") with its dispatchers
//   per service.
// The services' calls live in their own classes on one step frame:
//   passos/    the step frame (registry row, authentication, REST step, failure
//              record, last answer, log pane, integration log, mask, clock)
//   pathfind/  trafegus/  ravex/  apisul/   one class per service
// The members named below after a service's calls forward to that class.
#include "monitoring/passos/passos.h"
#include "platform/soap/http_rio.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

namespace rot {

class TF_IntegracaoPedidosRoteirizacao;

namespace monitoramento {
class Apisul;
class Pathfind;
class Ravex;
class Trafegus;
} // namespace monitoramento

class TF_IntegracaoMonitoramentoViagens : public QDialog, public monitoramento::CamposDaJanela {
    Q_OBJECT
public:
    explicit TF_IntegracaoMonitoramentoViagens(QWidget* parent = nullptr);
    ~TF_IntegracaoMonitoramentoViagens() override;

    // --- visual components -------------------------------------------------
    QWidget* pnlGeral = nullptr;
    QWidget* pnlRomaneio = nullptr;
    QLabel* dbRomaneio = nullptr;
    QLabel* dbCodTransportador = nullptr;
    QLabel* dbTransportador = nullptr;
    QLabel* dbPlaca = nullptr;
    QWidget* pnlProgresso = nullptr;
    QGroupBox* gbProgresso = nullptr;
    QTextEdit* memoRetorno = nullptr;    // the log pane
    QPlainTextEdit* mmRequest = nullptr; // last SOAP request (hidden)
    QWidget* pnlOperacoes = nullptr;
    QPushButton* btn_Envia = nullptr;
    QPushButton* btnCorrige = nullptr;
    QPushButton* btnCancela = nullptr;
    QPushButton* btnEnviaCarga = nullptr;
    QPushButton* btnProcessaRetorno = nullptr;
    QPushButton* btnCancelaRota = nullptr;
    QPushButton* btnEnviaPedidos = nullptr;
    QPushButton* btnApisulEnvia = nullptr;
    QPushButton* btnApisulCancela = nullptr;
    QPushButton* btnApisulBusca = nullptr;

    // --- queries on the shared connection ------------------------------------
    db::Query Q_Parametros;
    db::Query Q_Romaneio;
    db::Query Q_ValidaStatusRomaneio;
    db::Query Q_ValidaRotaIdRomaneio;
    db::Query Q_ValidaRotaMonitoramentoPOI;
    // The SOAP client of the ApisulLog plan insertion.
    soap::HttpRIO HTTPRIO;

    // The routing window the Ravex actions read (vehicle list, parameters
    // row); null: the most recently created one.
    QPointer<TF_IntegracaoPedidosRoteirizacao> roteirizacao;

    // --- opening ---------------------------------------------------------------
    void FormShow();
    void CarregaDadosRomaneio(double CodigoEmpresa, double SequencialRomaneio);
    void openQuerys(const QString& vProcesso);
    double Sequence(const QString& ANome_Sequence);
    bool ValidaParametrizacao(double AIdAPI, const QString& AIntegracao);
    // LAYOUT_INTEGRACAO of Q_Parametros as it stands.
    QString layoutIntegracao() const;

    // --- the step frame ------------------------------------------------------------
    bool Autenticacao(double AIdAPI, const QString& ARecurso);
    static void VerificarStatusHttp(int status) { monitoramento::Passos::VerificarStatusHttp(status); }
    void exibirLog(const QString& texto, const QColor& cor);
    void RegistrarLogIntegracao(const QString& ARecurso, int tipo, double AIdAPI, int status, const QString& chave,
                                const QString& envio, const QString& retorno, const QString& identificador);
    static QColor corPreta() { return monitoramento::Passos::corPreta(); }
    static QColor corVermelha() { return monitoramento::Passos::corVermelha(); }
    static QColor corVerde() { return monitoramento::Passos::corVerde(); }
    static QColor corDestaque() { return monitoramento::Passos::corDestaque(); }
    static QColor corAzul() { return monitoramento::Passos::corAzul(); }
    // The local clock of the log rows, the pointers and the token (tests pin it).
    void setRelogio(std::function<QDateTime()> relogio);
    // The frame and the services, for what reaches them directly.
    monitoramento::Passos& passos() { return *m_passos; }
    monitoramento::Trafegus& trafegus() { return *m_trafegus; }
    monitoramento::Ravex& ravex() { return *m_ravex; }

    // --- the Ravex actions (the routing window calls them in driven mode) -----
    void btnEnviaPedidosClick();
    void btnProcessaRetornoClick();
    void btnEnviaCargaClick();
    void memoRetornoPropertiesChange() {}
    // Their operations: the guard, the authentication, then the flow.
    void OperacaoEnviaPedido(double AIdAPI, const QString& AIntegracao);
    void OperacaoEnviaCarga(double AIdAPI, const QString& AIntegracao);
    void OperacaoRoteirizadorRetorno(double AIdAPI, const QString& AIntegracao);

    // --- the operations panel: one shipment handed to the company's service ----
    // Each press starts clean (error flag and status cleared) and runs its
    // dispatcher under the failure handler that writes the failure's log row.
    void btn_EnviaClick();
    void btnCorrigeClick();
    void btnCancelaClick(); // asks first
    void btnCancelaRotaClick();
    QString OperacaoEnvia(double AIdAPI, const QString& AIntegracao);
    QString OperacaoResolve(double AIdAPI, const QString& AIntegracao);
    QString OperacaoCancela(double AIdAPI, const QString& AIntegracao);
    QString OperacaoRoteirizadorCancelaRotas(double AIdAPI, const QString& AIntegracao);
    QString OperacaoRoteirizadorCancelaPedidos(double AIdAPI, const QString& AIntegracao);

    // --- the services' calls (each forwards to its class) ------------------------
    // PathFind (pathfind/)
    bool ConfirmarCarregamento(double AIdAPI, const QString& ARecurso);
    bool LiberarViagem(double AIdAPI, const QString& ARecurso);
    bool ConsultarLiberacaoViagem(double AIdAPI, const QString& ARecurso);
    bool ReverterLiberacaoViagem(double AIdAPI, const QString& ARecurso);
    // Trafegus (trafegus/)
    bool BuscarVeiculoTrafegus(double AIdAPI, const QString& ARecurso);
    bool EnviarVeiculoTrafegus(double AIdAPI, const QString& ARecurso);
    bool BuscarMotorista(double AIdAPI, const QString& ARecurso);
    bool EnviarMotorista(double AIdAPI, const QString& ARecurso);
    bool BuscarAjudante(double AIdAPI, const QString& ARecurso);
    bool EnviarAjudante(double AIdAPI, const QString& ARecurso);
    bool BuscarTransportador(double AIdAPI, const QString& ARecurso);
    bool EnviarTransportador(double AIdAPI, const QString& ARecurso);
    bool InserirViagem(double AIdAPI, const QString& ARecurso);
    bool AtualizarViagem(double AIdAPI, const QString& ARecurso);
    bool CancelarViagem(double AIdAPI, const QString& ARecurso);
    bool AtualizarAjudante(double AIdAPI, const QString& ARecurso);
    bool AtualizarMotorista(double AIdAPI, const QString& ARecurso);
    bool AtualizarVeiculo(double AIdAPI, const QString& ARecurso);
    // Ravex (ravex/): orders, vehicles, the route return, invoiced trips
    bool enviarGrupoReferencia(double AIdAPI, const QString& ARecurso);
    bool ObterEstado(double AIdAPI, const QString& ARecurso);
    bool ObterCidade(double AIdAPI, const QString& ARecurso);
    bool enviarPontoReferencia(double AIdAPI, const QString& ARecurso);
    bool enviarProdutos(double AIdAPI, const QString& ARecurso);
    bool enviarPedido(double AIdAPI, const QString& ARecurso);
    bool enviarItensPedido(double AIdAPI, const QString& ARecurso);
    bool enviarTipoVeiculo(double AIdAPI, const QString& ARecurso);
    bool localizarTransportadora(double AIdAPI, const QString& ARecurso);
    bool enviarVeiculoRavex(double AIdAPI, const QString& ARecurso);
    bool obterRotas(double AIdAPI, const QString& ARecurso);
    bool obterItensRota(double AIdAPI, const QString& ARecurso, const QString& APlaca, double idRetornoRoterizador);
    double LocalizarVeiculoPorPlaca(const QString& placa, double empresa, double romaneio);
    bool ValidarPedidoEmpresa(const QString& placa, double empresa, double pedido);
    bool ValidarPedidoVinculado(const QString& placa, double empresa, double pedido);
    bool ValidarPedidoCancelado(const QString& placa, double empresa, double pedido, double romaneio);
    bool localizarViagemFaturadaIdentificador(double AIdAPI, const QString& ARecurso);
    bool enviarViagemFaturada(double AIdAPI, const QString& ARecurso);
    bool localizarEntrega(double AIdAPI, const QString& ARecurso);
    bool enviarEntrega(double AIdAPI, const QString& ARecurso);
    bool enviarNotasFiscais(double AIdAPI, const QString& ARecurso);
    bool enviarItensNotasFiscais(double AIdAPI, const QString& ARecurso);
    bool cancelarViagemFaturada(double AIdAPI, const QString& ARecurso);
    bool cancelarRota(double AIdAPI, const QString& ARecurso);
    bool cancelarPedido(double AIdAPI, const QString& ARecurso);
    bool alterarPontoReferencia(double AIdAPI, const QString& ARecurso);
    bool alterarVeiculoRavex(double AIdAPI, const QString& ARecurso);
    // ApisulLog (apisul/): the plan's buttons and the insertion client's hook
    void btnApisulEnviaClick();
    void btnApisulBuscaClick();
    void btnApisulCancelaClick();
    void HTTPRIOBeforeExecute(const QString& MethodName, QByteArray& SOAPRequest);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void montaTela();
    void ligaOperacoes();
    // The company's service as the parameters row names it now.
    monitoramento::LayoutIntegracao layout() const;
    // An action or press begins: its name, and the failure record but its status cleared.
    void iniciaAcao(const QString& nome);
    // The operations panel's frame: clean start, the dispatcher, and on failure
    // the line and the failure's log row.
    void executaOperacao(const QString& nome,
                         QString (TF_IntegracaoMonitoramentoViagens::*operacao)(double, const QString&));
    // The guard and the authentication every shipment operation starts with.
    bool aberturaOperacao(double AIdAPI, const QString& AIntegracao, bool envia, bool autenticaSempre);
    // The shipment's status as the guard read it at the start of the press (null: 0).
    int statusMonitoramentoLido() const;
    // The text of a failed action for the user, from the last answer's status;
    // the silent abort gives an empty text.
    QString mensagemPorStatus(const std::exception& erro, bool comNaoEncontrado) const;
    // The action frame: the operation under the failure handler that logs it.
    void executaAcao(const QString& nome, void (TF_IntegracaoMonitoramentoViagens::*operacao)(double, const QString&),
                     bool textoPorStatus);
    void recusa(bool& resultado, const QString& recurso, const QString& identificador, const QString& mensagem);

    std::unique_ptr<monitoramento::Passos> m_passos;
    std::unique_ptr<monitoramento::Pathfind> m_pathfind;
    std::unique_ptr<monitoramento::Trafegus> m_trafegus;
    std::unique_ptr<monitoramento::Ravex> m_ravex;
    std::unique_ptr<monitoramento::Apisul> m_apisul;
};

// The window of the Ravex action running now (null between actions).
extern QPointer<TF_IntegracaoMonitoramentoViagens> F_IntegracaoMonitoramentoViagens;

} // namespace rot
