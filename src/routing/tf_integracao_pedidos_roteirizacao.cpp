#include "routing/tf_integracao_pedidos_roteirizacao.h"

#include "host_bridge/biblioteca.h"

namespace rot {

QPointer<TF_IntegracaoPedidosRoteirizacao> F_IntegracaoPedidosRoteirizacao;

TF_IntegracaoPedidosRoteirizacao::TF_IntegracaoPedidosRoteirizacao(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_IntegracaoPedidosRoteirizacao"));
    setWindowTitle(QStringLiteral("Integração Roteirização"));
}

TF_IntegracaoPedidosRoteirizacao* CriaIntegracaoPedidosRoteirizacao()
{
    auto* janela = new TF_IntegracaoPedidosRoteirizacao();
    registraJanela(janela);
    F_IntegracaoPedidosRoteirizacao = janela;
    return janela;
}

} // namespace rot
