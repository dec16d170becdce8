#pragma once
// The Pathfind import window: runs the import of a Pathfind return file
// (standard, or 14.6 for companies that monitor their trips with PathFind)
// and lists the orders it refused.
#include "routing/import/tf_importacao_inconsistencias.h"

#include <QPointer>

namespace rot {

class TF_ImportacaoPathFindRotas : public TF_ImportacaoArquivoRotas {
    Q_OBJECT
public:
    explicit TF_ImportacaoPathFindRotas(QWidget* parent = nullptr);

    // The return id, 0 (orders refused: the list holds them) or -1 (failed).
    double processaRetorno(const QString& caminho, double codigo_empresa);
    double processaRetorno14_6(const QString& caminho, double codigo_empresa);
};

// The most recent Pathfind import window (null once it is released).
extern QPointer<TF_ImportacaoPathFindRotas> F_ImportacaoPathFindRotas;

} // namespace rot
