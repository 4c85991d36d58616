/*
 * Draws a PlotLayout on any QPainter and measures the plot's texts for layOutPlot. paintPlot maps
 * layout units onto the target with one translate and scale, then fills the background white. It
 * draws the grid and frame first, the curves over them, and the texts last, on top. Texts are
 * measured on a one-pixel image of 96 dots per inch, so widths come out in layout units. For
 * painting, fonts are shrunk by 96 over the device's dpi, and the painter's scale brings them back
 * to their point sizes.
 */
#include "charts/plotpaint.h"

#include "platform/report/reportfonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>
#include <array>
#include <cmath>

namespace {

// These sizes are in layout units; the painter's scale turns them into device units, so a curve is
// 2/96 inch wide on any output.
constexpr double MarkerSize = 2;    // the squares on every point of a curve with markers
constexpr double LonePointSize = 5; // the square of a curve of one reading without markers
constexpr double LegendMarkerSize = 4;
constexpr double CurveWidth = 2;
constexpr double GridWidth = 1;
constexpr double FrameWidth = 1;
const QColor GridColour(215, 215, 215);
const QColor FrameColour(90, 90, 90);

// The font at a size that, on a device of dpi scaled by the painter from layout units, prints
// at its size in points.
QFont deviceFont(PlotFont font, double dpi)
{
    QFont scaled = plotFont(font);
    // Example: on a 600 dpi printer a 9 pt font becomes 9 × 96 / 600 = 1.44 pt, and a target as
    // large as the layout scales it by 600 / 96 = 6.25, giving 9 pt again. At 96 dpi the size is
    // unchanged.
    scaled.setPointSizeF(scaled.pointSizeF() * PlotUnitsPerInch / dpi);
    return scaled;
}

// A picture of PlotUnitsPerInch: the device the texts are measured on.
const QPaintDevice &measureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // 96 / 0.0254 is about 3779.5, rounded to 3780 dots per metre, which the image reports as
        // its dpi.
        const int dotsPerMetre = int(std::lround(PlotUnitsPerInch / 0.0254));
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return device;
}

void paintCurves(QPainter &painter, const PlotContent &content, const PlotLayout &layout)
{
    painter.save();
    // Markers and lines on the frame stay whole; nothing reaches far past it.
    const double spare = LonePointSize;
    painter.setClipRect(layout.plot.adjusted(-spare, -spare, spare, spare));
    for (const PlotCurve &curve : content.curves) {
        QPolygonF line;
        line.reserve(curve.points.size());
        for (const QPointF &point : curve.points)
            line.append(layout.map(point));
        QPen pen(curve.colour, CurveWidth);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawPolyline(line);
        // A single reading makes no line: it shows as a square in any case.
        const double size = curve.markers ? MarkerSize : line.size() == 1 ? LonePointSize : 0;
        // A size of 0 leaves a curve of several points without markers as its line alone.
        if (size > 0) {
            for (const QPointF &point : line)
                painter.fillRect(QRectF(point.x() - size / 2, point.y() - size / 2, size, size),
                                 curve.colour);
        }
    }
    painter.restore();
}

void paintLegend(QPainter &painter, const PlotLayout &layout)
{
    for (const LegendEntry &entry : layout.legend) {
        const double y = entry.swatch.center().y();
        painter.setPen(QPen(entry.colour, CurveWidth));
        // The swatch is a horizontal stroke through its centre, and the marker square is centred
        // on the same point.
        painter.drawLine(QPointF(entry.swatch.left(), y), QPointF(entry.swatch.right(), y));
        if (entry.markers) {
            QRectF marker(0, 0, LegendMarkerSize, LegendMarkerSize);
            marker.moveCenter(entry.swatch.center());
            painter.fillRect(marker, entry.colour);
        }
        painter.setPen(Qt::black);
        // The text uses whatever font the painter holds; paintTexts sets the legend font before
        // calling this.
        painter.drawText(entry.rect, Qt::AlignLeft | Qt::AlignVCenter, entry.text);
    }
}

