/*
 * Tests the three table reports at several levels: which report a command, archive tab and device
 * type pick, how many rows each page holds, and what the written PDF shows when read back with
 * poppler's tools. Most tests build a small archive with makeTestArchive, open it in a TDbf, and
 * filter it to one tab. They then prepare and write the report through pdfOf and inspect the text,
 * word boxes or pdfinfo fields of the same report.pdf. The last two tests run the command-line
 * program as a separate process and compare the archive's bytes before and after, so the archive
 * must not change.
 */
#include "archive/tab/tabrows.h"
#include "platform/dbf/tdbf.h"
#include "platform/report/pageoutput.h"
#include "platform/report/valueformat.h"
#include "reports/tablereportrows.h"
#include "reports/tablereports.h"
#include "tests/support/filebytes.h"
#include "tests/support/pdfread.h"
#include "tests/support/simulator.h"
#include "tests/support/testarchive.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <pwd.h>
#include <unistd.h>

// The three table reports: which one a command prints, how their rows fall on pages, and what
// their pages show, read back from PDF.
class TestTableReports : public QObject
{
    Q_OBJECT

private slots:
    void choosesTemplate_data();
    void choosesTemplate();
    void paginates_data();
    void paginates();
    void pagesCarryTitleCaptionsAndPageLine_data();
    void pagesCarryTitleCaptionsAndPageLine();
    void rowsInGridOrderWithFormats();
    void noValueIsCut_data();
    void noValueIsCut();
    void commandLine_data();
    void commandLine();
    void readingCommandsChangeNoByte();
};

namespace {

// An archive with rows of the tab's kind, numbered from 1, and two rows of the other kind.
QString archiveOf(const QTemporaryDir &dir, ArchiveTab tab, int rows)
{
    // Pull-off rows get type 1 and every other tab gets type 0; the two extra rows take the
    // opposite type, so they are filtered out of the tab under test.
    const int kind = tab == ArchiveTab::PullOff ? 1 : 0;
    QList<TestRow> all;
    for (int n = 1; n <= rows + 2; ++n) {
        TestRow row;
        row.nbType = n <= rows ? kind : 1 - kind;
        // The extra rows are numbered 900 + n, so with rows = 3 they are N 904 and 905, numbers no
        // in-tab row reaches in these tests.
        row.n = n <= rows ? n : 900 + n;
        row.p = 10.0 + n;
        all << row;
    }
    return makeTestArchive(dir.path(), "archive.db", all);
}

// The rows of the tab as the grid shows them now.
TabRows showTab(TDbf &table, ArchiveTab tab)
{
    // The filter stays set on the table after the call, so later reads of the table see only this
    // tab's rows.
    table.SetFilter(tabFilter(tab));
    return shownTabRows(table, tab, 80);
}

QStringList pdfOf(const QTemporaryDir &dir, const TDbf &table, const TabRows &rows,
                  TableReport which)
{
    // Every call writes the same report.pdf in dir, overwriting it, so callers that read word
    // boxes or pdfinfo fields afterwards read this report.
    const QString path = dir.filePath("report.pdf");
    const std::optional<report::PreparedReport> prepared = prepareTableReport(table, rows, which);
    // Preparation or writing failing yields an empty list, which callers catch by comparing the
    // page count or checking for emptiness.
    if (!prepared || !report::writePages(*prepared, report::PageFormat::Pdf, path))
        return {};
    return pdfPageTexts(path);
}

} // namespace

