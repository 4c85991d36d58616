/*
 * Prepares the chart export. readChartExportRows reads every chosen row's curve once, and
 * chartExportPages gives chartPages one page per curve. Each page's painter rebuilds that row's
 * plot through chartExportPlot every time the page is drawn. The painter holds the rows through
 * its shared_ptr, so they stay alive as long as the report does.
 */
#include "charts/chartexport.h"

#include "archive/tab/tabrows.h"
#include "charts/timeplot.h"
#include "platform/dbf/tdbf.h"

namespace {

PlotAxes exportAxes()
{
    // The time title's "c" is the Latin letter.
    return {QStringLiteral("t, cек"), QStringLiteral("F, Усилие, Н"), TimeLabels::DateAndClock,
            0.5};
}

} // namespace

TimePlot chartExportPlot(const ForceCurve &curve, const QString &tableName)
{
    TimePlot chart(exportAxes());
    chart.setTitle(chartTitle(curve.date, curve.time, tableName));
    // Without a readable start the plot keeps only its title, with no time step, range or curve.
    if (!curve.start)
        return chart;
    chart.setTimeStep(curve.interval);
    if (curve.points.isEmpty()) {
        chart.setTimeRange(double(*curve.start), double(*curve.start));
        return chart;
    }
    chart.addCurve(curve.points, Qt::red, curve.name(), false);
    // Example: a start of 10:00:00, an interval of 5 s and three readings put points at 0, 5 and
    // 10 s after the start and the axis end at 15 s.
    chart.setTimeRange(curve.points.first().x(), double(curve.end));
    return chart;
}

QStringList ChartExportRows::unreadable() const
{
    QStringList numbers;
    for (const ForceCurve &curve : curves) {
        if (!curve.start)
            numbers.append(QStringLiteral("№ ") + curve.number);
    }
    return numbers;
}

std::optional<ChartExportRows> readChartExportRows(const TDbf &table, const TabRows &rows,
                                                   const report::StepFunction &step)
{
    ChartExportRows read;
    read.tableName = table.TableName();
    const ForceCurveReader reader(table);
    read.curves.reserve(rows.records.size());
    for (int recNo : rows.records) {
        read.curves.append(reader.read(recNo, CurveRule::RecordedForces));
        // step gets the count read so far, and a false answer drops everything read.
        if (step && !step(int(read.curves.size())))
            return std::nullopt;
    }
    return read;
}

report::PreparedReport chartExportPages(std::shared_ptr<const ChartExportRows> rows,
                                        const ChartPaper &paper)
{
    return chartPages(
        paper, int(rows->curves.size()), {}, QStringLiteral("Графики — ") + rows->tableName,
        [rows](QPainter &painter, const QRectF &target, const QSizeF &size, int page) {
            chartExportPlot(rows->curves.at(page), rows->tableName).paint(painter, target, size);
        });
}
