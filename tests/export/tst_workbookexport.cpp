/*
 * Writes fixture archive rows to xls and xlsx workbooks with exportWorkbook and reads them back
 * with the test helpers to compare sheet names, captions, cell values and column widths.
 * initTestCase builds one archive in a temporary folder that every test shares; each layout row
 * picks a tab, device type code, format and record numbers and expects the sheet name and columns
 * that code calls for. Further tests cover the path and format chosen from a typed file name and
 * filter, the row limit of each format, and the lk7 program's xls command run as a separate
 * process, checking its exit codes and messages.
 */
#include "archive/lifecycle/archivefile.h"
#include "archive/tab/tabrows.h"
#include "export/workbookexport.h"
#include "platform/dbf/tdbf.h"
#include "platform/shared/apperror.h"
#include "platform/xls/tvtexlsworkbook.h"
#include "tests/support/simulator.h"
#include "tests/support/testarchive.h"
#include "tests/support/workbookread.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(WorkbookFormat)
Q_DECLARE_METATYPE(ArchiveTab)

// The workbook export without a window: the sheet of each tab and device type code as xlrd and
// openpyxl read it, the file name and format chosen, the row limit, and lk7 xls.
class TestWorkbookExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void layouts_data();
    void layouts();
    void modelNamesAreSheetNames();
    void target_data();
    void target();
    void rowLimit_data();
    void rowLimit();
    void commandLine_data();
    void commandLine();

private:
    // Holds the archive and the layout outputs for the lifetime of the test object.
    QTemporaryDir m_dir;
    // Path of the archive built once in initTestCase.
    QString m_archive;
};

namespace {

const QString Date = QStringLiteral("01.02.2024");
const QString Time = QStringLiteral("10:00:00");
// Twelve force readings, set on the first pull-off row only.
const QList<double> Forces = {1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5, 10.5, 11.5, 12.5};

// Pull-off rows N 1 and 2, adhesion rows N 5 and 6, in this file order. The second row of each
// kind has P and R empty; the first adhesion row has no comment.
QList<TestRow> fixtureRows()
{
    TestRow pull1;
    pull1.n = 1;
    pull1.p = 10.5;
    pull1.r = 2.25;
    pull1.p100 = 3.5;
    pull1.d100 = 2;
    pull1.forces = Forces;
    TestRow pull2;
    pull2.n = 2;
    TestRow adhesion1;
    // Only the adhesion rows set nbType, to 0; pull-off rows keep the TestRow default.
    adhesion1.nbType = 0;
    adhesion1.n = 5;
    adhesion1.p = 7.25;
    adhesion1.r = 0.5;
    adhesion1.type = QStringLiteral("10x10");
    TestRow adhesion2;
    adhesion2.nbType = 0;
    adhesion2.n = 6;
    adhesion2.comment = QStringLiteral("с покрытием");
    // This file order interleaves the kinds, so the record numbers layouts_data uses, {1, 3} and
    // {2, 4}, pick the pull-off and the adhesion rows.
    return {pull1, adhesion1, pull2, adhesion2};
}

QJsonArray values(std::initializer_list<QJsonValue> cells)
{
    return QJsonArray(cells);
}

// Builds the expected first pull-off row: seven leading cells, then forces until the row has
// columns cells or the 12 forces run out, so pullOffRow1(7) holds no forces and pullOffRow1(67)
// holds all 12.
QJsonArray pullOffRow1(int columns)
{
    QJsonArray row = values({1, Date, Time, 10.5, 2.25, 3.5, 2});
    for (int i = 0; i < Forces.size() && row.size() < columns; ++i)
        row.append(Forces[i]);
    return row;
}

} // namespace

void TestWorkbookExport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_archive = makeTestArchive(m_dir.path(), "archive.db", fixtureRows());
}

