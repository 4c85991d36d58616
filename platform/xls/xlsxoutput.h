#pragma once

// The workbook as an .xlsx file: a zip package of XML parts with the same cells, texts and sheet
// names as the .xls, each sheet streamed from the cells into the archive as it is made.

class AtomicFile;
class TvteXLSWorkbook;

// Writes the workbook into the file, which is empty; throws FileWriteError (Write) with the
// reason on failure.
void writeXlsxWorkbook(const TvteXLSWorkbook &book, AtomicFile &file);
