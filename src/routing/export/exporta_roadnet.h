#pragma once
// The Roadnet planner's files: the fixed-width customers file (the Pathfind
// layout with decimal commas in the coordinates), the ";"-separated products
// file, and the paired order files `Pedido-` (one line per order) and
// `Produto-` (one line per item).
#include "platform/db/database.h"
#include "routing/export/painel_remessa.h"

#include <QString>

namespace rot {

QString linhaProdutoRoadnet(const db::Query& produto);
QString linhaPedidoRoadnet(const db::Query& pedido);
QString linhaItemRoadnet(const db::Query& item, int numeroLinha);

bool ExportaClientesRoadnet(const QString& diretorio, qlonglong empresa, db::Query& linhas, QString& nomeArquivo,
                            PainelRemessa& painel);
bool ExportaProdutosRoadnet(const QString& diretorio, qlonglong empresa, bool cargaInicial, db::Query& linhas,
                            PainelRemessa& painel);
// Gives back the full path of the `Pedido-` file; true when both files were
// written completely.
bool ExportaPedidosRoadnet(const QString& diretorio, qlonglong empresa, db::Query& pedidos, db::Query& itens,
                           QString& nomeArquivo, PainelRemessa& painel);

} // namespace rot
