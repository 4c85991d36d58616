#pragma once

#include "device/image/deviceimage.h"

#include <QString>
#include <functional>
#include <optional>

class TDbf;

// What an import of a memory image into the open archive did.
struct ImportOutcome
{
    int announced = 0; // records the image's count announces
    int received = 0;  // records the reception delivered completely
    int skipped = 0;   // records already in the archive (append mode)
    int written = 0;   // rows appended and posted

    bool truncated() const { return received < announced; }
};

// Appends one pull-off row per complete record of the memory image to the open table, each posted
// on its own, when the memory's type code is 80; another code writes nothing. Nothing but the
// given memory is read. beforeRow runs before every row (the window sets the force columns'
// captions there).
//
// In append mode the records whose moment (DATE and TIME) is not later than the latest moment of
// the table's pull-off rows are skipped until the first later one; N continues from the number
// skipped. A row or record whose date or time does not convert takes no part in finding the
// latest moment and, while skipping, counts as not later; after the skipping it is imported like
// any other. Without a row whose moment converts nothing is skipped.
//
// The table is left with the filter "NB_TYPE=1". Errors of the table pass to the caller; rows
// posted before stay.
ImportOutcome importDeviceRecords(TDbf &table, const DeviceMemory &memory, bool append,
                                  const std::function<void()> &beforeRow = {});

// The moment of a date text "dd.mm.yyyy" and a time text "hh:mm:ss": whole seconds from a fixed
// origin; none when the texts do not name a real moment.
std::optional<qint64> archiveMoment(const QString &date, const QString &time);

// The warning shown when the image announced more records than the reception delivered.
QString truncatedImageMessage(const ImportOutcome &outcome);
