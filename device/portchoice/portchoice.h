#pragma once

#include "platform/commport/serialports.h"

#include <QList>
#include <QString>

// The choices of "Порт прибора…", as its dialog shows them and lk7 ports prints them: the
// automatic search first, then the system's ports in the order that search tries them.

struct PortChoiceRow
{
    QString device; // empty for the automatic search
    QString port;   // as the operator reads it
    QString description;
    QString manufacturer;
    QString usbId; // "0403:6001", empty when the port is not on USB
};

// The automatic search first, then one row per port. A chosen port that the system no longer
// lists (an adapter unplugged) keeps a row of its own, so the choice stays visible.
QList<PortChoiceRow> portChoiceRows(const QList<SerialPortEntry> &ports, const QString &chosen);

// The index of the row of the chosen device; 0, the automatic search, for an empty one.
int chosenRow(const QList<PortChoiceRow> &rows, const QString &chosen);
