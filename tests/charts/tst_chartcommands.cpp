#include "archive/tab/tabrows.h"
#include "charts/chartexport.h"
#include "charts/chartfill.h"
#include "platform/dbf/tdbf.h"
#include "tests/support/filebytes.h"
#include "tests/support/pdfread.h"
#include "tests/support/simulator.h"
#include "tests/support/testarchive.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

// lk7 charts and lk7 chart: the files they write, what they say on stderr and their exit status.
class TestChartCommands : public QObject
{
    Q_OBJECT

private slots:
    void chartsWritesAPagePerRow_data();
    void chartsWritesAPagePerRow();
    void chartsOfAnEmptyTabFail();
    void chartDrawsTheChosenRows_data();
    void chartDrawsTheChosenRows();
    void interruptedChartsLeaveNothing_data();
    void interruptedChartsLeaveNothing();
    void lk7LinksNoWidgetStack();
};

namespace {

// Pull-off rows N = 1 … 4 (N = 3 dated 31.02, N = 4 twice), two adhesion rows N = 5, 6; each
// row's force readings are 1, 2 and N + 2.
QString archiveIn(const QTemporaryDir &dir)
{
    QList<TestRow> rows;
    for (int n : {1, 2, 3, 4, 4, 5, 6}) {
        TestRow row;
        row.n = n;
        row.nbType = n <= 4 ? 1 : 0;
        row.d100 = 10;
        row.forces = {1, 2, double(n) + 2}; // the curves part after their second point
        if (n == 3)
            row.date = "31.02.2024";
        rows << row;
    }
    return makeTestArchive(dir.path(), "archive.db", rows);
}

// Whether every point of the plot, laid out at size for a chart page on A4 landscape, has ink of
// its curve's colour on the page's picture at dpi (but for points a later curve draws over).
bool pointsDrawn(const QImage &page, const TimePlot &plot, const QSizeF &size, int dpi)
{
    const PlotLayout layout = plot.layout(size);
    const QList<PlotCurve> &curves = plot.content().curves;
    for (qsizetype c = 0; c < curves.size(); ++c) {
        const PlotCurve &curve = curves[c];
        for (const QPointF &point : curve.points) {
            const auto covers = [&point](const PlotCurve &later) {
                return later.points.contains(point);
            };
            if (std::any_of(curves.begin() + c + 1, curves.end(), covers))
                continue;
            const QPointF pixel =
                chartPagePixel(QSizeF(297, 210), ChartPageMargin, size, layout.map(point), dpi);
            if (!inkNear(page, pixel, curve.colour.rgb()))
                return false;
        }
    }
    return true;
}

struct Run
{
    int exitCode = -1;
    QString errors;
};

Run lk7(const QStringList &arguments)
{
    QProcess process;
    // Without a runtime folder Qt warns on stderr, as it does under a service or as root.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("XDG_RUNTIME_DIR");
    process.setProcessEnvironment(environment);
    process.start(lk7Program(), arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

void TestChartCommands::chartsWritesAPagePerRow_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("pdf") << QStringList{} << "out.pdf" << 0 << "№ 3";
    QTest::newRow("rtf") << QStringList{} << "out.rtf" << 0 << "№ 3";
    QTest::newRow("jpeg") << QStringList{} << "out.jpg" << 0 << "№ 3";
    QTest::newRow("png") << QStringList{} << "out.png" << 0 << "№ 3";
    QTest::newRow("adhesion") << QStringList{"--tab", "adhesion"} << "out.pdf" << 0 << "";
    QTest::newRow("other extension")
        << QStringList{} << "out.txt" << 2 << ".pdf, .rtf, .jpg, .jpeg или .png";
}

void TestChartCommands::chartsWritesAPagePerRow()
{
    QFETCH(QStringList, options);
    QFETCH(QString, output);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(output);
    const Run run = lk7(QStringList{"charts"} + options + QStringList{archiveIn(dir), path});
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    // Only lk7's own lines reach stderr.
    QVERIFY2(!run.errors.contains("QStandardPaths"), qPrintable(run.errors));
    const int pages = options.isEmpty() ? 5 : 2;
    if (exitCode != 0) {
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"archive.db"});
        return;
    }
    if (output == "out.pdf") {
        QCOMPARE(pdfInfoField(path, "Pages").toInt(), pages);
        QVERIFY(pdfInfoField(path, "Page size").contains("842 x 595"));
        QCOMPARE(pdfInfoField(path, "Title"), QStringLiteral("Графики — archive.db"));
        QCOMPARE(pdfInfoField(path, "Creator"), QStringLiteral("Ortan - LK7"));
    } else if (output == "out.rtf") {
        QCOMPARE(fileBytes(path).count("\\pict"), pages);
        return;
    } else {
        const QString suffix = QFileInfo(output).suffix();
        QVERIFY(!QFile::exists(path));
        QVERIFY(
            !QFile::exists(dir.filePath(QStringLiteral("out-%1.%2").arg(pages + 1).arg(suffix))));
    }
    // The first page draws every point of row N = 1 where it lies.
    TDbf table;
    openTestArchive(table, dir.filePath("archive.db"));
    const TabRows first{ArchiveTab::PullOff, 80, {table.VisibleRecords().first()}};
    const ChartExportRows rows = *readChartExportRows(table, first);
    const TimePlot plot = chartExportPlot(rows.curves.first(), rows.tableName);
    // Every page with a readable date carries its red curve; the pull-off row N = 3 (page 3) has
    // no date, so its page has none.
    for (int page = 1; page <= pages; ++page) {
        const QImage image =
            output == "out.pdf"
                ? pdfPageImage(path, page)
                : QImage(dir.filePath(
                      QStringLiteral("out-%1.%2").arg(page).arg(QFileInfo(output).suffix())));
        QVERIFY(!image.isNull());
        const int ink = colouredPixels(image, qRgb(255, 0, 0));
        const bool curve = !(options.isEmpty() && page == 3);
        QVERIFY2(curve ? ink > image.width() / 4 : ink == 0,
                 qPrintable(QStringLiteral("page %1: %2 red pixels").arg(page).arg(ink)));
        if (page == 1 && options.isEmpty())
            QVERIFY(pointsDrawn(image, plot, chartLayoutSize(ChartPaper{}, {}), 150));
    }
}

