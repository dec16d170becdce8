#pragma once
// Export of a list grid to a spreadsheet file chosen by the user.
#include <QString>

namespace rot {
namespace ui {
class Grid;
}

// The save dialog "Exportar dados do grid", starting in `pasta` (the
// company's export folder when the caller has one; empty leaves the dialog's
// own start, the program's working folder); empty text when cancelled or when
// the user refused to replace an existing file.
QString NomeArquivoExportacao(const QString& pasta = {});
// Asks for a file name (the dialog starting in `pasta`, as above) and writes
// what the grid shows to .xls or .xlsx, then "Exportação do grid concluída.".
void ExportaGridExcel(ui::Grid* grid, const QString& pasta = {});

} // namespace rot
