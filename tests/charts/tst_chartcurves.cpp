/*
 * Checks the path from archive rows to drawn force curves. ForceCurveReader turns a row's force
 * fields into timed points under two rules. fillChart and TimePlot gather several rows into one
 * chart, and layOutPlot places the axes, labels and legend for a given size. The painted image and
 * the exported PDF page are then checked pixel by pixel and word by word. Data-driven slots get
 * their rows from the matching _data slot through QFETCH, each archive built here lives in its own
 * temporary directory, and curve times are compared as seconds after TenAm.
 */
#include "archive/tab/tabrows.h"
#include "charts/chartexport.h"
#include "charts/chartfill.h"
#include "charts/forcecurve.h"
#include "charts/labelstep.h"
#include "charts/plotpaint.h"
#include "charts/timeplot.h"
#include "platform/dbf/tdbf.h"
#include "platform/report/pageoutput.h"
#include "tests/support/pdfread.h"
#include "tests/support/testarchive.h"

#include <QLocale>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

// A row's force curve as the chart window and the chart export read it, the plot's layout (its
// axes, labels and legend) from tables, and the points and texts it draws.
class TestChartCurves : public QObject
{
    Q_OBJECT

private slots:
    void labelStepKeepsLabelsApart_data();
    void labelStepKeepsLabelsApart();
    void windowCurve_data();
    void windowCurve();
    void exportCurve_data();
    void exportCurve();
    void exportCurveStopsAtFirstEmptyField();
    void datesReadWhateverTheLocale();
    void titleAndLabels();
    void laterCurvesStartWithTheFirst();
    void timeLabelsStartAtTheMinimum();
    void forceLabelTexts_data();
    void forceLabelTexts();
    void forceAxisKeepsCurvesOffTheFrame_data();
    void forceAxisKeepsCurvesOffTheFrame();
    void timeLabelsFollowTheSize();
    void everyPointIsDrawnWhereItLies();
    void pageSetupMarginsLayThePageOut();
    void exportPageDrawsItsPointsAndReadableTexts_data();
    void exportPageDrawsItsPointsAndReadableTexts();
};

namespace {

// Epoch seconds at which rows made by rowWith start, since their date and time are left as TestRow
// sets them; contentWith and the expected offsets in the data rows count from it.
const qint64 TenAm = QDateTime(QDate(2024, 2, 1), QTime(10, 0), Qt::UTC).toSecsSinceEpoch();

// Builds an archive file from the given rows and opens it in table. dir is declared first, so it
// exists before the table opens the file; members are destroyed in reverse order, so it is removed
// only after the table is gone.
struct OneRowArchive
{
    QTemporaryDir dir;
    TDbf table;
    explicit OneRowArchive(const QList<TestRow> &rows)
    {
        openTestArchive(table, makeTestArchive(dir.path(), "curves.db", rows));
    }
    // Record number of the row-th visible row, so it follows the table's current filter; the
    // readers below take a record rather than a position.
    int record(int row = 0) const { return table.VisibleRecords().at(row); }
};

// A row numbered 7 with the given force readings and D100 value; its date and time stay TestRow's
// defaults, which put its first reading at TenAm.
TestRow rowWith(const QList<double> &forces, const QVariant &d100)
{
    TestRow row;
    row.n = 7;
    row.forces = forces;
    row.d100 = d100;
    return row;
}

// Texts of fixed metrics: 6 units a character, lines 10 units tall, whatever the font.
const PlotMeasure FixedMeasure{[](PlotFont, const QString &text) { return 6.0 * text.size(); },
                               [](PlotFont) { return 10.0; }};

// Plot content with clock labels, the given desired force step, a desired time step of 5 and,
// unless forces is empty, one red curve whose k-th point lies 5 k seconds after TenAm; forces {1,
// 2, 3} give points at TenAm, +5 and +10.
PlotContent contentWith(const QList<double> &forces, double forceStep)
{
    PlotContent content;
    content.axes = {"t", "F", TimeLabels::Clock, forceStep};
    content.title = "title";
    content.timeStep = 5;
    if (!forces.isEmpty()) {
        PlotCurve curve{{}, Qt::red, "a", true};
        for (qsizetype k = 0; k < forces.size(); ++k)
            curve.points.append({double(TenAm + 5 * k), forces[k]});
        content.curves.append(curve);
    }
    return content;
}

// Turns absolute x values back into seconds after TenAm, so expected times in the data rows stay
// small.
QList<double> xs(const QList<QPointF> &points)
{
    QList<double> result;
    for (const QPointF &point : points)
        result.append(point.x() - TenAm);
    return result;
}

} // namespace

