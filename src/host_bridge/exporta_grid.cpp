/*
 * Asks the user for a target file and writes the grid in the format its extension names.
 * NomeArquivoExportacao settles the name, extension and overwriting; an empty result means the
 * user gave up, and ExportaGridExcel then leaves the grid untouched.
 */
#include "host_bridge/exporta_grid.h"

#include "platform/core/errors.h"
#include "platform/ui/grid.h"
#include "platform/ui/ui.h"

#include <QFileInfo>

namespace rot {

QString NomeArquivoExportacao(const QString& pasta)
{
    const QString xlsx = QStringLiteral("Excel XLSX (*.xlsx *.XLSX)");
    const QString xls = QStringLiteral("Excel XLS (*.xls *.XLS)");
    QString filtro = xlsx;
    // filtro is passed by address and read again below: "vendas" with the XLS type chosen becomes
    // "vendas.xls".
    QString nome = ui::facade().saveFileName(nullptr, QStringLiteral("Exportar dados do grid"), pasta,
                                             xlsx + QStringLiteral(";;") + xls, &filtro);
    if (nome.isEmpty())
        return {};
    // A name typed without an extension takes that of the chosen file type.
    if (QFileInfo(nome).suffix().isEmpty())
        nome += filtro == xls ? QStringLiteral(".xls") : QStringLiteral(".xlsx");
    // Checked after the extension is added, so the question concerns the file really written.
    if (QFileInfo::exists(nome) && !ui::confirma(QStringLiteral("Arquivo já existe. Deseja substituí-lo?")))
        return {};
    return nome;
}

void ExportaGridExcel(ui::Grid* grid, const QString& pasta)
{
    const QString nome = NomeArquivoExportacao(pasta);
    if (nome.isEmpty())
        return;
    // Upper case lets "a.Xls" match. A name such as "dados.v2" already has a suffix, gets none
    // added and ends in the error below.
    const QString ext = QLatin1Char('.') + QFileInfo(nome).suffix().toUpper();
    grid->expandAll();
    if (ext == QLatin1String(".XLS"))
        grid->exportXls(nome);
    else if (ext == QLatin1String(".XLSX"))
        grid->exportXlsx(nome);
    else
        throw Erro(QStringLiteral("Extensão de arquivo não suportada!"));
    ui::informacao(QStringLiteral("Exportação do grid concluída."));
}

} // namespace rot
