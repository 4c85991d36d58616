// Force curves. The chart export of the pull-off rows written as a PDF, from the command's start
// with the archive open to the file closed; beside it a peer draws the same curves with matplotlib
// (one A4-landscape page each) from rows it already holds in memory. Then the 50,000-row archive
// in the main window: a double-click in the pull-off grid with three rows selected, to the chart
// window's first paint. Medians of three runs, and the peak resident size of this process.
//
//   bench_charts [--rows N] [--window-rows N] [--runs K] [--dir DIRECTORY]

#include "app/main/tform1.h"
#include "archive/lifecycle/archivefile.h"
#include "bench/support/bencharchive.h"
#include "bench/support/benchfigures.h"
#include "charts/chartexport.h"
#include "charts/chartpages.h"
#include "charts/plotview.h"
#include "charts/tform8.h"
#include "platform/dbf/tdbf.h"
#include "platform/dbgrid/tdbgridpro.h"
#include "platform/dialogs/scripteddialogservice.h"
#include "platform/registry/registrykey.h"
#include "platform/report/pageoutput.h"
#include "platform/shared/apperror.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

const QString PeerProgram = QStringLiteral("/usr/bin/python3");
const QString PeerScript = QStringLiteral(LK7_BENCH_CHARTS_DIR "/peer_charts.py");

// The chart export as the command runs it, without its progress and preview; seconds.
double exportOnce(const TDbf &table, const TabRows &tabRows, const QString &output)
{
    QElapsedTimer clock;
    clock.start();
    std::optional<ChartExportRows> rows = readChartExportRows(table, tabRows);
    const report::PreparedReport pages =
        chartExportPages(std::make_shared<const ChartExportRows>(std::move(*rows)), ChartPaper{});
    report::writePages(pages, report::PageFormat::Pdf, output);
    return double(clock.nsecsElapsed()) * 1e-9;
}

