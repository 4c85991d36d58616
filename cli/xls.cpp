// lk7 xls: "Экспорт в Excel" without a window. The archive is opened as "Открыть" opens it (the
// device type code from its first row), and the rows of one tab go to a workbook whose format
// the output's extension gives. An existing output file is replaced once the new one is whole.

#include "cli/commands.h"
#include "export/workbookexport.h"
#include "platform/dbf/tdbf.h"

namespace {

constexpr const char *Name = "xls";

std::optional<TabCommandArguments> parse(const QStringList &arguments, QString &problem)
{
    std::optional<TabCommandArguments> args =
        parseTabCommand(arguments, QStringLiteral("файл книги"), problem);
    if (args && !workbookFormatOf(args->output)) {
        problem = QStringLiteral("файл книги должен иметь расширение .xls или .xlsx");
        return std::nullopt;
    }
    return args;
}

} // namespace

int runXls(const QStringList &arguments)
{
    QString problem;
    const std::optional<TabCommandArguments> args = parse(arguments, problem);
    if (!args)
        return usageError(Name, problem);

    TDbf table;
    const std::optional<quint8> deviceType = openTabForCommand(table, *args);
    if (!deviceType)
        return 1;
    exportWorkbook(table, args->adhesion ? ExportTab::Adhesion : ExportTab::PullOff, *deviceType,
                   args->output, *workbookFormatOf(args->output));
    out() << exportCompletionText(args->output) << Qt::endl;
    return 0;
}
