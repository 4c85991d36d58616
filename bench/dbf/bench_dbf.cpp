// Benchmark of the archive table on a 50,000-row archive (about 191 MB): open and count under
// each filter, a walk reading P and R, a tag on P built and walked, resident memory while open,
// and dbfread reading the same file.
//
//   bench_dbf [DIRECTORY]     builds the archive there (default: a temporary directory)
//   LK7_BENCH_ROWS=n          another row count
//
// The measurements run in a fresh child process, so that its memory figures start from an
// empty process rather than from the one that wrote the file.

#include "archive/schema/archivefields.h"
#include "archive/schema/archiveschema.h"
#include "archive/tab/archivetab.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// A value of LK7_BENCH_ROWS that does not parse as a number gives 0, and then no rows are written.
const int kRows = qEnvironmentVariableIsSet("LK7_BENCH_ROWS")
                      ? qEnvironmentVariableIntValue("LK7_BENCH_ROWS")
                      : 50000;
const QString kName = QStringLiteral("bench.db");

// Resident and peak resident memory of this process in kB.
std::pair<long, long> memoryKb()
{
    // Reads Linux's /proc/self/status. For a line such as "VmHWM:   20480 kB", mid(6) drops the
    // six-character label, trimming leaves "20480 kB", and the first word is taken. A value stays
    // -1 if the file cannot be opened or the line is absent.
    QFile status(QStringLiteral("/proc/self/status"));
    long rss = -1, peak = -1;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').first().toLong();
            else if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return {rss, peak};
}

