#include "protocol/protocolpages.h"

#include <memory>

report::PreparedReport boundPages(const QList<report::PreparedReport> &parts)
{
    auto shared = std::make_shared<const QList<report::PreparedReport>>(parts);
    int total = 0;
    for (const report::PreparedReport &part : parts)
        total += part.pageCount();

    report::Template whole;
    whole.paper = parts.first().tmpl.paper;
    whole.orientation = parts.first().tmpl.orientation;
    const QSizeF paper = whole.paperSize();
    whole.margins = QMarginsF(0, 0, 0, PageLineMargin);
    whole.pagePerRow = true;
    whole.data.height = paper.height() - PageLineMargin - PageLineHeight;
    // Each page of the whole is a part's page drawn over the full paper; the clip of a drawing is
    // its rectangle, so it may reach past the band into the room of the page line.
    auto paint = [shared](QPainter &painter, const QRectF &target, int page) {
        for (const report::PreparedReport &part : *shared) {
            if (page < part.pageCount()) {
                part.drawPage(painter, target, page);
                return;
            }
            page -= part.pageCount();
        }
    };
    whole.data.drawings.append(report::Drawing{QRectF(QPointF(), paper), paper, paint});
    report::Cell pageLine;
    pageLine.rect = QRectF(paper.width() - PageLineRight - 56.0, 0, 56.0, PageLineHeight);
    pageLine.text = QStringLiteral("Стр. [PAGE#] из [TOTALPAGES]");
    pageLine.alignment = Qt::AlignRight | Qt::AlignVCenter;
    whole.pageFooter = report::Band{PageLineHeight, {pageLine}, {}};
    return *report::prepare(whole, std::make_shared<report::CountedRows>(total));
}
