#pragma once

// The "Workbook" stream of an Excel 97-2003 file (BIFF8 records): the globals with the fonts,
// the cell formats, the sheet list and the shared string table, then one substream per sheet
// with its dimensions, window and cells. Cells carry no number format.

#include <QtGlobal>
#include <functional>

class TvteXLSWorkbook;

inline constexpr int kXlsMaxRows = 65536;
inline constexpr int kXlsMaxColumns = 256;

// Receives the stream in pieces, in order.
using Biff8Sink = std::function<void(const char *data, qsizetype size)>;

// Throws AppError when a sheet has more rows or columns than the format holds.
void checkBiff8Limits(const TvteXLSWorkbook &book);

// Writes the whole stream; the limits are checked before the first piece.
void writeBiff8Workbook(const TvteXLSWorkbook &book, const Biff8Sink &sink);
