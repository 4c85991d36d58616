#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The integer after an option name on a benchmark's command line, or the fallback.
int benchOption(const QStringList &args, const QString &name, int fallback);
// The middle value of the runs (the upper middle of an even count); 0 without runs.
double median(QList<double> values);
// The peak resident size of this process in megabytes (VmHWM): ru_maxrss would also count the
// parent's memory at the fork that started it. -1 when it cannot be read.
double peakResidentMb();
