#pragma once

// What lk7 info prints about an open archive, apart from the command: the fuzz target of the
// table file runs it too.

#include <QString>
#include <QTextStream>

class TDbf;

// Rows of each kind, the device type code of the first row, the first and the last test date,
// and the figures of P and R over all rows as the window's statistics compute them, with a
// decimal point. The table is open without a filter; it is left on its first row.
void printArchiveInfo(TDbf &table, const QString &path, quint8 deviceType, QTextStream &out);