// Each row gives the desired step (0 for none), the value range, the axis length and a label's
// length in pixels, the scale, and the expected step. In the crowded force row a 0.5 step spans
// 400 × 0.5 / 30 ≈ 6.7 px, a 30 px label needs 4.5 of them, and the expected 2.5 is five steps. In
// the kilonewton row a label needs 26 × 6300 / 360 = 455 units, and 500 is expected.
void TestChartCurves::labelStepKeepsLabelsApart_data()
{
    QTest::addColumn<double>("desired");
    QTest::addColumn<double>("range");
    QTest::addColumn<double>("axisPixels");
    QTest::addColumn<double>("labelPixels");
    QTest::addColumn<int>("scale");
    QTest::addColumn<double>("step");
    const int time = int(AxisScale::Time), plain = int(AxisScale::Plain);
    // 60 labels of 5 s fit 600 px at 10 px each: the desired step stands.
    QTest::newRow("room for every step") << 5.0 << 300.0 << 600.0 << 10.0 << time << 5.0;
    // One step is 10 px, a label needs 25: every third step.
    QTest::newRow("smallest multiple that fits") << 5.0 << 300.0 << 600.0 << 25.0 << time << 15.0;
    // One 5 s step spans 10 px, so two of them give 20 px, exactly the label's length, and 10 is
    // expected rather than 15.
    QTest::newRow("exactly touching labels fit") << 5.0 << 300.0 << 600.0 << 20.0 << time << 10.0;
    // One 60 s step spans 800 × 60 / 3540 ≈ 13.6 px; four steps give 54 px, short of 60, while
    // five give 68 px, hence 300.
    QTest::newRow("one minute interval") << 60.0 << 3540.0 << 800.0 << 60.0 << time << 300.0;
    // With no desired step a 70 px label needs 70 × 3600 / 600 = 420 s, yet the expected step is
    // 600 s, ten minutes.
    QTest::newRow("no desired step: clock units")
        << 0.0 << 3600.0 << 600.0 << 70.0 << time << 600.0;
    // 7 units on 300 px make a 30 px label cover 0.7 units; the expected step is 1.
    QTest::newRow("no desired step: 1-2-5") << 0.0 << 7.0 << 300.0 << 30.0 << plain << 1.0;
    QTest::newRow("force step 0.5") << 0.5 << 3.0 << 400.0 << 30.0 << plain << 0.5;
    QTest::newRow("force step 0.5, crowded") << 0.5 << 30.0 << 400.0 << 30.0 << plain << 2.5;
    QTest::newRow("force step 0.5, kilonewtons")
        << 0.5 << 6300.0 << 360.0 << 26.0 << plain << 500.0;
    // With a zero range the desired step comes back unchanged, or 1 when there is none.
    QTest::newRow("empty range") << 5.0 << 0.0 << 600.0 << 30.0 << time << 5.0;
    QTest::newRow("empty range, no step") << 0.0 << 0.0 << 600.0 << 30.0 << time << 1.0;
}

void TestChartCurves::labelStepKeepsLabelsApart()
{
    QFETCH(double, desired);
    QFETCH(double, range);
    QFETCH(double, axisPixels);
    QFETCH(double, labelPixels);
    QFETCH(int, scale);
    QFETCH(double, step);
    QCOMPARE(labelStep(desired, range, axisPixels, labelPixels, AxisScale(scale)), step);
}

