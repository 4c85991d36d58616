#pragma once

#include "platform/report/pagination.h"

#include <QString>

namespace report {

// The resolution of the page pictures that RTF and JPEG outputs store.
inline constexpr int PictureDpi = 150;

// Writes the pages as an RTF document at path: the template's paper, one PNG picture per page
// fitted between the margins, a page break between pages. Same outcome rules as writePdf.
bool writeRtf(const PreparedReport &report, const QString &path, const StepFunction &step = {});

} // namespace report
