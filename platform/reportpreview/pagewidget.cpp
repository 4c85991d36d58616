/*
 * Shows one page as a widget of the paper's size. setZoom fixes that size with the same
 * millimetre-to-pixel conversion as PageView, and the widget has no set size until it is called.
 * Painting fills white, draws the page into the whole rect and frames it. It holds a reference, so
 * the report must outlive it.
 */
#include "platform/reportpreview/pagewidget.h"

#include "platform/report/pagination.h"

#include <QPainter>
#include <cmath>

namespace {
int drawn = 0;
}

PageWidget::PageWidget(const report::PreparedReport &report, int page, QWidget *parent)
    : QWidget(parent), m_report(report), m_page(page)
{
    // paintEvent fills the whole rect itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageWidget::setZoom(double zoom)
{
    const QSizeF paper = m_report.tmpl.paperSize() / 25.4 * logicalDpiX() * zoom;
    setFixedSize(int(std::lround(paper.width())), int(std::lround(paper.height())));
}

int PageWidget::drawCount()
{
    return drawn;
}

void PageWidget::paintEvent(QPaintEvent *)
{
    ++drawn;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    m_report.drawPage(painter, QRectF(rect()), m_page);
    painter.setPen(Qt::darkGray);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
