#pragma once

#include "device/receive/receptiondisplay.h"
#include "platform/commport/portfailure.h"

#include <QString>

// The serial port, the search time-out and the display that ReceptionProtocol drives.
// ReceptionLink implements the port and the timer and hands the display on; tests record the
// calls.
class ReceptionHost : public ReceptionDisplay
{
public:
    // Port names are the program's names ("\\.\COM1", "\\.\COM2") or devices. A port that cannot
    // be opened stays closed, and the result says why; sending on a closed port does nothing.
    virtual void setPortName(const QString &name) = 0;
    virtual PortOpenResult openPort() = 0;
    virtual void closePort() = 0;
    virtual void sendByte(char byte) = 0;

    // The device-search time-out: one shot after ms milliseconds, then ReceptionProtocol::timeout.
    virtual void armTimer(int ms) = 0;
    virtual void disarmTimer() = 0;
};
