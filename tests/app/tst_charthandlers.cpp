/*
 * Tests the chart commands of the main window against a scripted dialog service. Each test makes
 * its own chart window, publishes it through the global Form8 and builds a seven-row archive. Five
 * of those rows are on the pull-off tab, including one with an unreadable date and one with no
 * forces. Modal windows never block: answerModal handlers run in place of each chart window or
 * report preview, check it, drive its actions and return a result. Tests then check the dialog
 * texts, the preview's page count, the exported PDF, RTF and JPEG files, and which record is left
 * current.
 */
#include "app/main/tform1.h"
#include "charts/chartpages.h"
#include "charts/plotview.h"
#include "charts/tform8.h"
#include "charts/timeplot.h"
#include "platform/dbf/tdbf.h"
#include "platform/dbgrid/tdbgridpro.h"
#include "platform/reportpreview/reportpreview.h"
#include "tests/support/filebytes.h"
#include "tests/support/pdfread.h"
#include "tests/support/strictdialogs.h"
#include "tests/support/testarchive.h"
#include "tests/support/testworkspace.h"

#include <QAction>
#include <QTabWidget>
#include <QtTest>

// The chart commands of the main window: the chart window with up to three selected pull-off
// rows, its print page, and the chart export of a whole tab with its preview and files.
class TestChartHandlers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void chartNeedsThePullOffTab();
    void fourRowsAreRefused();
    void selectedRowsAreDrawnAndTheLastBecomesCurrent_data();
    void selectedRowsAreDrawnAndTheLastBecomesCurrent();
    void printPageFollowsThePageSetup();
    void exportGivesAPagePerRow();
    void exportWritesPdfRtfAndJpeg();
    void exportOfAnEmptyTabOrCancelledShowsNothing();

private:
    // Pull-off rows N = 1 … 5 (row 4 dated 31.02, row 5 without forces) and two adhesion rows,
    // opened as "Открыть" opens them, the pull-off tab shown.
    void openArchive(TForm1 &form);
    QList<int> pullOffRecords(const TForm1 &form) const;
    // Shows the chart window through the seam, checks it with inspect, then closes it.
    void answerChartWindow(ScriptedDialogService &dialogs,
                           std::function<void(TForm8 &)> inspect = {});

    std::unique_ptr<TestWorkspace> m_dir;
    // Owns the chart window that Form8 points at during a test.
    std::unique_ptr<TForm8> m_chartWindow;
};

void TestChartHandlers::init()
{
    m_dir = std::make_unique<TestWorkspace>();
    QVERIFY(m_dir->isValid());
    m_chartWindow = std::make_unique<TForm8>();
    // The main window reaches the chart window only through Form8, so the global must be set
    // before any command runs.
    Form8 = m_chartWindow.get();
}

void TestChartHandlers::cleanup()
{
    // Cleared before the window is destroyed, so Form8 never points at a deleted window.
    Form8 = nullptr;
    m_chartWindow.reset();
    m_dir.reset();
}

void TestChartHandlers::openArchive(TForm1 &form)
{
    QList<TestRow> rows;
    for (int n = 1; n <= 7; ++n) {
        TestRow row;
        // Rows 1–5 get NB_TYPE 1 and rows 6–7 get NB_TYPE 0. P is N, times run 10:01:00 …
        // 10:07:00, and D100 is 5·N.
        row.nbType = n <= 5 ? 1 : 0;
        row.n = n;
        row.p = n;
        row.time = QStringLiteral("10:0%1:00").arg(n);
        row.d100 = 5 * n;
        if (n != 5)
            row.forces = {1.0 * n, 2.0 * n, 0, 3.0 * n};
        if (n == 4)
            row.date = QStringLiteral("31.02.2024");
        rows << row;
    }
    // Opens the file straight away, with no open dialog to script.
    form.openChosenArchive(makeTestArchive(m_dir->path(), "charts.db", rows));
    form.PageControl1->setCurrentWidget(form.TabSheet2);
}

QList<int> TestChartHandlers::pullOffRecords(const TForm1 &form) const
{
    // The record numbers of the rows the shown tab lets through, in the grid's order.
    return form.Dbf1->VisibleRecords();
}