// The rows pin each threshold from both sides: pull-off print switches at device type 20 (20 gives
// frReport2, 19 gives none), and adhesion print switches at 19 and at 10 (18 gives frReport3, 10
// gives frReport1). Preview does not depend on the type for pull-off, and it gives no report for
// adhesion.
void TestTableReports::choosesTemplate_data()
{
    QTest::addColumn<ReportCommand>("command");
    QTest::addColumn<ArchiveTab>("tab");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<QString>("chosen");
    const auto preview = ReportCommand::Preview;
    const auto print = ReportCommand::Print;
    const auto popup = ReportCommand::PopupPrint;
    const auto pullOff = ArchiveTab::PullOff;
    const auto adhesion = ArchiveTab::Adhesion;

    QTest::newRow("preview, Вырыв, 80") << preview << pullOff << 80 << "frReport3";
    QTest::newRow("preview, Вырыв, 5") << preview << pullOff << 5 << "frReport3";
    QTest::newRow("preview, Адгезия") << preview << adhesion << 5 << "";
    QTest::newRow("print, Вырыв, 80") << print << pullOff << 80 << "frReport2";
    QTest::newRow("print, Вырыв, 20") << print << pullOff << 20 << "frReport2";
    QTest::newRow("print, Вырыв, 19") << print << pullOff << 19 << "";
    QTest::newRow("print, Вырыв, 5") << print << pullOff << 5 << "";
    QTest::newRow("print, Адгезия, 20") << print << adhesion << 20 << "";
    QTest::newRow("print, Адгезия, 19") << print << adhesion << 19 << "";
    QTest::newRow("print, Адгезия, 18") << print << adhesion << 18 << "frReport3";
    QTest::newRow("print, Адгезия, 11") << print << adhesion << 11 << "frReport3";
    QTest::newRow("print, Адгезия, 10") << print << adhesion << 10 << "frReport1";
    QTest::newRow("print, Адгезия, 0") << print << adhesion << 0 << "frReport1";
    QTest::newRow("popup, Адгезия, 7") << popup << adhesion << 7 << "frReport1";
    QTest::newRow("popup, Вырыв, 80") << popup << pullOff << 80 << "frReport2";
    QTest::newRow("popup, Вырыв, 7") << popup << pullOff << 7 << "";
}

void TestTableReports::choosesTemplate()
{
    QFETCH(ReportCommand, command);
    QFETCH(ArchiveTab, tab);
    QFETCH(int, deviceType);
    QFETCH(QString, chosen);
    const std::optional<TableReport> which = chooseTableReport(command, tab, quint8(deviceType));
    // A missing choice is compared as an empty name, so the "" rows assert that no report is
    // chosen.
    QCOMPARE(which ? tableReportName(*which) : QString(), chosen);
}

void TestTableReports::paginates_data()
{
    QTest::addColumn<TableReport>("which");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("pages");
    const auto r1 = TableReport::FrReport1;
    const auto r2 = TableReport::FrReport2;
    const auto r3 = TableReport::FrReport3;

    // An empty report still lays out one page with no rows, which the PDF test relies on to expect
    // one page.
    QTest::newRow("frReport1, empty") << r1 << 0 << QList<int>{0};
    QTest::newRow("frReport1, 15") << r1 << 15 << QList<int>{15};
    QTest::newRow("frReport1, 16") << r1 << 16 << QList<int>{15, 1};
    // The first page holds fewer rows than the pages after it, for example frReport1 with 32 rows
    // gives 15 + 16 + 1, because the title takes room on page one only.
    QTest::newRow("frReport1, 31") << r1 << 31 << QList<int>{15, 16};
    QTest::newRow("frReport1, 32") << r1 << 32 << QList<int>{15, 16, 1};
    QTest::newRow("frReport2, 14") << r2 << 14 << QList<int>{14};
    QTest::newRow("frReport2, 15") << r2 << 15 << QList<int>{14, 1};
    QTest::newRow("frReport2, 30") << r2 << 30 << QList<int>{14, 15, 1};
    QTest::newRow("frReport3, 21") << r3 << 21 << QList<int>{21};
    QTest::newRow("frReport3, 22") << r3 << 22 << QList<int>{21, 1};
    // frReport3 holds 21 rows on the first page and 23 on each later page, so 44 rows fill exactly
    // two pages.
    QTest::newRow("frReport3, 44") << r3 << 44 << QList<int>{21, 23};
    QTest::newRow("frReport3, 45") << r3 << 45 << QList<int>{21, 23, 1};
}

void TestTableReports::paginates()
{
    QFETCH(TableReport, which);
    QFETCH(int, rows);
    QFETCH(QList<int>, pages);
    const std::optional<QList<report::Page>> laid =
        report::paginate(tableReportTemplate(which), rows);
    QVERIFY(laid);
    QList<int> counts;
    for (const report::Page &page : *laid)
        counts << page.rowCount;
    QCOMPARE(counts, pages);
}

