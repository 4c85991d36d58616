#pragma once

// The tests a protocol lists, read once from the table when it is prepared: the protocol then
// needs the table no more, and a later change of filter or sort cannot change it.

#include "archive/tab/archivetab.h"
#include "platform/report/pagination.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class TDbf;
struct TabRows;

struct ProtocolTest
{
    QString number, date, time, comment;
    std::optional<double> force, strength;
};

struct ProtocolBatch
{
    ArchiveTab tab = ArchiveTab::PullOff;
    quint8 deviceType = 0;
    QString archiveName; // the archive's file name
    QList<ProtocolTest> tests;

    // The earliest and the latest test date that reads as a date; nothing when none does.
    std::optional<std::pair<QDate, QDate>> period() const;
};

// The tests of the rows in their order; step is told the rows read so far and returns false to
// cancel (then nothing). The table's current row does not move.
std::optional<ProtocolBatch> readProtocolBatch(const TDbf &table, const TabRows &rows,
                                               const report::StepFunction &step = {});

// The model designation of a device type code with the code itself, or the code alone for an
// instrument without a designation.
QString instrumentText(quint8 deviceType);
