/*
 * Keeps the whole plot in one PlotContent that the setters and clear change. layout and paint hand
 * that content, with the requested size, to layOutPlot and paintPlot on each call, so nothing laid
 * out is kept between calls.
 */
#include "charts/timeplot.h"

#include "charts/plotpaint.h"

TimePlot::TimePlot(const PlotAxes &axes)
{
    m_content.axes = axes;
}

void TimePlot::clear()
{
    m_content.curves.clear();
    m_content.timeRange.reset();
}

void TimePlot::setTitle(const QString &title)
{
    m_content.title = title;
}

QString TimePlot::title() const
{
    return m_content.title;
}

void TimePlot::addCurve(const QList<QPointF> &points, const QColor &colour, const QString &name,
                        bool markers)
{
    m_content.curves.append({points, colour, name, markers});
}

int TimePlot::curveCount() const
{
    return int(m_content.curves.size());
}

QList<QPointF> TimePlot::curvePoints(int curve) const
{
    // An index below zero or past the last curve gives an empty list; for example, curve 2 of a
    // two-curve plot.
    return curve >= 0 && curve < curveCount() ? m_content.curves[curve].points : QList<QPointF>();
}

bool TimePlot::legendVisible() const
{
    return curveCount() > 1;
}

void TimePlot::setTimeStep(double seconds)
{
    m_content.timeStep = seconds;
}

void TimePlot::setTimeRange(double minimum, double maximum)
{
    m_content.timeRange = {minimum, maximum};
}

PlotLayout TimePlot::layout(const QSizeF &size) const
{
    return layOutPlot(m_content, size, plotMeasure());
}

void TimePlot::paint(QPainter &painter, const QRectF &target, const QSizeF &size) const
{
    // Lays out again at size, so the drawing follows the current content whatever an earlier
    // layout call returned.
    paintPlot(painter, target, size, m_content, layout(size));
}
