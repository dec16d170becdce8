#pragma once
// The Visilog import window: imports the Visilog route service's answer and
// lists, from the table, the refusals the import stored.
#include "platform/db/database.h"
#include "routing/import/tf_importacao_inconsistencias.h"

#include <QPointer>

namespace rot {

class TF_ImportacaoVisilogRotas : public TF_ImportacaoInconsistencias {
    Q_OBJECT
public:
    explicit TF_ImportacaoVisilogRotas(QWidget* parent = nullptr);

    // The company chosen in the routing window, set by the caller.
    double codigoEmpresa = 0;

    // The refusals of this import (ids under key list 1), by order number.
    db::Query qryInconsistencias;

    // The return id, 0 (orders refused: the list is reopened) or -1 (failed).
    double processaRetorno(const QString& arquivoJSon);
};

extern QPointer<TF_ImportacaoVisilogRotas> F_ImportacaoVisilogRotas;

} // namespace rot
