#include "tables/gridsort.h"

#include "archive/schema/archivefields.h"
#include "platform/dbf/tdbf.h"
#include "platform/dbgrid/tdbgridpro.h"
#include "platform/shared/apperror.h"
#include "tables/gridcolumns.h"
#include "tables/gridlayout.h"

namespace {

// The column whose title shows a sort mark; nullptr when none does.
TgpColumn *markedColumn(TDBGridPro &grid)
{
    TgpColumns &columns = grid.Columns();
    for (int c = 0; c < columns.Count(); ++c) {
        if (columns[c]->TitleState() != TTitleState::tsNone)
            return columns[c];
    }
    return nullptr;
}

// The key a title click sorts by: the calendar date for DATE (stored as "dd.mm.yyyy"), so that
// the rows come by year, month and day; the field itself for every other column.
QString sortKeyOf(const QString &field)
{
    if (field.compare(ArchiveField::Date, Qt::CaseInsensitive) == 0)
        return QStringLiteral("SUBSTR(DATE,7,4)+SUBSTR(DATE,4,2)+SUBSTR(DATE,1,2)");
    return field;
}

// Sorts the grid's rows by the column; the error's text when the sort could not be made, which
// is then left off.
std::optional<QString> sortOrClear(TDBGridPro &grid, TDbf &table, const QString &tag,
                                   TgpColumn *column)
{
    try {
        SortByTitle(grid, table, tag, column);
    } catch (const AppError &error) {
        ClearGridSort(grid, table, tag);
        return error.text();
    }
    return std::nullopt;
}

} // namespace

void SortByTitle(TDBGridPro &grid, TDbf &table, const QString &tag, TgpColumn *column)
{
    if (!column || !table.Active())
        return;
    if (column->TitleState() == TTitleState::tsNone) {
        ClearGridSort(grid, table, tag);
        return;
    }
    // The mark up shows the rows in descending order, the mark down in ascending order. The tag
    // is replaced where it stands, so the index file is written once and the rows ordered once.
    table.AddIndex(tag, sortKeyOf(column->FieldName()), column->TitleState() == TTitleState::tsUp);
    table.SetIndexName(tag);
}

void RemoveSorting(TDBGridPro &adhesionGrid, TDBGridPro &pullOffGrid, TDbf &table)
{
    ClearGridSort(pullOffGrid, table, PullOffSortTag);
    ClearGridSort(adhesionGrid, table, AdhesionSortTag);
}

std::optional<QString> ApplyRestoredSorting(TDBGridPro &adhesionGrid, TDBGridPro &pullOffGrid,
                                            TDbf &table)
{
    // One sort at a time: a mark on the pull-off grid wins over one on the adhesion grid.
    if (TgpColumn *column = markedColumn(pullOffGrid)) {
        ClearGridSort(adhesionGrid, table, AdhesionSortTag);
        return sortOrClear(pullOffGrid, table, PullOffSortTag, column);
    }
    if (TgpColumn *column = markedColumn(adhesionGrid))
        return sortOrClear(adhesionGrid, table, AdhesionSortTag, column);
    return std::nullopt;
}
