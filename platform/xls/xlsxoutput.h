#pragma once

// The workbook as an .xlsx file: a zip package of XML parts with the same cells, texts and sheet
// names as the .xls, each sheet streamed from the cells into the archive as it is made.

#include <QString>
#include <cstdio>

class TvteXLSWorkbook;

// Writes the workbook into file, which is open, seekable and empty; throws FileWriteError (Write)
// with the reason on failure, naming the file shownPath.
void writeXlsxWorkbook(const TvteXLSWorkbook &book, std::FILE *file, const QString &shownPath);