void TestTableReports::pagesCarryTitleCaptionsAndPageLine_data()
{
    QTest::addColumn<TableReport>("which");
    QTest::addColumn<ArchiveTab>("tab");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("pageSize");

    // Page sizes are pdfinfo's points; 595 x 842 is portrait and 842 x 595 is landscape, so only
    // frReport2 is landscape.
    QTest::newRow("frReport1, empty")
        << TableReport::FrReport1 << ArchiveTab::Adhesion << 0 << 1 << "595 x 842";
    QTest::newRow("frReport1") << TableReport::FrReport1 << ArchiveTab::Adhesion << 32 << 3
                               << "595 x 842";
    QTest::newRow("frReport2, empty")
        << TableReport::FrReport2 << ArchiveTab::PullOff << 0 << 1 << "842 x 595";
    QTest::newRow("frReport2") << TableReport::FrReport2 << ArchiveTab::PullOff << 30 << 3
                               << "842 x 595";
    QTest::newRow("frReport3") << TableReport::FrReport3 << ArchiveTab::PullOff << 45 << 3
                               << "595 x 842";
}

void TestTableReports::pagesCarryTitleCaptionsAndPageLine()
{
    QFETCH(TableReport, which);
    QFETCH(ArchiveTab, tab);
    QFETCH(int, rows);
    QFETCH(int, pages);
    QFETCH(QString, pageSize);
    QTemporaryDir dir;
    TDbf table;
    openTestArchive(table, archiveOf(dir, tab, rows));
    const QStringList texts = pdfOf(dir, table, showTab(table, tab), which);
    QCOMPARE(texts.size(), pages);
    // pdfinfo follows the size with more text, such as the paper name, so only the prefix is
    // compared.
    QVERIFY(pdfInfoField(dir.filePath("report.pdf"), "Page size").startsWith(pageSize));
    for (int page = 0; page < pages; ++page) {
        const QString &text = texts[page];
        // The title appears only on the first page, matching the shorter first page in paginates.
        QCOMPARE(text.contains("Ortan-LK7"), page == 0);
        QVERIFY(text.contains("Дата") && text.contains("Время"));
        QVERIFY(text.contains(QStringLiteral("Стр. %1 из %2").arg(page + 1).arg(pages)));
        // The force legend appears only in frReport2, on every page.
        QCOMPARE(text.contains("P1...P10 - усилие отрыва"), which == TableReport::FrReport2);
        // Rows of the other tab (N 900 + rows + 1 and + 2) are not printed.
        for (int other = 1; other <= 2; ++other)
            QVERIFY(!text.contains(QString::number(900 + rows + other)));
    }
}

// The rows come in the grid's order (here an index on N, descending), with the template's value
// formats; the table's current row stays where it was.
void TestTableReports::rowsInGridOrderWithFormats()
{
    QTemporaryDir dir;
    TestRow first;
    first.n = 1;
    first.p = 12.35;
    first.r = 2;
    first.forces = {12.35, 3};
    TestRow second;
    second.n = 2;
    second.p = 7.5;
    const QString path = makeTestArchive(dir.path(), "archive.db", {first, second});
    TDbf table;
    openTestArchive(table, path);
    table.SetFilter(tabFilter(ArchiveTab::PullOff));
    // A descending index on N makes the grid order the reverse of the insertion order, so row 2
    // must print above row 1.
    table.AddIndex("byn", "N", true);
    table.SetIndexName("byn");
    table.Last();
    // The record number is saved so that preparing the report can be shown to leave the table's
    // cursor where it was.
    const int current = table.RecNo();

    const QStringList pages =
        pdfOf(dir, table, shownTabRows(table, ArchiveTab::PullOff, 80), TableReport::FrReport2);
    QCOMPARE(table.RecNo(), current);
    QCOMPARE(pages.size(), 1);
    const QStringList lines = pages[0].split('\n');
    // Rows are found by their N followed by the date at the start of a line, with any padding that
    // -layout adds ignored.
    const qsizetype row2 = lines.indexOf(QRegularExpression("^\\s*2\\s+01\\.02\\.2024.*"));
    const qsizetype row1 = lines.indexOf(QRegularExpression("^\\s*1\\s+01\\.02\\.2024.*"));
    QVERIFY(row2 >= 0 && row1 > row2);
    const QStringList cells = lines[row1].simplified().split(' ');
    // The date, wider than its 13.9 mm cell at 10 pt, is drawn smaller and whole.
    QCOMPARE(cells.mid(1), QStringList({"01.02.2024", "10:00:00", "12,35", "2,00", "12,4", "3"}));
    QVERIFY(lines[row2].contains("7,50"));
}

