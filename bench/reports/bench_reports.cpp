// The pull-off tab of the 50,000-row benchmark archive through frReport2: the pagination, the
// first page drawn (pagination included), the whole PDF written, all from the command's start
// with the archive open, and the peak resident size of the process doing it (each run a child
// process of its own). Beside them a peer lays out the same cells into a PDF with ReportLab from
// rows it already holds in memory: captions on every page, every cell framed, "Стр. X из Y".
// Medians of three runs.
//
//   bench_reports [--rows N] [--runs K] [--dir DIRECTORY]

#include "archive/lifecycle/archivefile.h"
#include "bench/support/bencharchive.h"
#include "bench/support/benchfigures.h"
#include "platform/dbf/tdbf.h"
#include "platform/report/pageoutput.h"
#include "platform/report/valueformat.h"
#include "platform/shared/apperror.h"
#include "reports/tablereportrows.h"
#include "reports/tablereports.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// The peer: frReport2's layout in ReportLab, with the rows' cell texts read from JSON first.
const char *const PeerScript = R"(
import json, sys, time
from reportlab.pdfgen import canvas
from reportlab.lib.pagesizes import A4, landscape
from reportlab.lib.units import mm
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.lib.utils import simpleSplit
data = json.load(open(sys.argv[1]))
start = time.perf_counter()
fonts = '/usr/share/fonts/truetype/liberation2/'
pdfmetrics.registerFont(TTFont('LS', fonts + 'LiberationSans-Regular.ttf'))
pdfmetrics.registerFont(TTFont('LSB', fonts + 'LiberationSans-Bold.ttf'))
cols, rows = data['columns'], data['rows']
W, H = landscape(A4)
first, later = 14, 15
pages = 1 if len(rows) <= first else 1 + -(-(len(rows) - first) // later)
c = canvas.Canvas(sys.argv[2], pagesize=(W, H))
def top(y): return H - y * mm
def cell(x, y, w, h, text, font, size, centre):
    c.rect(x * mm, top(y + h), w * mm, h * mm)
    lines = simpleSplit(text, font, size, w * mm - 1 * mm)
    c.setFont(font, size)
    base = top(y + h / 2) - size / 3 + (len(lines) - 1) * size * 0.575
    for line in lines:
        if centre:
            c.drawCentredString((x + w / 2) * mm, base, line)
        else:
            c.drawString((x + 0.5) * mm, base, line)
        base -= size * 1.15
r = 0
for page in range(pages):
    y = 6.9
    if page == 0:
        c.setFont('LSB', 14); c.drawString(20 * mm, top(y) - 14, 'Ortan-LK7'); y += 17.7
    for (caption, left, width, centre) in cols:
        cell(left, y, width, 16.6, caption, 'LSB', 12, True)
    y += 16.6
    count = first if page == 0 else later
    for row in rows[r:r + count]:
        for (caption, left, width, centre), text in zip(cols, row):
            cell(left, y, width, 11.1, text, 'LS', 10, centre)
        y += 11.1
    r += count
    c.setFont('LS', 10)
    c.drawString(20 * mm, top(210 - 6.9 - 5.5) - 10, 'P1...P10 - усилие отрыва')
    c.drawRightString((297 - 6.9) * mm, top(210 - 6.9 - 2.75) - 3.5, 'Стр. %d из %d' % (page + 1, pages))
    c.showPage()
c.save()
peak = [l for l in open('/proc/self/status') if l.startswith('VmHWM:')][0].split()[1]
print(time.perf_counter() - start, int(peak) / 1024)
)";

// The peer's input: frReport2's columns and every row's cell texts as the report formats them.
bool writePeerRows(const QString &archive, const QString &path)
{
    // Opens the pull-off tab as the benchmark does, so the peer gets the same rows the report
    // draws.
    TDbf table;
    const TabRows shown = openBenchTab(table, archive, ArchiveTab::PullOff);
    const report::Template &tmpl = tableReportTemplate(TableReport::FrReport2);
    QJsonArray columns;
    for (qsizetype i = 0; i < tmpl.data.cells.size(); ++i) {
        const report::Cell &data = tmpl.data.cells[i];
        // Each column as [caption, left, width, centred], the order the script unpacks; the
        // caption comes from the page header cell at the same index as the data cell.
        columns.append(QJsonArray{tmpl.pageHeader->cells[i].text.trimmed(), data.rect.left(),
                                  data.rect.width(), bool(data.alignment & Qt::AlignHCenter)});
    }
    // Each value goes through the data cell's own format, so the peer lays out the same texts, not
    // raw field values.
    const TableReportRows rows(table, shown.records);
    QJsonArray texts;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QJsonArray row;
        for (const report::Cell &cell : tmpl.data.cells)
            row.append(report::formatValue(rows.value(r, cell.field), cell.format));
        texts.append(row);
    }
    QFile file(path);
    // True only when the file opened and a nonzero number of bytes was written.
    return file.open(QIODevice::WriteOnly) &&
           file.write(QJsonDocument(QJsonObject{{"columns", columns}, {"rows", texts}})
                          .toJson(QJsonDocument::Compact)) > 0;
}

