#pragma once
// The Pathfind route return: a fixed-column text file of routes (a header line
// each, its polyline and its order lines), imported all or nothing. The 14.6
// variant, for companies that monitor their trips with PathFind, reads a wider
// order line that also carries the trip-monitoring route.
#include "routing/import/importacao_retorno.h"

namespace rot {

enum class VariantePathfind { Padrao, Monitoramento14_6 };

ResultadoImportacao importaRetornoPathfind(const ContextoImportacao& contexto, const QString& caminho,
                                           VariantePathfind variante);

} // namespace rot
