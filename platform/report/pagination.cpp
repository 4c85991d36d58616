/*
 * Lays out data rows on pages and wraps the result in a PreparedReport. paginate only counts rows
 * per page by moving a running vertical position y down the page, without drawing. prepare runs it
 * with the data's row count and moves the pages and the shared data into the report. drawPage
 * hands each page to a PagePainter built for that one call.
 */
#include "platform/report/pagination.h"

#include "platform/report/pagepainter.h"

namespace report {

namespace {

// Bands ending within this of the footer still fit: the sums of template lengths are not exact.
constexpr double Tolerance = 1e-6;
// step is called on rows 0, 1024, 2048, … and then once more with rowCount.
constexpr int StepRows = 1024;

double bandHeight(const std::optional<Band> &band)
{
    return band ? band->height : 0.0;
}

} // namespace

std::optional<QList<Page>> paginate(const Template &tmpl, int rowCount, const StepFunction &step)
{
    // The lowest y a data band's bottom may reach, in millimetres: for example a paper 297 high
    // with a bottom margin of 10 and a footer of 15 gives 272 (plus the tolerance).
    const double limit =
        tmpl.paperSize().height() - tmpl.margins.bottom() - bandHeight(tmpl.pageFooter) + Tolerance;
    const double pageTop = tmpl.margins.top() + bandHeight(tmpl.pageHeader);
    QList<Page> pages{Page{}};
    // Rows on the first page start under the title; later pages start right under the page header.
    double y = pageTop + bandHeight(tmpl.title);
    for (int row = 0; row < rowCount; ++row) {
        Page &page = pages.last();
        // A page without rows always takes the next row, so a band taller than the page still
        // lands on a page alone. With a data height of 20, y = 260 and limit 272, the bottom would
        // be 280, so a new page starts.
        const bool full = page.rowCount > 0 && (tmpl.pagePerRow || y + tmpl.data.height > limit);
        if (full) {
            // The new page starts at this row; the row itself is counted just below, as on the
            // first page.
            pages.append(Page{row, 0});
            y = pageTop;
        }
        ++pages.last().rowCount;
        y += tmpl.data.height;
        if (step && row % StepRows == 0 && !step(row))
            return std::nullopt;
    }
    // The final step reports the full count, and it happens even when there are no rows.
    if (step && !step(rowCount))
        return std::nullopt;
    return pages;
}

std::optional<PreparedReport> prepare(const Template &tmpl, std::shared_ptr<const ReportData> data,
                                      const StepFunction &step)
{
    std::optional<QList<Page>> pages = paginate(tmpl, data->rowCount(), step);
    if (!pages)
        return std::nullopt;
    return PreparedReport{tmpl, std::move(*pages), std::move(data), {}};
}

void PreparedReport::drawPage(QPainter &painter, const QRectF &target, int page) const
{
    PagePainter(painter, target, *this).draw(page);
}

} // namespace report
