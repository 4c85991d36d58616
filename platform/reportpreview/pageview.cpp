/*
 * A scroll area that paints the pages itself. The vertical scroll value is a pixel offset into a
 * space where page i begins at Gap + i × pitch; pageRect, currentPage and showPage all compute
 * from that rule, so changing the layout means changing all three. The view keeps a reference to
 * the report, so the report must outlive it, and reportChanged must follow every new layout.
 */
#include "platform/reportpreview/pageview.h"

#include "platform/report/pagination.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {
// Shared by every PageView and never reset.
int drawn = 0;
}

PageView::PageView(const report::PreparedReport &report, QWidget *parent)
    : QAbstractScrollArea(parent), m_report(report)
{
    setBackgroundRole(QPalette::Dark);
    viewport()->setBackgroundRole(QPalette::Dark);
    updateScrollBars();
}

int PageView::drawCount()
{
    return drawn;
}

QSize PageView::pageSize() const
{
    // Millimetres to inches to logical pixels, times the zoom: A4 at 96 dpi and zoom 1 gives 794
    // by 1123, so pitch is 1135.
    const QSizeF paper = m_report.tmpl.paperSize() / 25.4 * logicalDpiX() * m_zoom;
    return QSize(int(std::lround(paper.width())), int(std::lround(paper.height())));
}

void PageView::reportChanged()
{
    updateScrollBars();
    viewport()->update();
}

void PageView::setZoom(double zoom)
{
    m_zoom = zoom;
    updateScrollBars();
    viewport()->update();
}

// The space: the pages and their gaps, and room under the last page so that every page can be
// scrolled to the top of the view.
void PageView::updateScrollBars()
{
    const QSize page = pageSize();
    // The range ends Gap + count × pitch, past the last page's top, so the last page can also
    // reach the top of the view. qint64 keeps the sum from overflowing, and it is capped at the
    // largest int.
    const qint64 pages = Gap + pitch() * m_report.pageCount();
    verticalScrollBar()->setRange(0, int(std::min<qint64>(pages, std::numeric_limits<int>::max())));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(20, page.height() / 20));
    // The range is 0 when the page and its two gaps fit in the width.
    horizontalScrollBar()->setRange(0, std::max(0, page.width() + 2 * Gap - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(20);
}

QRect PageView::pageRect(int page) const
{
    const QSize size = pageSize();
    // A page that fits is centred; a wider one starts Gap pixels from the left and moves with the
    // scroll bar.
    const int left = size.width() + 2 * Gap <= viewport()->width()
                         ? (viewport()->width() - size.width()) / 2
                         : Gap - horizontalScrollBar()->value();
    const qint64 top = Gap + pitch() * page - verticalScrollBar()->value();
    // The clamp keeps far-off pages well outside the viewport without overflowing QRect's int
    // coordinates.
    return QRect(QPoint(left, int(std::clamp<qint64>(top, INT_MIN / 2, INT_MAX / 2))), size);
}

int PageView::currentPage() const
{
    if (m_report.pageCount() == 0)
        return 0;
    const qint64 top = verticalScrollBar()->value();
    // With a pitch of 1135, a value of 1135 gives page 1: page 0 ends exactly there. The clamp
    // covers values in the room past the last page.
    return int(std::clamp<qint64>(top / pitch(), 0, m_report.pageCount() - 1));
}

void PageView::showPage(int page)
{
    if (m_report.pageCount() == 0)
        return;
    page = std::clamp(page, 0, m_report.pageCount() - 1);
    // Puts the page's top Gap pixels below the view's top; currentPage then gives the same page
    // back.
    verticalScrollBar()->setValue(int(std::min<qint64>(pitch() * page, INT_MAX)));
}

void PageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    if (m_report.pageCount() == 0)
        return;
    // Pages before currentPage lie above the view, and the loop stops at the first page that
    // starts below it.
    const int first = currentPage();
    for (int page = first; page < m_report.pageCount(); ++page) {
        const QRect rect = pageRect(page);
        if (rect.top() > viewport()->height())
            break;
        // Pages in view but outside the region being repainted are skipped.
        if (!rect.intersects(event->rect()))
            continue;
        ++drawn;
        painter.fillRect(rect, Qt::white);
        m_report.drawPage(painter, QRectF(rect), page);
        painter.setPen(Qt::darkGray);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// The offsets are ignored: page positions are computed from the scroll values at paint time, so
// the whole viewport is repainted.
void PageView::scrollContentsBy(int, int)
{
    viewport()->update();
}
