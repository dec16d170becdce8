#pragma once
// The trip monitoring window: connects a company's shipments, orders and
// vehicles with the one monitoring service the company uses (parameter
// LAYOUT_INTEGRACAO: "P" PathFind, "T" Trafegus, "X" Ravex, "A" ApisulLog).
//
// What every operation of the window shares lives here:
// - the window's fields (company, shipment, the object being sent) and the
//   failure record (vStatusCode, vRecurso, vJsonEnvio, vJsonRetorno,
//   vIdentificador) that a failing step fills and its action writes to the log;
// - the guard ValidaParametrizacao and the action frame of the Ravex actions;
// - the integration API registry (Q_ParametrosIntegracao, Q_ValidaToken), the
//   authentication Autenticacao and the REST step (registroDoPasso,
//   executaPasso, passo): every step of every layout is written with them;
// - the log pane (exibirLog) and the integration log (RegistrarLogIntegracao).
//
// A step method follows one pattern (the Ravex order export is the model):
//
//   bool TF_...::enviarAlgo(double AIdAPI, const QString& ARecurso)
//   {
//       exibirLog(QStringLiteral("Enviando Algo..."), corPreta());
//       registroDoPasso(AIdAPI, ARecurso, ARecurso);        // aborts without its registry row
//       static const FalhaPasso falha{"enviarAlgo", "Envio de Algo Pendente",
//                                     "Atenção! Falha no Envio de Algo - ", kFimFalha, DepoisDaFalha::Aborta};
//       return passo(falha, [&] {
//           PassoRest p("POST", recursoAtual());
//           p.corpo.inserir(QStringLiteral("nome"), http::json::Valor::texto(...));
//           const RespostaRest r = executaPasso(p);
//           if (!sucesso(r))
//               throw RespostaNaoAceita();                 // the step's failure handler runs
//           ... store the id, green line, RegistrarLogIntegracao(...)
//           return true;
//       });
//   }
//
// Secrets never reach the pane or the log: exibirLog and RegistrarLogIntegracao
// pass every text through the window's mask, which knows each password and
// token the registry or a service handed the window.
#include "host_bridge/data_module.h"
#include "monitoring/passos/passos.h"
#include "platform/db/database.h"
#include "platform/http/cliente_http.h"
#include "platform/http/json.h"
#include "platform/soap/http_rio.h"

#include <QColor>
#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QWidget;

namespace rot {

class TF_IntegracaoPedidosRoteirizacao;

namespace monitoramento {
class Pathfind;
class Ravex;
class Trafegus;
}

using monitoramento::RespostaNaoAceita;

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
    QTextEdit* memoRetorno = nullptr;     // the log pane
    QPlainTextEdit* mmRequest = nullptr;  // last SOAP request (hidden)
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

    // The step frame every service calls through.
    monitoramento::Passos& passos() { return *m_passos; }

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

    // --- the Ravex actions (the routing window calls them in driven mode) -----
    void btnEnviaPedidosClick();
    void btnProcessaRetornoClick();
    void btnEnviaCargaClick();
    void memoRetornoPropertiesChange() {}

    // --- authentication and the REST step --------------------------------------
    bool Autenticacao(double AIdAPI, const QString& ARecurso) { return m_passos->Autenticacao(AIdAPI, ARecurso); }
    // Raises the communication message of a 4xx status; nothing for others.
    static void VerificarStatusHttp(int status) { monitoramento::Passos::VerificarStatusHttp(status); }
    using PassoRest = monitoramento::PassoRest;
    using RespostaRest = monitoramento::RespostaRest;
    using DepoisDaFalha = monitoramento::DepoisDaFalha;
    using FalhaPasso = monitoramento::FalhaPasso;
    static constexpr const char* kFimFalha = monitoramento::kFimFalha;
    bool registroDoPasso(double AIdAPI, const QString& ARecurso, const QString& recursoFalha, bool abortar = true)
    {
        return m_passos->registroDoPasso(AIdAPI, ARecurso, recursoFalha, abortar);
    }
    QString recursoAtual() const { return m_passos->recursoAtual(); }
    RespostaRest executaPasso(const PassoRest& p) { return m_passos->executaPasso(p); }
    static bool sucesso(const RespostaRest& r) { return monitoramento::Passos::sucesso(r); }
    bool passo(const FalhaPasso& falha, const std::function<bool()>& trabalho) { return m_passos->passo(falha, trabalho); }
    void registraFalha() { m_passos->registraFalha(); }
    void registraFalha(const QString& recurso) { m_passos->registraFalha(recurso); }

