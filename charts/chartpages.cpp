/*
 * Turns a page setup into ChartPaper and works out the printable area and the chart's layout size.
 * It then builds a report template whose one drawing repeats for each of pages counted rows, with
 * the row index passed to paint as the page.
 */
#include "charts/chartpages.h"

ChartPaper chartPaperOf(const QPageLayout &layout)
{
    const QPageSize::PageSizeId paper = layout.pageSize().id();
    // A custom size falls back to A4, since only the size id is kept.
    return {paper == QPageSize::Custom ? QPageSize::A4 : paper, layout.orientation(),
            layout.margins(QPageLayout::Millimeter)};
}

QSizeF chartPrintableArea(const ChartPaper &paper)
{
    QSizeF sheet = QPageSize(paper.paper).size(QPageSize::Millimeter);
    // QPageSize gives portrait dimensions, so A4 210×297 mm lies as 297×210 and leaves 277×190
    // inside 10 mm margins.
    if (paper.orientation == QPageLayout::Landscape)
        sheet.transpose();
    const QMarginsF &margins = paper.margins;
    return sheet - QSizeF(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSizeF chartLayoutSize(const ChartPaper &paper, const QSizeF &proportions)
{
    const QSizeF area = chartPrintableArea(paper) * PlotUnitsPerMm;
    return proportions.isEmpty() ? area : proportions.scaled(area, Qt::KeepAspectRatio);
}

report::PreparedReport chartPages(const ChartPaper &paper, int pages, const QSizeF &chartSize,
                                  const QString &title, const PaintChart &paint)
{
    report::Template page;
    page.paper = paper.paper;
    page.orientation = paper.orientation;
    page.margins = paper.margins;
    page.pagePerRow = true;
    const QSizeF area = chartPrintableArea(paper);
    page.data.height = area.height();
    const QSizeF layoutSize = chartLayoutSize(paper, chartSize);
    const auto drawPage = [paint, layoutSize](QPainter &painter, const QRectF &target, int row) {
        // A null paint leaves the page blank.
        if (paint)
            paint(painter, target, layoutSize, row);
    };
    page.data.drawings.append(report::Drawing{QRectF(QPointF(paper.margins.left(), 0), area),
                                              chartSize.isEmpty() ? area : chartSize, drawPage});
    report::PreparedReport prepared =
        *report::prepare(page, std::make_shared<report::CountedRows>(pages));
    prepared.title = title;
    return prepared;
}
