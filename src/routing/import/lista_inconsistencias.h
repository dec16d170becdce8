#pragma once
// The refusals of a Pathfind or Roadnet import as the window lists them: in
// memory, in the order they were recorded, at most 250 characters of each
// message. They are never written to the database.
#include "platform/db/row_set.h"
#include "routing/import/importacao_retorno.h"

namespace rot {

class ListaInconsistencias : public db::RowSet {
public:
    ListaInconsistencias();
    void preenche(const QList<Inconsistencia>& inconsistencias);
};

} // namespace rot
