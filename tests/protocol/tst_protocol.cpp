/*
 * Tests the test protocol. Each test makes an archive with makeTestArchive, reads it back through
 * a TDbf filtered to one tab, and turns it into a ProtocolBatch, its figures, or a prepared report
 * written as PDF and read back as page texts. Figures are checked against a Python script that
 * reads the same file with dbfread and computes with statistics, so the two sides share only the
 * archive. Each archive also holds two rows of the other kind with huge values, which would show
 * in any figure or page that took them in. The last test runs the lk7 protocol command as a
 * separate process and checks its status, its messages and that the archive is unchanged.
 */
#include "archive/tab/tabrows.h"
#include "platform/dbf/tdbf.h"
#include "platform/report/pageoutput.h"
#include "protocol/protocoldocument.h"
#include "protocol/protocolstatistics.h"
#include "protocol/requiredstrength.h"
#include "tests/support/filebytes.h"
#include "tests/support/pdfread.h"
#include "tests/support/simulator.h"
#include "tests/support/testarchive.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using Values = QList<std::optional<double>>;
Q_DECLARE_METATYPE(Values)

// The test protocol: its figures against an independent computation, its pages read back from
// PDF, and lk7 protocol.
class TestProtocol : public QObject
{
    Q_OBJECT

private slots:
    void figuresMatchPython_data();
    void figuresMatchPython();
    void figureText_data();
    void figureText();
    void requiredStrength_data();
    void requiredStrength();
    void smallBatches_data();
    void smallBatches();
    void batchOverSeveralPages();
    void curvePages();
    void commandLine_data();
    void commandLine();
};

namespace {

// A fixed print date keeps the page text the same on every run.
const QDate Printed(2026, 12, 13);

QVariant cell(std::optional<double> value)
{
    // An empty optional becomes a null QVariant, which the tests expect to read back as an empty
    // field.
    return value ? QVariant(*value) : QVariant();
}

// An archive of the tab's tests numbered from 1, a day apart from 01.02.2024, with the force and
// strength values given, and two rows of the other tab that must stay out of everything.
QString archiveOf(const QTemporaryDir &dir, ArchiveTab tab, const Values &forces,
                  const Values &strengths, const QStringList &comments = {})
{
    const int kind = tabKind(tab);
    QList<TestRow> rows;
    for (qsizetype i = 0; i < forces.size(); ++i) {
        TestRow row;
        row.nbType = kind;
        row.n = int(i) + 1;
        row.devType = 12;
        row.date = QDate(2024, 2, 1).addDays(i).toString("dd.MM.yyyy");
        row.p = cell(forces.at(i));
        (tab == ArchiveTab::PullOff ? row.p100 : row.r) = cell(strengths.value(i));
        row.comment = comments.value(i);
        rows << row;
    }
    for (int i = 0; i < 2; ++i) {
        TestRow other;
        // Rows of kind 1 - kind, with values of 1e6 that would stand out in any minimum, maximum
        // or mean they reached.
        other.nbType = 1 - kind;
        other.n = 900 + i;
        other.p = 1e6;
        other.r = 1e6;
        other.p100 = 1e6;
        rows << other;
    }
    return makeTestArchive(dir.path(), "batch.db", rows);
}

TabRows rowsOf(TDbf &table, const QString &path, ArchiveTab tab)
{
    // The caller's TDbf stays open and filtered, and readProtocolBatch and prepareProtocol read it
    // along with the rows, so it must outlive them. 12 is the same device type the rows are
    // written with.
    openTestArchive(table, path);
    table.SetFilter(tabFilter(tab));
    return shownTabRows(table, tab, 12);
}

// Count, empties, minimum, maximum, mean, sample deviation and coefficient of variation of a
// field over the rows of one kind, as dbfread reads the archive and Python's statistics computes.
const char *const StatisticsScript = R"(
import dbfread, json, statistics, sys
rows = [r for r in dbfread.DBF(sys.argv[1]) if r['NB_TYPE'] == int(sys.argv[2])]
values = [r[sys.argv[3]] for r in rows if r[sys.argv[3]] is not None]
out = {'count': len(values), 'empty': len(rows) - len(values)}
if values:
    out.update(min=min(values), max=max(values), mean=statistics.mean(values))
if len(values) > 1:
    out['stdev'] = statistics.stdev(values)
    if out['mean'] != 0:
        out['cv'] = out['stdev'] / abs(out['mean']) * 100
json.dump(out, sys.stdout)
)";

