#pragma once
// The statements of the integration API registry: the API row joined with its
// resource row whose name matches without regard to case (:ID_INTEGRACAO_API,
// :NOME_RECURSO).
#include <QString>

namespace rot::consultas_registro {

// The account, the address (url + path), the resource's id and the period from
// its pointer to the day after the database's date.
const QString& parametrosIntegracao();
// The stored token and its validity: the pointer plus 120 minutes.
const QString& validaToken();

} // namespace rot::consultas_registro
