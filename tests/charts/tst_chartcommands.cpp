#include "tests/support/filebytes.h"
#include "tests/support/pdfread.h"
#include "tests/support/simulator.h"
#include "tests/support/testarchive.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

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
};

namespace {

// Pull-off rows N = 1 … 4 (N = 3 dated 31.02, N = 4 twice), two adhesion rows N = 5, 6.
QString archiveIn(const QTemporaryDir &dir)
{
    QList<TestRow> rows;
    for (int n : {1, 2, 3, 4, 4, 5, 6}) {
        TestRow row;
        row.n = n;
        row.nbType = n <= 4 ? 1 : 0;
        row.d100 = 10;
        row.forces = {1, 2, 3};
        if (n == 3)
            row.date = "31.02.2024";
        rows << row;
    }
    return makeTestArchive(dir.path(), "archive.db", rows);
}

struct Run
{
    int exitCode = -1;
    QString errors;
};

Run lk7(const QStringList &arguments)
{
    QProcess process;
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
    QTest::newRow("adhesion") << QStringList{"--tab", "adhesion"} << "out.pdf" << 0 << "";
    QTest::newRow("other extension") << QStringList{} << "out.txt" << 2 << ".pdf, .rtf или .jpg";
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
    const int pages = options.isEmpty() ? 5 : 2;
    if (output == "out.pdf" && exitCode == 0) {
        QCOMPARE(pdfInfoField(path, "Pages").toInt(), pages);
        QVERIFY(pdfInfoField(path, "Page size").contains("842 x 595"));
    } else if (output == "out.rtf") {
        QCOMPARE(fileBytes(path).count("\\pict"), pages);
    } else if (output == "out.jpg") {
        for (int page = 1; page <= pages; ++page)
            QVERIFY(!QImage(dir.filePath(QStringLiteral("out-%1.jpg").arg(page))).isNull());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out-%1.jpg").arg(pages + 1))));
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
    QCOMPARE(QFile::exists(path), exitCode == 0);
    if (exitCode != 0)
        return;
    if (output.endsWith("png")) {
        QVERIFY(QImage(path).width() > QImage(path).height()); // a landscape page
        return;
    }
    const QString text = pdfPageTexts(path).value(0);
    QVERIFY(text.contains("t, сек"));
    QVERIFY(text.contains(numbers == "3" ? "Дата (31.02.2024 10:00:00)" : "10:00:00"));
    // More than one curve is named in the legend.
    QCOMPARE(text.contains("№ 2 (01.02.2024 10:00:00)"), numbers == "1,2");
}

QTEST_MAIN(TestChartCommands)
#include "tst_chartcommands.moc"