// Each row gives the force fields, the D100 value, the expected offsets of the points from TenAm
// and the expected interval; the window's rule keeps only positive forces.
void TestChartCurves::windowCurve_data()
{
    QTest::addColumn<QList<double>>("forces");
    QTest::addColumn<QVariant>("d100");
    QTest::addColumn<QList<double>>("times");
    QTest::addColumn<int>("interval");
    QTest::newRow("five seconds") << QList<double>{1, 2, 3} << QVariant(5)
                                  << QList<double>{0, 5, 10} << 5;
    // 0 and -2 are dropped without advancing the clock, so 4 lands at 5 s, one interval after 1.
    QTest::newRow("skipped values take no time")
        << QList<double>{1, 0, -2, 4} << QVariant(5) << QList<double>{0, 5} << 5;
    QTest::newRow("60 is one minute")
        << QList<double>{1, 2} << QVariant(60) << QList<double>{0, 60} << 60;
    QTest::newRow("0: all at the row's time")
        << QList<double>{1, 2, 3} << QVariant(0) << QList<double>{0, 0, 0} << 0;
    QTest::newRow("200 seconds") << QList<double>{1, 2} << QVariant(200) << QList<double>{0, 200}
                                 << 200;
    // An empty D100 reads as interval 0, so both points sit at the row's time.
    QTest::newRow("empty interval")
        << QList<double>{1, 2} << QVariant() << QList<double>{0, 0} << 0;
    QTest::newRow("no positive force")
        << QList<double>{0, -1, 0} << QVariant(5) << QList<double>{} << 5;
}

void TestChartCurves::windowCurve()
{
    QFETCH(QList<double>, forces);
    QFETCH(QVariant, d100);
    QFETCH(QList<double>, times);
    QFETCH(int, interval);
    // Each data row gets a fresh archive holding just that row.
    OneRowArchive archive({rowWith(forces, d100)});
    const ForceCurve curve =
        ForceCurveReader(archive.table).read(archive.record(), CurveRule::PositiveForces);
    QCOMPARE(curve.interval, interval);
    QCOMPARE(xs(curve.points), times);
    // Every point kept must carry a positive force, whatever the row.
    for (const QPointF &point : curve.points)
        QVERIFY(point.y() > 0);
}

// Each row gives how many readings the row holds, its interval, and the expected end of the curve
// in seconds after TenAm.
void TestChartCurves::exportCurve_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("d100");
    QTest::addColumn<qint64>("end");
    // Three readings 5 s apart lie at 0, 5 and 10; the end is expected one interval later, at 15.
    QTest::newRow("k below 60: one interval after the k-th") << 3 << 5 << qint64(15);
    // Sixty readings lie at 0 to 295, and here the end is expected at the last reading, not one
    // interval after it.
    QTest::newRow("all 60: at the 60th") << 60 << 5 << qint64(295);
    QTest::newRow("no forces: at the start") << 0 << 5 << qint64(0);
    // Interval 0 puts every reading and the end at the row's time.
    QTest::newRow("interval 0") << 4 << 0 << qint64(0);
}

void TestChartCurves::exportCurve()
{
    QFETCH(int, count);
    QFETCH(int, d100);
    QFETCH(qint64, end);
    QList<double> forces(count, 0.0); // zeros are plotted in the export
    OneRowArchive archive({rowWith(forces, d100)});
    const ForceCurve curve =
        ForceCurveReader(archive.table).read(archive.record(), CurveRule::RecordedForces);
    QCOMPARE(curve.points.size(), count);
    QCOMPARE(curve.end - TenAm, end);
    // Consecutive points are expected exactly one D100 interval apart.
    if (count > 1)
        QCOMPARE(curve.points[1].x() - curve.points[0].x(), double(d100));
}

