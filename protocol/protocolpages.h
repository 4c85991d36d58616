#pragma once

// Reports of different templates bound into one document on one paper: each part's pages in
// turn, and one page line "Стр. X из Y" that counts the pages of the whole document. A part
// leaves room for the page line at its bottom.

#include "platform/report/pagination.h"

#include <QList>

// The height the page line takes above the paper's bottom margin, and that margin, in mm.
inline constexpr double PageLineHeight = 5.5;
inline constexpr double PageLineMargin = 8.0;
inline constexpr double PageLineRight = 10.0; // the page line ends this far from the right edge

report::PreparedReport boundPages(const QList<report::PreparedReport> &parts);
