#pragma once

// The chart export: one page per row of a tab, in the order given, each with the chart of that
// row's recorded forces against clock time. The rows are read once, when the export is
// prepared; every page is drawn only when it is shown, printed or exported.

#include "charts/chartpages.h"
#include "charts/forcecurve.h"
#include "charts/timeplot.h"
#include "platform/report/pagination.h"

#include <QList>
#include <QStringList>
#include <memory>
#include <optional>

class TDbf;
struct TabRows;

struct ChartExportRows
{
    QString tableName;
    QList<ForceCurve> curves;

    // The N of every row whose DATE and TIME do not read as a date and time.
    QStringList unreadable() const;
};

// The curves of the rows, in their order; step is told the rows read so far and returns false to
// cancel (then nothing). The table's current row does not move.
std::optional<ChartExportRows> readChartExportRows(const TDbf &table, const TabRows &rows,
                                                   const report::StepFunction &step = {});

// The plot of one row's page: its title and its curve from the first reading to the end of the
// recording, without markers.
TimePlot chartExportPlot(const ForceCurve &curve, const QString &tableName);

// The pages of the rows on the paper: the chart fills the printable area.
report::PreparedReport chartExportPages(std::shared_ptr<const ChartExportRows> rows,
                                        const ChartPaper &paper);
