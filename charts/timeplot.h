#pragma once

// A plot of forces against clock time: a title, line curves, a bottom axis of clock times whose
// labels stand at the axis minimum and at whole multiples of a desired step from it (as many as
// keep apart at the size it is drawn at), a force axis on the left. It lays itself out and paints
// into any rectangle of any painter: the chart window, its print page, the export pages and lk7
// all draw through it.

#include "charts/plotlayout.h"

class QPainter;

class TimePlot
{
public:
    explicit TimePlot(const PlotAxes &axes);

    // Removes every curve and the fixed time range; the title and the time step stay.
    void clear();
    void setTitle(const QString &title);
    QString title() const;
    // A line curve; markers puts a small square on every point. The legend shows once a
    // second curve is added.
    void addCurve(const QList<QPointF> &points, const QColor &colour, const QString &name,
                  bool markers);
    int curveCount() const;
    QList<QPointF> curvePoints(int curve) const;
    bool legendVisible() const;

    // The desired distance of the time labels in seconds; 0 for automatic labels.
    void setTimeStep(double seconds);
    // A fixed time range; without one the range runs from the first to the last point.
    void setTimeRange(double minimum, double maximum);

    const PlotContent &content() const { return m_content; }
    // The plot laid out at size, in the plot's fonts.
    PlotLayout layout(const QSizeF &size) const;
    // Lays the plot out at size (layout units) and draws it stretched into target.
    void paint(QPainter &painter, const QRectF &target, const QSizeF &size) const;

private:
    PlotContent m_content;
};
