#pragma once

// Writing prepared pages to the file an lk7 command was given, in the format its extension names,
// with the progress of long outputs on stderr.

#include "platform/report/pagination.h"

#include <QString>
#include <optional>

enum class PageFormat
{
    Pdf,
    Rtf,
    Jpeg,
    Png // one picture of the first page
};

// The format of ".pdf", ".rtf", ".jpg"/".jpeg" and ".png" (any case); nothing for another name.
std::optional<PageFormat> pageFormatOf(const QString &path);

// Prints "страница N из M" at every tenth of an output of 50 pages or more.
report::StepFunction progressOnStderr(int pages);

// Writes the pages; throws AppError when the file cannot be written.
void writePages(const report::PreparedReport &pages, PageFormat format, const QString &path);