void TestChartCurves::exportCurveStopsAtFirstEmptyField()
{
    // P1 and P2 get 1.5 and 2.5, P3 stays empty, interval 10.
    OneRowArchive archive({rowWith({1.5, 2.5}, 10)});
    // The first row is opened for editing; Post stores P4, so both reads below see it.
    archive.table.First();
    archive.table.Edit();
    archive.table.FieldByName("P4")->SetAsFloat(9); // after the empty P3: not part of the curve
    archive.table.Post();
    // One reader reads the same record under both rules.
    const ForceCurveReader reader(archive.table);
    QCOMPARE(reader.read(archive.record(), CurveRule::RecordedForces).points,
             (QList<QPointF>{{double(TenAm), 1.5}, {double(TenAm + 10), 2.5}}));
    // The window skips the empty field and goes on.
    QCOMPARE(reader.read(archive.record(), CurveRule::PositiveForces).points.size(), 3);
}

// clockTime must give the same UTC seconds from day.month.year and hh:mm:ss texts under any
// default locale, and nothing for an impossible day, an hour of 25 or empty texts.
void TestChartCurves::datesReadWhateverTheLocale()
{
    // The default locale is process-wide, so it is saved here and put back before the remaining
    // checks.
    const QLocale before;
    for (const char *name : {"en_US", "de_DE", "ru_RU"}) {
        QLocale::setDefault(QLocale(name));
        QCOMPARE(clockTime("01.02.2024", "10:00:00"), std::optional<qint64>(TenAm));
    }
    QLocale::setDefault(before);
    QCOMPARE(clockTime("31.02.2024", "10:00:00"), std::nullopt);
    QCOMPARE(clockTime("01.02.2024", "25:00:00"), std::nullopt);
    QCOMPARE(clockTime("", ""), std::nullopt);
}

// The title puts a leading space before its date-and-time and object parts; clock labels read
// hh:mm:ss, and date labels drop the clock part at midnight.
void TestChartCurves::titleAndLabels()
{
    QCOMPARE(chartTitle("01.02.2024", "10:00:00", "ARCHIVE.DB"),
             QString(" Дата (01.02.2024 10:00:00) Объект (ARCHIVE.DB)"));
    // 65 s after ten o'clock is 10:01:05.
    QCOMPARE(timeLabelText(TenAm + 65, TimeLabels::Clock), QString("10:01:05"));
    QCOMPARE(timeLabelText(TenAm, TimeLabels::DateAndClock), QString("01.02.2024 10:00:00"));
    // Ten hours before TenAm is midnight UTC of the same day.
    const double midnight = double(TenAm - 10 * 3600);
    QCOMPARE(timeLabelText(midnight, TimeLabels::DateAndClock), QString("01.02.2024"));
}

// The second row starts at a later clock time with interval 10, and the third has an impossible
// date. The second curve is expected at offsets 0 and 10 from TenAm, so a later curve is moved to
// start where the first does. The title follows the record given as the last argument, the second.
void TestChartCurves::laterCurvesStartWithTheFirst()
{
    TestRow first = rowWith({1, 2, 3}, 5);
    TestRow second = rowWith({4, 5}, 10);
    second.n = 8;
    second.time = "11:30:00";
    TestRow unreadable = rowWith({1}, 5);
    unreadable.n = 9;
    unreadable.date = "31.02.2024";
    OneRowArchive archive({first, second, unreadable});
    TimePlot chart(chartWindowAxes());
    const ChartFill fill =
        fillChart(chart, archive.table, {archive.record(0), archive.record(1), archive.record(2)},
                  archive.record(1));
    QCOMPARE(chart.title(), QString(" Дата (01.02.2024 11:30:00) Объект (curves.db)"));
    // The row that cannot be dated gets no curve and is reported by its number in fill.unreadable.
    QCOMPARE(chart.curveCount(), 2);
    QCOMPARE(xs(chart.curvePoints(1)), (QList<double>{0, 10}));
    // With two curves the legend shows; the one-curve chart below shows none.
    QVERIFY(chart.legendVisible());
    // lastRecord is the last record passed, even though that one could not be read.
    QCOMPARE(fill.lastRecord, archive.record(2));
    QCOMPARE(fill.unreadable, QStringList{"№ 9"});
    // clear() must remove the curves and hide the legend again.
    chart.clear();
    QCOMPARE(chart.curveCount(), 0);
    QVERIFY(!chart.legendVisible());
}

