#pragma once
// The registry check's tests: the small order data of the routing window's
// tests, company 1 with its tax number and state, its NF-e parameters pointing
// at a loopback NF-e manager, and the routing window with March's pending list.
#include "fakes/sefaz/gerenciador_nfe_fake.h"
#include "host_support/host_fixture.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"

#include <QString>

#include <memory>

namespace rot::test {

// The manager's credentials in the tests; they must never show up anywhere.
inline const QString kUsuarioNFe = QStringLiteral("usuario.gerenciador");
inline const QString kSenhaNFe = QStringLiteral("S3nh@-do-Gerenciador");
// Company 1's tax number as stored.
inline const QString kCnpjEmpresa = QStringLiteral("12345678000195");

class SefazTest : public LibraryTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Company 1's NF-e parameters: the loopback manager (or `porta`), group "G1".
    void parametrosNFe(const QString& mensageiro = QStringLiteral("M"), int porta = 0,
                       const QString& grupo = QStringLiteral("G1"));
    // Opens the routing window on company 1 with the pending orders of March 2026.
    TF_IntegracaoPedidosRoteirizacao& abreJanela();
    // Ticks (or unticks) the pending order with that id.
    void marca(int pedido, bool marcado = true);
    bool marcado(int pedido) const;

    fakes::GerenciadorNFeFake gerenciador;
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> janela;
};

} // namespace rot::test
