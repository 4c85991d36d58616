#pragma once

#include "platform/report/pagination.h"

class QIODevice;

namespace report {

// The resolution of the page pictures that RTF, JPEG and PNG outputs store.
inline constexpr int PictureDpi = 150;

// Writes the pages as an RTF document on device: the template's paper, one PNG picture per page
// fitted between the margins, a page break between pages, one step per page. False when step
// cancelled.
bool renderRtf(const PreparedReport &report, QIODevice &device, const StepFunction &step);

} // namespace report
