// lk7 xls: "Экспорт в Excel" without a window. The archive is opened as "Открыть" opens it (the
// device type code from its first row), and the rows of one tab go to a workbook whose format
// the output's extension gives. An existing output file is replaced once the new one is whole.

#include "archive/lifecycle/archivefile.h"
#include "cli/commands.h"
#include "export/workbookexport.h"
#include "platform/dbf/tdbf.h"
#include "platform/shared/apperror.h"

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
    const std::optional<quint8> opened = openArchiveForCommand(table, args->archive);
    if (!opened)
        return 1;
    const quint8 deviceType = *opened;
    try {
        table.SetFilter(args->filter());
        exportWorkbook(table, args->adhesion ? ExportTab::Adhesion : ExportTab::PullOff, deviceType,
                       args->output, *workbookFormatOf(args->output));
    } catch (const AppError &error) {
        err() << error.text() << Qt::endl;
        return 1;
    }
    out() << exportCompletionText(args->output) << Qt::endl;
    return 0;
}
