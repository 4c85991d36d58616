/*
 * Fills the chart window's plot: the focused row gives the title, then up to MaxChartRows chosen
 * rows are read with their positive forces. Each readable curve is moved in time so that it starts
 * where the first readable one starts. Rows whose date and time do not read are skipped, and their
 * numbers are collected for unreadableRowsText.
 */
#include "charts/chartfill.h"

#include "charts/forcecurve.h"
#include "platform/dbf/tdbf.h"

namespace {

// Colours go by position in records, so a skipped unreadable row still uses up its colour.
const QColor CurveColours[MaxChartRows] = {Qt::red, Qt::blue, QColor(0, 128, 0)};

QList<QPointF> shifted(const QList<QPointF> &points, double by)
{
    QList<QPointF> moved = points;
    for (QPointF &point : moved)
        point.rx() += by;
    return moved;
}

} // namespace

PlotAxes chartWindowAxes()
{
    return {QStringLiteral("t, сек"), QStringLiteral("F, Н"), TimeLabels::Clock, 0};
}

ChartFill fillChart(TimePlot &chart, const TDbf &table, const QList<int> &records,
                    int currentRecord)
{
    const ForceCurveReader reader(table);
    const ForceCurve focused = reader.read(currentRecord, CurveRule::PositiveForces);
    chart.setTitle(chartTitle(focused.date, focused.time, table.TableName()));
    ChartFill fill;
    std::optional<qint64> firstStart;
    for (int k = 0; k < std::min(int(records.size()), MaxChartRows); ++k) {
        const ForceCurve curve = reader.read(records[k], CurveRule::PositiveForces);
        fill.lastRecord = curve.recNo;
        // The step is set for every row, readable or not, so the last row handled decides it.
        chart.setTimeStep(curve.interval);
        if (!curve.start) {
            fill.unreadable.append(QStringLiteral("№ ") + curve.number);
            continue;
        }
        if (!firstStart)
            firstStart = curve.start;
        // Example: if the first start is 10:00:00 and this one is 10:05:00, its points move back
        // by 300 s.
        chart.addCurve(shifted(curve.points, double(*firstStart - *curve.start)), CurveColours[k],
                       curve.name(), true);
    }
    return fill;
}

QString tooManyRowsText()
{
    return QStringLiteral(
        "Привышено максимальное количество объединений ! Максимум 3 измерения на одном графике!");
}

QString unreadableRowsText(const QStringList &numbers)
{
    if (numbers.isEmpty())
        return {};
    if (numbers.size() == 1)
        return QStringLiteral("Не удалось прочитать дату и время измерения ") + numbers.first() +
               QStringLiteral(": его график не построен.");
    return QStringLiteral("Не удалось прочитать дату и время измерений ") +
           numbers.join(QStringLiteral(", ")) + QStringLiteral(": их графики не построены.");
}