void TestChartHandlers::answerChartWindow(ScriptedDialogService &dialogs,
                                          std::function<void(TForm8 &)> inspect)
{
    // The handler assumes the modal window is a TForm8. It shows the window so its plot gets a
    // real size, and returns 1 as the modal result.
    dialogs.answerModal([inspect](QDialog *window) {
        auto *chart = qobject_cast<TForm8 *>(window);
        chart->show();
        if (inspect)
            inspect(*chart);
        chart->hide();
        return 1;
    });
}

void TestChartHandlers::chartNeedsThePullOffTab()
{
    StrictDialogs dialogs;
    TForm1 form;
    openArchive(form);
    // Switching back to the first tab makes the chart command refuse.
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    dialogs.answer(DialogService::Button::Ok);
    form.N36->trigger();
    QCOMPARE(dialogs.texts(), QStringList{"График доступен для таблицы вырыва"});
    QCOMPARE(dialogs.shown().first().caption, QStringLiteral("Ошибка"));
    QCOMPARE(dialogs.shown().first().icon, DialogService::Icon::Information);
    // The refusal opens no modal window.
    QVERIFY(dialogs.modalWindows().isEmpty());
}

void TestChartHandlers::fourRowsAreRefused()
{
    StrictDialogs dialogs;
    TForm1 form;
    openArchive(form);
    const QList<int> records = pullOffRecords(form);
    for (int k = 0; k < 4; ++k)
        form.DBGridPro2->SelectRecord(records[k]);
    dialogs.answer(DialogService::Button::Ok);
    // After the error the chart window still opens, empty and maximized, titled "TChart".
    answerChartWindow(dialogs, [](TForm8 &window) {
        QCOMPARE(window.Chart2->curveCount(), 0);
        QCOMPARE(window.Chart2->title(), QStringLiteral("TChart"));
        QVERIFY(window.isMaximized());
        // The empty plot's force axis starts at a plain "0".
        const PlotLayout layout = window.Chart2->layout(window.ChartView->size());
        QCOMPARE(layout.forceLabels.first().text, QStringLiteral("0"));
        for (const PlotLabel &label : layout.forceLabels)
            QVERIFY2(!label.text.contains('e'), qPrintable(label.text));
    });
    form.DBGridPro2DblClick();
    QCOMPARE(dialogs.texts(), QStringList{"Привышено максимальное количество объединений ! "
                                          "Максимум 3 измерения на одном графике!"});
    QCOMPARE(dialogs.shown().first().dlgType, DialogService::DlgType::Error);
    // The only modal shown is the chart window, named "График".
    QCOMPARE(dialogs.modalWindows(), QStringList{"График"});
}

void TestChartHandlers::selectedRowsAreDrawnAndTheLastBecomesCurrent_data()
{
    QTest::addColumn<QList<int>>("selected"); // positions among the pull-off rows
    QTest::addColumn<int>("curves");
    QTest::addColumn<QString>("message");
    QTest::newRow("focused row only") << QList<int>{} << 1 << QString();
    QTest::newRow("two rows") << QList<int>{0, 2} << 2 << QString();
    QTest::newRow("three rows") << QList<int>{0, 1, 2} << 3 << QString();
    QTest::newRow("one without a readable date")
        << QList<int>{1, 3, 4} << 2
        << QString("Не удалось прочитать дату и время измерения № 4: его график не построен.");
}

