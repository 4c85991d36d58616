/*
 * Maps the error of a refused serial-port open to a failure the operator can act on. A permission
 * error becomes Busy when the effective ids may still read and write the device, else
 * NoPermission. Outside Windows, any other error on a path that no longer exists counts as Absent;
 * the rest keep the system's text.
 */
#include "platform/commport/portfailure.h"

#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Whether this process, with its effective ids, may read and write the device.
bool accessible(const QString &device)
{
#ifdef Q_OS_WIN
    Q_UNUSED(device);
    return true;
#else
    return ::faccessat(AT_FDCWD, QFile::encodeName(device).constData(), R_OK | W_OK, AT_EACCESS) ==
           0;
#endif
}

} // namespace

PortOpenResult classifyOpenFailure(QSerialPort::SerialPortError error, const QString &device,
                                   const QString &systemText)
{
    switch (error) {
    case QSerialPort::NoError:
        return {};
    case QSerialPort::DeviceNotFoundError:
        return {PortFailure::Absent, {}};
    case QSerialPort::PermissionError:
        return {accessible(device) ? PortFailure::Busy : PortFailure::NoPermission, {}};
    default:
        break;
    }
#ifndef Q_OS_WIN
    if (!QFileInfo::exists(device))
        return {PortFailure::Absent, {}};
#endif
    return {PortFailure::Other, systemText};
}
