#include "platform/report/pagepainter.h"

#include "platform/report/pagination.h"
#include "platform/report/reportfonts.h"
#include "platform/report/valueformat.h"

#include <QPaintDevice>

namespace report {

namespace {

constexpr double FrameWidth = 0.28; // one template unit
constexpr double TextPadding = 0.5; // between a frame and its text

} // namespace

PagePainter::PagePainter(QPainter &painter, const QRectF &target, const PreparedReport &report)
    : m_painter(painter), m_target(target), m_report(report),
      m_scale(target.width() / report.tmpl.paperSize().width())
{}

void PagePainter::draw(int page)
{
    const Template &tmpl = m_report.tmpl;
    m_page = page;
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
    double y = tmpl.margins.top();
    if (page == 0 && tmpl.title) {
        drawBand(*tmpl.title, y, -1);
        y += tmpl.title->height;
    }
    if (tmpl.pageHeader) {
        drawBand(*tmpl.pageHeader, y, -1);
        y += tmpl.pageHeader->height;
    }
    const Page &rows = m_report.pages.at(page);
    for (int row = rows.firstRow; row < rows.firstRow + rows.rowCount; ++row) {
        drawBand(tmpl.data, y, row);
        y += tmpl.data.height;
    }
    if (tmpl.pageFooter) {
        const double footerTop =
            tmpl.paperSize().height() - tmpl.margins.bottom() - tmpl.pageFooter->height;
        drawBand(*tmpl.pageFooter, footerTop, -1);
    }
    m_painter.restore();
}

void PagePainter::drawBand(const Band &band, double y, int row)
{
    for (const Cell &cell : band.cells)
        drawCell(cell, y, row);
    for (const Drawing &drawing : band.drawings)
        drawDrawing(drawing, y, row);
}

QRectF PagePainter::toDevice(const QRectF &mm) const
{
    return QRectF(m_target.left() + mm.left() * m_scale, m_target.top() + mm.top() * m_scale,
                  mm.width() * m_scale, mm.height() * m_scale);
}

QString PagePainter::cellText(const Cell &cell, int row) const
{
    if (!cell.field.isEmpty())
        return row < 0 ? QString()
                       : formatValue(m_report.data->value(row, cell.field), cell.format);
    QString text = cell.text;
    text.replace(QLatin1String("[PAGE#]"), QString::number(m_page + 1));
    text.replace(QLatin1String("[TOTALPAGES]"), QString::number(m_report.pageCount()));
    return text;
}

void PagePainter::drawCell(const Cell &cell, double y, int row)
{
    const QRectF rect = toDevice(cell.rect.translated(0, y));
    if (cell.frame) {
        QPen pen(Qt::black, FrameWidth * m_scale);
        pen.setJoinStyle(Qt::MiterJoin);
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(rect);
    }
    const QString text = cellText(cell, row);
    if (text.isEmpty())
        return;
    const double dpi = m_painter.device() ? m_painter.device()->logicalDpiY() : 72.0;
    m_painter.setFont(reportFont(cell.font, m_scale * 25.4 / dpi));
    m_painter.setPen(Qt::black);
    const double padding = TextPadding * m_scale;
    const int flags = int(cell.alignment) | (cell.wrap ? Qt::TextWordWrap : 0);
    // drawText clips to the rectangle: a text longer than its cell is cut at the cell's edge.
    m_painter.drawText(rect.adjusted(padding, 0, -padding, 0), flags, text);
}

void PagePainter::drawDrawing(const Drawing &drawing, double y, int row)
{
    if (!drawing.paint)
        return;
    const QRectF area = toDevice(drawing.rect.translated(0, y));
    QSizeF size = drawing.naturalSize.isEmpty() ? area.size() : drawing.naturalSize;
    size.scale(area.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(area.center());
    m_painter.save();
    m_painter.setClipRect(area, Qt::IntersectClip);
    drawing.paint(m_painter, target, row);
    m_painter.restore();
}

} // namespace report
