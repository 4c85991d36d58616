// lk7 report: "Печать" (or, with --preview, "Предварительный просмотр") without a window. The
// archive is opened as "Открыть" opens it, the tab is shown, the template is chosen as the
// command chooses it, and the prepared pages are written as PDF. When the command would print
// nothing, lk7 says why and fails.

#include "cli/commands.h"
#include "cli/pageoutput.h"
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
        parseTabCommand(arguments, QStringLiteral("файл PDF"), problem);
    if (!files)
        return std::nullopt;
    args.files = *files;
    return args;
}

ReportTab tabOf(const TabCommandArguments &files)
{
    return files.adhesion ? ReportTab::Adhesion : ReportTab::PullOff;
}

QString tabName(ReportTab tab)
{
    return tab == ReportTab::PullOff ? QStringLiteral("«Вырыв»") : QStringLiteral("«Адгезия»");
}

} // namespace

int runReport(const QStringList &arguments)
{
    QString problem;
    const std::optional<ReportArguments> args = parse(arguments, problem);
    if (!args)
        return usageError(Name, problem);

    TDbf table;
    const std::optional<quint8> opened = openTabForCommand(table, args->files);
    if (!opened)
        return 1;
    const quint8 deviceType = *opened;
    const std::optional<TableReport> which =
        chooseTableReport(args->command, tabOf(args->files), deviceType);
    if (!which) {
        err() << "lk7 report: на вкладке " << tabName(tabOf(args->files))
              << " при коде типа прибора " << deviceType << ' '
              << (args->command == ReportCommand::Preview ? "просмотр" : "печать")
              << " не выполняется, файл не записан" << Qt::endl;
        return 1;
    }
    const std::optional<report::PreparedReport> prepared = prepareTableReport(table, *which);
    writePages(*prepared, PageFormat::Pdf, args->files.output);
    out() << tableReportName(*which) << ": страниц " << prepared->pageCount() << ", файл "
          << args->files.output << Qt::endl;
    return 0;
}
