#pragma once

#include "platform/report/pagination.h"

class QIODevice;

namespace report {

// Draws the pages as a PDF on device: the template's paper, texts and lines as vectors, one step
// per page. pages (from 0) chooses the pages and their order; empty, every page. False when step
// cancelled.
bool renderPdf(const PreparedReport &report, QIODevice &device, const StepFunction &step,
               const QList<int> &pages = {});

} // namespace report
