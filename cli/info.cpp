// lk7 info: what an archive holds: its rows of each kind, the device type code of its first row,
// the first and the last test date, and the figures of P and R over all rows as the window's
// statistics compute them. Numbers are printed with a decimal point.

#include "cli/archiveinfo.h"
#include "cli/commands.h"
#include "platform/dbf/tdbf.h"

namespace {

constexpr const char *Name = "info";

} // namespace

int runInfo(const QStringList &arguments)
{
    if (arguments.size() != 1 || arguments.first().startsWith(QLatin1String("--")))
        return usageError(Name, arguments.isEmpty() ? QStringLiteral("не указан файл архива")
                                                    : QStringLiteral("лишний аргумент"));
    const QString path = arguments.first();
    TDbf table;
    table.SetReadOnly(true); // info only reads: the archive keeps every byte
    const std::optional<quint8> deviceType = openArchiveForCommand(table, path);
    if (!deviceType)
        return 1;
    printArchiveInfo(table, path, *deviceType, out());
    return 0;
}