// The focused row names the title; every chosen row with a readable date is drawn, each starting
// where the first starts; the grid's current row ends on the last row handled.
void TestChartHandlers::selectedRowsAreDrawnAndTheLastBecomesCurrent()
{
    QFETCH(QList<int>, selected);
    QFETCH(int, curves);
    QFETCH(QString, message);
    StrictDialogs dialogs;
    TForm1 form;
    openArchive(form);
    const QList<int> records = pullOffRecords(form);
    // Focuses the row with N 2; its time 10:02:00 names the chart's title whatever else is
    // selected.
    form.Dbf1->GoToRecord(records[1]);
    for (int position : selected)
        form.DBGridPro2->SelectRecord(records[position]);
    if (!message.isEmpty())
        dialogs.answer(DialogService::Button::Ok);
    answerChartWindow(dialogs, [&](TForm8 &window) {
        QCOMPARE(window.Chart2->title(),
                 QStringLiteral(" Дата (01.02.2024 10:02:00) Объект (charts.db)"));
        QCOMPARE(window.Chart2->curveCount(), curves);
        QCOMPARE(window.Chart2->legendVisible(), curves > 1);
        const double start = window.Chart2->curvePoints(0).first().x();
        for (int c = 1; c < curves; ++c) {
            const QList<QPointF> points = window.Chart2->curvePoints(c);
            // An empty curve, like row 5's, counts as starting at start.
            QCOMPARE(points.isEmpty() ? start : points.first().x(), start);
        }
        // Zero forces are left out of the window's curves.
        QCOMPARE(window.Chart2->curvePoints(0).size(), 3);
        // The window draws each point where its plot, laid out at the window's size, puts it.
        const QImage shown = window.ChartView->grab().toImage();
        const PlotLayout layout = window.Chart2->layout(window.ChartView->size());
        for (const PlotCurve &curve : window.Chart2->content().curves) {
            for (const QPointF &point : curve.points)
                QVERIFY(inkNear(shown, layout.map(point) * shown.devicePixelRatio(),
                                curve.colour.rgb(), 1));
        }
    });
    form.N15->trigger();
    QCOMPARE(dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // With no selection the focused row stays current; otherwise the last selected row handled
    // becomes current.
    const int last = selected.isEmpty() ? records[1] : records[selected.last()];
    QCOMPARE(form.Dbf1->RecNo(), last);
}

void TestChartHandlers::printPageFollowsThePageSetup()
{
    StrictDialogs dialogs;
    TForm1 form;
    openArchive(form);
    const QString pdf = m_dir->filePath("chart.pdf");
    int pages = 0;
    bool pageSetup = false;
    QSizeF onScreen;
    QList<QPointF> points;
    answerChartWindow(dialogs, [&](TForm8 &window) {
        onScreen = window.ChartView->size();
        points = window.Chart2->curvePoints(0);
        // Registered inside the chart window's handler, so it answers the report preview that N1
        // opens from the chart window.
        dialogs.answerModal([&](QDialog *shown) {
            auto *preview = qobject_cast<ReportPreview *>(shown);
            pages = preview->pageCount();
            pageSetup = preview->PageSetup->isVisible();
            // The page setup answer is A5 portrait with 15 mm margins, given before PageSetup
            // runs. The PDF path is given before ExportPdf runs.
            dialogs.answer(QVariant::fromValue(
                QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait,
                            QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter)));
            preview->PageSetup->trigger();
            dialogs.answer(pdf);
            preview->ExportPdf->trigger();
            return 1;
        });
        window.N1->trigger();
    });
    form.DBGridPro2DblClick();
    QCOMPARE(pages, 1);
    QVERIFY(pageSetup);
    QCOMPARE(pdfInfoField(pdf, "Pages"), QStringLiteral("1"));
    // A5 is 148 × 210 mm, which is 420 × 595 points.
    QCOMPARE(pdfInfoField(pdf, "Page size"), QStringLiteral("420 x 595 pts (A5)"));
    const QString text = pdfPageTexts(pdf).value(0);
    QVERIFY(text.contains("Дата (01.02.2024 10:01:00) Объект (charts.db)"));
    QVERIFY(text.contains("t, сек"));
    QVERIFY(text.contains("10:01:00")); // the first label, at the first point
    // The page keeps the window's proportions inside the margins chosen in the page setup; the
    // plot is laid out at the printed size.
    const ChartPaper a5{QPageSize::A5, QPageLayout::Portrait, QMarginsF(15, 15, 15, 15)};
    const QSizeF size = chartLayoutSize(a5, onScreen);
    QCOMPARE(size.width() / size.height(), onScreen.width() / onScreen.height());
    const PlotLayout layout = Form8->Chart2->layout(size);
    const QImage page = pdfPageImage(pdf, 1);
    QCOMPARE(points.size(), 3);
    for (const QPointF &point : points) {
        // Maps each plot point onto the A5 page at 150 dpi, inside the 15 mm margin, and expects
        // red ink there.
        const QPointF pixel = chartPagePixel(QSizeF(148, 210), 15, size, layout.map(point), 150);
        QVERIFY(inkNear(page, pixel, qRgb(255, 0, 0)));
    }
}

