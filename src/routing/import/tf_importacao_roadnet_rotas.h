#pragma once
// The Roadnet import window: runs the import of a Roadnet return file and
// lists the orders it refused.
#include "routing/import/tf_importacao_inconsistencias.h"

#include <QPointer>

namespace rot {

// idTipoDespesaPedagio is set by the caller as for Pathfind; Roadnet books no toll.
class TF_ImportacaoRoadnetRotas : public TF_ImportacaoArquivoRotas {
    Q_OBJECT
public:
    explicit TF_ImportacaoRoadnetRotas(QWidget* parent = nullptr);

    // The return id, 0 (orders refused: the list holds them) or -1 (failed).
    // A file that cannot be read fails with an error to the caller.
    double processaRetorno(const QString& caminho, double codigo_empresa);
};

extern QPointer<TF_ImportacaoRoadnetRotas> F_ImportacaoRoadnetRotas;

} // namespace rot
