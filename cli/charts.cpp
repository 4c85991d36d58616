// lk7 charts: "Экспорт графиков" without a window. Every row of the tab gets a landscape A4 page
// with its force curve. The window's export takes the default printer's paper; lk7 does not ask
// for the printers, which would bring the print and widget libraries into a tool that never
// prints. Written as PDF, as RTF or as one JPEG or PNG per page, chosen by the output's
// extension. Rows whose date does not read get a page without a curve and are named on stderr;
// the command still succeeds.

#include "charts/chartexport.h"
#include "charts/chartfill.h"
#include "cli/commands.h"
#include "platform/dbf/tdbf.h"

namespace {

constexpr const char *Name = "charts";

} // namespace

int runCharts(const QStringList &arguments)
{
    QString problem;
    const std::optional<TabCommandArguments> args =
        parseTabCommand(arguments, pageOutputKind(), problem);
    if (!args)
        return usageError(Name, problem);

    TDbf table;
    const std::optional<TabRows> tabRows = openTabForCommand(table, *args);
    if (!tabRows)
        return 1;
    auto rows = std::make_shared<const ChartExportRows>(*readChartExportRows(table, *tabRows));
    if (rows->curves.isEmpty()) {
        err() << "lk7 charts: на вкладке нет записей, графики не построены, файл не записан"
              << Qt::endl;
        return 1;
    }
    const report::PreparedReport pages = chartExportPages(rows, ChartPaper{});
    writeCommandPages(pages, args->output);
    out() << "графиков " << pages.pageCount() << ", файл " << args->output << Qt::endl;
    if (const QStringList unreadable = rows->unreadable(); !unreadable.isEmpty())
        err() << unreadableRowsText(unreadable) << Qt::endl;
    return 0;
}