void TestChartCommands::chartsOfAnEmptyTabFail()
{
    QTemporaryDir dir;
    const QString archive = makeTestArchive(dir.path(), "pulloff.db", {TestRow{}});
    const Run run = lk7({"charts", "--tab", "adhesion", archive, dir.filePath("out.pdf")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.errors.contains("на вкладке нет записей"));
    QVERIFY(!QFile::exists(dir.filePath("out.pdf")));
}

void TestChartCommands::chartDrawsTheChosenRows_data()
{
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("two rows, pdf") << "1,2"
                                   << "out.pdf" << 0 << "";
    QTest::newRow("one row, png") << "2"
                                  << "out.png" << 0 << "";
    QTest::newRow("missing") << "1,9"
                             << "out.pdf" << 1 << "№ 9 не найдено";
    QTest::newRow("not unique") << "4"
                                << "out.pdf" << 1 << "№ 4 встречается не один раз";
    QTest::newRow("adhesion row") << "5"
                                  << "out.pdf" << 1 << "№ 5 не найдено";
    QTest::newRow("repeated number") << "2,1,2"
                                     << "out.pdf" << 2 << "номер 2 указан дважды";
    QTest::newRow("four rows") << "1,2,3,4"
                               << "out.pdf" << 2 << "Максимум 3 измерения";
    QTest::newRow("no date") << "3"
                             << "out.pdf" << 0 << "№ 3";
}

void TestChartCommands::chartDrawsTheChosenRows()
{
    QFETCH(QString, numbers);
    QFETCH(QString, output);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(output);
    const Run run = lk7({"chart", archiveIn(dir), "--n", numbers, path});
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    QCOMPARE(QFile::exists(path), exitCode == 0 && !output.endsWith("png"));
    if (exitCode != 0)
        return;
    // The one page of a picture format is "out-1.png".
    if (output.endsWith("png")) {
        const QImage page(dir.filePath("out-1.png"));
        QVERIFY(page.width() > page.height());                             // a landscape page
        QVERIFY(colouredPixels(page, qRgb(255, 0, 0)) > page.width() / 4); // the first row's red
        return;
    }
    const QString text = pdfPageTexts(path).value(0);
    QVERIFY(text.contains("t, сек"));
    // The force labels start at a plain "0", with or without curves.
    QVERIFY2(!text.contains("e-"), qPrintable(text));
    bool zero = false;
    for (const PdfWord &word : pdfPageWords(path, 1))
        zero = zero || word.text == "0";
    QVERIFY(zero);
    QVERIFY(text.contains(numbers == "3" ? "Дата (31.02.2024 10:00:00)" : "10:00:00"));
    const QImage page = pdfPageImage(path, 1);
    QCOMPARE(colouredPixels(page, qRgb(255, 0, 0)) > page.width() / 4, numbers != "3");
    QCOMPARE(colouredPixels(page, qRgb(0, 0, 255)) > page.width() / 4, numbers == "1,2");
    // Each curve's points where the window's plot, laid out at the printed size, puts them.
    TDbf table;
    openTestArchive(table, dir.filePath("archive.db"));
    QList<int> records;
    for (const QString &number : numbers.split(','))
        records.append(table.VisibleRecords().at(number.toInt() - 1));
    TimePlot plot(chartWindowAxes());
    fillChart(plot, table, records, records.first());
    const QSizeF size = chartLayoutSize(ChartPaper{}, QSizeF(ChartWindowWidth, ChartWindowHeight));
    QVERIFY(pointsDrawn(page, plot, size, 150));
    // More than one curve is named in the legend.
    QCOMPARE(text.contains("№ 2 (01.02.2024 10:00:00)"), numbers == "1,2");
}

void TestChartCommands::interruptedChartsLeaveNothing_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

// Stopped halfway through 60 pictures: lk7 ends by the signal, the old first page is as it was
// and neither a new page nor a temporary file is left.
void TestChartCommands::interruptedChartsLeaveNothing()
{
    QFETCH(int, signal);
    QTemporaryDir dir;
    QList<TestRow> rows;
    for (int n = 1; n <= 60; ++n) {
        TestRow row;
        row.n = n;
        row.d100 = 10;
        row.forces = {1, 2, 3};
        rows << row;
    }
    const QString archive = makeTestArchive(dir.path(), "archive.db", rows);
    QFile old(dir.filePath("out-1.jpg"));
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();

    QProcess process;
    process.setReadChannel(QProcess::StandardError);
    process.start(lk7Program(), {"charts", archive, dir.filePath("out.jpg")});
    QVERIFY(process.waitForStarted());
    // The progress line of page 6 says the pictures are being written.
    QByteArray errors;
    while (!errors.contains("страница") && process.waitForReadyRead(60000))
        errors += process.readAllStandardError();
    QVERIFY2(errors.contains("страница"), errors.constData());
    ::kill(pid_t(process.processId()), signal);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"archive.db", "out-1.jpg"}));
    QCOMPARE(fileBytes(dir.filePath("out-1.jpg")), QByteArray("old"));
}

// lk7 draws its pages without the widget stack.
void TestChartCommands::lk7LinksNoWidgetStack()
{
    QProcess ldd;
    ldd.start("ldd", {lk7Program()});
    QVERIFY(ldd.waitForFinished(60000) && ldd.exitCode() == 0);
    const QString libraries = QString::fromUtf8(ldd.readAllStandardOutput());
    QVERIFY(libraries.contains("libQt6Gui"));
    for (const char *library :
         {"libQt6Widgets", "libQt6PrintSupport", "libQt6OpenGL", "libQt6Charts"})
        QVERIFY2(!libraries.contains(library), library);
}

QTEST_MAIN(TestChartCommands)
#include "tst_chartcommands.moc"
