#include "bench/support/benchfigures.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>

int benchOption(const QStringList &args, const QString &name, int fallback)
{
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
    QList<QList<double>> columns(figures);
    for (int run = 0; run < runs; ++run) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(program, arguments);
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0)
            return std::nullopt;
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
