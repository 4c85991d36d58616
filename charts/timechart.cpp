#include "charts/timechart.h"

#include "charts/forcecurve.h"
#include "charts/labelstep.h"

#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

// Space kept free between two labels, in widths of a digit.
constexpr double LabelGap = 2.0;
// Space between the plot's lower edge and the time labels, in pixels.
constexpr int LabelPadding = 5;
// The force range around a single value, as a share of the value (and at least this in newtons).
constexpr double FlatForceShare = 0.05;
constexpr double FlatForceMargin = 0.5;
// The time range around a single instant, in seconds.
constexpr double FlatTimeMargin = 1.0;

std::pair<double, double> widened(double low, double high, double margin)
{
    if (low < high)
        return {low, high};
    return {low - margin, high + margin};
}

} // namespace

TimeChart::TimeChart(const Axes &axes, QObject *parent)
    : QObject(parent), m_chart(new QChart), m_scene(new QGraphicsScene(this)),
      m_time(new QCategoryAxis), m_force(new QValueAxis), m_axes(axes)
{
    m_scene->addItem(m_chart);
    m_chart->setBackgroundBrush(Qt::white);
    m_chart->setBackgroundRoundness(0);
    m_chart->layout()->setContentsMargins(0, 0, 0, 0); // white to the edges
    m_chart->setDropShadowEnabled(false);
    m_chart->legend()->hide();
    m_chart->legend()->setAlignment(Qt::AlignTop);
    // The time labels and the time title are drawn by the chart itself (see showTimeLabels) in
    // room kept below the plot; the axis draws the grid lines at the labels.
    m_time->setLabelsVisible(false);
    m_time->setTitleVisible(false);
    m_time->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_timeTitle = new QGraphicsSimpleTextItem(axes.timeTitle, m_chart);
    m_force->setTitleText(axes.forceTitle);
    m_force->setTickType(QValueAxis::TicksDynamic);
    m_force->setTickAnchor(0);
    m_force->setLabelFormat(QStringLiteral("%g"));
    m_chart->addAxis(m_time, Qt::AlignBottom);
    m_chart->addAxis(m_force, Qt::AlignLeft);
    // The axes have their fonts once added: keep room below the plot for labels and title.
    QMargins margins = m_chart->margins();
    margins.setBottom(margins.bottom() + belowPlot());
    m_chart->setMargins(margins);
    connect(m_chart, &QChart::plotAreaChanged, this, &TimeChart::placeLabels);
    m_placeSoon.setSingleShot(true);
    m_placeSoon.setInterval(0);
    connect(&m_placeSoon, &QTimer::timeout, this, &TimeChart::placeLabels);
    placeLabels();
}

void TimeChart::clear()
{
    m_chart->removeAllSeries();
    m_lines.clear();
    m_chart->legend()->hide();
    m_fixedTime.reset();
    labelsOutdated();
}

void TimeChart::setTitle(const QString &title)
{
    m_chart->setTitle(title);
}

QString TimeChart::title() const
{
    return m_chart->title();
}

void TimeChart::addCurve(const QList<QPointF> &points, const QColor &colour, const QString &name,
                         bool markers)
{
    auto *line = new QLineSeries;
    line->setName(name);
    line->setColor(colour);
    line->replace(points);
    m_chart->addSeries(line);
    line->attachAxis(m_time);
    line->attachAxis(m_force);
    m_lines.append(line);
    if (markers) {
        auto *squares = new QScatterSeries;
        squares->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
        squares->setMarkerSize(2);
        squares->setColor(colour);
        squares->setBorderColor(colour);
        squares->replace(points);
        m_chart->addSeries(squares);
        squares->attachAxis(m_time);
        squares->attachAxis(m_force);
        for (QLegendMarker *marker : m_chart->legend()->markers(squares))
            marker->setVisible(false);
    }
    m_chart->legend()->setVisible(m_lines.size() > 1);
    labelsOutdated();
}

int TimeChart::curveCount() const
{
    return int(m_lines.size());
}

QList<QPointF> TimeChart::curvePoints(int curve) const
{
    return m_lines.value(curve) ? m_lines[curve]->points() : QList<QPointF>();
}

bool TimeChart::legendVisible() const
{
    return m_chart->legend()->isVisible();
}

void TimeChart::setTimeStep(double seconds)
{
    m_timeStep = seconds;
    labelsOutdated();
}

void TimeChart::setTimeRange(double minimum, double maximum)
{
    m_fixedTime = {minimum, maximum};
    labelsOutdated();
}

// A change of curves or ranges is shown once the changes of a showing are all made: the labels
// are placed once, before the chart is next painted or drawn, not after every change.
void TimeChart::labelsOutdated()
{
    m_outdated = true;
    m_placeSoon.start();
}

// The time range, then the force range: from the points of every curve (the time range may be
// fixed), widened around a single value.
std::pair<std::pair<double, double>, std::pair<double, double>> TimeChart::ranges() const
{
    std::optional<QPointF> low, high;
    for (const QLineSeries *line : m_lines) {
        for (const QPointF &point : line->points()) {
            low =
                low ? QPointF(std::min(low->x(), point.x()), std::min(low->y(), point.y())) : point;
            high = high ? QPointF(std::max(high->x(), point.x()), std::max(high->y(), point.y()))
                        : point;
        }
    }
    const QPointF least = low.value_or(QPointF()), most = high.value_or(QPointF());
    const std::pair<double, double> time =
        m_fixedTime ? *m_fixedTime : std::pair(least.x(), most.x());
    return {widened(time.first, time.second, FlatTimeMargin),
            widened(least.y(), most.y(),
                    std::max(FlatForceMargin, std::abs(least.y()) * FlatForceShare))};
}

