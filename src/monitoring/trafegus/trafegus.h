#pragma once
// Trafegus: before a trip is sent, the shipment's vehicle, driver, first
// helper and carrier must be known to Trafegus. Each is looked up by its key
// (plate, CPF, CNPJ) and registered when Trafegus does not know it; the codes
// Trafegus gives are kept on the vehicle and employee rows. Then the trip is
// inserted (status 1, the trip code on the shipment), made effective (status
// 2) or cancelled (status 3); a vehicle, driver or helper Trafegus already
// knows can be corrected.
//
// Every Trafegus call carries the installation's application key in the
// header "X-App-Trafegus" (roteirizacao.ini, Trafegus/X-App-Trafegus) and the
// registry's credentials as basic authentication. A call whose key is empty
// is not made.
//
// While the company's service is Trafegus, every integration log row of the
// window carries the message of the last Trafegus answer ("Sucesso",
// "Falha", vMsgRetorno) in MENSAGEM_RETORNO.
#include "monitoring/passos/passos.h"

namespace rot::monitoramento {

class Trafegus {
public:
    // What Trafegus reads of the window: the shipment's order rows (plate,
    // driver, trip code) and how the window reads them again
    // (CarregaDadosRomaneio, which also calls carregaRomaneio below).
    Trafegus(Passos& passos, db::Query& romaneio, std::function<void()> recarregaRomaneio);

    // Each takes the resource name of its registry row and the API id.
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

    // The shipment's Trafegus queries, opened with the shipment.
    void carregaRomaneio();
    // POSSUI_ENTREGADOR of the shipment's helper query is 1.
    bool possuiEntregador();
    // The trip body as it is sent, from the queries below (opens them).
    http::json::Valor corpoViagemTrafegus();

private:
    struct Busca;
    struct Envio;
    struct StatusViagem;
    struct Atualizacao;
    // A lookup: the key appended to the resource's address; found, the code
    // is stored, else the registration runs.
    bool busca(double AIdAPI, const QString& ARecurso, const Busca& busca);
    // A registration of one object under its kind's member.
    bool envio(double AIdAPI, const QString& ARecurso, const Envio& envio);
    // A new status of the shipment's trip (made effective, cancelled).
    bool statusViagem(double AIdAPI, const QString& ARecurso, const StatusViagem& status);
    // A correction of a vehicle, driver or helper Trafegus already knows.
    bool atualizacao(double AIdAPI, const QString& ARecurso, const Atualizacao& atualizacao);
    // The opening of every call: the step frame's, then the application key
    // it carries in "X-App-Trafegus"; a missing key ends the press.
    PassoRest prepara(const Passo& passo, double AIdAPI, const QString& ARecurso, const QByteArray& metodo);
    // An answer read as a JSON object. A JSON value of another kind raises
    // RespostaNaoAceita; so does text that is not JSON, unless `semJsonVazio`
    // (then it reads as an object without members).
    static http::json::Valor objetoTrafegus(const QString& resposta, bool semJsonVazio);
    // The statements of the queries below (the constructor sets them).
    void preparaConsultas();

    Passos& m_passos;
    db::Query& Q_Romaneio;
    std::function<void()> m_recarregaRomaneio;
    // The shipment's carrier, driver and helpers (opened with the shipment).
    db::Query Q_BuscaAjudanteRomaneio;
    // What the trip insertion sends: the trip with its carrier and load value,
    // the vehicle, the driver, the company's site, the delivery points with
    // their transport documents and invoices, and the last delivery.
    db::Query Q_InserirViagemTrafegus;
    db::Query Q_VeiculoTrafegus;
    db::Query Q_MotoristaTrafegus;
    db::Query Q_OrigemEmpresaTrafegus;
    db::Query Q_LocalEntregaTrafegus;
    db::Query Q_ConhecimentosTrafegus;
    db::Query Q_NFeConhecimentosTrafegus;
    db::Query Q_ClienteUltimaEntregaTrafegus;
    db::Query Q_ConhecimentoUltimaEntregaTrafegus;
};

} // namespace rot::monitoramento
