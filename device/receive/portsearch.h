#pragma once

#include "platform/commport/portfailure.h"
#include "platform/commport/serialports.h"

#include <QList>
#include <QString>

// Where the reception seeks the instrument, and how it tells the operator where it looked.

// One port of a search: the name the serial component is given ("\\.\COM1" or a device) and how
// the operator reads it ("/dev/ttyUSB0 (COM1)", "COM3", "/dev/ttyACM0").
struct SearchPort
{
    QString name;
    QString label;
};

struct PortSearchOptions
{
    QString port; // a port chosen by the operator: it is tried alone
    QString com1; // the devices COM1 and COM2 stand for; empty: as the program resolves them
    QString com2;
};

// The ports to try, in order. A chosen port alone; otherwise COM1, COM2, then every other port
// of the system's list (a port reached by COM1 or COM2 is not tried twice), USB ports first, each
// group in the order of their names (ttyUSB2 before ttyUSB10).
QList<SearchPort> searchPorts(const PortSearchOptions &options,
                              const QList<SerialPortEntry> &system);

// The order in which the automatic search tries the system's ports: USB ports first, each group
// by name (ttyUSB2 before ttyUSB10).
void sortForSearch(QList<SerialPortEntry> &ports);

// COM1 and COM2, as the reception tries them when it is given no list.
QList<SearchPort> defaultSearchPorts();

// A port tried and how its opening went.
struct PortAttempt
{
    QString label;
    PortOpenResult open;
};

// The status line while the instrument is sought on a port.
QString waitingText(const QString &label);
// What became of a port that was tried, in the operator's words.
QString attemptText(const PortOpenResult &open);
// The device-not-found message: the reception's text, then every port tried with what became of
// it.
QString notFoundText(const QList<PortAttempt> &attempts);
