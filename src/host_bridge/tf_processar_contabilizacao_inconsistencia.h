#pragma once
// The accounting-inconsistency list the error dialog opens for a failure of the
// online accounting check, with its printed report.
#include "host_bridge/tf_global_form5.h"

#include <QPointer>
#include <QString>

#include <memory>

class QPrinter;
class QToolButton;

namespace rot {
namespace db {
class Query;
}
namespace ui {
class Grid;
}

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    std::unique_ptr<db::Query> Q_Inconsistencia;
    ui::Grid* cxGrid = nullptr;
    QToolButton* B_Imprime = nullptr;
    QString sEmpresaContabil;
    QString sPeriodoContabil;
    // The report's labels as the last printout filled them.
    QString pplbEmpresa;
    QString pplbPeriodo;

    // (Re)opens the list.
    void abreInconsistencias();
    void FormShow() override;
    void B_ImprimeClick();
    void RelatorioBeforePrint();
    // Prints the report (A4) on a printer; tests hand in a PDF printer.
    void imprimeRelatorio(QPrinter* printer);
};

extern QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

} // namespace rot
