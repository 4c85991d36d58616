// The pull-off tab of a 50,000-row archive exported to .xls and to .xlsx: wall time from the
// archive's open to the file closed, and the peak resident size of the process doing it (each
// run is a child process of its own). Beside them a peer, python3-xlwt, writes the same cells to
// an .xls from rows it already holds in memory. Medians of three runs.
//
//   bench_xls [--rows N] [--runs K] [--dir DIRECTORY]

#include "archive/lifecycle/archivefile.h"
#include "archive/schema/archiveschema.h"
#include "bench/support/bencharchive.h"
#include "bench/support/benchfigures.h"
#include "export/workbookexport.h"
#include "platform/dbf/tdbf.h"
#include "platform/shared/apperror.h"
#include "platform/xls/tvtexlsworkbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

const char *const PeerScript = R"(
import json, sys, time, xlwt
rows = json.load(open(sys.argv[1]))
start = time.perf_counter()
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('Ortan-LK7')
for r, row in enumerate(rows):
    for c, value in enumerate(row):
        if value is not None:
            sheet.write(r, c, value)
book.save(sys.argv[2])
peak = [l for l in open('/proc/self/status') if l.startswith('VmHWM:')][0].split()[1]
print(time.perf_counter() - start, int(peak) / 1024)
)";

// The cells the export writes, as JSON rows (null for an empty cell), for the peer.
bool writePeerRows(const QString &archive, const QString &path)
{
    TDbf table;
    TvteXLSWorkbook book;
    buildExportWorkbook(table, openBenchTab(table, archive, ArchiveTab::PullOff), book);
    const TvteXLSWorksheet &sheet = *book.Sheets(0);
    QJsonArray rows;
    for (int r = 0; r < sheet.RowCount(); ++r) {
        QJsonArray row;
        for (const TvteXLSCell &cell : sheet.Row(r)) {
            if (cell.kind == TvteXLSCell::Kind::Number)
                row.append(cell.number);
            else if (cell.kind == TvteXLSCell::Kind::Text)
                row.append(book.Strings()[cell.text]);
            else
                row.append(QJsonValue());
        }
        rows.append(row);
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(QJsonDocument(rows).toJson(QJsonDocument::Compact)) > 0;
}

// The child's part: one export, then "seconds megabytes" on stdout.
int exportOnce(const QString &archive, const QString &output)
{
    QElapsedTimer clock;
    clock.start();
    try {
        TDbf table;
        const TabRows rows = openBenchTab(table, archive, ArchiveTab::PullOff);
        exportWorkbook(table, rows, output, *workbookFormatOf(output));
    } catch (const AppError &error) {
        std::fprintf(stderr, "bench_xls: %s\n", error.what());
        return 1;
    }
    const double seconds = double(clock.nsecsElapsed()) * 1e-9;
    std::printf("%.4f %.1f\n", seconds, peakResidentMb());
    return 0;
}

struct Figures
{
    double seconds = 0;
    double megabytes = 0;
};

// Runs a command that prints "seconds megabytes" runs times; the medians, or nothing on failure.
std::optional<Figures> measure(const QString &program, const QStringList &arguments, int runs)
{
    const std::optional<QList<double>> medians = childMedians(program, arguments, runs, 2);
    if (!medians)
        return std::nullopt;
    return Figures{(*medians)[0], (*medians)[1]};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--one"))
        return exportOnce(args[2], args[3]);

    const int rows = benchOption(args, "--rows", 50000);
    const int runs = std::max(1, benchOption(args, "--runs", 3));
    const QTemporaryDir temporary;
    const QString dir = benchDirectory(args, temporary);
    const QString archive = writeBenchArchive(dir, QStringLiteral("bench_xls.db"), rows, 1);
    const QString peerRows = dir + QStringLiteral("/bench_xls.json");
    if (!writePeerRows(archive, peerRows)) {
        std::fprintf(stderr, "bench_xls: the peer's rows could not be written\n");
        return 1;
    }

    const QString self = app.applicationFilePath();
    const std::optional<Figures> xls =
        measure(self, {"--one", archive, dir + QStringLiteral("/out.xls")}, runs);
    const std::optional<Figures> xlsx =
        measure(self, {"--one", archive, dir + QStringLiteral("/out.xlsx")}, runs);
    const std::optional<Figures> peer = measure(
        QStringLiteral("/usr/bin/python3"),
        {"-c", QString::fromLatin1(PeerScript), peerRows, dir + QStringLiteral("/peer.xls")}, runs);
    if (!xls || !xlsx || !peer) {
        std::fprintf(stderr, "bench_xls: a run failed\n");
        return 1;
    }
    const ReadCount xlsReads = tracedReads(self, {"--one", archive, dir + "/out.xls"}, archive);
    const ReadCount xlsxReads = tracedReads(self, {"--one", archive, dir + "/out.xlsx"}, archive);
    std::printf("Pull-off tab of %d rows, 67 columns; medians of %d runs\n", rows, runs);
    std::printf("  .xls  (ours)       %7.3f s  %6.1f MB peak resident  %6lld reads of the "
                "archive, %lld bytes\n",
                xls->seconds, xls->megabytes, xlsReads.calls, xlsReads.bytes);
    std::printf("  .xlsx (ours)       %7.3f s  %6.1f MB peak resident  %6lld reads of the "
                "archive, %lld bytes\n",
                xlsx->seconds, xlsx->megabytes, xlsxReads.calls, xlsxReads.bytes);
    std::printf("  .xls  (xlwt peer)  %7.3f s  %6.1f MB peak resident (rows already in memory)\n",
                peer->seconds, peer->megabytes);
    const double ratio = peer->seconds / xls->seconds;
    std::printf("  peer / ours (.xls) %7.1f x   peer .xls / ours .xlsx %5.1f x\n", ratio,
                peer->seconds / xlsx->seconds);
    const bool met = ratio >= 10 && xls->seconds <= 1 && xls->megabytes <= 200 &&
                     xlsx->megabytes <= 200 && xlsx->seconds <= 2 && xlsx->seconds <= peer->seconds;
    std::printf("targets (.xls >= 10x the peer and <= 1 s; .xlsx <= 2 s and no slower than the "
                "peer's .xls; <= 200 MB each): %s\n",
                met ? "met" : "MISSED");
    return met ? 0 : 1;
}
