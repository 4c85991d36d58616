#pragma once

// How a cell turns a field's value into text.

#include "platform/report/reporttemplate.h"

#include <QLocale>
#include <QVariant>

namespace report {

// The text of a value in a format: an empty field gives an empty text; text values stay as
// stored; numbers in Text format take the general form with up to 15 significant digits and the
// locale's decimal separator; the decimal formats round half away from zero, on the value as its
// field stores it, and always write a decimal comma without digit grouping.
QString formatValue(const QVariant &value, ValueFormat format,
                    const QLocale &locale = QLocale::system());

// The value with decimals places and a decimal comma, rounded half away from zero as its
// decimal text reads; without digit grouping. dropZeroDecimals leaves out ",0".
QString fixedDecimals(double value, int decimals, bool dropZeroDecimals = false);

} // namespace report
