#pragma once
// What was handed to a route planner: one row of VORKA_VEN.PEDIDO_INTEGRACAO per
// exported order and one of VORKA_VEN.CLIENTE_INTEGRACAO per customer sent to
// Visilog. Each row is updated when it exists and inserted otherwise, as one unit.
#include "routing/export/registros_exportacao.h"

#include <QString>

#include <functional>

namespace rot {

// Records every order of the list as sent ("E") in `nomeArquivo` (first 100
// characters). A failure ends the recording at that order (the orders before it
// stay recorded) and goes on to the caller. `localizar`, which reopens the
// routing window's order lists, runs once when the recording ends, also after
// a failure.
void atualizaPedidoIntegracao(const ListaExportacao<TPedidoRoteirizador>& pedidos, const QString& nomeArquivo,
                              const std::function<void()>& localizar);
void atualizaPedidoIntegracao(const ListaExportacao<TPedidoRoadnet>& pedidos, const QString& nomeArquivo,
                              const std::function<void()>& localizar);
void atualizaPedidoIntegracao(const ListaExportacao<TPedidoRastreador>& pedidos, const QString& nomeArquivo,
                              const std::function<void()>& localizar);

// Records every customer of the list as sent in the workbook `nomeArquivo`.
void atualizaClienteIntegracao(const ListaExportacao<TClienteRastreador>& clientes, const QString& nomeArquivo);

} // namespace rot