QString TimeChart::labelText(double seconds, LabelText format)
{
    const qint64 whole = qint64(std::llround(seconds));
    if (format == LabelText::Clock)
        return clockText(whole, QStringLiteral("hh:mm:ss"));
    if (whole % 86400 == 0)
        return clockText(whole, QStringLiteral("dd.MM.yyyy"));
    return clockText(whole, QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

// Sets both ranges and the labels that fit the plot area (before the first layout, an area of
// a typical size). Changing the labels can move the plot area, which calls this again; that call
// finds nothing to change.
void TimeChart::placeLabels()
{
    if (m_placing)
        return;
    m_placing = true;
    m_outdated = false;
    m_placeSoon.stop();
    const auto [time, force] = ranges();
    const auto [timeLow, timeHigh] = time;
    const auto [forceLow, forceHigh] = force;
    const QRectF plot =
        m_chart->plotArea().isEmpty() ? QRectF(0, 0, 800, 500) : m_chart->plotArea();
    placeTimeLabels(timeLow, timeHigh, plot.width());

    const double forceLabel = 2 * QFontMetricsF(m_force->labelsFont()).height();
    const double forceStep = labelStep(m_axes.forceStep, forceHigh - forceLow, plot.height(),
                                       forceLabel, AxisScale::Plain);
    // The axis makes a tick for every step of the range it has at each change: widen the step
    // first so that neither the old range nor the new one is cut into thousands of ticks.
    m_force->setTickInterval(
        std::max({forceStep, m_force->max() - m_force->min(), forceHigh - forceLow}));
    m_force->setRange(forceLow, forceHigh);
    m_force->setTickInterval(forceStep);
    showTimeLabels();
    m_placing = false;
}

void TimeChart::placeTimeLabels(double low, double high, double axisPixels)
{
    const QFontMetricsF font(m_time->labelsFont());
    const double labelPixels = font.horizontalAdvance(labelText(low, m_axes.labels)) +
                               LabelGap * font.horizontalAdvance(QLatin1Char('0'));
    // The label at the axis maximum is centred on the plot's right edge: keep room for its half.
    const int half = int(std::ceil(labelPixels / 2));
    if (m_chart->margins().right() < half) {
        QMargins margins = m_chart->margins();
        margins.setRight(half);
        m_chart->setMargins(margins);
    }
    const QList<double> positions = labelPositions(
        low, high, labelStep(m_timeStep, high - low, axisPixels, labelPixels, AxisScale::Time));
    QList<std::pair<double, QString>> labels;
    for (double position : positions)
        labels.append({position, labelText(position, m_axes.labels)});
    m_time->setRange(low, high);
    if (labels == m_timeLabels)
        return;
    m_timeLabels = labels;
    for (const QString &label : m_time->categoriesLabels())
        m_time->remove(label);
    // A grid line stands at the end of each category; the first category is given a sliver of
    // width so that the axis minimum gets its line too.
    m_time->setStartValue(low - (high - low) * 1e-6);
    for (const auto &[position, text] : labels)
        m_time->append(text, position);
    m_time->setRange(low, high);
}

// The time labels, centred under their grid lines. Drawn by the chart rather than the axis,
// which leaves out a label that reaches past the plot's ends: the label at the axis minimum is
// the one a reader needs first.
void TimeChart::showTimeLabels()
{
    const bool shown = m_fixedTime || curveCount() > 0;
    const QRectF plot = m_chart->plotArea();
    while (m_timeTexts.size() < m_timeLabels.size()) {
        auto *text = new QGraphicsSimpleTextItem(m_chart);
        text->setZValue(m_chart->zValue() + 1);
        m_timeTexts.append(text);
    }
    const double low = m_time->min(), span = m_time->max() - m_time->min();
    for (qsizetype k = 0; k < m_timeTexts.size(); ++k) {
        QGraphicsSimpleTextItem *text = m_timeTexts[k];
        text->setVisible(shown && k < m_timeLabels.size() && span > 0 && !plot.isEmpty());
        if (!text->isVisible())
            continue;
        text->setFont(m_time->labelsFont());
        text->setBrush(m_time->labelsBrush());
        text->setText(m_timeLabels[k].second);
        const double x = plot.left() + (m_timeLabels[k].first - low) / span * plot.width();
        text->setPos(x - text->boundingRect().width() / 2, plot.bottom() + LabelPadding);
    }
    const double labelHeight = QFontMetricsF(m_time->labelsFont()).height();
    m_timeTitle->setFont(m_time->titleFont());
    m_timeTitle->setBrush(m_time->titleBrush());
    m_timeTitle->setPos(plot.center().x() - m_timeTitle->boundingRect().width() / 2,
                        plot.bottom() + 2 * LabelPadding + labelHeight);
}

// The height the time labels and the time title take below the plot.
int TimeChart::belowPlot() const
{
    return int(std::ceil(3 * LabelPadding + QFontMetricsF(m_time->labelsFont()).height() +
                         QFontMetricsF(m_time->titleFont()).height()));
}

QList<std::pair<double, QString>> TimeChart::timeLabels() const
{
    return m_timeLabels;
}

void TimeChart::render(QPainter &painter, const QRectF &target)
{
    if (m_outdated)
        placeLabels();
    m_chart->scene()->render(&painter, target, m_chart->sceneBoundingRect(), Qt::KeepAspectRatio);
}

void TimeChart::render(QPainter &painter, const QRectF &target, const QSizeF &size)
{
    m_chart->resize(size);
    m_chart->layout()->activate();
    placeLabels();
    m_chart->layout()->activate();
    render(painter, target);
}
