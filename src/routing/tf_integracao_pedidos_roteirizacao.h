#pragma once
// The order routing window.
#include <QDialog>
#include <QPointer>

namespace rot {

class TF_IntegracaoPedidosRoteirizacao : public QDialog {
    Q_OBJECT
public:
    explicit TF_IntegracaoPedidosRoteirizacao(QWidget* parent = nullptr);
};

// The most recently created routing window (null once it is destroyed).
extern QPointer<TF_IntegracaoPedidosRoteirizacao> F_IntegracaoPedidosRoteirizacao;

// Creates a routing window owned by the library and names it in the global.
TF_IntegracaoPedidosRoteirizacao* CriaIntegracaoPedidosRoteirizacao();

} // namespace rot