// Sixty points 5 s apart start 7 s after ten, with a desired step of 5. The first label is
// expected at the first point's time, off the clock's 5 s grid, and later labels a whole multiple
// of 5 apart; a single curve shows no legend.
void TestChartCurves::timeLabelsStartAtTheMinimum()
{
    TimePlot chart(chartWindowAxes());
    QList<QPointF> points;
    for (int k = 0; k < 60; ++k)
        points.append({double(TenAm + 7 + 5 * k), 1.0 + k % 3});
    chart.addCurve(points, Qt::red, "a", true);
    chart.setTimeStep(5);
    const QList<PlotLabel> labels = chart.layout(QSizeF(800, 600)).timeLabels;
    QVERIFY(labels.size() > 3);
    QCOMPARE(labels.first().text, QString("10:00:07")); // the first point, not rounded
    const double step = labels[1].value - labels[0].value;
    QCOMPARE(std::fmod(step, 5.0), 0.0);
    QVERIFY(step > 5); // 60 labels would not fit 800 pixels
    QVERIFY(!chart.legendVisible());
    QVERIFY(chart.layout(QSizeF(800, 600)).legend.isEmpty());
}

void TestChartCurves::forceLabelTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("step");
    QTest::addColumn<QString>("text");
    // Sums of tenths can miss 0 by about 1e-16; the label must still read 0, with no minus sign or
    // exponent.
    QTest::newRow("zero off by a rounding error") << -6.93889e-17 << 0.1 << "0";
    QTest::newRow("another one") << -2.77556e-17 << 0.5 << "0";
    QTest::newRow("half steps") << 1.5000000000000002 << 0.5 << "1.5";
    QTest::newRow("whole step of a half") << 2.0 << 0.5 << "2";
    QTest::newRow("tenths") << 0.30000000000000004 << 0.1 << "0.3";
    QTest::newRow("hundredths") << 0.05 << 0.05 << "0.05";
    QTest::newRow("negative") << -1.5 << 0.5 << "-1.5";
    // Large values are expected in plain digits, never in exponent form.
    QTest::newRow("thousands") << 6500.0 << 250.0 << "6500";
    QTest::newRow("millions") << 2e6 << 1e6 << "2000000";
}

void TestChartCurves::forceLabelTexts()
{
    QFETCH(double, value);
    QFETCH(double, step);
    QFETCH(QString, text);
    QCOMPARE(forceLabelText(value, step), text);
}

// Each row gives the forces of one curve, the desired step (0 for none) and the expected lower and
// upper ends of the force axis.
void TestChartCurves::forceAxisKeepsCurvesOffTheFrame_data()
{
    QTest::addColumn<QList<double>>("forces");
    QTest::addColumn<double>("desired");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    // Without a curve the axis still spans one step: 0 to 1, or 0 to the desired 0.5.
    QTest::newRow("no curve") << QList<double>{} << 0.0 << 0.0 << 1.0;
    QTest::newRow("no curve, step 0.5") << QList<double>{} << 0.5 << 0.0 << 0.5;
    // A peak of 3 lies on a step, so one more step is added and the axis ends at 3.5.
    QTest::newRow("peak on a step") << QList<double>{1, 2, 3} << 0.5 << 0.0 << 3.5;
    // 2.7 lies between steps, and the first step above it is 3.
    QTest::newRow("peak between steps") << QList<double>{1.2, 2.7} << 0.5 << 0.0 << 3.0;
    // 41 would end a 0.5 axis at 41.5, but 42.5 is expected, the first multiple of 2.5 above 41,
    // so the step has grown.
    QTest::newRow("positive forces start at 0") << QList<double>{40, 41} << 0.5 << 0.0 << 42.5;
    // -1.2 takes the low end down to the step below it, -1.5.
    QTest::newRow("a negative force") << QList<double>{-1.2, 2} << 0.5 << -1.5 << 2.5;
    // -1 lies on a step and still takes the low end one step lower, to -1.5.
    QTest::newRow("negative on a step") << QList<double>{-1, 2} << 0.5 << -1.5 << 2.5;
    QTest::newRow("zeros only") << QList<double>{0, 0} << 0.5 << 0.0 << 0.5;
    // With no desired step a lone reading of 3.2 is expected to end the axis at 3.4.
    QTest::newRow("a single reading") << QList<double>{3.2} << 0.0 << 0.0 << 3.4;
    // The step grows with the range until the labels keep apart: 250 N on 532 units.
    QTest::newRow("kilonewtons") << QList<double>{289.2, 6480} << 0.5 << 0.0 << 6500.0;
}

