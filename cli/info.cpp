// lk7 info: what an archive holds: its rows of each kind, the device type code of its first row,
// the first and the last test date, and the figures of P and R over all rows as the window's
// statistics compute them. Numbers are printed with a decimal point.

#include "archive/lifecycle/archivefile.h"
#include "cli/archiveinfo.h"
#include "cli/commands.h"
#include "platform/dbf/tdbf.h"
#include "platform/shared/apperror.h"

namespace {

constexpr const char *Name = "info";

} // namespace

int runInfo(const QStringList &arguments)
{
    if (arguments.size() != 1 || arguments.first().startsWith(QLatin1String("--")))
        return usageError(Name, arguments.isEmpty() ? QStringLiteral("не указан файл архива")
                                                    : QStringLiteral("лишний аргумент"));
    const QString path = arguments.first();
    try {
        TDbf table;
        const quint8 deviceType = openArchiveFile(table, path);
        tellRepairs(table);
        printArchiveInfo(table, path, deviceType, out());
    } catch (const AppError &error) {
        tellOpenFailure(error);
        return 1;
    }
    return 0;
}
