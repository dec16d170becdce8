// The Ravex service's queries and what its flows share.
#include "monitoring/ravex/ravex.h"

#include "host_bridge/data_module.h"
#include "host_bridge/rotinas.h"
#include "monitoring/passos/textos_monitoramento.h"
#include "monitoring/ravex/consultas_ravex.h"
#include "monitoring/ravex/consultas_viagem.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"

namespace rot::monitoramento {

// Each query is tied to the host database and gets its SQL text once, here; none is opened yet.
// `m_passos`, `m_campos` and `m_roteirizacao` are references, so the `Passos` object and the
// caller's `QPointer` must outlive this object. Holding the pointer by reference lets a later
// change of window be seen.
Ravex::Ravex(Passos& passos, const QPointer<TF_IntegracaoPedidosRoteirizacao>& roteirizacao)
    : Q_Pedido(dataBase()), Q_ValidaClienteRavex(dataBase()), Q_Peso(dataBase()), Q_ItemPedido(dataBase()),
      Q_PedidoIntegracao(dataBase()), Q_TipoVeiculo(dataBase()), Q_Veiculo(dataBase()), Q_ViagemFaturada(dataBase()),
      Q_Entregas(dataBase()), Q_NotasFiscais(dataBase()), Q_ItensNotasFiscais(dataBase()), m_passos(passos),
      m_campos(passos.campos()), m_roteirizacao(roteirizacao)
{
    Q_Pedido.setSql(consultas_ravex::pedido());
    Q_ValidaClienteRavex.setSql(consultas_ravex::validaClienteRavex());
    Q_Peso.setSql(consultas_ravex::peso());
    Q_ItemPedido.setSql(consultas_ravex::itemPedido());
    Q_PedidoIntegracao.setSql(consultas_ravex::pedidoIntegracao());
    Q_TipoVeiculo.setSql(consultas_ravex::tipoVeiculo());
    Q_Veiculo.setSql(consultas_ravex::veiculo());
    Q_ViagemFaturada.setSql(consultas_viagem_ravex::viagemFaturada());
    Q_Entregas.setSql(consultas_viagem_ravex::entregas());
    Q_NotasFiscais.setSql(consultas_viagem_ravex::notasFiscais());
    Q_ItensNotasFiscais.setSql(consultas_viagem_ravex::itensNotasFiscais());
}

void Ravex::openQuerys(const QString& vProcesso)
{
    // Under another layout nothing is closed, bound or opened, and the customer fields in
    // `m_campos` keep their values.
    if (m_passos.layout() != LayoutIntegracao::Ravex)
        return;
    if (vProcesso == QLatin1String("EnviaPedidoRavex")) {
        Q_Pedido.close();
        Q_Pedido.param(QStringLiteral("CODIGO_EMPRESA"), m_campos.vCodigoEmpresa);
        Q_Pedido.param(QStringLiteral("SEQUENCIAL_PEDIDO"), m_campos.vSequencialPedido);
        Q_Pedido.open();
        // The order must be open by now, as its CODIGO_CLIENTE is the parameter of the customer
        // query.
        Q_ValidaClienteRavex.close();
        Q_ValidaClienteRavex.param(QStringLiteral("CODIGO_CLIENTE"),
                                   valorCampo(Q_Pedido, QStringLiteral("CODIGO_CLIENTE")));
        Q_ValidaClienteRavex.open();
        m_campos.vCodigoCliente = valorCampo(Q_ValidaClienteRavex, QStringLiteral("CODIGO_CLIENTE")).toDouble();
        m_campos.vSequencialTipoCliente =
            valorCampo(Q_ValidaClienteRavex, QStringLiteral("SEQUENCIAL_TIPO_CLIENTE")).toDouble();
    } else if (vProcesso == QLatin1String("MonitoramentoRavex")) {
        abreConsultasViagemFaturada();
    }
}

TF_IntegracaoPedidosRoteirizacao& Ravex::janelaRoteirizacao() const
{
    // The pointer is read anew on each call; once the window is destroyed it yields null.
    return rot::janelaRoteirizacao(m_roteirizacao.data());
}

// A double holds whole numbers exactly up to 2^53; beyond that, neighbouring ids would merge.
double Ravex::sequencia(const QString& nome) { return static_cast<double>(ProximoSequencial(nome)); }

} // namespace rot::monitoramento
