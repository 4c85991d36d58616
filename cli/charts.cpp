// lk7 charts: "Экспорт графиков" without a window. Every row of the tab gets a landscape page with
// its force curve on the default printer's paper (A4 without a printer), written as PDF, as RTF
// or as one JPEG per page, chosen by the output's extension. Rows whose date does not read get a
// page without a curve and are named on stderr; the command still succeeds.

#include "charts/chartexport.h"
#include "charts/chartfill.h"
#include "cli/commands.h"
#include "cli/pageoutput.h"
#include "platform/dbf/tdbf.h"

namespace {

constexpr const char *Name = "charts";

} // namespace

int runCharts(const QStringList &arguments)
{
    QString problem;
    const std::optional<TabCommandArguments> args =
        parseTabCommand(arguments, QStringLiteral("файл PDF, RTF или JPEG"), problem);
    if (!args)
        return usageError(Name, problem);
    const std::optional<PageFormat> format = pageFormatOf(args->output);
    if (!format)
        return usageError(Name, QStringLiteral("файл должен иметь расширение .pdf, .rtf или .jpg"));

    TDbf table;
    if (!openTabForCommand(table, *args))
        return 1;
    auto rows = std::make_shared<const ChartExportRows>(*readChartExportRows(table));
    if (rows->curves.isEmpty()) {
        err() << "lk7 charts: на вкладке нет записей, графики не построены, файл не записан"
              << Qt::endl;
        return 1;
    }
    const report::PreparedReport pages = chartExportPages(rows, defaultChartPaper());
    writePages(pages, *format, args->output);
    out() << "графиков " << pages.pageCount() << ", файл " << args->output << Qt::endl;
    if (const QStringList unreadable = rows->unreadable(); !unreadable.isEmpty())
        err() << unreadableRowsText(unreadable) << Qt::endl;
    return 0;
}
