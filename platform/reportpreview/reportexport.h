#pragma once

// The exports of the preview: the file asked for through the save dialog, which asks before
// replacing a file, then the pages written with the cancellable progress.

#include "platform/report/pageoutput.h"

#include <QString>
#include <optional>

// The file name the user chose for the export, or nothing when cancelled. For a
// picture format, whose pages go to "name-1.jpg", "name-2.jpg", …, replacing those files is asked
// about too.
std::optional<QString> askExportPath(report::PageFormat format, int pageCount);

// Writes the pages in the format at path with the progress; false when cancelled (no file is
// left then). Throws AppError when a file cannot be written.
bool exportReport(const report::PreparedReport &report, report::PageFormat format,
                  const QString &path);
