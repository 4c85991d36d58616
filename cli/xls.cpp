// lk7 xls: "Экспорт в Excel" without a window. The archive is opened as "Открыть" opens it (the
// device type code from its first row), and the rows of one tab go to a workbook whose format
// the output's extension gives. An existing output file is replaced once the new one is whole.

#include "cli/commands.h"
#include "export/workbookexport.h"
#include "platform/dbf/tdbf.h"

namespace {

constexpr const char *Name = "xls";

} // namespace

int runXls(const QStringList &arguments)
{
    QString problem;
    const std::optional<TabCommandArguments> args =
        parseTabCommand(arguments, {QStringLiteral("файл книги"), {"xls", "xlsx"}}, problem);
    if (!args)
        return usageError(Name, problem);

    TDbf table;
    const std::optional<TabRows> rows = openTabForCommand(table, *args);
    if (!rows)
        return 1;
    exportWorkbook(table, *rows, args->output, *workbookFormatOf(args->output));
    out() << exportCompletionText(args->output) << Qt::endl;
    return 0;
}
