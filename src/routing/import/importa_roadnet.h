#pragma once
// The Roadnet route return: one planned stop per line, six fields separated
// by ";" (plate; kilometres; stop sequence; date; order; route), a loading
// list per run of lines of one route, imported all or nothing.
#include "routing/import/importacao_retorno.h"

namespace rot {

// A file that cannot be read fails before the import (the error goes to the
// caller); everything after that ends as the imports do.
ResultadoImportacao importaRetornoRoadnet(const ContextoImportacao& contexto, const QString& caminho);

} // namespace rot