// The peer's input: every row's chart title, its points (seconds of the instrument's clock,
// newtons) and the end of its time axis, read as the chart export reads them.
bool writePeerRows(const TDbf &table, const TabRows &tabRows, const QString &path)
{
    const std::optional<ChartExportRows> rows = readChartExportRows(table, tabRows);
    QJsonArray pages;
    for (const ForceCurve &curve : rows->curves) {
        QJsonArray times, forces;
        for (const QPointF &point : curve.points) {
            times.append(point.x());
            forces.append(point.y());
        }
        pages.append(QJsonObject{{"title", chartTitle(curve.date, curve.time, rows->tableName)},
                                 {"t", times},
                                 {"f", forces},
                                 {"end", double(curve.end)}});
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(QJsonDocument(QJsonObject{{"rows", pages}}).toJson(QJsonDocument::Compact)) >
               0;
}

bool peerAvailable()
{
    QProcess probe;
    probe.start(PeerProgram, {"-c", "import matplotlib, numpy"});
    return probe.waitForFinished(-1) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0 && QFile::exists(PeerScript);
}

// Notes the first paint of a widget after being armed.
class PaintWatch : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// The main window with the archive open; each run selects three rows spread over the pull-off
// grid and double-clicks it. Milliseconds from the double-click to the chart view's first paint;
// nothing when a paint did not come within five seconds.
std::optional<QList<double>> chartWindowTimes(const QString &archive, int runs)
{
    ScriptedDialogService dialogs;
    TForm1 form;
    form.resize(1280, 800);
    form.show();
    form.Open_DB(archive);
    Form8 = new TForm8(&form);
    PaintWatch watch;
    Form8->ChartView->installEventFilter(&watch);

    QList<double> times;
    bool painted = true;
    for (int run = 0; run < runs && painted; ++run) {
        const int count = form.Dbf1->RecordCount();
        form.DBGridPro2->ClearSelection();
        for (int row : {run, count / 2 + run, count - 1 - run})
            form.DBGridPro2->SelectRecord(form.Dbf1->RecordAt(row));
        QElapsedTimer clock;
        double shown = 0;
        dialogs.answerModal([&](QDialog *window) {
            watch.painted = false;
            window->show();
            const QDeadlineTimer deadline(5000);
            while (!watch.painted && !deadline.hasExpired())
                QApplication::processEvents(QEventLoop::AllEvents, 10);
            shown = double(clock.nsecsElapsed()) * 1e-6;
            painted = watch.painted;
            window->hide();
            return 1;
        });
        clock.start();
        form.DBGridPro2DblClick();
        times.append(shown);
    }
    form.Close_DB();
    delete Form8;
    Form8 = nullptr;
    if (!painted)
        return std::nullopt;
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = benchOption(args, "--rows", 492);
    const int windowRows = benchOption(args, "--window-rows", 50000);
    const int runs = std::max(1, benchOption(args, "--runs", 3));
    const QTemporaryDir temporary;
    const QString dir = benchDirectory(args, temporary);
    RegistryKey::useDirectoryForTests(dir);

    QList<double> ours;
    double peer = 0; // the median of the peer's runs
    bool peerSkipped = false;
    double exportPeak = -1;
    std::optional<QList<double>> window;
    try {
        const QString archive = writeBenchArchive(dir, QStringLiteral("bench_charts.db"), rows, 1);
        TDbf table;
        const TabRows tabRows = openBenchTab(table, archive, ArchiveTab::PullOff);
        const QString peerRows = QDir(dir).filePath(QStringLiteral("bench_charts.json"));
        peerSkipped = !peerAvailable();
        if (!peerSkipped && !writePeerRows(table, tabRows, peerRows)) {
            std::fprintf(stderr, "bench_charts: the peer's rows could not be written\n");
            return 1;
        }
        for (int run = 0; run < runs; ++run)
            ours.append(
                exportOnce(table, tabRows, QDir(dir).filePath(QStringLiteral("charts.pdf"))));
        if (!peerSkipped) {
            const std::optional<QList<double>> seconds = childMedians(
                PeerProgram, {PeerScript, peerRows, QDir(dir).filePath(QStringLiteral("peer.pdf"))},
                runs, 1);
            if (!seconds) {
                std::fprintf(stderr, "bench_charts: the matplotlib peer failed\n");
                return 1;
            }
            peer = seconds->first();
        }
        exportPeak = peakResidentMb();
        window = chartWindowTimes(
            writeBenchArchive(dir, QStringLiteral("bench_window.db"), windowRows, 1), runs);
    } catch (const AppError &error) {
        std::fprintf(stderr, "bench_charts: %s\n", error.what());
        return 1;
    }
    if (!window) {
        std::fprintf(stderr, "bench_charts: the chart window was not painted within 5 s\n");
        return 1;
    }

    std::printf("Chart export of %d pull-off rows to PDF; medians of %d runs\n", rows, runs);
    std::printf("  whole PDF (ours)       %8.3f s  %6.1f MB peak resident so far\n", median(ours),
                exportPeak);
    bool met = median(*window) <= 20;
    if (peerSkipped) {
        std::printf("  whole PDF (matplotlib) skipped: %s with matplotlib is missing\n",
                    qPrintable(PeerProgram));
    } else {
        const double ratio = peer / median(ours);
        std::printf("  whole PDF (matplotlib) %8.3f s  (rows in memory)\n", peer);
        std::printf("  peer / ours            %8.1f x\n", ratio);
        met = met && ratio >= 25;
    }
    std::printf("Chart window of 3 selected rows in %d pull-off rows; medians of %d runs\n",
                windowRows, runs);
    std::printf("  double-click to first paint %8.1f ms, worst %8.1f ms\n", median(*window),
                *std::max_element(window->begin(), window->end()));
    std::printf("peak resident %.1f MB\n", peakResidentMb());
    std::printf("targets (PDF >= 25x the peer%s, chart window <= 20 ms): %s\n",
                peerSkipped ? " (not judged: no peer)" : "", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
