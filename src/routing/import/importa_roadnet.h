#pragma once
// The Roadnet route return: one planned stop per line, six fields separated
// by ";" (plate; kilometres; stop sequence; date; order; route), a loading
// list per run of lines of one route, imported all or nothing.
#include "routing/import/importacao_retorno.h"

namespace rot {

// Every failure ends as the imports do, a file that cannot be read included:
// the general message naming the error and the result -1.
ResultadoImportacao importaRetornoRoadnet(const ContextoImportacao& contexto, const QString& caminho);

} // namespace rot
