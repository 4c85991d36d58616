#pragma once

// The chart window's plot: a plain widget that lays the plot out at its own size whenever it is
// painted, so the labels follow the window's size.

#include "charts/timeplot.h"

#include <QWidget>

class PlotView : public QWidget
{
    Q_OBJECT

public:
    explicit PlotView(const PlotAxes &axes, QWidget *parent = nullptr);

    TimePlot &plot() { return m_plot; }
    const TimePlot &plot() const { return m_plot; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TimePlot m_plot;
};
