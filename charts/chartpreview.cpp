#include "charts/chartpreview.h"

#include "platform/dialogs/dialogservice.h"
#include "platform/reportpreview/reportpreview.h"

void previewChartPages(const ChartPagesOn &pages, const ChartPaper &paper, QWidget *parent)
{
    ReportPreview preview(pages(paper), ReportPreview::Exports::All, parent);
    preview.setRelayout([pages](const QPageLayout &layout) { return pages(chartPaperOf(layout)); });
    preview.setWindowState(Qt::WindowMaximized);
    DialogService::instance().execModal(&preview);
}