QJsonObject pythonFigures(const QString &path, ArchiveTab tab, const QString &field)
{
    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c", StatisticsScript, path, QString::number(tabKind(tab)), field});
    // A failed, timed-out or nonzero run gives an empty object, which compareFigures reports as
    // Python not having run.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

bool near(double ours, const QJsonValue &theirs)
{
    // Relative tolerance of 1e-9 above magnitude 1 and absolute tolerance below it: for 100000.25
    // the sides may differ by 1e-4, for 0.5 by 1e-9.
    return qAbs(ours - theirs.toDouble()) <= 1e-9 * qMax(1.0, qAbs(ours));
}

void compareFigures(const BatchFigures &ours, const QJsonObject &theirs)
{
    QVERIFY2(!theirs.isEmpty(), "python3 with dbfread did not run");
    QCOMPARE(ours.count, theirs["count"].toInt());
    QCOMPARE(ours.empty, theirs["empty"].toInt());
    // Minimum, maximum and mean are compared only when there is a value, the same condition under
    // which the script writes them.
    if (ours.count > 0) {
        QVERIFY(near(ours.min, theirs["min"]));
        QVERIFY(near(ours.max, theirs["max"]));
        QVERIFY(near(ours.mean, theirs["mean"]));
    }
    // Deviation and variation must be present on both sides or on neither: the script omits stdev
    // below two values and cv when the mean is 0.
    QCOMPARE(ours.deviation.has_value(), theirs.contains("stdev"));
    if (ours.deviation)
        QVERIFY2(near(*ours.deviation, theirs["stdev"]),
                 qPrintable(QString::number(*ours.deviation, 'g', 17)));
    QCOMPARE(ours.variation.has_value(), theirs.contains("cv"));
    if (ours.variation)
        QVERIFY(near(*ours.variation, theirs["cv"]));
}

QString writePdf(const QTemporaryDir &dir, const report::PreparedReport &document)
{
    const QString path = dir.filePath("protocol.pdf");
    // An empty path means writePages failed.
    return report::writePages(document, report::PageFormat::Pdf, path) ? path : QString();
}

// The page's text with runs of blanks made one: pdftotext spaces the columns out.
QString squeezed(const QString &text)
{
    // Newlines are kept, so lines stay apart for the row pattern in batchOverSeveralPages.
    return QString(text).replace(QRegularExpression("[ \\t]+"), " ");
}

} // namespace

void TestProtocol::figuresMatchPython_data()
{
    QTest::addColumn<ArchiveTab>("tab");
    QTest::addColumn<Values>("forces");
    QTest::addColumn<Values>("strengths");

    const std::nullopt_t none = std::nullopt;
    // Empty fields are counted apart from the values: five forces with one empty give count 4 and
    // empty 1.
    QTest::newRow("pull-off with empty fields")
        << ArchiveTab::PullOff << Values{10.0, 12.35, none, 9.9, 15.0}
        << Values{1.2, none, none, 3.4, 2.0};
    QTest::newRow("adhesion, strength in MPa")
        << ArchiveTab::Adhesion << Values{100, 120, 130.5} << Values{1.25, 1.5, 2.75};
    QTest::newRow("one value each") << ArchiveTab::PullOff << Values{42.5} << Values{3.0};
    QTest::newRow("no strength at all")
        << ArchiveTab::Adhesion << Values{1, 2} << Values{none, none};
    // Equal forces give deviation 0 and variation 0; the zero strengths give mean 0, so their
    // variation must be absent on both sides.
    QTest::newRow("equal values") << ArchiveTab::PullOff << Values{5, 5, 5} << Values{0, 0, 0};
    // A small spread on large values: a sum-of-squares formula loses it.
    QTest::newRow("small spread on large values")
        << ArchiveTab::PullOff << Values{100000.1, 100000.2, 100000.4, 100000.3}
        << Values{-1.5, 2.5, 0.5, 1.0};
}