void TestWorkbookExport::layouts_data()
{
    QTest::addColumn<ArchiveTab>("tab");
    QTest::addColumn<int>("code");
    QTest::addColumn<WorkbookFormat>("format");
    QTest::addColumn<QList<int>>("records"); // of the fixture, in the order exported
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QJsonArray>("rows"); // below the header

    const QStringList pullOff = {"N",
                                 "Дата",
                                 "Время",
                                 "F, Усилие, Н",
                                 "Bcр, ширина полосы, мм",
                                 "G, Адгезия, Н/см",
                                 "t, Интервал, сек"};
    QStringList withForces = pullOff;
    // Code 80 layouts add 60 force columns after the seven captions, 67 columns in all.
    for (int n = 1; n <= 60; ++n)
        withForces << QStringLiteral("F%1, Н").arg(n);
    // The second pull-off row sets no values, and its numeric cells read back as 0.
    const QJsonArray pullOffRow2 = values({2, Date, Time, 0, 0, 0, 0});
    const QStringList adhesion7 = {
        "N", "Дата", "Время", "F,Н", "R, МПа", "Тип и размер образца, мм", "Примечание"};
    const QStringList adhesion5 = {"N", "Дата", "Время", "F,Н", "Примечание"};
    const QList<int> pullOffRecords = {1, 3};
    const QList<int> adhesionRecords = {2, 4};

    for (const WorkbookFormat format : {WorkbookFormat::Xls, WorkbookFormat::Xlsx}) {
        const QByteArray suffix = format == WorkbookFormat::Xls ? " xls" : " xlsx";
        QTest::newRow("pull-off, code 80" + suffix)
            << ArchiveTab::PullOff << 80 << format << pullOffRecords << "Ortan-LK7" << withForces
            << QJsonArray({pullOffRow1(67), pullOffRow2});
        QTest::newRow("adhesion, code 8" + suffix)
            << ArchiveTab::Adhesion << 8 << format << adhesionRecords << "Адгезиметр-08"
            << adhesion7
            << QJsonArray({values({5, Date, Time, 7.25, 0.5, "10x10"}),
                           values({6, Date, Time, 0, 0, QJsonValue(), "с покрытием"})});
    }
    // Code 19 keeps the seven pull-off captions but drops the force columns.
    QTest::newRow("pull-off, code 19")
        << ArchiveTab::PullOff << 19 << WorkbookFormat::Xls << pullOffRecords << "Ortan-LK7"
        << pullOff << QJsonArray({pullOffRow1(7), pullOffRow2});
    QTest::newRow("adhesion, code 3")
        << ArchiveTab::Adhesion << 3 << WorkbookFormat::Xls << adhesionRecords << "Адгезия"
        << adhesion7
        << QJsonArray({values({5, Date, Time, 7.25, 0.5, "10x10"}),
                       values({6, Date, Time, 0, 0, QJsonValue(), "с покрытием"})});
    // Code 12 writes five columns, leaving out R and the sample type.
    QTest::newRow("adhesion, code 12")
        << ArchiveTab::Adhesion << 12 << WorkbookFormat::Xls << adhesionRecords << "Адгезиметр-12"
        << adhesion5
        << QJsonArray({values({5, Date, Time, 7.25}), values({6, Date, Time, 0, "с покрытием"})});
    // Adhesion with code 19 yields a sheet named Sheet1 with no captions and no rows.
    QTest::newRow("adhesion, code 19")
        << ArchiveTab::Adhesion << 19 << WorkbookFormat::Xls << adhesionRecords << "Sheet1"
        << QStringList() << QJsonArray();
    // With no records selected the sheet still carries its captions.
    QTest::newRow("empty tab") << ArchiveTab::PullOff << 80 << WorkbookFormat::Xls << QList<int>()
                               << "Ortan-LK7" << withForces << QJsonArray();
}

