#include "charts/plotlayout.h"

#include "charts/forcecurve.h"
#include "charts/labelstep.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Margin = 8;         // around everything
constexpr double Gap = 6;            // between title, legend, plot and axis titles
constexpr double LabelPadding = 5;   // between the plot's frame and its labels
constexpr double LabelGap = 2;       // kept free between two time labels, in widths of a digit
constexpr double ForceLabelRoom = 2; // a force label needs this many lines of height
constexpr double SwatchWidth = 24;
constexpr double SwatchGap = 6;   // between a legend entry's line and its text
constexpr double EntryGap = 18;   // between two legend entries
constexpr int MostForceSteps = 8; // rounds of widening the force step for the widened axis

struct Extent
{
    double low = 0, high = 0;
    bool empty = true;
    void add(double value)
    {
        if (!std::isfinite(value))
            return;
        low = empty ? value : std::min(low, value);
        high = empty ? value : std::max(high, value);
        empty = false;
    }
};

// The time range: the fixed one or the points' own, widened around a single instant by a step
// on each side so that the instant stands between two labels.
Extent timeExtent(const PlotContent &content)
{
    Extent time;
    if (content.timeRange) {
        time.add(content.timeRange->first);
        time.add(content.timeRange->second);
    } else {
        for (const PlotCurve &curve : content.curves) {
            for (const QPointF &point : curve.points)
                time.add(point.x());
        }
    }
    if (!time.empty && !(time.low < time.high)) {
        const double margin = content.timeStep > 0 ? content.timeStep : 1;
        time.low -= margin;
        time.high += margin;
    }
    return time;
}

Extent forceExtent(const PlotContent &content)
{
    Extent force;
    for (const PlotCurve &curve : content.curves) {
        for (const QPointF &point : curve.points)
            force.add(point.y());
    }
    return force;
}

struct ForceAxis
{
    double low = 0, high = 1, step = 1;
};

// From 0 (or the last step below a negative smallest force) to the first step above the largest
// force. Widening the range can crowd the labels: the step grows until they keep apart.
ForceAxis forceAxis(const PlotContent &content, double axisPixels, double labelPixels)
{
    const double desired = content.axes.forceStep;
    const Extent force = forceExtent(content);
    const double nominal = desired > 0 ? desired : 1; // the span of a plot without forces
    if (force.empty) {
        return {0, nominal, labelStep(desired, nominal, axisPixels, labelPixels, AxisScale::Plain)};
    }
    const double smallest = std::min(0.0, force.low);
    const double span = force.high > smallest ? force.high - smallest : nominal;
    ForceAxis axis;
    axis.step = labelStep(desired, span, axisPixels, labelPixels, AxisScale::Plain);
    for (int round = 0; round < MostForceSteps; ++round) {
        axis.low = smallest < 0 ? (std::ceil(smallest / axis.step) - 1) * axis.step : 0;
        axis.high = (std::floor(force.high / axis.step) + 1) * axis.step;
        const double wider =
            labelStep(desired, axis.high - axis.low, axisPixels, labelPixels, AxisScale::Plain);
        if (!(wider > axis.step))
            break;
        axis.step = wider;
    }
    return axis;
}

// Legend entries in rows as wide as width allows, each row centred, from top; returns the height.
double layOutLegend(PlotLayout &layout, const PlotContent &content, double width, double top,
                    const PlotMeasure &measure)
{
    const double line = measure.height(PlotFont::Legend);
    QList<QList<LegendEntry>> rows(1);
    QList<double> rowWidths{0};
    for (const PlotCurve &curve : content.curves) {
        LegendEntry entry{curve.colour, curve.name, curve.markers, {}, {}};
        const double textWidth = measure.width(PlotFont::Legend, curve.name);
        entry.swatch = QRectF(0, 0, SwatchWidth, line);
        entry.rect = QRectF(SwatchWidth + SwatchGap, 0, textWidth, line);
        const double entryWidth = SwatchWidth + SwatchGap + textWidth;
        if (!rows.last().isEmpty() && rowWidths.last() + EntryGap + entryWidth > width) {
            rows.append(QList<LegendEntry>());
            rowWidths.append(0);
        }
        const double x = rows.last().isEmpty() ? 0 : rowWidths.last() + EntryGap;
        entry.swatch.translate(x, 0);
        entry.rect.translate(x, 0);
        rows.last().append(entry);
        rowWidths.last() = x + entryWidth;
    }
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const QPointF offset(Margin + (width - rowWidths[row]) / 2, top + double(row) * line);
        for (LegendEntry entry : rows[row]) {
            entry.swatch.translate(offset);
            entry.rect.translate(offset);
            layout.legend.append(entry);
        }
    }
    return double(rows.size()) * line;
}

void layOutForceLabels(PlotLayout &layout, const ForceAxis &axis, const PlotMeasure &measure)
{
    const double line = measure.height(PlotFont::Labels);
    const qint64 first = std::llround(axis.low / axis.step);
    const qint64 count = std::llround((axis.high - axis.low) / axis.step);
    for (qint64 k = 0; k <= count; ++k) {
        const double value = double(first + k) * axis.step;
        const QString text = forceLabelText(value, axis.step);
        const double width = measure.width(PlotFont::Labels, text);
        const double y = layout.map({layout.timeMin, value}).y();
        const QRectF rect(layout.plot.left() - LabelPadding - width, y - line / 2, width, line);
        // Labels go upwards: one that reaches into the label below it is left out.
        if (!layout.forceLabels.isEmpty() && rect.bottom() > layout.forceLabels.last().rect.top())
            continue;
        layout.forceLabels.append({value, text, rect});
    }
}

