#pragma once

// The fonts of report cells. Templates name "Arial"; where it is not installed, the
// metric-compatible Liberation Sans takes its place, so texts wrap as the layout expects.

#include "platform/report/reporttemplate.h"

#include <QFont>

namespace report {

// The family that draws family here: itself, or its metric-compatible stand-in.
QString installedFamily(const QString &family);

// The cell's font at scale (points are multiplied by it; the painter's device decides the rest).
QFont reportFont(const CellFont &font, double scale);

} // namespace report
