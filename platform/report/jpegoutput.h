#pragma once

#include "platform/report/pagination.h"

#include <QString>
#include <QStringList>

namespace report {

// The files of a JPEG output at path "dir/name.jpg": "dir/name-1.jpg", "dir/name-2.jpg", … one per
// page (the extension ".jpg" when path has none).
QStringList jpegPagePaths(const QString &path, int pageCount);

// Writes one JPEG picture per page at PictureDpi. All files are written under temporary names
// and put in place together at the end, so a cancelled or failed output leaves none of them.
// Same outcome rules as writePdf.
bool writeJpegPages(const PreparedReport &report, const QString &path,
                    const StepFunction &step = {});

} // namespace report
