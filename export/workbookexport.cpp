/*
 * Turns a tab's rows of the archive table into a workbook of one sheet and saves it, and works out
 * the target path, format and messages the export needs around that. exportWorkbook checks the row
 * count first. buildExportWorkbook then takes the sheet name and columns from workbookLayout,
 * writes the header row and one row per record through setCell according to each column's
 * CellRule, and sizes the columns from the longest text seen. The writer saves the book last.
 */
#include "export/workbookexport.h"

#include "archive/tab/tabrows.h"
#include "platform/dbf/tdbf.h"
#include "platform/shared/apperror.h"
#include "platform/xls/tvtexlsworkbook.h"

#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace {

void setCell(TvteXLSWorksheet &sheet, int column, int row, const QVariant &value, CellRule rule)
{
    TvteXLSWorksheet::Range cell = sheet.Cells(column, row);
    switch (rule) {
    case CellRule::NumberOrZero:
        cell.SetValue(value.isValid() ? value.toDouble() : 0.0);
        break;
    case CellRule::Text:
        cell.SetValue(value.toString());
        break;
    case CellRule::AsStored:
        cell.SetValue(value);
        break;
    }
}

// A column wide enough for its longest text (dates, times, captions) with a margin, so that no
// text is cut at the next cell; numbers are shown whole at any width. Never narrower than the
// readers' default, never wider than a screen of text.
double columnWidth(qsizetype longestText)
{
    constexpr double DefaultWidth = 8.43, WidestColumn = 60;
    // Example: a longest text of 10 characters gives 10 * 1.1 + 2 = 13; an empty column gives 2,
    // which is raised to 8.43; from 53 characters on the result passes 60 and is held at 60.
    return std::clamp(double(longestText) * 1.1 + 2, DefaultWidth, WidestColumn);
}

} // namespace

std::optional<WorkbookFormat> workbookFormatOf(const QString &path)
{
    // suffix takes what follows the last dot, so "data.xls.bak" matches neither format and
    // "Book.XLSX" reads as Xlsx.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xls"))
        return WorkbookFormat::Xls;
    if (suffix == QLatin1String("xlsx"))
        return WorkbookFormat::Xlsx;
    return std::nullopt;
}

QString workbookSuffix(WorkbookFormat format)
{
    // Any format other than Xls gives xlsx.
    return format == WorkbookFormat::Xls ? QStringLiteral("xls") : QStringLiteral("xlsx");
}

WorkbookTarget workbookTarget(const QString &chosen, WorkbookFormat filterFormat)
{
    // Example: "report" with the .xlsx filter becomes "report.xlsx"; "report.XLS" stays as typed
    // and is written as .xls whatever the filter; "report.csv" becomes "report.csv.xlsx".
    if (const std::optional<WorkbookFormat> typed = workbookFormatOf(chosen))
        return {chosen, *typed};
    return {chosen + QLatin1Char('.') + workbookSuffix(filterFormat), filterFormat};
}

void checkWorkbookRows(int rows, WorkbookFormat format)
{
    // The header takes one row of the sheet, so the capacity is the format's row limit less one;
    // exactly capacity rows still pass.
    const int capacity = workbookMaxRows(format) - 1;
    if (rows <= capacity)
        return;
    QString text = QStringLiteral("На вкладке %1 строк, а лист книги помещает не более %2 строк "
                                  "под заголовком. Файл не записан.")
                       .arg(rows)
                       .arg(capacity);
    if (format == WorkbookFormat::Xls)
        text += QStringLiteral(" Выберите тип файла «Книга Excel 2007» (*.xlsx): он помещает "
                               "до %1 строк.")
                    .arg(workbookMaxRows(WorkbookFormat::Xlsx) - 1);
    throw AppError(text);
}

bool exportWritesRows(ArchiveTab tab, quint8 deviceType)
{
    return !workbookLayout(tab, deviceType).columns.isEmpty();
}

void buildExportWorkbook(const TDbf &table, const TabRows &rows, TvteXLSWorkbook &book)
{
    TvteXLSWorksheet &sheet = *book.AddSheet();
    const WorkbookLayout layout = workbookLayout(rows.tab, rows.deviceType);
    if (!layout.sheetName.isEmpty())
        sheet.SetName(layout.sheetName);
    std::vector<int> fields;
    std::vector<qsizetype> longest; // the longest text of each column, its caption included
    for (int c = 0; c < layout.columns.size(); ++c) {
        // The header cells and the field index of every column are taken before the empty check;
        // with no columns this loop does nothing and the sheet stays without cells or widths.
        sheet.Cells(c, 0).SetValue(layout.columns[c].caption);
        fields.push_back(table.FieldByName(layout.columns[c].field)->Index());
        longest.push_back(layout.columns[c].caption.size());
    }
    if (layout.columns.isEmpty())
        return;
    int row = 1;
    // Sheet rows run from 1 under the header in the order of rows.records, whatever record numbers
    // those hold.
    for (const int record : rows.records) {
        for (int c = 0; c < layout.columns.size(); ++c) {
            const QVariant value = table.ValueAt(record, fields[size_t(c)]);
            setCell(sheet, c, row, value, layout.columns[c].rule);
            // Only text values widen a column; numbers do not count towards its width.
            if (value.typeId() == QMetaType::QString)
                longest[size_t(c)] = std::max(longest[size_t(c)], value.toString().size());
        }
        ++row;
    }
    // Widths are set after all rows, since each depends on the longest text of the whole column.
    for (int c = 0; c < layout.columns.size(); ++c)
        sheet.SetColumnWidth(c, columnWidth(longest[size_t(c)]));
}

void exportWorkbook(const TDbf &table, const TabRows &rows, const QString &path,
                    WorkbookFormat format)
{
    // The count is checked before anything is built, so rows that do not fit throw AppError before
    // Save is reached.
    checkWorkbookRows(rows.count(), format);
    TvteXLSWorkbook book;
    buildExportWorkbook(table, rows, book);
    TvteExcelWriter().Save(book, path, format);
}

QString exportCompletionText(const QString &path)
{
    return QStringLiteral("Экспорт в файл ") + QFileInfo(path).fileName() +
           QStringLiteral(" завершен успешно.");
}
