#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QTemporaryDir;

// The integer after an option name on a benchmark's command line, or the fallback.
int benchOption(const QStringList &args, const QString &name, int fallback);
// The folder after "--dir" on the command line, or the temporary one.
QString benchDirectory(const QStringList &args, const QTemporaryDir &temporary);
// Runs a command that prints figures numbers on one line runs times, each in a process of its
// own (so that its memory figures start from nothing); the median of each figure, or nothing when
// a run failed or printed something else. The command's errors go to ours.
std::optional<QList<double>> childMedians(const QString &program, const QStringList &arguments,
                                          int runs, int figures);
// The middle value of the runs (the upper middle of an even count); 0 without runs.
double median(QList<double> values);
// The peak resident size of this process in megabytes (VmHWM): ru_maxrss would also count the
// parent's memory at the fork that started it. -1 when it cannot be read.
double peakResidentMb();

// Read calls and the bytes they returned.
struct ReadCount
{
    qint64 calls = -1;
    qint64 bytes = -1;
};
// The reads one run of the program makes on one file, as strace sees them (-1 without strace).
ReadCount tracedReads(const QString &program, const QStringList &arguments, const QString &file);
// The read calls this process has made so far and their bytes, every file counted (/proc/self/io).
ReadCount processReads();
