#pragma once

// A page of a prepared report as a picture, for the outputs that store pages as images.

#include <QImage>

namespace report {

struct PreparedReport;

// The page (from 0) drawn on white at dpi dots per inch, the paper's full size.
QImage pageImage(const PreparedReport &report, int page, int dpi);

} // namespace report