// The child's part: one report, then "pagination first-page pdf megabytes" on stdout.
int reportOnce(const QString &archive, const QString &output)
{
    // The clock starts with the archive already open, and the three times are cumulative: the
    // first page includes the pagination, the PDF includes both.
    try {
        TDbf table;
        const TabRows rows = openBenchTab(table, archive, ArchiveTab::PullOff);
        QElapsedTimer clock;
        clock.start();
        const std::optional<report::PreparedReport> prepared =
            prepareTableReport(table, rows, TableReport::FrReport2);
        const double pagination = double(clock.nsecsElapsed()) * 1e-9;
        // A4 landscape at 96 dpi: 297 mm × 96 / 25.4 ≈ 1123 and 210 mm gives ≈ 794 pixels.
        QImage screen(1123, 794, QImage::Format_RGB32); // the page at 96 dpi
        screen.fill(Qt::white);
        QPainter painter(&screen);
        // Page 0 drawn into the whole image.
        prepared->drawPage(painter, QRectF(screen.rect()), 0);
        painter.end();
        const double firstPage = double(clock.nsecsElapsed()) * 1e-9;
        report::writePages(*prepared, report::PageFormat::Pdf, output);
        const double pdf = double(clock.nsecsElapsed()) * 1e-9;
        // Four figures on one line, the count the parent passes to childMedians.
        std::printf("%.4f %.4f %.4f %.1f\n", pagination, firstPage, pdf, peakResidentMb());
    } catch (const AppError &error) {
        std::fprintf(stderr, "bench_reports: %s\n", error.what());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before the application is built, so painting and fonts work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // "--one archive output" is the child mode that each measured run starts in.
    if (args.size() == 4 && args[1] == QLatin1String("--one"))
        return reportOnce(args[2], args[3]);

    const int rows = benchOption(args, "--rows", 50000);
    // At least one run, so the medians always have a value.
    const int runs = std::max(1, benchOption(args, "--runs", 3));
    const QTemporaryDir temporary;
    const QString dir = benchDirectory(args, temporary);
    // An archive of one kind only (the last argument, 1), written once and shared by every run and
    // by the peer's rows.
    const QString archive = writeBenchArchive(dir, QStringLiteral("bench_reports.db"), rows, 1);
    const QString peerRows = dir + QStringLiteral("/bench_reports.json");
    if (!writePeerRows(archive, peerRows)) {
        std::fprintf(stderr, "bench_reports: the peer's rows could not be written\n");
        return 1;
    }
    // Each of our runs is a new process of this program reporting four figures; the peer reports
    // two, seconds and megabytes.
    const std::optional<QList<double>> ours = childMedians(
        app.applicationFilePath(), {"--one", archive, dir + QStringLiteral("/out.pdf")}, runs, 4);
    const std::optional<QList<double>> peer = childMedians(
        QStringLiteral("/usr/bin/python3"),
        {"-c", QString::fromLatin1(PeerScript), peerRows, dir + QStringLiteral("/peer.pdf")}, runs,
        2);
    if (!ours || !peer) {
        std::fprintf(stderr, "bench_reports: a run failed\n");
        return 1;
    }
    // One more run under strace, counting only the reads made on the archive file.
    const ReadCount reads =
        tracedReads(app.applicationFilePath(), {"--one", archive, dir + "/out.pdf"}, archive);
    // The peer's time, measured after its JSON is loaded, against our whole PDF from the open
    // archive.
    const double ratio = (*peer)[0] / (*ours)[2];
    std::printf("Pull-off tab of %d rows through frReport2; medians of %d runs\n", rows, runs);
    std::printf("  pagination            %8.3f s\n", (*ours)[0]);
    std::printf("  first page drawn      %8.3f s (pagination included)\n", (*ours)[1]);
    std::printf("  whole PDF (ours)      %8.3f s  %6.1f MB peak resident\n", (*ours)[2],
                (*ours)[3]);
    std::printf("  reads of the archive  %8lld calls, %lld bytes (open and whole PDF)\n",
                reads.calls, reads.bytes);
    std::printf("  whole PDF (ReportLab) %8.3f s  %6.1f MB peak resident (rows in memory)\n",
                (*peer)[0], (*peer)[1]);
    std::printf("  peer / ours           %8.1f x\n", ratio);
    // All three targets must hold: the peer at least five times slower, the first page within 0.5
    // s, and at most 150 MB resident.
    const bool met = ratio >= 5 && (*ours)[1] <= 0.5 && (*ours)[3] <= 150;
    std::printf("targets (PDF >= 5x the peer, first page <= 0.5 s, <= 150 MB): %s\n",
                met ? "met" : "MISSED");
    return met ? 0 : 1;
}
