#pragma once

#include "device/import/recordimport.h"

#include <QString>
#include <QStringList>
#include <optional>

// What the subcommands that talk to the instrument share: their arguments and the reception.

class TDbf;

struct DeviceCommandArguments
{
    QString port;            // --port DEV: that port alone
    QString com1;            // --com1 DEV
    QString com2;            // --com2 DEV
    QString file;            // the one file argument
    int silenceSeconds = 10; // --timeout SECONDS: silence while a frame is owed; 0 waits
    QStringList flags;       // the flags given, of those allowed
};

// Parses [--port DEV | --com1 DEV --com2 DEV] [--timeout SECONDS] [allowed flags] FILE. On a bad
// argument returns nothing with the reason in problem; fileKind names the file in the message when
// it is missing.
std::optional<DeviceCommandArguments> parseDeviceArguments(const QStringList &arguments,
                                                           const QStringList &allowedFlags,
                                                           const QString &fileKind,
                                                           QString &problem);

// The reception of "Создать" without a window: status and progress on stderr, the instrument's
// type, version and record count on stdout. On a refusal or a cancel prints why and returns
// nothing; on success returns the memory the instrument delivered, after naming on stderr the
// port it answered on. The instrument is sought on the --port device alone, or else on COM1, COM2
// (the devices given on the command line; a port not given resolves as the program resolves it)
// and every other port of the system; when none answers, the message lists the ports tried and
// why each failed. The reception fails after the --timeout seconds without a character while the
// instrument owes a frame.
std::optional<DeviceMemory> receiveDeviceMemory(const DeviceCommandArguments &arguments);

// The import that follows a reception: the records of the memory into the open archive (only the
// newer ones when appending), the archive closed, and a download that was cut short reported on
// stderr. Errors of the table pass to the caller as AppError.
ImportOutcome importAndClose(TDbf &table, const DeviceMemory &memory, bool append);
