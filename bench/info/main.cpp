// `lk7 info` on the 50,000-row benchmark archive, the whole process: wall time (median of the
// runs), the read calls on the archive file and the bytes they returned (traced with strace),
// and GDAL's ogrinfo listing every feature of the same file as the peer.
//
//   bench_info [--rows N] [--runs K] [--dir DIRECTORY] [--lk7 PROGRAM] [--archive FILE]
//
// --lk7 measures another build of lk7 (an older one, to compare); --archive takes a file already
// written instead of writing the benchmark archive.

#include "bench/support/bencharchive.h"
#include "bench/support/benchfigures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Run
{
    double seconds = -1;
    long minorFaults = 0;
};

// Runs the program with its output thrown away; the wall time and the page faults it took.
Run runOnce(const QStringList &command)
{
    QList<QByteArray> words;
    for (const QString &word : command)
        words.append(QFile::encodeName(word));
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return {};
    return {clock.nsecsElapsed() / 1e9, usage.ru_minflt};
}

Run medianRun(const QStringList &command, int runs)
{
    QList<double> times, faults;
    for (int i = 0; i < runs; ++i) {
        const Run run = runOnce(command);
        if (run.seconds < 0)
            return {};
        times.append(run.seconds);
        faults.append(double(run.minorFaults));
    }
    return {median(times), long(median(faults))};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = benchOption(args, QStringLiteral("--rows"), 50000);
    const int runs = std::max(1, benchOption(args, QStringLiteral("--runs"), 3));
    const qsizetype lk7At = args.indexOf(QStringLiteral("--lk7"));
    const QString lk7 = lk7At > 0 && lk7At + 1 < args.size() ? args[lk7At + 1] : LK7_BIN;
    const qsizetype archiveAt = args.indexOf(QStringLiteral("--archive"));
    QTemporaryDir temporary;
    const QString dir = benchDirectory(args, temporary);
    QDir().mkpath(dir);
    const QString archive = archiveAt > 0 && archiveAt + 1 < args.size()
                                ? args[archiveAt + 1]
                                : writeBenchArchive(dir, QStringLiteral("bench.db"), rows, 1);
    std::printf("lk7 info on %s (%lld bytes), %d runs, %s\n", qPrintable(archive),
                QFileInfo(archive).size(), runs, qPrintable(lk7));

    const QStringList ours{lk7, QStringLiteral("info"), archive};
    runOnce(ours); // the archive in the page cache, as the peer finds it
    const Run info = medianRun(ours, runs);
    const ReadCount reads = tracedReads(lk7, ours.mid(1), archive);
    std::printf("  lk7 info           %7.3f s  %8ld minor faults  %6lld reads of the archive, "
                "%lld bytes\n",
                info.seconds, info.minorFaults, reads.calls, reads.bytes);

    // GDAL knows a dBase table by its extension: the peer reads the same file under a .dbf name.
    const QString ogrinfo = QStandardPaths::findExecutable(QStringLiteral("ogrinfo"));
    if (ogrinfo.isEmpty()) {
        std::printf("  ogrinfo            not installed (gdal-bin)\n");
        return info.seconds < 0 ? 1 : 0;
    }
    const QString peerName = QDir(dir).filePath(QStringLiteral("peer.dbf"));
    QFile::remove(peerName);
    QFile::link(QFileInfo(archive).absoluteFilePath(), peerName);
    const Run peer =
        medianRun({ogrinfo, QStringLiteral("-al"), QStringLiteral("-q"), peerName}, runs);
    QFile::remove(peerName);
    std::printf("  ogrinfo -al -q     %7.3f s\n", peer.seconds);
    std::printf("  peer / ours        %7.1f x   (targets: <= 0.10 s and >= 25 x)\n",
                peer.seconds / info.seconds);
    return info.seconds < 0 || peer.seconds < 0 ? 1 : 0;
}