void TestWorkbookExport::layouts()
{
    QFETCH(ArchiveTab, tab);
    QFETCH(int, code);
    QFETCH(WorkbookFormat, format);
    QFETCH(QList<int>, records);
    QFETCH(QString, sheet);
    QFETCH(QStringList, headers);
    QFETCH(QJsonArray, rows);

    TDbf table;
    openTestArchive(table, m_archive);
    const QString path = m_dir.filePath(QStringLiteral("layout.") + workbookSuffix(format));
    exportWorkbook(table, TabRows{tab, quint8(code), records}, path, format);

    QString error;
    const QJsonObject read = readWorkbook(path, &error);
    QVERIFY2(!read.isEmpty(), qPrintable(error));
    QCOMPARE(read["sheets"].toArray()[0].toObject()["name"].toString(), sheet);
    QJsonArray expected = rows;
    // A header row is expected only when the layout has captions.
    if (!headers.isEmpty())
        expected.prepend(QJsonArray::fromStringList(headers));
    const QJsonArray actual = firstSheetRows(read);
    QVERIFY2(sameRows(actual, expected),
             QJsonDocument(actual).toJson(QJsonDocument::Compact).constData());
    // Every column is wide enough for its caption, the dates' for a date.
    const QList<double> widths = readColumnWidths(path, &error);
    // There is exactly one width per caption, so an empty layout has none.
    QCOMPARE(widths.size(), headers.size());
    // The date column must fit 10 characters, the length of "01.02.2024", but only when it holds
    // rows; every other column must fit its caption.
    for (qsizetype c = 0; c < headers.size(); ++c)
        QVERIFY2(
            widths[c] >=
                (headers[c] == QStringLiteral("Дата") && !rows.isEmpty() ? 10 : headers[c].size()),
            qPrintable(QStringLiteral("%1: %2").arg(headers[c]).arg(widths[c])));
}

void TestWorkbookExport::modelNamesAreSheetNames()
{
    const QStringList names = ModelNames();
    QCOMPARE(names.size(), 18);
    QStringList folded;
    for (const QString &name : names) {
        QVERIFY2(isValidSheetName(name), qPrintable(name));
        folded << name.toLower();
    }
    // Names differing only in letter case collapse here and would shorten the list.
    folded.removeDuplicates();
    QCOMPARE(folded.size(), names.size());
}

void TestWorkbookExport::target_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<WorkbookFormat>("filter");
    QTest::addColumn<QString>("path");
    QTest::addColumn<WorkbookFormat>("format");

    // An .xls or .xlsx extension in the typed name, in any letter case, decides the format over
    // the filter.
    QTest::newRow("typed .xls, .xlsx filter")
        << "/d/a.xls" << WorkbookFormat::Xlsx << "/d/a.xls" << WorkbookFormat::Xls;
    QTest::newRow("typed .XLSX, .xls filter")
        << "/d/a.XLSX" << WorkbookFormat::Xls << "/d/a.XLSX" << WorkbookFormat::Xlsx;
    // Without such an extension the filter's suffix is appended.
    QTest::newRow("none, .xls filter")
        << "/d/a" << WorkbookFormat::Xls << "/d/a.xls" << WorkbookFormat::Xls;
    QTest::newRow("none, .xlsx filter")
        << "/d/a" << WorkbookFormat::Xlsx << "/d/a.xlsx" << WorkbookFormat::Xlsx;
    // Any other extension is kept, and the filter's suffix is added after it.
    QTest::newRow("another extension")
        << "/d/отчёт.2024" << WorkbookFormat::Xls << "/d/отчёт.2024.xls" << WorkbookFormat::Xls;
}

void TestWorkbookExport::target()
{
    QFETCH(QString, chosen);
    QFETCH(WorkbookFormat, filter);
    QFETCH(QString, path);
    QFETCH(WorkbookFormat, format);
    const WorkbookTarget target = workbookTarget(chosen, filter);
    QCOMPARE(target.path, path);
    QCOMPARE(target.format, format);
}

