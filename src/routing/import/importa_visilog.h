#pragma once
// The Visilog route return: the routes of the period as the Visilog route
// service answers them, imported keeping the accepted orders and storing the
// refused ones as inconsistency rows.
#include "routing/import/importacao_retorno.h"

namespace rot {

// `resposta`: the service's JSON answer. Text that is not JSON, or JSON that
// is not a list, fails the import (general failure message, -1).
ResultadoImportacao importaRetornoVisilog(const ContextoImportacao& contexto, const QString& resposta);

} // namespace rot
