#pragma once

// What the chart window shows for the rows chosen in the pull-off grid: the title of the focused
// row and the curve of every chosen row, the later ones moved to start where the first starts so
// that the curves compare by elapsed time. The command-line tool fills its page the same way.

#include "charts/timeplot.h"

#include <QList>
#include <QStringList>

class TDbf;

// The most rows one chart compares.
inline constexpr int MaxChartRows = 3;
// The chart window's design size; its printed page keeps the proportions of the chart on screen.
inline constexpr int ChartWindowWidth = 870;
inline constexpr int ChartWindowHeight = 640;

PlotAxes chartWindowAxes();

// What filling the chart found.
struct ChartFill
{
    int lastRecord = 0;     // the last row handled: the grid's current row afterwards
    QStringList unreadable; // "№ N" of the rows whose date and time do not read
};

// Sets the title from the row currentRecord and adds the curves of records (at most
// MaxChartRows, in order), each in its own colour. The time labels step by the interval of the
// last row handled. The chart is not emptied first.
ChartFill fillChart(TimePlot &chart, const TDbf &table, const QList<int> &records,
                    int currentRecord);

// The message for more than MaxChartRows rows.
QString tooManyRowsText();
// The message naming the rows whose date and time do not read (their curves are not drawn).
QString unreadableRowsText(const QStringList &numbers);
