#pragma once

// "Экспорт в Excel" without a window: the rows of a tab of the archive table as a workbook, one
// sheet, a header row and one sheet row per table row, in the order of the rows given.

#include "export/workbooklayout.h"
#include "platform/xls/tvteexcelwriter.h"

#include <QString>
#include <optional>

class TDbf;
class TvteXLSWorkbook;
struct TabRows;

inline const QString ExportCaption = QStringLiteral("Экспорт в Excel");

// The workbook format a file name asks for by its extension (.xls or .xlsx, any letter case).
std::optional<WorkbookFormat> workbookFormatOf(const QString &path);
// The extension of the format, without the dot.
QString workbookSuffix(WorkbookFormat format);

// Where a chosen name goes: the name as typed when it ends in .xls or .xlsx (that decides the
// format), else with the extension of the format of the chosen filter added.
struct WorkbookTarget
{
    QString path;
    WorkbookFormat format;
};
WorkbookTarget workbookTarget(const QString &chosen, WorkbookFormat filterFormat);

// Throws AppError when rows table rows do not fit under the header row of one sheet of the
// format; the text suggests .xlsx for an .xls that is too small.
void checkWorkbookRows(int rows, WorkbookFormat format);

// Whether the export of the tab writes cells at all: an adhesion export for a device type code
// of 19 or more leaves its sheet empty (and the table's order alone).
bool exportWritesRows(ArchiveTab tab, quint8 deviceType);

// One sheet named and filled for the rows' tab and device type code from the rows, in their
// order. Reads without moving the table's current row.
void buildExportWorkbook(const TDbf &table, const TabRows &rows, TvteXLSWorkbook &book);

// The row count checked, the workbook built and saved (see TvteExcelWriter::Save).
void exportWorkbook(const TDbf &table, const TabRows &rows, const QString &path,
                    WorkbookFormat format);

// "Экспорт в файл NAME завершен успешно." with the file's name without its folder.
QString exportCompletionText(const QString &path);
