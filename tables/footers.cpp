/*
 * Turns the P and R values that each selected grid row kept into minimum, mean and maximum
 * figures. It then writes those figures, or the whole table's, into the footers of the P, R and N
 * columns. showSelectionStatistics picks which figures to show, selectionStatistics builds them
 * through ValueRange and statisticsOf, and StatisticsFooters formats them.
 */
#include "tables/footers.h"

#include "archive/schema/archivefields.h"
#include "platform/dbf/tdbf.h"
#include "platform/dbgrid/tdbgridpro.h"

namespace {

// A kept value that is empty (the field had no value when the row was selected) counts as 0, as
// an empty field does for the whole table.
double keptValue(const QVariantList &values, int index)
{
    // A row whose kept list holds only P gives R = 0, and an empty list gives 0 for both.
    return index < values.size() ? values.at(index).toDouble() : 0.0;
}

} // namespace

TableStatistics selectionStatistics(const TDBGridPro &grid)
{
    const int count = grid.SelectedCount();
    if (count == 0)
        return {};
    ValueRange p, r;
    const QVariantList first = grid.SelectedRow(0).values;
    // The first row starts both ranges, so the minimum and maximum come from real values rather
    // than from the ranges' zero defaults.
    p.start(keptValue(first, 0));
    r.start(keptValue(first, 1));
    for (int i = 1; i < count; ++i) {
        const QVariantList kept = grid.SelectedRow(i).values;
        p.add(keptValue(kept, 0));
        r.add(keptValue(kept, 1));
    }
    return statisticsOf(p, r, count);
}

void StatisticsFooters(TDBGridPro &grid, const TableStatistics &figures)
{
    const TgpColumns &columns = grid.Columns();
    if (TgpColumn *p = columns.FindByFieldName(ArchiveField::Force))
        p->SetFooterText(statisticText(figures.pMin, figures.pMean, figures.pMax));
    if (TgpColumn *r = columns.FindByFieldName(ArchiveField::Width))
        r->SetFooterText(statisticText(figures.rMin, figures.rMean, figures.rMax));
    if (TgpColumn *n = columns.FindByFieldName(ArchiveField::Number)) {
        TDbf *table = grid.DataSet();
        // N shows the table's row count, not the selection's, and 0 while the grid has no table or
        // the table is closed.
        const int rows = table && table->Active() ? table->ExactRecordCount() : 0;
        n->SetFooterText(QString::number(rows));
    }
}

void showSelectionStatistics(TDBGridPro &grid, const TableStatistics &tableStatistics)
{
    StatisticsFooters(grid, grid.SelectedCount() < 2 ? tableStatistics : selectionStatistics(grid));
}
