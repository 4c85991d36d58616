#pragma once

// The workbook as an .xlsx file, written by libxlsxwriter row by row (its constant-memory mode),
// with the same cells, texts and sheet names as the .xls.

#include <QString>

class TvteXLSWorkbook;

// Writes (or overwrites) the file at path; throws FileWriteError (Write) with the reason on
// failure, naming the file shownPath.
void writeXlsxWorkbook(const TvteXLSWorkbook &book, const QString &path, const QString &shownPath);
