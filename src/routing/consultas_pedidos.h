#pragma once
// The statements of the order routing window: the company list, the company's
// parameters row, the delivery-window lookup and the three order lists
// (pending, blocked at the taxpayer registry, sent to the route planner).
//
// The order lists take the parameters CODIGO_EMPRESA (number), DATA_INICIAL
// and DATA_FINAL (dates; whole days, both included) and ID_JANELA_ENTREGA
// (number, 0 for every delivery window).
#include <QString>

namespace rot::consultas {

// Companies the session user may work with: CODIGO_EMPRESA, RAZAO_SOCIAL ("01 - Name").
const QString& empresas();
// Every column of the company's parameters row (parameter CODIGO_EMPRESA).
const QString& parametros();
// The delivery-window lookup: "<Todas>" with code 0 and the active windows,
// columns "Descrição" and "Código".
const QString& janelasEntrega();

const QString& pedidosPendentes();
const QString& pedidosInconsistentes();
const QString& pedidosEnviados();

} // namespace rot::consultas