void paintGrid(QPainter &painter, const PlotLayout &layout)
{
    painter.setPen(QPen(GridColour, GridWidth));
    for (const PlotLabel &label : layout.timeLabels) {
        // Only x is used; any force value would give the same x.
        const double x = layout.map({label.value, layout.forceMin}).x();
        painter.drawLine(QPointF(x, layout.plot.top()), QPointF(x, layout.plot.bottom()));
    }
    for (const PlotLabel &label : layout.forceLabels) {
        const double y = layout.map({layout.timeMin, label.value}).y();
        painter.drawLine(QPointF(layout.plot.left(), y), QPointF(layout.plot.right(), y));
    }
    painter.setPen(QPen(FrameColour, FrameWidth));
    painter.setBrush(Qt::NoBrush);
    // The frame is drawn after the grid, so grid lines ending at the plot's edge are covered by
    // it.
    painter.drawRect(layout.plot);
}

void paintTexts(QPainter &painter, const PlotContent &content, const PlotLayout &layout, double dpi)
{
    painter.setPen(Qt::black);
    painter.setFont(deviceFont(PlotFont::Title, dpi));
    // With TextDontClip, a text wider than its rect still shows in full instead of being cut.
    painter.drawText(layout.title, Qt::AlignCenter | Qt::TextDontClip, content.title);
    painter.setFont(deviceFont(PlotFont::Labels, dpi));
    for (const PlotLabel &label : layout.timeLabels)
        painter.drawText(label.rect, Qt::AlignCenter | Qt::TextDontClip, label.text);
    for (const PlotLabel &label : layout.forceLabels)
        painter.drawText(label.rect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip,
                         label.text);
    painter.setFont(deviceFont(PlotFont::AxisTitles, dpi));
    painter.drawText(layout.timeTitle, Qt::AlignCenter | Qt::TextDontClip, content.axes.timeTitle);
    painter.save();
    painter.translate(layout.forceTitle.center());
    // After turning, the text's width runs along the rect's height. Example: a rect 20 wide by 200
    // tall becomes a 200 by 20 box centred on the origin.
    painter.rotate(-90);
    const QSizeF turned = layout.forceTitle.size().transposed();
    painter.drawText(QRectF(QPointF(-turned.width() / 2, -turned.height() / 2), turned),
                     Qt::AlignCenter | Qt::TextDontClip, content.axes.forceTitle);
    painter.restore();
    painter.setFont(deviceFont(PlotFont::Legend, dpi));
    paintLegend(painter, layout);
}

} // namespace

QFont plotFont(PlotFont font)
{
    // The family is looked up once, on the first call, and kept for every later font.
    static const QString family = report::installedFamily(QStringLiteral("Arial"));
    QFont result(family);
    switch (font) {
    case PlotFont::Title:
        result.setPointSizeF(12);
        result.setBold(true);
        break;
    case PlotFont::Legend:
    case PlotFont::Labels:
        result.setPointSizeF(9);
        break;
    case PlotFont::AxisTitles:
        result.setPointSizeF(10);
        break;
    }
    return result;
}

const PlotMeasure &plotMeasure()
{
    // Indexed by size_t(font), so the order must follow PlotFont: Title, Legend, Labels,
    // AxisTitles. The fonts are unscaled, on the 96 dpi device, so results are in layout units.
    static const std::array<QFontMetricsF, 4> metrics = {
        QFontMetricsF(plotFont(PlotFont::Title), &measureDevice()),
        QFontMetricsF(plotFont(PlotFont::Legend), &measureDevice()),
        QFontMetricsF(plotFont(PlotFont::Labels), &measureDevice()),
        QFontMetricsF(plotFont(PlotFont::AxisTitles), &measureDevice())};
    static const PlotMeasure measure{[](PlotFont font, const QString &text) {
                                         return metrics[size_t(font)].horizontalAdvance(text);
                                     },
                                     [](PlotFont font) { return metrics[size_t(font)].height(); }};
    return measure;
}

void paintPlot(QPainter &painter, const QRectF &target, const QSizeF &size,
               const PlotContent &content, const PlotLayout &layout)
{
    // An empty size would divide by zero in the scale below; an empty target has nothing to draw.
    if (size.isEmpty() || target.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(target.topLeft());
    // Each direction is scaled on its own, so a target of other proportions stretches the plot.
    painter.scale(target.width() / size.width(), target.height() / size.height());
    painter.fillRect(QRectF(QPointF(), size), Qt::white);
    paintGrid(painter, layout);
    paintCurves(painter, content, layout);
    // Without a device, 96 is used, which leaves the fonts at their point sizes.
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : PlotUnitsPerInch;
    paintTexts(painter, content, layout, dpi);
    painter.restore();
}
