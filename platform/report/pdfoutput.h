#pragma once

#include "platform/report/pagination.h"

class QIODevice;

namespace report {

// Draws the pages as a PDF on device: the template's paper, texts and lines as vectors, one step
// per page. False when step cancelled.
bool renderPdf(const PreparedReport &report, QIODevice &device, const StepFunction &step);

} // namespace report
