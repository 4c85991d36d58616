#include "charts/chartfill.h"
#include "charts/forcecurve.h"
#include "charts/labelstep.h"
#include "charts/timeplot.h"
#include "platform/dbf/tdbf.h"
#include "tests/support/testarchive.h"

#include <QLocale>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

// A row's force curve as the chart window and the chart export read it, where the time labels
// stand, and the chart that shows several curves.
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
};

namespace {

const qint64 TenAm = QDateTime(QDate(2024, 2, 1), QTime(10, 0), Qt::UTC).toSecsSinceEpoch();

struct OneRowArchive
{
    QTemporaryDir dir;
    TDbf table;
    explicit OneRowArchive(const QList<TestRow> &rows)
    {
        openTestArchive(table, makeTestArchive(dir.path(), "curves.db", rows));
    }
    int record(int row = 0) const { return table.VisibleRecords().at(row); }
};

TestRow rowWith(const QList<double> &forces, const QVariant &d100)
{
    TestRow row;
    row.n = 7;
    row.forces = forces;
    row.d100 = d100;
    return row;
}

QList<double> xs(const QList<QPointF> &points)
{
    QList<double> result;
    for (const QPointF &point : points)
        result.append(point.x() - TenAm);
    return result;
}

} // namespace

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
    QTest::newRow("exactly touching labels fit") << 5.0 << 300.0 << 600.0 << 20.0 << time << 10.0;
    QTest::newRow("one minute interval") << 60.0 << 3540.0 << 800.0 << 60.0 << time << 300.0;
    QTest::newRow("no desired step: clock units")
        << 0.0 << 3600.0 << 600.0 << 70.0 << time << 600.0;
    QTest::newRow("no desired step: 1-2-5") << 0.0 << 7.0 << 300.0 << 30.0 << plain << 1.0;
    QTest::newRow("force step 0.5") << 0.5 << 3.0 << 400.0 << 30.0 << plain << 0.5;
    QTest::newRow("force step 0.5, crowded") << 0.5 << 30.0 << 400.0 << 30.0 << plain << 2.5;
    QTest::newRow("force step 0.5, kilonewtons")
        << 0.5 << 6300.0 << 360.0 << 26.0 << plain << 500.0;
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

void TestChartCurves::windowCurve_data()
{
    QTest::addColumn<QList<double>>("forces");
    QTest::addColumn<QVariant>("d100");
    QTest::addColumn<QList<double>>("times");
    QTest::addColumn<int>("interval");
    QTest::newRow("five seconds") << QList<double>{1, 2, 3} << QVariant(5)
                                  << QList<double>{0, 5, 10} << 5;
    QTest::newRow("skipped values take no time")
        << QList<double>{1, 0, -2, 4} << QVariant(5) << QList<double>{0, 5} << 5;
    QTest::newRow("60 is one minute")
        << QList<double>{1, 2} << QVariant(60) << QList<double>{0, 60} << 60;
    QTest::newRow("0: all at the row's time")
        << QList<double>{1, 2, 3} << QVariant(0) << QList<double>{0, 0, 0} << 0;
    QTest::newRow("200 seconds") << QList<double>{1, 2} << QVariant(200) << QList<double>{0, 200}
                                 << 200;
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
    OneRowArchive archive({rowWith(forces, d100)});
    const ForceCurve curve =
        ForceCurveReader(archive.table).read(archive.record(), CurveRule::PositiveForces);
    QCOMPARE(curve.interval, interval);
    QCOMPARE(xs(curve.points), times);
    for (const QPointF &point : curve.points)
        QVERIFY(point.y() > 0);
}

void TestChartCurves::exportCurve_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("d100");
    QTest::addColumn<qint64>("end");
    QTest::newRow("k below 60: one interval after the k-th") << 3 << 5 << qint64(15);
    QTest::newRow("all 60: at the 60th") << 60 << 5 << qint64(295);
    QTest::newRow("no forces: at the start") << 0 << 5 << qint64(0);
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
    if (count > 1)
        QCOMPARE(curve.points[1].x() - curve.points[0].x(), double(d100));
}

void TestChartCurves::exportCurveStopsAtFirstEmptyField()
{
    OneRowArchive archive({rowWith({1.5, 2.5}, 10)});
    archive.table.First();
    archive.table.Edit();
    archive.table.FieldByName("P4")->SetAsFloat(9); // after the empty P3: not part of the curve
    archive.table.Post();
    const ForceCurveReader reader(archive.table);
    QCOMPARE(reader.read(archive.record(), CurveRule::RecordedForces).points,
             (QList<QPointF>{{double(TenAm), 1.5}, {double(TenAm + 10), 2.5}}));
    // The window skips the empty field and goes on.
    QCOMPARE(reader.read(archive.record(), CurveRule::PositiveForces).points.size(), 3);
}

void TestChartCurves::datesReadWhateverTheLocale()
{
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

void TestChartCurves::titleAndLabels()
{
    QCOMPARE(chartTitle("01.02.2024", "10:00:00", "ARCHIVE.DB"),
             QString(" Дата (01.02.2024 10:00:00) Объект (ARCHIVE.DB)"));
    QCOMPARE(timeLabelText(TenAm + 65, TimeLabels::Clock), QString("10:01:05"));
    QCOMPARE(timeLabelText(TenAm, TimeLabels::DateAndClock), QString("01.02.2024 10:00:00"));
    const double midnight = double(TenAm - 10 * 3600);
    QCOMPARE(timeLabelText(midnight, TimeLabels::DateAndClock), QString("01.02.2024"));
}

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
    QCOMPARE(chart.curveCount(), 2);
    QCOMPARE(xs(chart.curvePoints(1)), (QList<double>{0, 10}));
    QVERIFY(chart.legendVisible());
    QCOMPARE(fill.lastRecord, archive.record(2));
    QCOMPARE(fill.unreadable, QStringList{"№ 9"});
    chart.clear();
    QCOMPARE(chart.curveCount(), 0);
    QVERIFY(!chart.legendVisible());
}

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
}

QTEST_MAIN(TestChartCurves)
#include "tst_chartcurves.moc"
