#pragma once

// The preview of chart pages: print, the PDF, RTF and JPEG exports, and the page setup, which
// lays the pages out again on the chosen paper.

#include "charts/chartpages.h"

#include <functional>

class QWidget;

// The chart pages on a paper; called again whenever the page setup chooses another.
using ChartPagesOn = std::function<report::PreparedReport(const ChartPaper &paper)>;

// The default printer's paper, A4 when there is no printer, in landscape.
ChartPaper defaultChartPaper();

// Shows the pages, first on paper, maximised and modal through the dialog service.
void previewChartPages(const ChartPagesOn &pages, const ChartPaper &paper, QWidget *parent);
