#pragma once

#include "tables/statistics.h"

class TDBGridPro;

// Statistics over the P and R values a grid's selected rows kept when they were selected, in the
// selection's order. Meaningful for a selection of two or more rows.
TableStatistics selectionStatistics(const TDBGridPro &grid);

// Writes the footers of the grid's columns P, R and N: the P and R figures, and the number of rows
// the grid's table presents. Columns that the grid lacks are skipped.
void StatisticsFooters(TDBGridPro &grid, const TableStatistics &figures);

// What a grid's selection change shows: the selection's figures for two or more selected rows,
// otherwise the whole table's.
void showSelectionStatistics(TDBGridPro &grid, const TableStatistics &tableStatistics);