// Force and strength of the shown tab, read as the protocol reads them, against Python's
// statistics over the archive as dbfread reads it.
void TestProtocol::figuresMatchPython()
{
    QFETCH(ArchiveTab, tab);
    QFETCH(Values, forces);
    QFETCH(Values, strengths);
    QTemporaryDir dir;
    const QString path = archiveOf(dir, tab, forces, strengths);
    TDbf table;
    const TabRows rows = rowsOf(table, path, tab);
    const std::optional<ProtocolBatch> batch = readProtocolBatch(table, rows);
    QVERIFY(batch);
    Values readForces, readStrengths;
    // Values are taken from the batch as the protocol read them, not from the lists given, so
    // reading the archive is covered too.
    for (const ProtocolTest &test : batch->tests) {
        readForces << test.force;
        readStrengths << test.strength;
    }
    const bool pullOff = tab == ArchiveTab::PullOff;
    compareFigures(batchFigures(readForces), pythonFigures(path, tab, "P"));
    compareFigures(batchFigures(readStrengths), pythonFigures(path, tab, pullOff ? "P100" : "R"));
}

void TestProtocol::figureText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // One decimal with a comma and halves rounded away from zero: 2.25 gives 2,3 and -1.25 gives
    // -1,3, and 12.35, which a double cannot hold exactly, still gives 12,4.
    QTest::newRow("half up from a binary 12.35") << 12.35 << "12,4";
    QTest::newRow("2.25") << 2.25 << "2,3";
    QTest::newRow("whole number keeps its decimal") << 40.0 << "40,0";
    QTest::newRow("no grouping") << 123456.78 << "123456,8";
    // -0.04 rounds to zero and is shown without a minus sign.
    QTest::newRow("tiny negative is not -0") << -0.04 << "0,0";
    QTest::newRow("negative half away from zero") << -1.25 << "-1,3";
}

void TestProtocol::figureText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(::figureText(value), text);
    // A missing figure is shown as a dash.
    QCOMPARE(::figureText(std::nullopt), QStringLiteral("—"));
}

void TestProtocol::requiredStrength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value"); // -1: none
    // Blank text is valid and sets no requirement; zero is a valid requirement, while negative,
    // non-numeric and infinite texts are invalid.
    QTest::newRow("empty: no acceptance") << "  " << true << -1.0;
    QTest::newRow("decimal comma") << "1,5" << true << 1.5;
    QTest::newRow("decimal point") << " 2.75 " << true << 2.75;
    QTest::newRow("zero") << "0" << true << 0.0;
    QTest::newRow("negative") << "-1" << false << -1.0;
    QTest::newRow("word") << "abc" << false << -1.0;
    QTest::newRow("infinity") << "inf" << false << -1.0;
}

void TestProtocol::requiredStrength()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);
    const RequiredStrength parsed = parseRequiredStrength(text);
    QCOMPARE(parsed.valid, valid);
    // value_or(-1) reads a missing value as -1, so the valid blank text and every invalid one
    // compare against -1; the value column of invalid rows is not used.
    QCOMPARE(parsed.value.value_or(-1), valid ? value : -1.0);
}

