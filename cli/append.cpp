// lk7 append: "Дополнить" without a window. The archive is opened (and held) first, then the
// instrument's memory received; only the records newer than every pull-off row of the archive
// are added.

#include "archive/lifecycle/archivefile.h"
#include "cli/commands.h"
#include "cli/devicereception.h"
#include "platform/dbf/tdbf.h"

namespace {

constexpr const char *Name = "append";

} // namespace

int runAppend(const QStringList &arguments)
{
    QString problem;
    const std::optional<DeviceCommandArguments> args =
        parseDeviceArguments(arguments, {}, QStringLiteral("файл архива"), problem);
    if (!args)
        return usageError(Name, problem);

    TDbf table;
    if (!openArchiveForCommand(table, args->file))
        return 1;
    const std::optional<DeviceMemory> memory = receiveDeviceMemory(*args);
    if (!memory)
        return 1;
    const ImportOutcome outcome = importAndClose(table, *memory, true);
    if (outcome.written == 0)
        out() << NothingNewerText << Qt::endl;
    else
        out() << "Пропущено записей: " << outcome.skipped
              << ", добавлено строк: " << outcome.written << Qt::endl;
    return 0;
}
