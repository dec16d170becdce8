#pragma once
// The Pathfind planner's fixed-width files: customers, products, orders (with
// their items on the order's line) and vehicles. Rows are streamed from their
// queries straight into each file's buffer.
#include "platform/db/database.h"
#include "routing/export/escritor_remessa.h"
#include "routing/export/painel_remessa.h"

#include <QString>

namespace rot {

// The customers record (237 characters) of the cursor's rows; Roadnet's file
// wants decimal commas in the coordinates. A quantity or value that does not
// fit its field fails with `ErroCampoExportacao`; codes and names are cut.
EscreveRegistro registroClientePathfind(const db::Cursor& cliente, bool coordenadasComVirgula);

// Each writer reports its failure itself and returns normally; the result tells
// whether the file was written completely. The customers and orders writers
// give back the full path of the file they wrote. `pedidos`, the number of
// orders of an export of orders, is the progress bar's maximum (0: the rows
// are counted first).
bool ExportaClientesPathfind(const QString& diretorio, qlonglong empresa, db::Query& linhas, QString& nomeArquivo,
                             PainelRemessa& painel, int pedidos = 0);
bool ExportaProdutosPathfind(const QString& diretorio, qlonglong empresa, bool cargaInicial, db::Query& linhas,
                             PainelRemessa& painel, int pedidos = 0);
// Leaves "Arquivos gerados com sucesso!" to its caller, which says it once the
// orders are recorded as sent.
bool ExportaPedidosPathfind(const QString& diretorio, qlonglong empresa, db::Query& pedidos, db::Query& itens,
                            QString& nomeArquivo, PainelRemessa& painel, int totalPedidos = 0);
bool ExportaVeiculosPathfind(const QString& diretorio, db::Query& linhas, PainelRemessa& painel);

// Sets the items query's parameters for one order (company and order id as integers).
void parametrosItensPedido(db::Query& itens, qlonglong empresa, qlonglong sequencialPedido);

} // namespace rot