void TestProtocol::smallBatches_data()
{
    QTest::addColumn<Values>("strengths");
    QTest::addColumn<QStringList>("present"); // lines the single page shows
    QTest::addColumn<QStringList>("absent");

    // Lines every single-page protocol here shows, built from the options and the archive name in
    // smallBatches; the required 2.0 is shown as 2.
    const QStringList heading{"ПРОТОКОЛ ИСПЫТАНИЙ",
                              "Организация: ООО «Лаборатория»",
                              "Объект испытаний: Мост № 7",
                              "Оператор: Иванов И. И.",
                              "Прибор: Адгезиметр-12, код типа 12",
                              "Вид испытаний: Вырыв",
                              "Файл архива: batch.db",
                              "Требуемая прочность: 2 Н/см",
                              "Дата печати: 13.12.2026",
                              "Стр. 1 из 1"};
    QTest::newRow("no tests") << Values{}
                              << heading + QStringList{"Число испытаний: 0", "Даты испытаний: —",
                                                       "Нет испытаний"}
                              << QStringList{"Среднее", "Результаты испытаний"};
    // One test has no deviation or variation in either column, shown as two dashes. 2.5 is not
    // below the required 2, so 1 test and 100,0 % meet it, and its row is not marked.
    QTest::newRow("one test") << Values{2.5}
                              << heading +
                                     QStringList{"Число испытаний: 1",
                                                 "Даты испытаний: 01.02.2024",
                                                 "Стандартное отклонение (n − 1) — —",
                                                 "Коэффициент вариации, % — —",
                                                 "Не ниже требуемой, шт. 1",
                                                 "Не ниже требуемой, % 100,0",
                                                 "1 01.02.2024 10:00:00 11,0 2,5 скол по клею"}
                              << QStringList{"Нет испытаний", "клею ниже"};
    // The second test is below the required 2.0 and marked; its force is 12.0.
    QTest::newRow("two tests") << Values{2.0, 1.0}
                               << heading +
                                      QStringList{
                                          "Число испытаний: 2",
                                          "Даты испытаний: 01.02.2024 — 02.02.2024",
                                          "Минимум 11,0 1,0",
                                          "Максимум 12,0 2,0",
                                          "Среднее 11,5 1,5",
                                          "Стандартное отклонение (n − 1) 0,7 0,7",
                                          "Коэффициент вариации, % 6,1 47,1",
                                          "Не ниже требуемой, шт. 1",
                                          "Не ниже требуемой, % 50,0",
                                          "1 01.02.2024 10:00:00 11,0 2,0 скол по клею",
                                          "2 02.02.2024 10:00:00 12,0 1,0 отрыв по покрытию ниже"}
                               << QStringList{"Нет испытаний", "Пустые значения"};
}

// The heading, the summary and every test row of batches that fit one page; the figures that do
// not exist for so few tests are dashes.
void TestProtocol::smallBatches()
{
    QFETCH(Values, strengths);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    QTemporaryDir dir;
    Values forces;
    for (qsizetype i = 0; i < strengths.size(); ++i)
        forces << 11.0 + double(i);
    const QString path = archiveOf(dir, ArchiveTab::PullOff, forces, strengths,
                                   {"скол по клею", "отрыв по покрытию"});
    TDbf table;
    const TabRows rows = rowsOf(table, path, ArchiveTab::PullOff);
    // Organization, object, operator, required strength 2.0 and no curve pages, matching the
    // heading lines of the data.
    const ProtocolOptions options{"ООО «Лаборатория»", "Мост № 7", "Иванов И. И.", 2.0, false};
    const std::optional<report::PreparedReport> document =
        prepareProtocol(table, rows, options, Printed);
    QVERIFY(document);
    const QStringList pages = pdfPageTexts(writePdf(dir, *document));
    QCOMPARE(pages.size(), 1);
    // Blanks are squeezed so the lines compare as single-spaced text.
    const QString page = squeezed(pages.first());
    for (const QString &line : present)
        QVERIFY2(page.contains(line), qPrintable(line + "\n---\n" + page));
    for (const QString &line : absent)
        QVERIFY2(!page.contains(line), qPrintable(line));
}

