#pragma once
// The Roadnet planner's files: the fixed-width customers file (the Pathfind
// layout with decimal commas in the coordinates), the ";"-separated products
// file, and the paired order files `Pedido-` (one line per order) and
// `Produto-` (one line per item).
#include "platform/db/database.h"
#include "routing/export/painel_remessa.h"

#include <QString>

namespace rot {

// `pedidos`: as for the Pathfind writers, the progress bar's maximum in an
// export of orders.
bool ExportaClientesRoadnet(const QString& diretorio, qlonglong empresa, db::Query& linhas, QString& nomeArquivo,
                            PainelRemessa& painel, int pedidos = 0);
bool ExportaProdutosRoadnet(const QString& diretorio, qlonglong empresa, bool cargaInicial, db::Query& linhas,
                            PainelRemessa& painel);
// Gives back the full path of the `Pedido-` file; true when both files were
// written completely (then both are in the folder, otherwise neither).
// Leaves "Arquivos gerados com sucesso!" to its caller, which says it once the
// orders are recorded as sent.
bool ExportaPedidosRoadnet(const QString& diretorio, qlonglong empresa, db::Query& pedidos, db::Query& itens,
                           QString& nomeArquivo, PainelRemessa& painel, int totalPedidos = 0);

} // namespace rot
