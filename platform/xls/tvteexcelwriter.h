#pragma once

// Saves a workbook as a file: an Excel 97-2003 workbook (.xls) or an Excel 2007 one (.xlsx).

#include <QString>

class TvteXLSWorkbook;

enum class WorkbookFormat
{
    Xls,
    Xlsx
};

class TvteExcelWriter
{
public:
    // Writes the workbook beside fileName and puts it in that place only when it is complete:
    // an existing file is replaced on success and left as it was on failure. Throws AppError:
    // "StgCreateDocFile error N" (the system's error code) when the file cannot be created;
    // for a sheet too large for the format before anything is written; with the reason when a
    // write fails.
    void Save(const TvteXLSWorkbook &book, const QString &fileName,
              WorkbookFormat format = WorkbookFormat::Xls);
};