// 80 tests with empty fields: every test once, in the shown order, the captions on every page,
// the heading and the summary on the first only, the page line on all, the empty fields counted.
void TestProtocol::batchOverSeveralPages()
{
    QTemporaryDir dir;
    Values forces, strengths;
    for (int i = 0; i < 80; ++i) {
        // Force is empty only for test 6, strength for every tenth test: 79 forces and 72
        // strengths remain, as the summary must count them.
        forces << (i == 5 ? std::optional<double>() : 100.0 + i);
        strengths << (i % 10 == 9 ? std::optional<double>() : 1.0 + i % 4);
    }
    const QString path = archiveOf(dir, ArchiveTab::PullOff, forces, strengths);
    TDbf table;
    const TabRows rows = rowsOf(table, path, ArchiveTab::PullOff);
    const ProtocolOptions options{"Лаб", "Объект", "Оператор", 3.0, false};
    const QStringList pages =
        pdfPageTexts(writePdf(dir, *prepareProtocol(table, rows, options, Printed)));
    QVERIFY(pages.size() >= 3);
    QString all;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const QString page = squeezed(pages.at(p));
        QVERIFY(page.contains(QStringLiteral("Стр. %1 из %2").arg(p + 1).arg(pages.size())));
        QVERIFY(page.contains("Примечание"));
        QCOMPARE(page.contains("ПРОТОКОЛ ИСПЫТАНИЙ"), p == 0);
        all += page;
    }
    QVERIFY(all.contains("Пустые значения не учтены: усилие — 1, прочность — 8"));
    QVERIFY(all.contains("Число значений, n 79 72"));
    // Strengths cycle 1, 2, 3, 4: those of 1 and 2 are below the required 3.
    qsizetype searchFrom = 0;
    int marked = 0;
    for (int i = 0; i < 80; ++i) {
        // A test's row: its number, its date and time, then the rest of the line, which ends in
        // ниже when marked. The optional blank allows for one left at the line start after
        // squeezing.
        const QRegularExpression row(QStringLiteral("\\n ?%1 %2 10:00:00 ([^\\n]*)\\n")
                                         .arg(i + 1)
                                         .arg(QDate(2024, 2, 1).addDays(i).toString("dd.MM.yyyy")));
        const QRegularExpressionMatch match = row.match(all, searchFrom);
        QVERIFY2(match.hasMatch(), qPrintable(QString::number(i + 1)));
        // The next search starts at this row's closing newline, which the next pattern needs as
        // its opening one, so the rows must appear in order.
        searchFrom = match.capturedEnd() - 1;
        const bool below = strengths.at(i) && *strengths.at(i) < 3.0;
        QCOMPARE(match.captured(1).endsWith("ниже"), below);
        marked += below;
    }
    // Strengths 1 and 2 fall on the 40 tests with i % 4 of 0 or 1. Four of them, tests 10, 30, 50
    // and 70, have no strength, which leaves 36 below and 36 of the 72 not below, 50,0 %.
    QCOMPARE(marked, 36);
    QVERIFY(all.contains("Не ниже требуемой, шт. 36"));
    QVERIFY(all.contains("Не ниже требуемой, % 50,0"));
}

// With curves asked for, a page per pull-off test follows the tests, counted in the page line;
// the adhesion tab has no curves to add.
void TestProtocol::curvePages()
{
    QTemporaryDir dir;
    for (ArchiveTab tab : {ArchiveTab::PullOff, ArchiveTab::Adhesion}) {
        const QString path = archiveOf(dir, tab, {10, 11, 12}, {1, 2, 3});
        TDbf table;
        const TabRows rows = rowsOf(table, path, tab);
        // No required strength, so no row may be marked below it; curve pages are asked for.
        const ProtocolOptions options{"Лаб", "Объект", "Оператор", std::nullopt, true};
        // The progress only goes forward, within the steps announced, over both passes.
        QList<int> steps;
        const std::optional<report::PreparedReport> prepared =
            prepareProtocol(table, rows, options, Printed, [&steps](int done) {
                steps << done;
                return true;
            });
        QVERIFY(prepared);
        QVERIFY(std::is_sorted(steps.begin(), steps.end()));
        QCOMPARE(protocolSteps(rows, options), tab == ArchiveTab::PullOff ? 6 : 3);
        // The tests' pass reports every 256 rows, from 0; the curves' pass every row after it.
        QCOMPARE(steps.last(), tab == ArchiveTab::PullOff ? 6 : 0);
        const QStringList pages = pdfPageTexts(writePdf(dir, *prepared));
        // One page holds the three tests; pull-off adds one curve page per test.
        QCOMPARE(pages.size(), tab == ArchiveTab::PullOff ? 4 : 1);
        for (qsizetype p = 0; p < pages.size(); ++p)
            QVERIFY(
                pages.at(p).contains(QStringLiteral("Стр. %1 из %2").arg(p + 1).arg(pages.size())));
        QVERIFY(!pages.first().contains("ниже"));
        // Closed before the next tab's archive is made at the same path.
        table.Close();
    }
}

