/*
 * Lists the system's serial ports for the port choice, from the LK7_PORTS variable when it is set,
 * else from Qt's enumeration. Each ':'-separated path in the variable gives an entry named by its
 * last component, with no description or USB ids, so none counts as USB. From Qt, vendor and
 * product ids are kept only where the port reports them.
 */
#include "platform/commport/serialports.h"

#include <QFileInfo>
#include <QSerialPortInfo>

namespace {

const char *const PortListVariable = "LK7_PORTS";

QList<SerialPortEntry> portsFromEnvironment()
{
    QList<SerialPortEntry> ports;
    const QString list = qEnvironmentVariable(PortListVariable);
    for (const QString &device : list.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        ports.append({QFileInfo(device).fileName(), device, {}, {}, {}, {}});
    return ports;
}

} // namespace

QList<SerialPortEntry> systemSerialPorts()
{
    if (qEnvironmentVariableIsSet(PortListVariable))
        return portsFromEnvironment();
    QList<SerialPortEntry> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        SerialPortEntry entry{info.portName(),
                              info.systemLocation(),
                              info.description(),
                              info.manufacturer(),
                              {},
                              {}};
        if (info.hasVendorIdentifier())
            entry.vendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            entry.productId = info.productIdentifier();
        ports.append(entry);
    }
    return ports;
}