void TestTableReports::noValueIsCut_data()
{
    QTest::addColumn<TableReport>("which");
    QTest::newRow("frReport1") << TableReport::FrReport1;
    QTest::newRow("frReport2") << TableReport::FrReport2;
    QTest::newRow("frReport3") << TableReport::FrReport3;
}

// Forces of a thousand newtons and more, long dates: every value is drawn whole inside its own
// cell, as the reader finds it in the PDF (each word's box inside the cell, the cell's words
// making the value).
void TestTableReports::noValueIsCut()
{
    QFETCH(TableReport, which);
    QTemporaryDir dir;
    TestRow row;
    row.n = 12345;
    row.date = QStringLiteral("15.12.2024");
    row.time = QStringLiteral("23:59:59");
    row.p = 1146.5;
    row.r = 1037.45;
    row.p100 = 123456.7;
    row.d100 = 12345.6;
    // Ten forces from 1000 up to 99999.9 test the widest values that the force columns must fit.
    row.forces = {1037.4, 1146.5, 12345.6, 99999.9, 1000, 1000.5, 2048.3, 4096.8, 8191.9, 9999.9};
    QList<TestRow> rows = {row, row};
    for (TestRow &each : rows)
        each.nbType = which == TableReport::FrReport1 ? 0 : 1;
    TDbf table;
    openTestArchive(table, makeTestArchive(dir.path(), "archive.db", rows));
    const TabRows shown = showTab(table, which == TableReport::FrReport1 ? ArchiveTab::Adhesion
                                                                         : ArchiveTab::PullOff);
    const QStringList texts = pdfOf(dir, table, shown, which);
    QVERIFY(!texts.isEmpty());
    // Only the first page's words are read, and the two rows fit on it in every template.
    const QList<PdfWord> words = pdfPageWords(dir.filePath("report.pdf"), 1);

    const report::Template &tmpl = tableReportTemplate(which);
    const TableReportRows values(table, shown.records);
    // Template geometry is in millimetres, and one inch is 25.4 mm or 72 pt, so 10 mm becomes
    // about 28.35 pt.
    constexpr double Point = 72 / 25.4;
    // Page one's first data row starts below the top margin, the title and the page header; later
    // pages would have no title, so this offset holds only for page one.
    const double firstRow = tmpl.margins.top() + tmpl.title->height + tmpl.pageHeader->height;
    for (int r = 0; r < values.rowCount(); ++r) {
        for (const report::Cell &cell : tmpl.data.cells) {
            const QRectF box(cell.rect.left() * Point,
                             (firstRow + r * tmpl.data.height + cell.rect.top()) * Point,
                             cell.rect.width() * Point, cell.rect.height() * Point);
            QString shownText;
            for (const PdfWord &word : words) {
                // The centre of a word decides which cell owns it; then its whole box must fit the
                // cell, with half a point of slack for rounding.
                if (!box.contains(word.box.center()))
                    continue;
                QVERIFY2(box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(word.box),
                         qPrintable(cell.field + ": " + word.text));
                // Words are joined without spaces, so the comparison holds only for formatted
                // values that contain no spaces.
                shownText += word.text;
            }
            QCOMPARE(shownText, report::formatValue(values.value(r, cell.field), cell.format));
        }
    }
}

void TestTableReports::commandLine_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("output"); // ARCHIVE: the archive itself; LINK: a link to it
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("pageSize");
    QTest::addColumn<QString>("problem");

    QTest::newRow("print, Вырыв") << QStringList{} << "out.pdf" << 0 << "842 x 595"
                                  << "";
    QTest::newRow("preview") << QStringList{"--preview"} << "out.pdf" << 0 << "595 x 842"
                             << "";
    QTest::newRow("print, Адгезия, code 80")
        << QStringList{"--tab", "adhesion"} << "out.pdf" << 1 << ""
        << "на вкладке «Адгезия» при коде типа прибора 80 печать не выполняется";
    QTest::newRow("unknown tab") << QStringList{"--tab", "x"} << "out.pdf" << 2 << ""
                                 << "--tab";
    QTest::newRow("no page format") << QStringList{} << "out.txt" << 2 << ""
                                    << "расширение .pdf, .rtf, .jpg, .jpeg или .png";
    QTest::newRow("the archive itself") << QStringList{} << "ARCHIVE" << 2 << ""
                                        << "это сам архив";
    QTest::newRow("a link to the archive") << QStringList{} << "LINK" << 2 << ""
                                           << "это сам архив";
}

