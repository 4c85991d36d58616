#include "charts/chartpages.h"

#include <QPrinterInfo>

namespace charts {

PageSetup defaultPageSetup()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    PageSetup setup;
    if (!printer.isNull() && printer.defaultPageSize().isValid())
        setup.paper = printer.defaultPageSize().id();
    return setup;
}

PageSetup pageSetupOf(const QPageLayout &layout)
{
    const QPageSize::PageSizeId paper = layout.pageSize().id();
    return {paper == QPageSize::Custom ? QPageSize::A4 : paper, layout.orientation()};
}

QSizeF printableArea(const PageSetup &setup)
{
    QSizeF paper = QPageSize(setup.paper).size(QPageSize::Millimeter);
    if (setup.orientation == QPageLayout::Landscape)
        paper.transpose();
    return paper - QSizeF(2 * PageMargin, 2 * PageMargin);
}

report::PreparedReport chartPages(const PageSetup &setup, int pages, const QSizeF &chartSize,
                                  const PaintChart &paint)
{
    report::Template page;
    page.paper = setup.paper;
    page.orientation = setup.orientation;
    page.margins = QMarginsF(PageMargin, PageMargin, PageMargin, PageMargin);
    page.pagePerRow = true;
    const QSizeF area = printableArea(setup);
    page.data.height = area.height();
    page.data.drawings.append(report::Drawing{QRectF(QPointF(PageMargin, 0), area),
                                              chartSize.isEmpty() ? area : chartSize,
                                              [paint](QPainter &painter, const QRectF &target,
                                                      int row) { paint(painter, target, row); }});
    return *report::prepare(page, std::make_shared<report::CountedRows>(pages));
}

} // namespace charts