void layOutTimeLabels(PlotLayout &layout, const PlotContent &content, double outerWidth,
                      const PlotMeasure &measure)
{
    const double line = measure.height(PlotFont::Labels);
    const double digit = measure.width(PlotFont::Labels, QStringLiteral("0"));
    const double sample =
        measure.width(PlotFont::Labels, timeLabelText(layout.timeMin, content.axes.labels));
    const double step = labelStep(content.timeStep, layout.timeMax - layout.timeMin,
                                  layout.plot.width(), sample + LabelGap * digit, AxisScale::Time);
    for (double value : labelPositions(layout.timeMin, layout.timeMax, step)) {
        const QString text = timeLabelText(value, content.axes.labels);
        const double width = measure.width(PlotFont::Labels, text);
        const double x = layout.map({value, layout.forceMin}).x();
        const QRectF rect(x - width / 2, layout.plot.bottom() + LabelPadding, width, line);
        // A label that reaches into the one before it, or past the output, is left out.
        if (!layout.timeLabels.isEmpty() &&
            rect.left() < layout.timeLabels.last().rect.right() + digit)
            continue;
        if (rect.right() > outerWidth)
            continue;
        layout.timeLabels.append({value, text, rect});
    }
}

} // namespace

QPointF PlotLayout::map(const QPointF &value) const
{
    return {plot.left() + (value.x() - timeMin) / (timeMax - timeMin) * plot.width(),
            plot.bottom() - (value.y() - forceMin) / (forceMax - forceMin) * plot.height()};
}

PlotLayout layOutPlot(const PlotContent &content, const QSizeF &size, const PlotMeasure &measure)
{
    PlotLayout layout;
    const double width = size.width() - 2 * Margin;
    const double labelLine = measure.height(PlotFont::Labels);
    const double axisTitleLine = measure.height(PlotFont::AxisTitles);
    double top = Margin;
    if (!content.title.isEmpty()) {
        layout.title = QRectF(Margin, top, width, measure.height(PlotFont::Title));
        top += layout.title.height() + Gap;
    }
    if (content.curves.size() > 1)
        top += layOutLegend(layout, content, width, top, measure) + Gap;
    // The top force label is centred on the frame: room for its upper half.
    const double plotTop = top + labelLine / 2;
    const double plotBottom =
        size.height() - Margin - axisTitleLine - Gap - labelLine - LabelPadding;

    if (!(plotBottom > plotTop))
        return layout; // too small for a plot
    const ForceAxis force = forceAxis(content, plotBottom - plotTop, ForceLabelRoom * labelLine);
    layout.forceMin = force.low;
    layout.forceMax = force.high;
    const Extent time = timeExtent(content);
    if (!time.empty) {
        layout.timeMin = time.low;
        layout.timeMax = time.high;
    }

    // Left of the plot: the force title, then the widest force label; room at either end for
    // half a time label, which is centred on its instant.
    double widestForce = 0;
    const qint64 steps = std::llround((force.high - force.low) / force.step);
    for (qint64 k = 0; k <= steps; ++k) {
        const double value = force.low + double(k) * force.step;
        widestForce = std::max(widestForce,
                               measure.width(PlotFont::Labels, forceLabelText(value, force.step)));
    }
    const double halfTime =
        measure.width(PlotFont::Labels, timeLabelText(layout.timeMin, content.axes.labels)) / 2;
    const double left =
        std::max(Margin + axisTitleLine + Gap + widestForce + LabelPadding, Margin + halfTime);
    const double right = size.width() - std::max(Margin, halfTime + LabelPadding);
    layout.plot = QRectF(QPointF(left, plotTop), QPointF(right, plotBottom));
    layout.timeTitle = QRectF(left, plotBottom + LabelPadding + labelLine + Gap,
                              layout.plot.width(), axisTitleLine);
    layout.forceTitle = QRectF(Margin, plotTop, axisTitleLine, layout.plot.height());
    if (!(layout.plot.width() > 0) || !(layout.plot.height() > 0))
        return layout; // too small for labels

    layOutForceLabels(layout, force, measure);
    if (!time.empty)
        layOutTimeLabels(layout, content, size.width(), measure);
    return layout;
}

QString timeLabelText(double seconds, TimeLabels format)
{
    const qint64 whole = qint64(std::llround(seconds));
    if (format == TimeLabels::Clock)
        return clockText(whole, QStringLiteral("hh:mm:ss"));
    if (whole % 86400 == 0)
        return clockText(whole, QStringLiteral("dd.MM.yyyy"));
    return clockText(whole, QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

int stepDecimals(double step)
{
    constexpr int Most = 6;
    double scaled = std::abs(step);
    for (int decimals = 0; decimals < Most; ++decimals) {
        if (std::abs(scaled - std::round(scaled)) <= 1e-6 * std::max(1.0, scaled))
            return decimals;
        scaled *= 10;
    }
    return Most;
}

QString forceLabelText(double value, double step)
{
    const int decimals = stepDecimals(step);
    const double scale = std::pow(10.0, decimals);
    // Adding 0.0 turns a rounded -0 into 0; no trailing zeros ("1", "1.5").
    const double rounded = std::round(value * scale) / scale + 0.0;
    return QString::number(rounded, 'g', 15);
}
