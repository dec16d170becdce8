#pragma once
// What was handed to a route planner: one row of VORKA_VEN.PEDIDO_INTEGRACAO per
// exported order and one of VORKA_VEN.CLIENTE_INTEGRACAO per customer sent to
// Visilog. Each row is updated when it exists and inserted otherwise, as one unit.
#include "platform/db/database.h"
#include "routing/export/registros_exportacao.h"

#include <QList>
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

// The ticked rows of an order list, read where they are. The Pathfind and
// Roadnet files are read from the database, so their exports build no record
// per order: key list 1 is filled and the orders are recorded from these rows,
// and an export's memory does not grow with its number of orders.
class PedidosMarcados {
public:
    // `linhas`: row numbers of `lista`, in the grid's order.
    PedidosMarcados(const db::Query& lista, QList<int> linhas);
    int count() const { return static_cast<int>(m_linhas.size()); }
    qlonglong sequencial(int i) const;  // SEQUENCIAL_PEDIDO
    QString situacaoPedido(int i) const; // SITUACAO

private:
    const db::Query& m_lista;
    QList<int> m_linhas;
    int m_sequencial;
    int m_situacao;
};

void atualizaPedidoIntegracao(const PedidosMarcados& pedidos, const QString& nomeArquivo,
                              const std::function<void()>& localizar);
void atualizaPedidoIntegracao(const ListaExportacao<TPedidoRastreador>& pedidos, const QString& nomeArquivo,
                              const std::function<void()>& localizar);

// Records every customer of the list as sent in the workbook `nomeArquivo`.
void atualizaClienteIntegracao(const ListaExportacao<TClienteRastreador>& clientes, const QString& nomeArquivo);

} // namespace rot
