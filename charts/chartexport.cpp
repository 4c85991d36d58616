#include "charts/chartexport.h"

#include "archive/tab/tabrows.h"
#include "charts/timechart.h"
#include "platform/dbf/tdbf.h"

namespace {

// The chart is laid out at the printable area's size at this many pixels per millimetre, so its
// fonts and lines have the same size on the page whatever the output's resolution.
constexpr double PixelsPerMm = 96 / 25.4;

TimeChart::Axes exportAxes()
{
    // The time title's "c" is the Latin letter.
    return {QStringLiteral("t, cек"), QStringLiteral("F, Усилие, Н"),
            TimeChart::LabelText::DateAndClock, 0.5};
}

void showRow(TimeChart &chart, const ForceCurve &curve, const QString &tableName)
{
    chart.clear();
    chart.setTitle(chartTitle(curve.date, curve.time, tableName));
    if (!curve.start)
        return;
    chart.setTimeStep(curve.interval);
    if (curve.points.isEmpty()) {
        chart.setTimeRange(double(*curve.start), double(*curve.start));
        return;
    }
    chart.addCurve(curve.points, Qt::red, curve.name(), false);
    chart.setTimeRange(curve.points.first().x(), double(curve.end));
}

} // namespace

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
        if (step && !step(int(read.curves.size())))
            return std::nullopt;
    }
    return read;
}

report::PreparedReport chartExportPages(std::shared_ptr<const ChartExportRows> rows,
                                        const ChartPaper &paper)
{
    const QSizeF area = chartPrintableArea(paper);
    auto chart = std::make_shared<TimeChart>(exportAxes());
    auto paint = [rows, chart, area](QPainter &painter, const QRectF &target, int page) {
        showRow(*chart, rows->curves.at(page), rows->tableName);
        chart->render(painter, target, area * PixelsPerMm);
    };
    return chartPages(paper, int(rows->curves.size()), area, paint);
}
