/*
 * Opens the report preview on chart pages for a paper, and lays them out again through the same
 * callback on whatever layout the page setup picks.
 */
#include "charts/chartpreview.h"

#include "platform/dialogs/dialogservice.h"
#include "platform/reportpreview/reportpreview.h"

#include <QPrinterInfo>

ChartPaper defaultChartPaper()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    ChartPaper paper;
    // Only the size follows the printer.
    if (!printer.isNull() && printer.defaultPageSize().isValid())
        paper.paper = printer.defaultPageSize().id();
    return paper;
}

void previewChartPages(const ChartPagesOn &pages, const ChartPaper &paper, QWidget *parent)
{
    showReportPreview(pages(paper), ReportPreview::Exports::All, parent,
                      [pages](const QPageLayout &layout) { return pages(chartPaperOf(layout)); });
}
