#pragma once

// A chart of forces against clock time, drawn by Qt Charts: a title, one or more line curves,
// a bottom axis of clock times whose labels stand at the axis minimum and at whole multiples of
// a desired step from it (as many as keep apart at the chart's current size), a force axis on
// the left. The chart window shows one in a view; the chart pages draw one on any painter.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QTimer>
#include <optional>

class QChart;
class QCategoryAxis;
class QGraphicsScene;
class QGraphicsSimpleTextItem;
class QLineSeries;
class QPainter;
class QRectF;
class QSizeF;
class QValueAxis;

class TimeChart : public QObject
{
    Q_OBJECT

public:
    enum class LabelText
    {
        Clock,       // "hh:mm:ss"
        DateAndClock // "dd.MM.yyyy hh:mm:ss", the date alone exactly at midnight
    };
    struct Axes
    {
        QString timeTitle;
        QString forceTitle;
        LabelText labels = LabelText::Clock;
        double forceStep = 0; // desired step of the force labels; 0 for automatic
    };

    // The chart belongs to the object until a view takes it over.
    explicit TimeChart(const Axes &axes, QObject *parent = nullptr);

    QChart *chart() const { return m_chart; }

    // Removes every curve and hides the legend; the title stays.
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
    // The time labels as shown at the chart's current size, with their positions.
    QList<std::pair<double, QString>> timeLabels() const;

    // Draws the chart as it is into target, its proportions kept.
    void render(QPainter &painter, const QRectF &target);
    // Lays the chart out at size (in pixels) and draws it into target.
    void render(QPainter &painter, const QRectF &target, const QSizeF &size);

    // The text of a time label.
    static QString labelText(double seconds, LabelText format);

private:
    void placeLabels();
    void placeTimeLabels(double low, double high, double axisPixels);
    void showTimeLabels();
    int belowPlot() const;
    void labelsOutdated();
    std::pair<std::pair<double, double>, std::pair<double, double>> ranges() const;

    QChart *m_chart;                   // held by m_scene, or by the view that shows it
    QGraphicsScene *m_scene = nullptr; // holds the chart while no view shows it
    QCategoryAxis *m_time;
    QValueAxis *m_force;
    Axes m_axes;
    double m_timeStep = 0;
    std::optional<std::pair<double, double>> m_fixedTime;
    QList<std::pair<double, QString>> m_timeLabels;
    QList<QGraphicsSimpleTextItem *> m_timeTexts; // children of the chart
    QGraphicsSimpleTextItem *m_timeTitle;
    QList<QLineSeries *> m_lines; // the curves; the chart holds them
    bool m_placing = false;
    bool m_outdated = false; // labels and ranges wait for the next placing
    QTimer m_placeSoon;      // places them once control is back in the event loop
};
