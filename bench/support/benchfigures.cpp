/*
 * Helpers the benchmarks share for their command lines, repeated child runs and the figures they
 * print. childMedians reruns a program that prints numbers on one line and takes the median of
 * each, peakResidentMb gives the figure such a child prints for its memory, and tracedReads and
 * processReads count read calls, one file of a traced child or every file of this process.
 */
#include "bench/support/benchfigures.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

int benchOption(const QStringList &args, const QString &name, int fallback)
{
    // A value that is not a number reads as 0, so callers clamp where 0 would not do.
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
}

QString benchDirectory(const QStringList &args, const QTemporaryDir &temporary)
{
    const qsizetype at = args.indexOf(QStringLiteral("--dir"));
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : temporary.path();
}

std::optional<QList<double>> childMedians(const QString &program, const QStringList &arguments,
                                          int runs, int figures)
{
    // One list per figure, filled run by run, so each median is taken over one figure only.
    QList<QList<double>> columns(figures);
    for (int run = 0; run < runs; ++run) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(program, arguments);
        // No time limit; a crash or a nonzero exit drops the runs already made.
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0)
            return std::nullopt;
        // Figures are split on single spaces after trimming, so any other output fails the run.
        const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
        if (words.size() != figures)
            return std::nullopt;
        for (int i = 0; i < figures; ++i) {
            bool ok = false;
            columns[i].append(words[i].toDouble(&ok));
            if (!ok)
                return std::nullopt;
        }
    }
    QList<double> medians;
    for (const QList<double> &column : columns)
        medians.append(median(column));
    return medians;
}

double median(QList<double> values)
{
    // Upper middle for an even count: 3, 1, 2, 4 sort to 1, 2, 3, 4 and index 2 gives 3.
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

double peakResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

ReadCount tracedReads(const QString &program, const QStringList &arguments, const QString &file)
{
    QTemporaryDir dir;
    const QString trace = dir.filePath(QStringLiteral("reads.strace"));
    QProcess strace;
    strace.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    strace.setStandardOutputFile(QProcess::nullDevice());
    // -f follows the program's children, -P keeps only calls on the file, and -o sends the trace
    // to a file so the program's own output stays apart.
    strace.start(QStringLiteral("strace"),
                 QStringList{"-f", "-qq", "-P", file, "-e",
                             "trace=read,pread64,readv,preadv,preadv2", "-o", trace, program} +
                     arguments);
    QFile lines(trace);
    if (!strace.waitForFinished(-1) || strace.exitCode() != 0 || !lines.open(QIODevice::ReadOnly))
        return {};
    // Only calls that returned a byte count end in "= N"; failed reads end otherwise and are not
    // counted.
    static const QRegularExpression result(QStringLiteral("= (\\d+)$"));
    // Starts from 0, not -1, so a traced run without reads reports 0 calls.
    ReadCount count{0, 0};
    for (const QByteArray &line : lines.readAll().split('\n')) {
        const QRegularExpressionMatch m = result.match(QString::fromLatin1(line));
        if (m.hasMatch()) {
            ++count.calls;
            count.bytes += m.captured(1).toLongLong();
        }
    }
    return count;
}

ReadCount processReads()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return {};
    ReadCount count;
    // syscr counts read system calls and rchar their bytes, including bytes served from cache.
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("syscr:"))
            count.calls = line.mid(6).trimmed().toLongLong();
        else if (line.startsWith("rchar:"))
            count.bytes = line.mid(6).trimmed().toLongLong();
    }
    return count;
}
