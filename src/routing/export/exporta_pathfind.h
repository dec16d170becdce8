#pragma once
// The Pathfind planner's fixed-width files: customers, products, orders (with
// their items on the order's line) and vehicles.
#include "platform/db/database.h"
#include "routing/export/painel_remessa.h"

#include <QString>

namespace rot {

// Lines of the four files (237, 153, 118 + 68 per item and 71 characters), from
// the current row of their queries. A value that does not fit its field fails
// with `ErroCampoExportacao`.
QString linhaClientePathfind(const db::Query& cliente, bool coordenadasComVirgula = false);
QString linhaProdutoPathfind(const db::Query& produto);
QString parteOrdemPathfind(const db::Query& pedido);
QString parteItemPathfind(const db::Query& item, const QString& pedido);
QString linhaVeiculoPathfind(const db::Query& veiculo);

// Each writer reports its failure itself and returns normally; the result tells
// whether the file was written completely. The customers and orders writers
// give back the full path of the file they created (also after a failure).
bool ExportaClientesPathfind(const QString& diretorio, qlonglong empresa, db::Query& linhas, QString& nomeArquivo,
                             PainelRemessa& painel);
bool ExportaProdutosPathfind(const QString& diretorio, qlonglong empresa, bool cargaInicial, db::Query& linhas,
                             PainelRemessa& painel);
bool ExportaPedidosPathfind(const QString& diretorio, qlonglong empresa, db::Query& pedidos, db::Query& itens,
                            QString& nomeArquivo, PainelRemessa& painel);
bool ExportaVeiculosPathfind(const QString& diretorio, db::Query& linhas, PainelRemessa& painel);

// Reopens the items query for one order (company and order id as integers).
void abreItensPedido(db::Query& itens, qlonglong empresa, qlonglong sequencialPedido);

} // namespace rot