// From 0 (or a step below a negative force) to the first step above the largest force; labels
// at whole steps, written without rounding errors; the peak stays below the frame.
void TestChartCurves::forceAxisKeepsCurvesOffTheFrame()
{
    QFETCH(QList<double>, forces);
    QFETCH(double, desired);
    QFETCH(double, low);
    QFETCH(double, high);
    const PlotContent content = contentWith(forces, desired);
    // FixedMeasure makes label sizes, and so the chosen steps, independent of the fonts installed.
    const PlotLayout layout = layOutPlot(content, QSizeF(800, 600), FixedMeasure);
    QCOMPARE(layout.forceMin, low);
    QCOMPARE(layout.forceMax, high);
    const QList<PlotLabel> &labels = layout.forceLabels;
    QVERIFY(labels.size() >= 2);
    QCOMPARE(labels.first().value, low);
    QCOMPARE(labels.last().value, high);
    // The step is read off the first two labels; the k-th label must be low plus k steps, written
    // by forceLabelText.
    const double step = labels[1].value - labels[0].value;
    for (qsizetype k = 0; k < labels.size(); ++k) {
        QCOMPARE(labels[k].text, forceLabelText(low + double(k) * step, step));
        QVERIFY2(!labels[k].text.contains('e'), qPrintable(labels[k].text));
        if (k > 0) // no two labels overlap
            QVERIFY(labels[k].rect.bottom() <= labels[k - 1].rect.top());
    }
    if (low == 0)
        QCOMPARE(labels.first().text, QString("0"));
    // Image y grows downward, so a y greater than the plot's top lies inside the plot, below its
    // frame.
    for (double force : forces)
        QVERIFY(layout.map({double(TenAm), force}).y() > layout.plot.top());
}

// The window lays its plot out at its own size: more labels where there is room, always the
// first at the axis minimum, none overlapping another or reaching past the plot's output.
void TestChartCurves::timeLabelsFollowTheSize()
{
    // 60 readings cycle from 0 to 6, 5 s apart, with no desired force step and date-and-clock
    // labels.
    QList<double> forces;
    for (int k = 0; k < 60; ++k)
        forces.append(k % 7);
    PlotContent content = contentWith(forces, 0);
    content.axes.labels = TimeLabels::DateAndClock;
    QList<qsizetype> counts;
    // The three sizes grow, and the label count must grow strictly with them.
    for (const QSizeF size : {QSizeF(400, 300), QSizeF(870, 640), QSizeF(1900, 1000)}) {
        const PlotLayout layout = layOutPlot(content, size, FixedMeasure);
        const QList<PlotLabel> &labels = layout.timeLabels;
        QVERIFY(!labels.isEmpty());
        QCOMPARE(labels.first().value, double(TenAm));
        QCOMPARE(labels.first().text, QString("01.02.2024 10:00:00"));
        // The labels must stay within the width of the output.
        QVERIFY(labels.first().rect.left() >= 0);
        QVERIFY(labels.last().rect.right() <= size.width());
        for (qsizetype k = 1; k < labels.size(); ++k) {
            // Neighbouring labels must leave a gap, and each must lie on the 5 s grid from TenAm.
            QVERIFY(labels[k].rect.left() > labels[k - 1].rect.right());
            QCOMPARE(std::fmod(labels[k].value - TenAm, 5.0), 0.0);
        }
        counts.append(labels.size());
    }
    QVERIFY(counts[0] < counts[1] && counts[1] < counts[2]);
}