    // --- log pane and integration log -------------------------------------------
    static QColor corPreta() { return monitoramento::Passos::corPreta(); }
    static QColor corVermelha() { return monitoramento::Passos::corVermelha(); }
    static QColor corVerde() { return monitoramento::Passos::corVerde(); }
    static QColor corDestaque() { return monitoramento::Passos::corDestaque(); }
    static QColor corAzul() { return monitoramento::Passos::corAzul(); }
    void exibirLog(const QString& texto, const QColor& cor) { m_passos->exibirLog(texto, cor); }
    // Kinds: 0 "INCLUSÃO", 1 "ALTERAÇÃO", 2 "CONSULTA", 3 "EXCLUSÃO", 4 "PATCH".
    void RegistrarLogIntegracao(const QString& ARecurso, int tipo, double AIdAPI, int status, const QString& chave,
                                const QString& envio, const QString& retorno, const QString& identificador)
    {
        m_passos->RegistrarLogIntegracao(ARecurso, tipo, AIdAPI, status, chave, envio, retorno, identificador);
    }

    // --- what the run environment sets -----------------------------------------
    void setRelogio(std::function<QDateTime()> relogio) { m_passos->setRelogio(std::move(relogio)); }
    QDateTime agora() const { return m_passos->agora(); }
    monitoramento::MascaraSegredos& mascara() { return m_passos->mascara(); }
    QString semSegredos(const QString& texto) const { return m_passos->semSegredos(texto); }

    // --- the Ravex flows (ravex/) -------------------------------------------------
    // Orders of key list 1 with their reference data.
    void OperacaoEnviaPedido(double AIdAPI, const QString& AIntegracao);
    bool enviarGrupoReferencia(double AIdAPI, const QString& ARecurso);
    bool ObterEstado(double AIdAPI, const QString& ARecurso);
    bool ObterCidade(double AIdAPI, const QString& ARecurso);
    bool enviarPontoReferencia(double AIdAPI, const QString& ARecurso);
    bool enviarProdutos(double AIdAPI, const QString& ARecurso);
    bool enviarPedido(double AIdAPI, const QString& ARecurso);
    bool enviarItensPedido(double AIdAPI, const QString& ARecurso);
    // The vehicle on the routing window's vehicle list.
    void OperacaoEnviaCarga(double AIdAPI, const QString& AIntegracao);
    bool enviarTipoVeiculo(double AIdAPI, const QString& ARecurso);
    bool localizarTransportadora(double AIdAPI, const QString& ARecurso);
    bool enviarVeiculoRavex(double AIdAPI, const QString& ARecurso);
    // The routes planned since the last import, as loading lists.
    void OperacaoRoteirizadorRetorno(double AIdAPI, const QString& AIntegracao);
    bool obterRotas(double AIdAPI, const QString& ARecurso);
    bool obterItensRota(double AIdAPI, const QString& ARecurso, const QString& APlaca, double idRetornoRoterizador);
    double LocalizarVeiculoPorPlaca(const QString& placa, double empresa, double romaneio);
    bool ValidarPedidoEmpresa(const QString& placa, double empresa, double pedido);
    bool ValidarPedidoVinculado(const QString& placa, double empresa, double pedido);
    bool ValidarPedidoCancelado(const QString& placa, double empresa, double pedido, double romaneio);
    // Invoiced trips, their cancellations and updates.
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
    monitoramento::Ravex& ravex() { return *m_ravex; }

