#pragma once
// Numbers written with a float-format picture, with the library's separators:
// "0" and "#" digits, "," thousands, "." decimals, literal and quoted text
// ("Total:,0"), sections for positive, negative and zero separated by ";".
//
//   formatFloatPicture(1234.5, QStringLiteral("##,##0.00"));   // "1.234,50"
#include <QString>

namespace rot {

// Formats a number with a float-format picture ("##,##0.00", "Total:,0") and
// the library's separators.
QString formatFloatPicture(double value, const QString& picture);

} // namespace rot
