/*
 * Builds the window the imports share and runs the file imports through it. The base constructor
 * lays out the grid and the button bar but attaches no data; each derived window connects its own
 * source. For file imports, importa copies the window's settings into a context, calls the import
 * it was given and lists the refusals that come back, so the caller must set those settings first.
 */
#include "routing/import/tf_importacao_inconsistencias.h"

#include "host_bridge/exporta_grid.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace rot {

TF_ImportacaoInconsistencias::TF_ImportacaoInconsistencias(QWidget* parent, const QString& nome,
                                                           const QString& titulo)
    : TF_Single_Form5(parent)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    resize(760, 420);

    auto* layout = new QVBoxLayout(corpo());
    layout->setContentsMargins(4, 4, 4, 4);
    cxGridPendentes = new ui::Grid(corpo());
    cxGridPendentes->setObjectName(QStringLiteral("cxGridPendentes"));
    // These column names must match the fields of both kinds of source, the in-memory row set and
    // the Visilog query.
    cxGridPendentes->addColumn(QStringLiteral("SEQUENCIAL_PEDIDO"), QStringLiteral("Pedido"), {}, true,
                               ui::TipoColuna::Texto);
    cxGridPendentes->addColumn(QStringLiteral("PLACA"), QStringLiteral("Placa"));
    cxGridPendentes->addColumn(QStringLiteral("DESCRICAO_INCONSISTENCIA"), QStringLiteral("Mensagem"));
    cxGridPendentes->setColumnsSizedToGrid(true);
    layout->addWidget(cxGridPendentes, 1);

    pnlBotoes = new QWidget(corpo());
    pnlBotoes->setObjectName(QStringLiteral("pnlBotoes"));
    auto* lb = new QHBoxLayout(pnlBotoes);
    lb->setContentsMargins(0, 0, 0, 0);
    btnExportarExcel = new QToolButton(pnlBotoes);
    btnExportarExcel->setObjectName(QStringLiteral("btnExportarExcel"));
    btnExportarExcel->setText(QStringLiteral("Excel"));
    btnExportarExcel->setToolTip(QStringLiteral("Exportar"));
    lb->addWidget(btnExportarExcel);
    lb->addStretch(1);
    layout->addWidget(pnlBotoes);
    connect(btnExportarExcel, &QToolButton::clicked, this, ui::guarded([this](bool) { btnExportarExcelClick(); }));
}

void TF_ImportacaoInconsistencias::btnExportarExcelClick() { ExportaGridExcel(cxGridPendentes, pastaExportacao); }

TF_ImportacaoArquivoRotas::TF_ImportacaoArquivoRotas(QWidget* parent, const QString& nome, const QString& titulo)
    : TF_ImportacaoInconsistencias(parent, nome, titulo)
{
    // The row set is a member of this class and does not exist yet while the base constructor
    // runs, so it can be attached only here.
    cxGridPendentes->setRowSet(&inconsistencias);
}

double TF_ImportacaoArquivoRotas::importa(double codigoEmpresa,
                                          const std::function<ResultadoImportacao(const ContextoImportacao&)>& importacao)
{
    // The list starts empty at each import; a file the import cannot read leaves it so.
    inconsistencias.clearRows();
    ContextoImportacao c;
    // The context takes whole numbers, so the cast drops any fraction.
    c.codigoEmpresa = static_cast<qlonglong>(codigoEmpresa);
    c.fretePadrao = fretePadrao;
    c.idTipoDespesaPedagio = static_cast<qlonglong>(idTipoDespesaPedagio);
    const ResultadoImportacao r = importacao(c);
    // The list is filled whatever the result code is, and the code itself goes back unchanged.
    inconsistencias.preenche(r.inconsistencias);
    return r.resultado;
}

} // namespace rot
