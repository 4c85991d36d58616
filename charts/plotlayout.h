#pragma once

// The layout of a plot of forces against clock time: where its title, legend, axis titles,
// labels, grid lines and plot area stand for a given size, and the texts of the labels. A plain
// function of the curves, the size and a measure of texts; painting it is another matter (see
// plotpaint.h), so that every output draws the same layout and the layout is tested without one.
//
// Sizes are layout units: pixels on screen, 1/96 inch on paper.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

// Plots are laid out in units of 1/96 inch (screen pixels), so that their texts print at their
// sizes in points whatever the output's resolution.
inline constexpr double PlotUnitsPerInch = 96;
inline constexpr double PlotUnitsPerMm = PlotUnitsPerInch / 25.4;

enum class TimeLabels
{
    Clock,       // "hh:mm:ss"
    DateAndClock // "dd.MM.yyyy hh:mm:ss", the date alone exactly at midnight
};

struct PlotAxes
{
    QString timeTitle;
    QString forceTitle;
    TimeLabels labels = TimeLabels::Clock;
    double forceStep = 0; // desired step of the force labels; 0 for automatic
};

struct PlotCurve
{
    QList<QPointF> points; // x: clock time in seconds, y: force in newtons
    QColor colour;
    QString name;
    bool markers = false; // a small square on every point
};

// What a plot shows.
struct PlotContent
{
    PlotAxes axes;
    QString title;
    QList<PlotCurve> curves;
    double timeStep = 0; // desired distance of the time labels in seconds; 0 for automatic
    // A fixed time range; without one the range runs from the first to the last point.
    std::optional<std::pair<double, double>> timeRange;
};

// The texts of a plot, each in its own font.
enum class PlotFont
{
    Title,
    Legend,
    Labels,
    AxisTitles
};

// How wide a text is and how tall a line of a font is, in layout units.
struct PlotMeasure
{
    std::function<double(PlotFont font, const QString &text)> width;
    std::function<double(PlotFont font)> height;
};

struct PlotLabel
{
    double value = 0;
    QString text;
    QRectF rect; // where the text stands
};

struct LegendEntry
{
    QColor colour;
    QString text;
    bool markers = false;
    QRectF swatch; // a short stretch of the curve's line
    QRectF rect;   // where the text stands
};

struct PlotLayout
{
    QRectF plot; // the framed area the curves are drawn in
    double timeMin = 0, timeMax = 1;
    double forceMin = 0, forceMax = 1;
    QRectF title;
    QRectF timeTitle;
    QRectF forceTitle; // the text is turned a quarter to the left about the centre of this rect
    QList<PlotLabel> timeLabels;
    QList<PlotLabel> forceLabels;
    QList<LegendEntry> legend;

    // Where a point (seconds, newtons) lies.
    QPointF map(const QPointF &value) const;
};

// The layout of the content at size. The force axis runs from 0 (or from the last label step
// below the smallest force, when that is negative) to the first label step above the largest
// force, so that no curve touches the frame; the time axis from its range's first instant, with
// labels at whole steps from it. A label that would overlap the one before it is left out.
PlotLayout layOutPlot(const PlotContent &content, const QSizeF &size, const PlotMeasure &measure);

// The text of a time label.
QString timeLabelText(double seconds, TimeLabels format);
// The text of a force label: the value rounded to the decimals of the step, without trailing
// zeros ("0", never "-0" or "-6.93889e-17").
QString forceLabelText(double value, double step);
// The decimals a step needs to be written exactly (at most 6).
int stepDecimals(double step);