void TestWorkbookExport::rowLimit_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<WorkbookFormat>("format");
    QTest::addColumn<bool>("refused");

    // The largest count accepted is one less than the format's sheet row count, 65536 for xls and
    // 1048576 for xlsx.
    QTest::newRow("xls, full sheet") << 65535 << WorkbookFormat::Xls << false;
    QTest::newRow("xls, one row more") << 65536 << WorkbookFormat::Xls << true;
    QTest::newRow("xlsx, full sheet") << 1048575 << WorkbookFormat::Xlsx << false;
    QTest::newRow("xlsx, one row more") << 1048576 << WorkbookFormat::Xlsx << true;
}

void TestWorkbookExport::rowLimit()
{
    QFETCH(int, rows);
    QFETCH(WorkbookFormat, format);
    QFETCH(bool, refused);
    QString text;
    try {
        checkWorkbookRows(rows, format);
    } catch (const AppError &e) {
        text = e.text();
    }
    QCOMPARE(!text.isEmpty(), refused);
    // Only the xls refusal mentions .xlsx.
    if (refused)
        QCOMPARE(text.contains(".xlsx"), format == WorkbookFormat::Xls);
}

void TestWorkbookExport::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments"); // ARCHIVE and OUT stand for the files
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // the start of stdout, or of stderr on failure
    QTest::addColumn<int>("sheetRows");  // rows of the written sheet; -1: no file

    // Three rows: the header and the two pull-off records.
    QTest::newRow("pull-off by default") << QStringList{"ARCHIVE", "OUT/out.xls"} << 0
                                         << "Экспорт в файл out.xls завершен успешно." << 3;
    // The archive's first row has the device type code 80: its adhesion sheet stays empty.
    QTest::newRow("adhesion as xlsx") << QStringList{"--tab", "adhesion", "ARCHIVE", "OUT/out.xlsx"}
                                      << 0 << "Экспорт в файл out.xlsx завершен успешно." << 0;
    // An extension other than xls or xlsx and an unknown tab are usage errors with exit code 2;
    // missing files exit with 1.
    QTest::newRow("other extension")
        << QStringList{"ARCHIVE", "OUT/out.csv"} << 2 << "lk7 xls: файл книги" << -1;
    QTest::newRow("unknown tab") << QStringList{"--tab", "x", "ARCHIVE", "OUT/out.xls"} << 2
                                 << "lk7 xls: --tab" << -1;
    QTest::newRow("missing archive")
        << QStringList{"OUT/none.db", "OUT/out.xls"} << 1 << "Файл «" << -1; // not "damaged"
    QTest::newRow("missing folder")
        << QStringList{"ARCHIVE", "OUT/missing/out.xls"} << 1 << "StgCreateDocFile error 2" << -1;
}

void TestWorkbookExport::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(int, sheetRows);
    QTemporaryDir out;
    QString written;
    for (QString &argument : arguments) {
        argument.replace("ARCHIVE", m_archive).replace("OUT", out.path());
        // The argument naming a workbook becomes the file expected to exist; out.csv names none,
        // so written stays empty and QFile::exists reports false.
        if (workbookFormatOf(argument))
            written = argument;
    }
    QProcess lk7;
    lk7.start(lk7Program(), QStringList{"xls"} + arguments);
    // Allows the process up to 60 seconds to finish.
    QVERIFY(lk7.waitForFinished(60000));
    QCOMPARE(lk7.exitCode(), exitCode);
    // Successful runs report on stdout, failed ones on stderr.
    const QString printed =
        QString::fromUtf8(exitCode == 0 ? lk7.readAllStandardOutput() : lk7.readAllStandardError());
    QVERIFY2(printed.startsWith(output), qPrintable(printed));
    QCOMPARE(QFile::exists(written), sheetRows >= 0);
    if (sheetRows >= 0)
        QCOMPARE(firstSheetRows(readWorkbook(written)).size(), sheetRows);
}

QTEST_GUILESS_MAIN(TestWorkbookExport)
#include "tst_workbookexport.moc"
