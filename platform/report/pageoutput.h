#pragma once

// The one way pages become files, for the preview's exports and every lk7 page command: the
// formats, the extension each is known by, and the writing of the pages through the program's
// atomic files.

#include "platform/report/pagination.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace report {

enum class PageFormat
{
    Pdf,  // one document, the pages as vectors
    Rtf,  // one document, a picture per page
    Jpeg, // one picture file per page: "name-1.jpg", "name-2.jpg", …
    Png   // one picture file per page, as JPEG
};

// The format of ".pdf", ".rtf", ".jpg"/".jpeg" or ".png" (any letter case); nothing otherwise.
std::optional<PageFormat> pageFormatOf(const QString &path);
// The extension written when a name has none: "pdf", "rtf", "jpg" or "png".
QString pageFormatSuffix(PageFormat format);

// The files an output of pageCount pages at path writes: path itself for PDF and RTF; for the
// picture formats "dir/name-N.ext" per page, ext being path's own extension or the format's.
QStringList pageOutputPaths(PageFormat format, const QString &path, int pageCount);

// Writes the pages in the format. Every file is complete before any replaces what was there:
// false when step cancelled and FileWriteError when a file cannot be written, both leaving the
// old files as they were and no temporary file behind.
bool writePages(const PreparedReport &report, PageFormat format, const QString &path,
                const StepFunction &step = {});

} // namespace report
