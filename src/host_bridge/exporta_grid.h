#pragma once
// Export of a list grid to a spreadsheet file chosen by the user.
#include <QString>

namespace rot {
namespace ui {
class Grid;
}

// The save dialog "Exportar dados do grid"; empty text when cancelled or when
// the user refused to replace an existing file.
QString NomeArquivoExportacao();
// Asks for a file name and writes what the grid shows to .xls or .xlsx, then
// "Exportação do grid concluída.".
void ExportaGridExcel(ui::Grid* grid);

} // namespace rot