// lk7 report writes what the command would print; when it would print nothing, it says why. An
// output it cannot write is refused before anything is done, and the archive stays as it was.
void TestTableReports::commandLine()
{
    QFETCH(QStringList, options);
    QFETCH(QString, output);
    QFETCH(int, exitCode);
    QFETCH(QString, pageSize);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    // Twenty pull-off rows give the "print, Вырыв" case a report to write; the test only observes
    // the choice and the exit code, not the device type stored in the archive.
    const QString archive = archiveOf(dir, ArchiveTab::PullOff, 20);
    const QByteArray archiveBytes = fileBytes(archive);
    QString path = dir.filePath(output);
    if (output == "ARCHIVE") {
        path = archive;
    } else if (output == "LINK") {
        // The archive under a name of a page output.
        path = dir.filePath("link.pdf");
        QVERIFY(QFile::link(archive, path));
    }
    QProcess lk7;
    // The arguments are the subcommand, then the options, the archive and the output path, in that
    // order.
    lk7.start(lk7Program(), QStringList{"report"} + options + QStringList{archive, path});
    QVERIFY(lk7.waitForFinished(60000));
    QCOMPARE(lk7.exitCode(), exitCode);
    const QString errors = QString::fromUtf8(lk7.readAllStandardError());
    QVERIFY2(errors.contains(problem), qPrintable(errors));
    // The archive's bytes are compared for every case, including refusals, so an output that the
    // program refuses must still leave the archive as it was.
    QCOMPARE(fileBytes(archive), archiveBytes);
    // ARCHIVE and LINK already exist before the run, so the existence check applies only to the
    // out.* names.
    if (output.startsWith("out"))
        QCOMPARE(QFile::exists(path), exitCode == 0);
    if (exitCode != 0)
        return;
    QVERIFY(pdfInfoField(path, "Page size").startsWith(pageSize));
    // The file's properties name the report, the archive, the operator and the program.
    QCOMPARE(pdfInfoField(path, "Title"),
             QStringLiteral("%1 — archive.db").arg(options.isEmpty() ? "frReport2" : "frReport3"));
    // The author is the login name of the user who runs the test, which is also the user who runs
    // the child process.
    QCOMPARE(pdfInfoField(path, "Author"), QString::fromLocal8Bit(getpwuid(getuid())->pw_name));
    QCOMPARE(pdfInfoField(path, "Creator"), QStringLiteral("Ortan - LK7"));
}

// An archive whose writer never closed it (no end byte, the header's date from 2009), as
// inspection records are kept: printing and exporting it change neither its bytes nor its folder.
void TestTableReports::readingCommandsChangeNoByte()
{
    QTemporaryDir dir;
    const QString archive = archiveOf(dir, ArchiveTab::PullOff, 3);
    QFile file(archive);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The file is opened read-write so it can be truncated and rewritten in place after the end
    // byte is removed.
    QByteArray bytes = file.readAll();
    QCOMPARE(bytes.back(), char(0x1A));
    bytes.chop(1);
    bytes[1] = char(109); // updated 2009-01-01
    bytes[2] = char(1);
    bytes[3] = char(1);
    // Resizing to zero before writing makes the file exactly one byte shorter than before.
    QVERIFY(file.resize(0) && file.write(bytes) == bytes.size());
    file.close();
    // Outputs go to a separate directory so that the archive's folder can be checked to hold
    // nothing but archive.db.
    QTemporaryDir out;
    const QList<QStringList> commands = {{"info", archive},
                                         {"report", archive, out.filePath("r.pdf")},
                                         {"xls", archive, out.filePath("x.xls")},
                                         {"charts", archive, out.filePath("c.pdf")},
                                         {"chart", archive, "--n", "1", out.filePath("one.pdf")}};
    for (const QStringList &command : commands) {
        QProcess lk7;
        lk7.start(lk7Program(), command);
        QVERIFY(lk7.waitForFinished(60000));
        QVERIFY2(lk7.exitCode() == 0, lk7.readAllStandardError().constData());
        QCOMPARE(fileBytes(archive), bytes);
        // Hidden files are listed too, so any lock, backup or temporary file left next to the
        // archive fails the test.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"archive.db"});
    }
}

QTEST_MAIN(TestTableReports)
#include "tst_tablereports.moc"
