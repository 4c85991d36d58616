#include "export/workbookexport.h"

#include "platform/dbf/tdbf.h"
#include "platform/shared/apperror.h"
#include "platform/xls/biff8.h"
#include "platform/xls/tvtexlsworkbook.h"

#include <QFileInfo>
#include <vector>

namespace {

// How a field's value becomes a cell.
enum class CellRule
{
    NumberOrZero, // a number; an empty field gives 0
    Text,         // the stored text; an empty one leaves the cell empty
    AsStored      // a number, or an empty cell
};

struct ColumnSource
{
    QString field;
    CellRule rule;
};

QList<ColumnSource> columnSources(ExportTab tab, quint8 deviceType)
{
    const int columns = int(exportHeaders(tab, deviceType).size());
    QList<ColumnSource> sources;
    if (tab == ExportTab::PullOff) {
        sources = {{"N", CellRule::NumberOrZero},   {"DATE", CellRule::Text},
                   {"TIME", CellRule::Text},        {"P", CellRule::NumberOrZero},
                   {"R", CellRule::NumberOrZero},   {"P100", CellRule::NumberOrZero},
                   {"D100", CellRule::NumberOrZero}};
        for (int n = 1; sources.size() < columns; ++n)
            sources.append({QStringLiteral("P%1").arg(n), CellRule::AsStored});
        return sources;
    }
    sources = {{"N", CellRule::NumberOrZero},
               {"DATE", CellRule::Text},
               {"TIME", CellRule::Text},
               {"P", CellRule::NumberOrZero}};
    if (columns == 7)
        sources += {{"R", CellRule::NumberOrZero}, {"TYPE", CellRule::Text}};
    if (columns > 0)
        sources.append({"COMMENT", CellRule::Text});
    return sources;
}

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

} // namespace

std::optional<WorkbookFormat> workbookFormatOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xls"))
        return WorkbookFormat::Xls;
    if (suffix == QLatin1String("xlsx"))
        return WorkbookFormat::Xlsx;
    return std::nullopt;
}

QString workbookSuffix(WorkbookFormat format)
{
    return format == WorkbookFormat::Xls ? QStringLiteral("xls") : QStringLiteral("xlsx");
}

WorkbookTarget workbookTarget(const QString &chosen, WorkbookFormat filterFormat)
{
    if (const std::optional<WorkbookFormat> typed = workbookFormatOf(chosen))
        return {chosen, *typed};
    return {chosen + QLatin1Char('.') + workbookSuffix(filterFormat), filterFormat};
}

void checkWorkbookRows(int rows, WorkbookFormat format)
{
    const int capacity = (format == WorkbookFormat::Xls ? kXlsMaxRows : kXlsxMaxRows) - 1;
    if (rows <= capacity)
        return;
    QString text = QStringLiteral("На вкладке %1 строк, а лист книги помещает не более %2 строк "
                                  "под заголовком. Файл не записан.")
                       .arg(rows)
                       .arg(capacity);
    if (format == WorkbookFormat::Xls)
        text += QStringLiteral(" Выберите тип файла «Книга Excel 2007» (*.xlsx): он помещает "
                               "до %1 строк.")
                    .arg(kXlsxMaxRows - 1);
    throw AppError(text);
}

bool exportWritesRows(ExportTab tab, quint8 deviceType)
{
    return !exportHeaders(tab, deviceType).isEmpty();
}

void buildExportWorkbook(const TDbf &table, ExportTab tab, quint8 deviceType, TvteXLSWorkbook &book)
{
    TvteXLSWorksheet &sheet = *book.AddSheet();
    const QString name = exportSheetName(tab, deviceType);
    if (!name.isEmpty())
        sheet.SetName(name);
    const QStringList headers = exportHeaders(tab, deviceType);
    if (headers.isEmpty())
        return;
    for (int c = 0; c < headers.size(); ++c)
        sheet.Cells(c, 0).SetValue(headers[c]);

    const QList<ColumnSource> sources = columnSources(tab, deviceType);
    std::vector<int> fields;
    for (const ColumnSource &source : sources)
        fields.push_back(table.FieldByName(source.field)->Index());
    int row = 1;
    for (const int record : table.VisibleRecords()) {
        for (int c = 0; c < sources.size(); ++c)
            setCell(sheet, c, row, table.ValueAt(record, fields[size_t(c)]), sources[c].rule);
        ++row;
    }
}

void exportWorkbook(const TDbf &table, ExportTab tab, quint8 deviceType, const QString &path,
                    WorkbookFormat format)
{
    checkWorkbookRows(table.RecordCount(), format);
    TvteXLSWorkbook book;
    buildExportWorkbook(table, tab, deviceType, book);
    TvteExcelWriter().Save(book, path, format);
}

QString exportCompletionText(const QString &path)
{
    return QStringLiteral("Экспорт в файл ") + QFileInfo(path).fileName() +
           QStringLiteral(" завершен успешно.");
}
