#pragma once

#include <QList>
#include <QString>
#include <optional>

// One serial port the system offers, as the port choice lists it.
struct SerialPortEntry
{
    QString name;   // the system's short name: "ttyUSB0", "COM3"
    QString device; // what the port is opened by: "/dev/ttyUSB0", "\\.\COM3"
    QString description;
    QString manufacturer;
    std::optional<quint16> vendorId; // USB ids, where the port sits on USB
    std::optional<quint16> productId;

    bool isUsb() const { return vendorId.has_value(); }
};

// The serial ports of this system. The environment variable LK7_PORTS, when set, stands for the
// system's list: device paths separated by ':' (set and empty: no ports). Scripts and tests fix
// the list that way, so that no search ever reaches ports of the machine they run on.
QList<SerialPortEntry> systemSerialPorts();
