// lk7 report: "Печать" (or, with --preview, "Предварительный просмотр") without a window. The
// archive is opened as "Открыть" opens it, the tab is shown, the template is chosen as the
// command chooses it, and the prepared pages are written in the format the output's extension
// names. When the command would print nothing, lk7 says why and fails.

#include "cli/commands.h"
#include "platform/dbf/tdbf.h"
#include "reports/tablereports.h"

namespace {

constexpr const char *Name = "report";

struct ReportArguments
{
    ReportCommand command = ReportCommand::Print;
    TabCommandArguments files;
};

std::optional<ReportArguments> parse(QStringList arguments, QString &problem)
{
    ReportArguments args;
    if (arguments.removeAll(QStringLiteral("--preview")) > 0)
        args.command = ReportCommand::Preview;
    const std::optional<TabCommandArguments> files =
        parseTabCommand(arguments, pageOutputKind(), problem);
    if (!files)
        return std::nullopt;
    args.files = *files;
    return args;
}

} // namespace

int runReport(const QStringList &arguments)
{
    QString problem;
    const std::optional<ReportArguments> args = parse(arguments, problem);
    if (!args)
        return usageError(Name, problem);

    TDbf table;
    const std::optional<TabRows> rows = openTabForCommand(table, args->files);
    if (!rows)
        return 1;
    const std::optional<TableReport> which =
        chooseTableReport(args->command, rows->tab, rows->deviceType);
    if (!which) {
        err() << "lk7 report: на вкладке «" << tabCaption(rows->tab) << "» при коде типа прибора "
              << rows->deviceType << ' '
              << (args->command == ReportCommand::Preview ? "просмотр" : "печать")
              << " не выполняется, файл не записан" << Qt::endl;
        return 1;
    }
    const std::optional<report::PreparedReport> prepared = prepareTableReport(table, *rows, *which);
    writeCommandPages(*prepared, args->files.output);
    out() << tableReportName(*which) << ": страниц " << prepared->pageCount() << ", файл "
          << args->files.output << Qt::endl;
    return 0;
}
