#pragma once
// Small order data for the routing window's tests: two companies, a handful of
// customers, one representative, two categories, a few products, and a helper
// that writes an order with its items from a base order plus the columns a
// case changes.
#include "host_support/host_fixture.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <initializer_list>
#include <utility>
#include <vector>

namespace rot::test {

// An item of an order: the columns that differ from an unlabelled unit item
// of product 1001 (10 units at 2.50).
using Item = QVariantMap;

struct NovoPedido {
    NovoPedido(int id_, QVariantMap colunas_ = {}, std::vector<Item> itens_ = {Item{}}, QString integracao_ = {})
        : id(id_), colunas(std::move(colunas_)), itens(std::move(itens_)), integracao(std::move(integracao_))
    {
    }
    int id;
    QVariantMap colunas;     // columns of VORKA_VEN.PEDIDO that differ from the base order
    std::vector<Item> itens; // one plain item unless told otherwise
    QString integracao;      // SITUACAO_INTEGRACAO of a PEDIDO_INTEGRACAO row; empty: no row
};

// Reference rows every order test needs. Company 1: filter "E", situation "L",
// layout 3. Company 2: the same rules. Customers: 1 (MG, window 1, legal
// entity), 2 (SP, window 2), 3 (MG, no window), 4 (state code unknown to the
// host). Representative 1, categories 1 (registry check) and 2.
// Products: 1001 sold by the unit (net 0.5 kg), 1002 weighed (net 2 kg, weight
// unit KG), 1003 sold by the unit with weight unit KG (net 5 kg), 1004 without
// a net weight.
void semeiaCadastros(const HostDb& host);

// Writes an order dated 10/03/2026 10:00 (emission, delivery and invoicing),
// closed, situation "L", of company 1, customer 1, representative 1, category 1.
void inserePedido(const HostDb& host, const NovoPedido& p);

// Columns and their values, written as a list.
inline QVariantMap col(std::initializer_list<std::pair<QString, QVariant>> l)
{
    QVariantMap m;
    for (const auto& [k, v] : l)
        m[k] = v;
    return m;
}

} // namespace rot::test