// Painted into a picture the size of the window: ink of each curve's colour at each of its
// points, the legend above the plot, and no curve on the plot's upper frame.
void TestChartCurves::everyPointIsDrawnWhereItLies()
{
    // Two curves of 12 points 5 s apart: the red one lies between 100 and 248, the blue one
    // between 400 and 548, so their points never share a pixel.
    TimePlot chart(chartWindowAxes());
    chart.setTitle("title");
    chart.setTimeStep(5);
    const QList<QColor> colours{Qt::red, Qt::blue};
    for (int c = 0; c < 2; ++c) {
        QList<QPointF> points;
        for (int k = 0; k < 12; ++k)
            points.append({double(TenAm + 5 * k), 100.0 + 300 * c + 37 * ((k * (c + 3)) % 5)});
        chart.addCurve(points, colours[c], QString::number(c), true);
    }
    const QSize size(870, 640);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    // The target rectangle and the layout size both equal the image size, so layout.map below
    // gives image pixels.
    chart.paint(painter, QRectF(QPointF(), size), size);
    painter.end();
    const PlotLayout layout = chart.layout(size);
    for (int c = 0; c < 2; ++c) {
        // Each point, mapped through the same layout, must have ink of its curve's colour within 1
        // pixel.
        for (const QPointF &point : chart.curvePoints(c))
            QVERIFY(inkNear(image, layout.map(point), colours[c].rgb(), 1));
    }
    // Two curves give two legend entries, and the last of them must still end above the plot.
    QCOMPARE(layout.legend.size(), 2);
    QVERIFY(layout.legend.last().rect.bottom() < layout.plot.top());
    // The band of the upper frame, where a peak on the axis maximum would be drawn.
    const QRect frame(int(layout.plot.left()) + 3, int(layout.plot.top()) - 1,
                      int(layout.plot.width()) - 6, 3);
    // The band is inset 3 px from each side and 3 px tall around the top edge; neither curve
    // colour may appear in it.
    for (const QColor &colour : colours)
        QCOMPARE(colouredPixels(image.copy(frame), colour.rgb()), 0);
}

// Each row gives the force readings and the D100 interval of the single row exported.
void TestChartCurves::exportPageDrawsItsPointsAndReadableTexts_data()
{
    QTest::addColumn<QList<double>>("forces");
    QTest::addColumn<int>("d100");
    QTest::newRow("sixty readings") << QList<double>(60, 1234.5) << 5;
    QTest::newRow("a single reading") << QList<double>{812} << 5;
    // One reading with interval 0 must still leave ink, though it spans no time.
    QTest::newRow("a single reading, interval 0") << QList<double>{812} << 0;
    // Without readings no red ink is expected, yet the page must still be written.
    QTest::newRow("no readings") << QList<double>{} << 5;
}

