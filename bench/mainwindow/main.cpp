// The 50,000-row benchmark archive open in the main window (offscreen, dialogs answered by
// script): the open itself, a title click on P to the repainted grid, "Сохранить", and deleting 100
// selected rows, each to the repainted grid. Prints the median and the worst of the runs, and the
// reads the open makes.
//
//   bench_mainwindow [rows] [--runs K]

#include "app/main/tform1.h"
#include "archive/schema/archivefields.h"
#include "bench/support/bencharchive.h"
#include "bench/support/benchfigures.h"
#include "platform/dbf/tdbf.h"
#include "platform/dbgrid/tdbgridpro.h"
#include "platform/dialogs/scripteddialogservice.h"
#include "platform/registry/registrykey.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

// Runs a command and waits for the grid to show its result; milliseconds.
double timed(TForm1 &form, const std::function<void()> &command)
{
    QElapsedTimer clock;
    clock.start();
    command();
    QApplication::processEvents();
    form.DBGridPro2->View()->viewport()->repaint();
    return double(clock.nsecsElapsed()) * 1e-6;
}

// Page faults of this process so far: the pages of the mapped archive a pass touches.
long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void report(const char *what, QList<double> times, double target)
{
    std::sort(times.begin(), times.end());
    std::printf("%-34s median %8.1f ms, worst %8.1f ms (target <= %.0f ms)\n", what,
                times[times.size() / 2], times.last(), target);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    int rows = 50000;
    int runs = 3;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == "--runs" && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i].toInt() > 0)
            rows = args[i].toInt();
    }
    QTemporaryDir dir;
    RegistryKey::useDirectoryForTests(dir.path());
    const QString path = writeBenchArchive(dir.path(), "bench.db", rows, 1);

    ScriptedDialogService dialogs;
    TForm1 form;
    form.resize(1280, 800);
    form.show();
    QList<double> open, sort, save, remove;
    ReadCount openReads;
    long openFaults = 0;
    for (int run = 0; run < runs; ++run) {
        if (run > 0)
            form.Close_DB();
        const ReadCount before = processReads();
        const long faultsBefore = minorFaults();
        open.append(timed(form, [&] { form.Open_DB(path); }));
        openFaults = minorFaults() - faultsBefore;
        const ReadCount after = processReads();
        openReads = {after.calls - before.calls, after.bytes - before.bytes};
    }
    const int columnP = form.DBGridPro2->Columns().FindByFieldName(ArchiveField::Force)->Index();
    for (int run = 0; run < runs; ++run) {
        sort.append(timed(form, [&] { form.DBGridPro2->TitleClick(columnP, {}); }));
        save.append(timed(form, [&] { form.N5->trigger(); }));
        // 100 rows spread over the table, in the grid's present order.
        for (int i = 0; i < 100; ++i)
            form.DBGridPro2->SelectRecord(
                form.Dbf1->RecordAt(i * (form.Dbf1->RecordCount() / 100)));
        dialogs.answer(DialogService::Button::Yes);
        remove.append(timed(form, [&] { form.N21->trigger(); }));
    }
    std::printf("main window, %d pull-off rows, %d runs (%d rows left)\n", rows, runs,
                form.Dbf1->RecordCount());
    report("open (Open_DB)", open, 120);
    std::printf("%-34s %lld read calls, %lld bytes, %ld minor faults (the whole process; the "
                "archive is read in place)\n",
                "reads of an open", openReads.calls, openReads.bytes, openFaults);
    report("title click on P (sort)", sort, 300);
    report("save (N5)", save, 300);
    report("delete 100 selected rows (N21)", remove, 300);
    form.Close_DB();
    return 0;
}
