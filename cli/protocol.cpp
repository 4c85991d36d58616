// lk7 protocol: the test protocol of a tab without a window. The archive is opened read-only,
// the tab's rows are taken in the archive's order, and the pages are written in the format the
// output's extension names: PDF or RTF, the formats a protocol is handed over in.

#include "cli/commands.h"
#include "platform/dbf/tdbf.h"
#include "protocol/protocoldocument.h"
#include "protocol/requiredstrength.h"

#include <QFileInfo>

namespace {

constexpr const char *Name = "protocol";

struct ProtocolArguments
{
    ProtocolOptions options;
    TabCommandArguments files;
};

OutputKind protocolOutputKind()
{
    return {QStringLiteral("файл протокола"), {"pdf", "rtf"}};
}

std::optional<ProtocolArguments> parse(QStringList arguments, QString &problem)
{
    ProtocolArguments args;
    args.options.curves = arguments.removeAll(QStringLiteral("--curves")) > 0;
    const qsizetype at = arguments.indexOf(QStringLiteral("--required"));
    if (at >= 0) {
        const RequiredStrength required = parseRequiredStrength(arguments.value(at + 1));
        if (at + 1 >= arguments.size() || !required.valid || !required.value) {
            problem = QStringLiteral("--required: число не меньше 0");
            return std::nullopt;
        }
        args.options.required = required.value;
        arguments.remove(at, 2);
    }
    const std::optional<TabCommandArguments> files =
        parseTabCommand(arguments, protocolOutputKind(), problem);
    if (!files)
        return std::nullopt;
    args.files = *files;
    if (args.options.curves && args.files.tab != ArchiveTab::PullOff) {
        problem = QStringLiteral("--curves: графики усилия есть только у испытаний на вырыв");
        return std::nullopt;
    }
    args.options.object = QFileInfo(args.files.archive).completeBaseName();
    return args;
}

} // namespace

int runProtocol(const QStringList &arguments)
{
    QString problem;
    std::optional<ProtocolArguments> args = parse(arguments, problem);
    if (!args)
        return usageError(Name, problem);

    TDbf table;
    const std::optional<TabRows> rows = openTabForCommand(table, args->files);
    if (!rows)
        return 1;
    const std::optional<report::PreparedReport> prepared =
        prepareProtocol(table, *rows, args->options, QDate::currentDate());
    writeCommandPages(*prepared, args->files.output);
    out() << "протокол испытаний: испытаний " << rows->count() << ", страниц "
          << prepared->pageCount() << ", файл " << args->files.output << Qt::endl;
    return 0;
}
