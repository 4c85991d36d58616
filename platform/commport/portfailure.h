#pragma once

#include <QSerialPort>
#include <QString>

// Why a port did not open, in the terms the operator can act on.
enum class PortFailure
{
    None,         // the port opened
    Absent,       // no such device
    Busy,         // another program holds it
    NoPermission, // the user may not open it
    Other,        // any other refusal; the system's text says which
};

struct PortOpenResult
{
    PortFailure failure = PortFailure::None;
    QString detail; // the system's text for Other

    bool opened() const { return failure == PortFailure::None; }
};

// The failure behind a refused open of device. The serial port reports a lock held by another
// program, an exclusive terminal and a denied access all as a permission error; the device's own
// access rights tell them apart (Windows has no such rights: there it is always another program).
PortOpenResult classifyOpenFailure(QSerialPort::SerialPortError error, const QString &device,
                                   const QString &systemText);
