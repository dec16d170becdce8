#pragma once
// Ravex: the orders of key list 1 with the reference data Ravex needs first
// (pedidos.cpp), the vehicle on the routing window's vehicle list (veiculos.cpp),
// the routes planned since the last import turned into loading lists
// (rotas.cpp), and a shipment sent as an invoiced trip with its deliveries,
// invoices and items, cancelled, or corrected (viagem.cpp). Each object Ravex
// accepts keeps its Ravex id on its host row and is not sent again.
//
// Every call is one step of the step frame (passos/), described by a step
// descriptor; each takes the resource name of its registry row and the API id.
#include "monitoring/passos/passos.h"

#include <QPointer>

namespace rot {
class TF_IntegracaoPedidosRoteirizacao;
}

namespace rot::monitoramento {

class Ravex {
public:
    // What Ravex reads of the window: the routing window the actions came
    // from (its vehicle list and parameters row; null: the most recent one).
    Ravex(Passos& passos, const QPointer<TF_IntegracaoPedidosRoteirizacao>& roteirizacao);

    // Opens the queries of a process while the company's service is Ravex:
    // "EnviaPedidoRavex" the order vSequencialPedido with its customer,
    // "MonitoramentoRavex" the shipment's trip, deliveries and invoices.
    void openQuerys(const QString& vProcesso);

    // --- orders (pedidos.cpp) -------------------------------------------------------
    // The orders of key list 1, each with what Ravex lacks of it.
    void enviaPedidos(double AIdAPI);
    bool enviarGrupoReferencia(double AIdAPI, const QString& ARecurso);
    bool ObterEstado(double AIdAPI, const QString& ARecurso);
    bool ObterCidade(double AIdAPI, const QString& ARecurso);
    bool enviarPontoReferencia(double AIdAPI, const QString& ARecurso);
    bool enviarProdutos(double AIdAPI, const QString& ARecurso);
    bool enviarPedido(double AIdAPI, const QString& ARecurso);
    bool enviarItensPedido(double AIdAPI, const QString& ARecurso);

    // --- vehicles (veiculos.cpp) ------------------------------------------------------
    // The vehicle on the routing window's vehicle list.
    void enviaCarga(double AIdAPI);
    bool enviarTipoVeiculo(double AIdAPI, const QString& ARecurso);
    bool localizarTransportadora(double AIdAPI, const QString& ARecurso);
    bool enviarVeiculoRavex(double AIdAPI, const QString& ARecurso);

    // --- the route return (rotas.cpp) ---------------------------------------------------
    bool obterRotas(double AIdAPI, const QString& ARecurso);
    bool obterItensRota(double AIdAPI, const QString& ARecurso, const QString& APlaca, double idRetornoRoterizador);
    double LocalizarVeiculoPorPlaca(const QString& placa, double empresa, double romaneio);
    bool ValidarPedidoEmpresa(const QString& placa, double empresa, double pedido);
    bool ValidarPedidoVinculado(const QString& placa, double empresa, double pedido);
    bool ValidarPedidoCancelado(const QString& placa, double empresa, double pedido, double romaneio);

    // --- invoiced trips, cancellations and updates (viagem.cpp) ------------------------
    // The "Envia" chain: trip, deliveries, invoices, items.
    void enviaViagemFaturada(double AIdAPI);
    bool localizarViagemFaturadaIdentificador(double AIdAPI, const QString& ARecurso);
    bool enviarViagemFaturada(double AIdAPI, const QString& ARecurso);
    bool localizarEntrega(double AIdAPI, const QString& ARecurso);
    bool enviarEntrega(double AIdAPI, const QString& ARecurso);
    bool enviarNotasFiscais(double AIdAPI, const QString& ARecurso);
    bool enviarItensNotasFiscais(double AIdAPI, const QString& ARecurso);
    bool cancelarViagemFaturada(double AIdAPI, const QString& ARecurso);
    bool cancelarRota(double AIdAPI, const QString& ARecurso);
    bool cancelarPedido(double AIdAPI, const QString& ARecurso);
    // Updates of a customer (the current row of Q_Pedido) and of a vehicle
    // (the current row of Q_Veiculo) Ravex already knows.
    bool alterarPontoReferencia(double AIdAPI, const QString& ARecurso);
    bool alterarVeiculoRavex(double AIdAPI, const QString& ARecurso);

    // --- the queries ------------------------------------------------------------------
    // The order being sent and what goes with it.
    db::Query Q_Pedido;
    db::Query Q_ValidaClienteRavex;
    db::Query Q_Peso;
    db::Query Q_ItemPedido;
    db::Query Q_PedidoIntegracao;
    // The vehicle being sent: its fleet type and owner, and the vehicle itself.
    db::Query Q_TipoVeiculo;
    db::Query Q_Veiculo;
    // The shipment's trip, deliveries and invoices (:SEQUENCIAL_ROMANEIO,
    // :CODIGO_EMPRESA, 0 for any company), and the items of one invoice (also
    // :ID_NOTA_FISCAL).
    db::Query Q_ViagemFaturada;
    db::Query Q_Entregas;
    db::Query Q_NotasFiscais;
    db::Query Q_ItensNotasFiscais;

private:
    TF_IntegracaoPedidosRoteirizacao& janelaRoteirizacao() const;
    // The next value of a database sequence.
    static double sequencia(const QString& nome);
    // The state or city id Ravex gave, on the order's delivery place or its customer.
    void gravaLocalidadeRavex(const char* coluna, const QString& id);
    // The body of a reference point from the current row of Q_Pedido, with or
    // without the city id (the update sends none).
    http::json::Valor corpoPontoReferencia(bool comCidade) const;
    // openQuerys("MonitoramentoRavex"), and the items of invoice vSequencialNota.
    void abreConsultasViagemFaturada();
    void abreItensNotaFiscal();
    // executaPasso for Ravex: an answer that is not a JSON object is no answer
    // of the service (RespostaNaoAceita), whatever its status.
    RespostaRest respostaRavex(const PassoRest& passo);
    // Accepted (status 200, "success" true) and carrying the member `membro`
    // (the new Ravex id) not empty; the id in `id`.
    static bool aceitoComId(const RespostaRest& resposta, const char* membro, QString* id);
    // A call Ravex did not accept: its answer in red, the failure record and
    // its log row (never as a call that succeeded); vErro when the failure marks it.
    void recusaRavex(const Passo& passo);
    // A call run inside another call's work: its silent abort becomes an error
    // of the outer call, reported with the outer call's request and answer.
    bool chamadaInterna(const std::function<bool()>& interna);
    // The item walk over Q_ItensNotasFiscais; false when an item send failed.
    bool percorreItensNotaFiscal(double AIdAPI);
    // Puts Q_NotasFiscais on the invoice's row; false when it has none.
    bool posicionaNotaFiscal(double idNotaFiscal);

    Passos& m_passos;
    CamposDaJanela& m_campos;
    const QPointer<TF_IntegracaoPedidosRoteirizacao>& m_roteirizacao;
};

} // namespace rot::monitoramento
