// lk7 receive-image: the reception of "Создать" without a window; the decoded memory image is
// written to a file.

#include "cli/commands.h"
#include "cli/devicereception.h"
#include "device/image/deviceimage.h"
#include "platform/files/atomicfile.h"

namespace {

constexpr const char *Name = "receive-image";

} // namespace

int runReceiveImage(const QStringList &arguments)
{
    QString problem;
    const std::optional<DeviceCommandArguments> args =
        parseDeviceArguments(arguments, {}, QStringLiteral("файл образа"), problem);
    if (!args)
        return usageError(Name, problem);

    // Refuse an unwritable file before the device is asked for anything (the probe leaves
    // nothing behind); the file itself is written only after a complete reception, so an
    // interrupted one leaves nothing either.
    {
        const AtomicFile probe(args->file);
    }
    const std::optional<DeviceMemory> memory = receiveDeviceMemory(*args);
    if (!memory)
        return 1;
    AtomicFile file(args->file);
    file.write(memory->image);
    file.commit();
    out() << "Принято байт: " << memory->decoded
          << ", полных записей: " << imageCompleteRecords(memory->image, memory->decoded)
          << Qt::endl;
    return 0;
}
