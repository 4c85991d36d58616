#pragma once

// The rows an output uses, taken once when a command starts: the tab they belong to, the device
// type code of the archive (it chooses templates and layouts) and their record numbers in the
// order the grid shows them. Reports, exports, charts and statistics read these rows and nothing
// else of the table's state, so a filter or sort that changes later cannot change what they use.

#include "archive/tab/archivetab.h"

#include <QList>
#include <QtGlobal>

class TDbf;

struct TabRows
{
    ArchiveTab tab = ArchiveTab::PullOff;
    quint8 deviceType = 0;
    QList<int> records;

    int count() const { return int(records.size()); }
};

// The rows of the tab the table shows now, in its current order. The table must be open with the
// tab's filter set; otherwise AppError, for the rows would not be the tab's.
TabRows shownTabRows(const TDbf &table, ArchiveTab tab, quint8 deviceType);