    // --- the operations panel: one shipment handed to the company's service ----
    // Each press starts clean (error flag and status cleared) and runs its
    // dispatcher under the failure handler that writes the failure's log row.
    void btn_EnviaClick();
    void btnCorrigeClick();
    void btnCancelaClick();       // asks first
    void btnCancelaRotaClick();
    QString OperacaoEnvia(double AIdAPI, const QString& AIntegracao);
    QString OperacaoResolve(double AIdAPI, const QString& AIntegracao);
    QString OperacaoCancela(double AIdAPI, const QString& AIntegracao);
    QString OperacaoRoteirizadorCancelaRotas(double AIdAPI, const QString& AIntegracao);
    QString OperacaoRoteirizadorCancelaPedidos(double AIdAPI, const QString& AIntegracao);

    // --- PathFind trip release (pathfind/) -----------------------------------------
    bool ConfirmarCarregamento(double AIdAPI, const QString& ARecurso);
    bool LiberarViagem(double AIdAPI, const QString& ARecurso);
    bool ConsultarLiberacaoViagem(double AIdAPI, const QString& ARecurso);
    bool ReverterLiberacaoViagem(double AIdAPI, const QString& ARecurso);

    // --- Trafegus trips and registrations (trafegus/) ------------------------------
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
    monitoramento::Trafegus& trafegus() { return *m_trafegus; }

public:

    // --- ApisulLog risk-management plans (monitoramento_apisul.cpp) --------------
    // Insert, query and cancel the shipment's plan; each handles its own
    // failures (red line and log row) and ends with the silent abort when the
    // service could not be reached.
    void btnApisulEnviaClick();
    void btnApisulBuscaClick();
    void btnApisulCancelaClick();
    // Runs before each request of HTTPRIO: the request's text replaces
    // mmRequest, with its token element emptied; the request goes out unchanged.
    void HTTPRIOBeforeExecute(const QString& MethodName, QByteArray& SOAPRequest);
    // The SOAP client of the plan insertion.
    soap::HttpRIO HTTPRIO;
    db::Query Q_RomaneioApisul{dataBase()};
    db::Query Q_TipoOPeracaoApisul{dataBase()};
    db::Query Q_VeiculoApisul{dataBase()};
    db::Query Q_MotoristaApisul{dataBase()};
    db::Query Q_LocalEntregaApisul{dataBase()};


protected:
    void showEvent(QShowEvent* event) override;

private:
    void montaTela();
    void ligaOperacoes();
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
    QString mensagemPorStatus(const QString& mensagem, bool comNaoEncontrado) const;
    // The action frame: the operation under the failure handler that logs it.
    void executaAcao(const QString& nome, void (TF_IntegracaoMonitoramentoViagens::*operacao)(double, const QString&),
                     bool textoPorStatus);
    bool trataFalhaPasso(const FalhaPasso& falha, const std::exception& erro) { return m_passos->trataFalhaPasso(falha, erro); }
    void recusa(bool& resultado, const QString& recurso, const QString& identificador, const QString& mensagem);
    void gravaId(const QString& sql, const QString& id, const QVariant& chave) { m_passos->gravaId(sql, id, chave); }
    void movePonteiro(const QVariant& idRecurso) { m_passos->movePonteiro(idRecurso); }
    const monitoramento::Passos::UltimaResposta& ultima() const { return m_passos->ultimaResposta(); }

    std::unique_ptr<monitoramento::Passos> m_passos;
    std::unique_ptr<monitoramento::Pathfind> m_pathfind;
    std::unique_ptr<monitoramento::Trafegus> m_trafegus;
    std::unique_ptr<monitoramento::Ravex> m_ravex;
};

// The window of the Ravex action running now (null between actions).
extern QPointer<TF_IntegracaoMonitoramentoViagens> F_IntegracaoMonitoramentoViagens;

} // namespace rot