void build(const QString &dir)
{
    QElapsedTimer timer;
    timer.start();
    TDbf t;
    t.SetFilePath(dir);
    t.SetTableName(kName);
    t.SetFieldDefs(archiveFieldDefs());
    t.CreateTable();
    t.Open();
    for (int i = 1; i <= kRows; ++i) {
        // Two rows in three are pull-off. For 50,000 rows, the 16,666 multiples of 3 are adhesion
        // and the other 33,334 are pull-off.
        const bool pullOff = i % 3 != 0;
        t.Append();
        t.FieldByName(ArchiveField::Number)->SetAsInteger(i);
        // The day cycles from 01 to 28; i = 30 gives "03.03.2012".
        t.FieldByName(ArchiveField::Date)
            ->SetAsString(QStringLiteral("%1.03.2012").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
        t.FieldByName(ArchiveField::Time)
            ->SetAsString(QStringLiteral("12:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')));
        t.FieldByName(ArchiveField::DeviceType)->SetAsInteger(80);
        t.FieldByName(ArchiveField::Kind)->SetAsInteger(pullOff ? 1 : 0);
        // The products are taken in 64 bits because i × 104729 passes the int range (50,000 ×
        // 104729 ≈ 5.2e9). For i = 1, Force is 7919 / 100 = 79.19 and Width is 4729 / 1000 =
        // 4.729.
        t.FieldByName(ArchiveField::Force)->SetAsFloat(qint64(i) * 7919 % 100000 / 100.0);
        t.FieldByName(ArchiveField::Width)->SetAsFloat(qint64(i) * 104729 % 5000 / 1000.0);
        if (pullOff) {
            // Only readings P1 to P60 are filled; the rest stay empty.
            for (int n = 1; n <= 60; ++n)
                t.FieldByName(ArchiveField::force(n))->SetAsFloat((i + n) % 977 / 10.0);
            t.FieldByName(ArchiveField::Adhesion)->SetAsFloat(i % 300 / 3.0);
            t.FieldByName(ArchiveField::Interval)->SetAsFloat(0.01);
        } else {
            t.FieldByName(ArchiveField::SampleType)->SetAsString(QStringLiteral("Бетон 50х50"));
            t.FieldByName(ArchiveField::Comment)->SetAsString(QStringLiteral("Отрыв по клею"));
        }
        // Post stores the appended row before the next Append starts another.
        t.Post();
    }
    t.Close();
    std::printf("build: %d rows, %lld bytes, %.2f s\n", kRows,
                QFileInfo(QDir(dir).filePath(kName)).size(), timer.elapsed() / 1000.0);
    // The child's output goes to the same terminal, so this line is flushed first to keep it ahead
    // of the measurements.
    std::fflush(stdout);
}

// Returns the lap since the previous call and restarts the clock, so each call times only the step
// just before it.
double seconds(QElapsedTimer &timer)
{
    const double s = timer.nsecsElapsed() / 1e9;
    timer.restart();
    return s;
}

int measure(const QString &dir)
{
    // Taken before the table is opened, in a process that has not written the archive, so it is
    // the baseline for the open figures.
    const auto [emptyRss, emptyPeak] = memoryKb();
    QElapsedTimer timer;
    TDbf t;
    t.SetFilePath(dir);
    t.SetTableName(kName);
    t.SetFieldDefs(archiveFieldDefs());

    timer.start();
    t.Open();
    // The first count is timed together with the open.
    const int all = t.ExactRecordCount();
    const double openAll = seconds(timer);
    t.SetFilter(tabFilter(ArchiveTab::Adhesion));
    const int adhesion = t.ExactRecordCount();
    const double count0 = seconds(timer);
    t.SetFilter(tabFilter(ArchiveTab::PullOff));
    const int pullOff = t.ExactRecordCount();
    const double count1 = seconds(timer);
    t.SetFilter(QString());
    // The time to clear the filter is dropped, so the walk starts from a fresh lap.
    seconds(timer);

    double sum = 0;
    int walked = 0;
    // The sum serves as a checksum, to set beside the one dbfread prints from P and R of the same
    // file.
    for (t.First(); !t.Eof(); t.Next()) {
        sum += t.FieldByName(ArchiveField::Force)->AsFloat() +
               t.FieldByName(ArchiveField::Width)->AsFloat();
        ++walked;
    }
    const double walk = seconds(timer);

    t.AddIndex(QStringLiteral("tab2"), ArchiveField::Force, true);
    const double addTag = seconds(timer);
    // Making the tag current is timed apart from building it; the report adds the two together.
    t.SetIndexName(QStringLiteral("tab2"));
    const double activate = seconds(timer);
    // The check starts from a huge value and requires each P to be no greater than the one before,
    // so the tag walk must come out in non-increasing P order.
    double previous = 1e300;
    bool ordered = true;
    for (t.First(); !t.Eof(); t.Next()) {
        const double p = t.FieldByName(ArchiveField::Force)->AsFloat();
        ordered = ordered && p <= previous;
        previous = p;
    }
    const double walkTag = seconds(timer);
    // Memory is read while the table is still open with its tag active.
    const auto [openRss, openPeak] = memoryKb();
    // The index file is removed before Close, so the next measurement starts without a tag.
    t.DeleteIndexFile();
    t.Close();

    std::printf("rows: %d (adhesion %d, pull-off %d), walked %d, checksum %.3f, tag order %s\n",
                all, adhesion, pullOff, walked, sum, ordered ? "ok" : "WRONG");
    std::printf("open + count, all rows:       %7.3f s\n", openAll);
    std::printf("count NB_TYPE=0:              %7.3f s\n", count0);
    std::printf("count NB_TYPE=1:              %7.3f s\n", count1);
    std::printf("open and count, three filters: %6.3f s   (target 0.3 s)\n",
                openAll + count0 + count1);
    std::printf("walk reading P and R:         %7.3f s   (target 0.5 s)\n", walk);
    std::printf("add tag on P (with .mdx):     %7.3f s\n", addTag);
    std::printf("activate tag (sort):          %7.3f s\n", activate);
    std::printf("tag build, total:             %7.3f s   (target 1 s)\n", addTag + activate);
    std::printf("walk in tag order:            %7.3f s\n", walkTag);
    std::printf("resident memory: empty process %ld kB, while open %ld kB (+%ld kB), peak %ld kB "
                "(+%ld kB)   (target +65536 kB)\n",
                emptyRss, openRss, openRss - emptyRss, openPeak, openPeak - emptyPeak);
    std::fflush(stdout);

    QElapsedTimer py;
    py.start();
    QProcess python;
    // The script treats empty P or R as 0 and prints the row count and the sum rounded to 3
    // places. Its time includes starting the interpreter.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {"-c",
                  "import sys, dbfread\ns = 0.0\nn = 0\nfor r in dbfread.DBF(sys.argv[1]):\n"
                  "    s += (r['P'] or 0) + (r['R'] or 0); n += 1\nprint(n, round(s, 3))",
                  QDir(dir).filePath(kName)});
    // No timeout is set. A missing python3 or dbfread module also ends here with exit code 1.
    if (!python.waitForFinished(-1) || python.exitCode() != 0) {
        std::printf("dbfread failed: %s\n", python.readAllStandardError().constData());
        return 1;
    }
    const double dbfread = py.nsecsElapsed() / 1e9;
    std::printf("dbfread reading all rows:     %7.3f s   (%s)\n", dbfread,
                python.readAllStandardOutput().trimmed().constData());
    // For example, dbfread at 6 s against an open of 0.1 s plus a walk of 0.4 s gives 12.0x.
    std::printf("speed-up over dbfread (open + walk): %.1fx   (target 10x)\n",
                dbfread / (openAll + walk));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // This is the child's mode: only measure, in the directory the parent passes.
    if (args.size() == 3 && args[1] == QLatin1String("--measure"))
        return measure(args[2]);
    QTemporaryDir temporary;
    // The temporary directory is deleted when main returns, which is after the child has finished
    // with it.
    const QString dir = args.size() > 1 ? args[1] : temporary.path();
    QDir().mkpath(dir);
    build(dir);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // Runs this same executable again, so the measurements start in a new process.
    child.start(app.applicationFilePath(), {"--measure", dir});
    child.waitForFinished(-1);
    // The child's exit code becomes this program's result.
    return child.exitCode();
}
