#pragma once

#include <QString>

// The program addresses its serial ports by the Windows names "\\.\COM1" and "\\.\COM2".
inline const QString Com1PortName = QStringLiteral("\\\\.\\COM1");
inline const QString Com2PortName = QStringLiteral("\\\\.\\COM2");

// The device that a port name stands for on this system. On Windows the name is used as it
// stands. Elsewhere "\\.\COM1" and "\\.\COM2" are looked up, in this order, in the environment
// (LK7_COM1, LK7_COM2; an empty variable counts as unset), in the registry values "Port_COM1" and
// "Port_COM2", and finally default to /dev/ttyUSB0 (else /dev/ttyS0) and /dev/ttyUSB1 (else
// /dev/ttyS1). Any other name is returned unchanged.
QString resolvePortName(const QString &name);

class RegistryKey;

// The port the operator chose in "Порт прибора…", kept in the registry value "Port_COM1"; empty
// means the automatic search. Outside Windows a set LK7_COM1 overrides the stored value as it
// always has: the search is then automatic, with COM1 standing for that device.
QString chosenPort();
// Stores the choice; an empty device goes back to the automatic search.
void setChosenPort(RegistryKey &key, const QString &device);

// A device's name as the operator reads it: Windows names without their "\\.\" prefix.
QString portDisplayName(const QString &device);
// Whether two device names lead to the same port: a link and its target, or Windows names that
// differ in case or in the "\\.\" prefix.
bool samePort(const QString &a, const QString &b);