void TestProtocol::commandLine_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("output"); // ARCHIVE: the archive itself
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("problem");

    QTest::newRow("pdf with required strength and curves")
        << QStringList{"--required", "1,25", "--curves"} << "out.pdf" << 0 << "";
    QTest::newRow("rtf, adhesion") << QStringList{"--tab", "adhesion"} << "out.rtf" << 0 << "";
    QTest::newRow("pictures refused")
        << QStringList{} << "out.png" << 2 << "расширение .pdf или .rtf";
    QTest::newRow("workbook refused") << QStringList{} << "out.xls" << 2 << "расширение";
    QTest::newRow("the archive itself") << QStringList{} << "ARCHIVE" << 2 << "это сам архив";
    QTest::newRow("required not a number")
        << QStringList{"--required", "много"} << "out.pdf" << 2 << "--required";
    QTest::newRow("required negative")
        << QStringList{"--required", "-1"} << "out.pdf" << 2 << "--required";
    // The output comes first among the options and --required last, so only the archive path
    // follows --required.
    QTest::newRow("required without value")
        << QStringList{"out.pdf", "--required"} << "" << 2 << "--required";
    QTest::newRow("unknown tab") << QStringList{"--tab", "x"} << "out.pdf" << 2 << "--tab";
    QTest::newRow("curves of adhesion tests")
        << QStringList{"--tab", "adhesion", "--curves"} << "out.pdf" << 2 << "--curves";
    // MISSING is taken out of the arguments and the archive path replaced by one that does not
    // exist; status 1 is expected, with no particular message.
    QTest::newRow("missing archive") << QStringList{"MISSING"} << "out.pdf" << 1 << "";
}

// lk7 protocol writes the protocol of a tab; a bad argument or output is refused with status 2
// before anything is written, and the archive keeps every byte.
void TestProtocol::commandLine()
{
    QFETCH(QStringList, options);
    QFETCH(QString, output);
    QFETCH(int, exitCode);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    QString archive = archiveOf(dir, ArchiveTab::PullOff, {10, 20}, {1, 3});
    const QByteArray archiveBytes = fileBytes(archive);
    const QString path = output == "ARCHIVE" ? archive : dir.filePath(output);
    QStringList arguments = QStringList{"protocol"} + options;
    // The archive itself stays in the folder, and only the path passed to the command changes.
    if (arguments.removeAll("MISSING") > 0)
        archive = dir.filePath("missing.db");
    arguments << archive;
    if (!output.isEmpty())
        arguments << path;
    QProcess lk7;
    lk7.start(lk7Program(), arguments);
    QVERIFY(lk7.waitForFinished(60000));
    const QString errors = QString::fromUtf8(lk7.readAllStandardError());
    QVERIFY2(lk7.exitCode() == exitCode, qPrintable(errors));
    QVERIFY2(errors.contains(problem), qPrintable(errors));
    // The archive made in the folder must keep every byte, whichever path was passed.
    QCOMPARE(fileBytes(dir.filePath("batch.db")), archiveBytes);
    // For an out.* output the file exists exactly when the command succeeded, so refusals write
    // nothing.
    if (output.startsWith("out"))
        QCOMPARE(QFile::exists(path), exitCode == 0);
    if (exitCode != 0 || !path.endsWith(".pdf"))
        return;
    const QStringList pages = pdfPageTexts(path);
    QCOMPARE(pages.size(), 3); // the tests and a curve page per test
    const QString first = squeezed(pages.first());
    // The object defaults to the archive name without its extension, and the required 1,25 from
    // the command line reaches the heading; test 1's strength 1,0 is below it and is marked.
    QVERIFY(first.contains("Объект испытаний: batch"));
    QVERIFY(first.contains("Требуемая прочность: 1,25 Н/см"));
    QVERIFY(first.contains("1 01.02.2024 10:00:00 10,0 1,0 ниже"));
    QCOMPARE(pdfInfoField(path, "Title"), QStringLiteral("Протокол испытаний — batch.db"));
}

QTEST_MAIN(TestProtocol)
#include "tst_protocol.moc"
