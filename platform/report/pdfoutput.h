#pragma once

#include "platform/report/pagination.h"

#include <QString>

namespace report {

// Writes the pages as a PDF at path: the template's paper, texts and lines as vectors, one step
// per page. False when step cancelled (then no file is left); throws AppError when the file
// cannot be written.
bool writePdf(const PreparedReport &report, const QString &path, const StepFunction &step = {});

} // namespace report
