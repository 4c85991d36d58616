#pragma once

// Saves a workbook as a file: an Excel 97-2003 workbook (.xls) or an Excel 2007 one (.xlsx).

#include <QString>

class TvteXLSWorkbook;

enum class WorkbookFormat
{
    Xls,
    Xlsx
};

// The most rows one sheet of the format holds, the header row included.
int workbookMaxRows(WorkbookFormat format);

class TvteExcelWriter
{
public:
    // Writes the workbook beside fileName and puts it in that place only when it is complete:
    // an existing file is replaced on success and left as it was on failure. Throws
    // FileWriteError: "StgCreateDocFile error N" (the system's error number) when the file cannot
    // be created (Refused, Create), with the reason in Russian when a write fails (Write, Place);
    // AppError for a sheet too large for the format, before anything is written.
    void Save(const TvteXLSWorkbook &book, const QString &fileName,
              WorkbookFormat format = WorkbookFormat::Xls);
};
