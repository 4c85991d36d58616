#include "charts/plotview.h"

#include <QPainter>

PlotView::PlotView(const PlotAxes &axes, QWidget *parent) : QWidget(parent), m_plot(axes)
{
    setAttribute(Qt::WA_OpaquePaintEvent); // the plot paints every pixel, white where empty
}

void PlotView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF area = rect();
    m_plot.paint(painter, area, area.size());
}
