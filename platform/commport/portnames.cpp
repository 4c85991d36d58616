/*
 * Turns the program's Windows port names into devices of this system and keeps the operator's port
 * choice in the registry. Outside Windows, COM1 and COM2 each map to a table entry pairing them
 * with an environment variable, a registry value and two default devices. lookUp tries these in
 * that order and takes the first non-empty one. Names match case-insensitively.
 */
#include "platform/commport/portnames.h"

#include "platform/registry/registrykey.h"

#include <QFileInfo>

namespace {

struct PortMapping
{
    const QString &name;
    const char *environment;
    const QString &registryValue;
    const char *usbDevice;
    const char *serialDevice;
};

QString lookUp(const PortMapping &map)
{
    const QString fromEnvironment = qEnvironmentVariable(map.environment);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const RegistryKey key;
    const QString fromRegistry = key.readString(map.registryValue);
    if (!fromRegistry.isEmpty())
        return fromRegistry;
    const QString usb = QString::fromLatin1(map.usbDevice);
    return QFileInfo::exists(usb) ? usb : QString::fromLatin1(map.serialDevice);
}

} // namespace

QString resolvePortName(const QString &name)
{
#ifdef Q_OS_WIN
    return name;
#else
    static const PortMapping mappings[] = {
        {Com1PortName, "LK7_COM1", RegistryKey::PortCom1, "/dev/ttyUSB0", "/dev/ttyS0"},
        {Com2PortName, "LK7_COM2", RegistryKey::PortCom2, "/dev/ttyUSB1", "/dev/ttyS1"},
    };
    for (const PortMapping &map : mappings) {
        if (name.compare(map.name, Qt::CaseInsensitive) == 0)
            return lookUp(map);
    }
    return name;
#endif
}

QString chosenPort()
{
#ifndef Q_OS_WIN
    // A set LK7_COM1 yields empty, the automatic search, even when the registry holds a choice.
    if (!qEnvironmentVariable("LK7_COM1").isEmpty())
        return {};
#endif
    const RegistryKey key;
    return key.readString(RegistryKey::PortCom1);
}

void setChosenPort(RegistryKey &key, const QString &device)
{
    key.writeString(RegistryKey::PortCom1, device);
    key.flush();
}

QString portDisplayName(const QString &device)
{
#ifdef Q_OS_WIN
    static const QString prefix = QStringLiteral("\\\\.\\");
    if (device.startsWith(prefix))
        return device.mid(prefix.size());
#endif
    return device;
}

bool samePort(const QString &a, const QString &b)
{
#ifdef Q_OS_WIN
    return portDisplayName(a).compare(portDisplayName(b), Qt::CaseInsensitive) == 0;
#else
    if (a == b)
        return true;
    const QString first = QFileInfo(a).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so two absent devices match only
    // when their names are identical.
    return !first.isEmpty() && first == QFileInfo(b).canonicalFilePath();
#endif
}