// One page per row of the tab in the grid's order, rows without a readable date named first,
// the table's last row current afterwards.
void TestChartHandlers::exportGivesAPagePerRow()
{
    StrictDialogs dialogs;
    TForm1 form;
    openArchive(form);
    form.Dbf1->First();
    // Answers the message about row 4's unreadable date.
    dialogs.answer(DialogService::Button::Ok);
    int pages = 0;
    QString lastMessage;
    dialogs.answerModal([&](QDialog *shown) {
        // Read inside the preview's handler, so lastMessage proves the message came before the
        // preview opened.
        pages = qobject_cast<ReportPreview *>(shown)->pageCount();
        lastMessage = dialogs.shown().last().text;
        return 1;
    });
    form.N39->trigger();
    // One page for each of the five pull-off rows, including row 4 and the row without forces.
    QCOMPARE(pages, 5);
    // The unreadable row was named before the preview opened.
    QCOMPARE(lastMessage, QStringLiteral("Не удалось прочитать дату и время измерения № 4: его "
                                         "график не построен."));
    QCOMPARE(form.Dbf1->RecNo(), pullOffRecords(form).last());
}

void TestChartHandlers::exportWritesPdfRtfAndJpeg()
{
    StrictDialogs dialogs;
    TForm1 form;
    openArchive(form);
    dialogs.answer(DialogService::Button::Ok);
    const QString pdf = m_dir->filePath("charts.pdf"), rtf = m_dir->filePath("charts.rtf");
    dialogs.answerModal([&](QDialog *shown) {
        auto *preview = qobject_cast<ReportPreview *>(shown);
        dialogs.answer(pdf);
        preview->ExportPdf->trigger();
        dialogs.answer(rtf);
        preview->ExportRtf->trigger();
        // One file name is given, and the check below expects page-1.jpg … page-5.jpg, one for
        // each page.
        dialogs.answer(m_dir->filePath("page.jpg"));
        preview->ExportJpeg->trigger();
        return 1;
    });
    form.N39->trigger();
    const QStringList texts = pdfPageTexts(pdf);
    QCOMPARE(texts.size(), 5);
    QVERIFY(pdfInfoField(pdf, "Page size").contains("842")); // landscape
    QVERIFY(texts[0].contains("t, cек"));
    QVERIFY(texts[0].contains("F, Усилие, Н"));
    QVERIFY(texts[0].contains("01.02.2024 10:01:00"));
    QVERIFY(texts[3].contains("Дата (31.02.2024 10:04:00)")); // its title, no curve
    QVERIFY(texts[4].contains("Дата (01.02.2024 10:05:00)")); // no forces: an empty chart
    // The RTF holds one picture for each of the five pages.
    QCOMPARE(fileBytes(rtf).count("\\pict"), 5);
    for (int page = 1; page <= 5; ++page)
        QVERIFY(!QImage(m_dir->filePath(QStringLiteral("page-%1.jpg").arg(page))).isNull());
}

void TestChartHandlers::exportOfAnEmptyTabOrCancelledShowsNothing()
{
    StrictDialogs dialogs;
    TForm1 form;
    openArchive(form);
    // Cancelling the progress at step 2 must stop the export before any preview opens, while still
    // leaving the last pull-off record current.
    dialogs.cancelProgressAt(2);
    form.N39->trigger();
    QVERIFY(dialogs.modalWindows().isEmpty());
    QCOMPARE(form.Dbf1->RecNo(), pullOffRecords(form).last());

    // No row has NB_TYPE 7, so the tab shows nothing and the export only reports that.
    form.Dbf1->SetFilter("NB_TYPE=7");
    dialogs.answer(DialogService::Button::Ok);
    form.N39->trigger();
    QCOMPARE(dialogs.texts().last(),
             QStringLiteral("На вкладке нет измерений: графиков для экспорта нет."));
    QVERIFY(dialogs.modalWindows().isEmpty());
}

QTEST_MAIN(TestChartHandlers)
#include "tst_charthandlers.moc"
