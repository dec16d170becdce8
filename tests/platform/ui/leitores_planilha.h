#pragma once
// Readers of the workbooks the grid writes, for the tests: the first sheet's
// cells of an .xlsx (zip + sheet XML) and of an .xls (compound file + BIFF8).
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

namespace rot::test {

// Cells by (row, column), 0-based: strings as QString, numbers as double.
using Celulas = QMap<QPair<int, int>, QVariant>;

// One member of a zip file, inflated; empty when absent.
QByteArray membroZip(const QByteArray& zip, const QString& nome);
Celulas leXlsx(const QString& caminho);
// Also reports whether the sheet XML holds any formula element.
bool xlsxTemFormula(const QString& caminho);
Celulas leXls(const QString& caminho);

} // namespace rot::test