// The export's PDF page read back: ink at every point (a lone reading included), the title at
// 10 pt or more and the labels at 8 pt or more, and the force axis labelled from "0".
void TestChartCurves::exportPageDrawsItsPointsAndReadableTexts()
{
    QFETCH(QList<double>, forces);
    QFETCH(int, d100);
    // The sixty equal readings are replaced by 400 + 30 × (k mod 9), so the curve rises and falls
    // between 400 and 640.
    if (forces.size() == 60) {
        for (int k = 0; k < 60; ++k)
            forces[k] = 400 + 30 * (k % 9);
    }
    OneRowArchive archive({rowWith(forces, d100)});
    const TabRows rows{ArchiveTab::PullOff, 80, {archive.record()}};
    // The rows are read once and shared, as const, by the pages and by the plot rebuilt below for
    // the expected positions.
    auto read = std::make_shared<const ChartExportRows>(*readChartExportRows(archive.table, rows));
    const ChartPaper paper;
    const QString pdf = archive.dir.filePath("page.pdf");
    // The pages are written as a PDF inside the archive's temporary directory.
    QVERIFY(report::writePages(chartExportPages(read, paper), report::PageFormat::Pdf, pdf));

    constexpr int Dpi = 100;
    // The first page is rendered at Dpi dots per inch.
    const QImage image = pdfPageImage(pdf, 1, Dpi);
    const QSizeF size = chartLayoutSize(paper, {});
    // The same plot the export draws, laid out at the size the paper leaves for the chart.
    const TimePlot plot = chartExportPlot(read->curves.first(), read->tableName);
    const PlotLayout layout = plot.layout(size);
    // An A4 sheet in landscape, in millimetres.
    const QSizeF sheet(297, 210);
    // Each point is mapped into the layout, moved past ChartPageMargin on the sheet and scaled to
    // pixels at Dpi; red ink must lie there.
    for (const QPointF &point : plot.curvePoints(0)) {
        const QPointF pixel = chartPagePixel(sheet, ChartPageMargin, size, layout.map(point), Dpi);
        QVERIFY2(inkNear(image, pixel, qRgb(255, 0, 0)),
                 qPrintable(QStringLiteral("no ink at %1, %2").arg(pixel.x()).arg(pixel.y())));
    }
    // Red ink anywhere on the page is expected exactly when the row has readings.
    QCOMPARE(colouredPixels(image, qRgb(255, 0, 0)) > 0, !forces.isEmpty());

    // Liberation Sans words are 1.117 em tall in pdftotext's boxes; the force title is turned.
    constexpr double Em = 1.117;
    // These words run vertically, so their height in points is the width of their box.
    const QStringList turned{"F,", "Усилие,", "Н"};
    const QList<PdfWord> words = pdfPageWords(pdf, 1);
    bool zero = false;
    for (const PdfWord &word : words) {
        // A box's extent divided by Em gives the font size: an 11.17 pt tall box means 10 pt.
        const double points =
            (turned.contains(word.text) ? word.box.width() : word.box.height()) / Em;
        // The title's first word must reach 10 pt and every other word 8 pt, less 0.05 for
        // rounding.
        if (word.text == "Дата")
            QVERIFY2(points >= 10 - 0.05, qPrintable(QString::number(points)));
        else
            QVERIFY2(points >= 8 - 0.05, qPrintable(word.text + ' ' + QString::number(points)));
        // The force axis must show a label 0 somewhere on the page.
        zero = zero || word.text == "0";
        // No word may be a number in exponent form.
        QVERIFY2(!word.text.contains("e-"), qPrintable(word.text));
    }
    QVERIFY(zero);
}

// The margins chosen in the page setup are those the chart pages are laid out with: the chart
// fills the printable area they leave.
void TestChartCurves::pageSetupMarginsLayThePageOut()
{
    // Margins of 25 mm left, 15 mm top, 20 mm right and 30 mm bottom on landscape A4.
    const QPageLayout chosen(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                             QMarginsF(25, 15, 20, 30), QPageLayout::Millimeter);
    const ChartPaper paper = chartPaperOf(chosen);
    QCOMPARE(paper.margins, QMarginsF(25, 15, 20, 30));
    // 297 − 25 − 20 by 210 − 15 − 30 gives 252 by 165 mm.
    QCOMPARE(chartPrintableArea(paper), QSizeF(297 - 45, 210 - 45));
    // One page, with nothing else to draw on it.
    const report::PreparedReport pages = chartPages(paper, 1, {}, QString(), {});
    QCOMPARE(pages.tmpl.margins, QMarginsF(25, 15, 20, 30));
    // The chart drawing starts 25 mm in and takes the whole printable area, 252 by 165.
    QCOMPARE(pages.tmpl.data.drawings.first().rect, QRectF(25, 0, 252, 165));
    // Unchosen, the pages keep 10 mm on every side.
    QCOMPARE(chartPrintableArea(ChartPaper{}), QSizeF(277, 190));
}

QTEST_MAIN(TestChartCurves)
#include "tst_chartcurves.moc"
