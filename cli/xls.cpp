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

struct XlsArguments
{
    ExportTab tab = ExportTab::PullOff;
    QString archive;
    QString output;
};

std::optional<XlsArguments> parse(QStringList arguments, QString &problem)
{
    XlsArguments args;
    const int at = arguments.indexOf(QStringLiteral("--tab"));
    if (at >= 0) {
        const QString tab = arguments.value(at + 1);
        if (tab == QLatin1String("adhesion"))
            args.tab = ExportTab::Adhesion;
        else if (tab != QLatin1String("pulloff")) {
            problem = QStringLiteral("--tab: pulloff или adhesion");
            return std::nullopt;
        }
        arguments.remove(at, 2);
    }
    if (arguments.size() != 2 || arguments[0].startsWith(QLatin1String("--")) ||
        arguments[1].startsWith(QLatin1String("--"))) {
        problem = QStringLiteral("нужны файл архива и файл книги");
        return std::nullopt;
    }
    args.archive = arguments[0];
    args.output = arguments[1];
    if (!workbookFormatOf(args.output)) {
        problem = QStringLiteral("файл книги должен иметь расширение .xls или .xlsx");
        return std::nullopt;
    }
    return args;
}

} // namespace

int runXls(const QStringList &arguments)
{
    QString problem;
    const std::optional<XlsArguments> args = parse(arguments, problem);
    if (!args)
        return usageError(Name, problem);

    TDbf table;
    const std::optional<quint8> opened = openArchiveForCommand(table, args->archive);
    if (!opened)
        return 1;
    const quint8 deviceType = *opened;
    try {
        table.SetFilter(args->tab == ExportTab::PullOff ? QStringLiteral("NB_TYPE=1")
                                                        : QStringLiteral("NB_TYPE=0"));
        exportWorkbook(table, args->tab, deviceType, args->output, *workbookFormatOf(args->output));
    } catch (const AppError &error) {
        err() << error.text() << Qt::endl;
        return 1;
    }
    out() << exportCompletionText(args->output) << Qt::endl;
    return 0;
}
