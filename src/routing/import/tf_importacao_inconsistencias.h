#pragma once
// What the three import windows share: the list of the orders an import
// refused ("Pedido", "Placa", "Mensagem") and its export button. Each window
// lives for one import; its caller shows it modally when the import's result
// is 0 (orders were refused).
#include "host_bridge/tf_global_form5.h"
#include "routing/import/lista_inconsistencias.h"

#include <functional>

class QToolButton;
class QWidget;

namespace rot {

namespace ui {
class Grid;
}

class TF_ImportacaoInconsistencias : public TF_Single_Form5 {
    Q_OBJECT
public:
    TF_ImportacaoInconsistencias(QWidget* parent, const QString& nome, const QString& titulo);

    ui::Grid* cxGridPendentes = nullptr;
    QWidget* pnlBotoes = nullptr;
    QToolButton* btnExportarExcel = nullptr;

    // FRETE_PADRAO of the company's parameters row, set by the caller.
    QString fretePadrao;
    // The company's export folder, where the export's save dialog starts; set
    // by the caller (empty: the dialog's own start).
    QString pastaExportacao;

    // Exports the list as the grid shows it.
    void btnExportarExcelClick();
};

// The windows of the file imports (Pathfind, Roadnet): their refusals are
// listed from memory.
class TF_ImportacaoArquivoRotas : public TF_ImportacaoInconsistencias {
    Q_OBJECT
public:
    TF_ImportacaoArquivoRotas(QWidget* parent, const QString& nome, const QString& titulo);

    // ID_TIPO_DESPESA_PEDAGIO of the parameters row (0 when null), set by the caller.
    double idTipoDespesaPedagio = 0;

    ListaInconsistencias inconsistencias;

protected:
    // Runs an import for the company with this window's settings and lists its refusals.
    double importa(double codigoEmpresa, const std::function<ResultadoImportacao(const ContextoImportacao&)>& importacao);
};

} // namespace rot
