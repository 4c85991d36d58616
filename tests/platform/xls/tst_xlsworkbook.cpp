/*
 * Tests the workbook writer end to end. Each test fills a TvteXLSWorkbook through AddSheet and
 * Cells, saves it with TvteExcelWriter as .xls or .xlsx, and checks the file through readers
 * outside the writer: readWorkbook, readColumnWidths, a Calc conversion and Python's zipfile.
 * Data-driven tests take the format from a data row, so each case runs once per format. The
 * save-failure cases change state for the whole process, the file size limit and the SIGXFSZ
 * handler, and put both back before any check can return.
 */
#include "platform/files/filewriteerror.h"
#include "platform/xls/tvteexcelwriter.h"
#include "platform/xls/tvtexlsworkbook.h"
#include "tests/support/workbookread.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

// Registered so these enums can be columns of QTest data tables and be fetched with QFETCH.
Q_DECLARE_METATYPE(WorkbookFormat)
Q_DECLARE_METATYPE(FileWriteError::Code)

// The workbook writer: sheet names, cells as independent readers see them, the shared string
// table across records, and saves that fail without leaving a file behind.
class TestXlsWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void sheetNames_data();
    void sheetNames();
    void defaultAndDuplicateNames();
    void cellsReadBack_data();
    void cellsReadBack();
    void calcReadsXlsAndXlsxAlike();
    // Reuses the format rows of cellsReadBack, so widths are checked in both .xls and .xlsx.
    void columnWidthsReadBack_data() { cellsReadBack_data(); }
    void columnWidthsReadBack();
    void sharedStringsAcrossRecords();
    void xlsxCellValues_data();
    void xlsxCellValues();
    void xlsxLargeSheetsReadBack();
    void failedSaveLeavesNothing_data();
    void failedSaveLeavesNothing();
    void sheetTooLargeForXls();
};

namespace {

QString suffix(WorkbookFormat format)
{
    // Any format other than Xls gets the .xlsx suffix.
    return format == WorkbookFormat::Xls ? QStringLiteral(".xls") : QStringLiteral(".xlsx");
}

QJsonArray row(std::initializer_list<QJsonValue> values)
{
    return QJsonArray(values);
}

QString dump(const QJsonArray &rows)
{
    // Compact JSON of the rows read back, printed when a comparison fails so the whole sheet shows
    // in the log.
    return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
}

QStringList filesIn(const QString &dir)
{
    // Hidden files are included, so a dot-named leftover of a failed save would still be counted.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Whether every member of the zip archive at path has the CRC-32 and sizes its headers give.
bool zipIntact(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {"-c",
                  "import sys, zipfile; sys.exit(zipfile.ZipFile(sys.argv[1]).testzip() is "
                  "not None)",
                  path});
    // testzip returns the name of the first bad member or None, so the script exits 0 only when
    // every member checks out; a missing interpreter, a crash or a run longer than 60 seconds also
    // counts as not intact.
    return python.waitForFinished(60000) && python.exitStatus() == QProcess::NormalExit &&
           python.exitCode() == 0;
}

// Every short form of a number (whole, hundredths, a double with few bits) and the full one,
// texts of one and two bytes a character, line breaks, empty cells and an empty row; a second
// sheet.
void fillAwkwardCells(TvteXLSWorkbook &book)
{
    // Cells takes the column first, then the row: Cells(1, 0) is the second cell of the first row,
    // which is how the expected rows in cellsReadBack line up.
    TvteXLSWorksheet &sheet = *book.AddSheet();
    sheet.SetName("Данные");
    sheet.Cells(0, 0).SetValue(QStringLiteral("N"));
    sheet.Cells(1, 0).SetValue(QStringLiteral("Текст"));
    sheet.Cells(0, 1).SetValue(1);
    // Written with CR LF; the readers are expected to give back a bare LF.
    sheet.Cells(1, 1).SetValue(QStringLiteral("Привет\r\nмир"));
    sheet.Cells(2, 1).SetValue(12.34);
    sheet.Cells(3, 1).SetValue(0.5);
    sheet.Cells(4, 1).SetValue(123456789.0);
    sheet.Cells(5, 1).SetValue(1e300);
    sheet.Cells(6, 1).SetValue(2.718281828459045);
    sheet.Cells(7, 1).SetValue(-5);
    sheet.Cells(0, 2).SetValue(-7.25);
    // An empty string and a null QVariant both read back as empty cells, not as empty text.
    sheet.Cells(1, 2).SetValue(QString());
    sheet.Cells(2, 2).SetValue(QStringLiteral("café"));
    sheet.Cells(3, 2).SetValue(QVariant());
    sheet.Cells(4, 2).SetValue(QVariant(QStringLiteral("Привет\r\nмир")));
    sheet.Cells(5, 4).SetValue(QStringLiteral("later"));
    // Set and then cleared in the last row: that row must read back with only its first cell, so
    // Clear may leave no empty cell that would widen the row. Row 3 has no cells at all and reads
    // back as an empty row between filled ones.
    sheet.Cells(5, 4).Clear();
    sheet.Cells(0, 4).SetValue(QStringLiteral("после пустой строки"));
    // The second sheet is left unnamed so it keeps the default name Sheet2.
    book.AddSheet()->Cells(0, 0).SetValue(QStringLiteral("x"));
}

} // namespace

void TestXlsWorkbook::sheetNames_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("kept"); // empty: refused

    // Twenty Cyrillic and twenty Latin letters: the cut to 31 counts characters, not bytes, and
    // falls inside the Latin part.
    const QString forty = QString(20, QChar(u'Ф')) + QStringLiteral("abcdefghijklmnopqrst");
    QTest::newRow("as given") << "Ortan-LK7"
                              << "Ortan-LK7";
    QTest::newRow("blanks around") << "  Лист 1 "
                                   << "Лист 1";
    QTest::newRow("first 31 of 40") << forty << forty.left(31);
    // Thirty x, a blank and two letters: the first 31 characters end in the blank, which is then
    // trimmed, so trimming comes after the cut and leaves 30 characters.
    QTest::newRow("blank at the cut")
        << QString(30, QChar(u'x')) + " yz" << QString(30, QChar(u'x'));
    QTest::newRow("slash") << "a/b"
                           << "";
    QTest::newRow("bracket") << "[a]"
                             << "";
    QTest::newRow("apostrophe first") << "'a"
                                      << "";
    QTest::newRow("blanks only") << "   "
                                 << "";
    QTest::newRow("control character") << "a\x01b"
                                       << "";
    QTest::newRow("noncharacter") << QStringLiteral("a\uFFFFb") << "";
}

void TestXlsWorkbook::sheetNames()
{
    QFETCH(QString, given);
    QFETCH(QString, kept);
    TvteXLSWorkbook book;
    TvteXLSWorksheet *sheet = book.AddSheet();
    // A refused name throws AppError and leaves the sheet's previous name, here the default
    // Sheet1.
    if (kept.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(AppError, sheet->SetName(given));
        QCOMPARE(sheet->Name(), QStringLiteral("Sheet1"));
        return;
    }
    sheet->SetName(given);
    QCOMPARE(sheet->Name(), kept);
    // The kept name is checked a second time in the saved file, as an outside reader reports it.
    sheet->Cells(0, 0).SetValue(1);
    QTemporaryDir dir;
    const QString path = dir.filePath("names.xls");
    TvteExcelWriter().Save(book, path);
    QString error;
    const QJsonObject read = readWorkbook(path, &error);
    QVERIFY2(!read.isEmpty(), qPrintable(error));
    QCOMPARE(read["sheets"].toArray()[0].toObject()["name"].toString(), kept);
}

void TestXlsWorkbook::defaultAndDuplicateNames()
{
    TvteXLSWorkbook book;
    TvteXLSWorksheet *first = book.AddSheet();
    TvteXLSWorksheet *second = book.AddSheet();
    QCOMPARE(first->Name(), QStringLiteral("Sheet1"));
    QCOMPARE(second->Name(), QStringLiteral("Sheet2"));
    first->SetName("Данные");
    // Names clash regardless of letter case, Cyrillic case included; the clash throws without
    // renaming the second sheet.
    QVERIFY_THROWS_EXCEPTION(AppError, second->SetName("данные"));
    QCOMPARE(second->Name(), QStringLiteral("Sheet2"));
}

void TestXlsWorkbook::cellsReadBack_data()
{
    QTest::addColumn<WorkbookFormat>("format");
    QTest::newRow("xls") << WorkbookFormat::Xls;
    QTest::newRow("xlsx") << WorkbookFormat::Xlsx;
}

void TestXlsWorkbook::cellsReadBack()
{
    QFETCH(WorkbookFormat, format);
    TvteXLSWorkbook book;
    fillAwkwardCells(book);

    QTemporaryDir dir;
    const QString path = dir.filePath("cells" + suffix(format));
    TvteExcelWriter().Save(book, path, format);
    QString error;
    const QJsonObject read = readWorkbook(path, &error);
    QVERIFY2(!read.isEmpty(), qPrintable(error));
    const QJsonArray sheets = read["sheets"].toArray();
    QCOMPARE(sheets.size(), 2);
    QCOMPARE(sheets[0].toObject()["name"].toString(), QStringLiteral("Данные"));
    QCOMPARE(sheets[1].toObject()["name"].toString(), QStringLiteral("Sheet2"));
    // Rows as the reader gives them: empty cells inside a row are null, trailing empty cells are
    // dropped, the row with no cells is an empty array, and CR LF comes back as LF.
    const QJsonArray expected = {
        row({"N", "Текст"}),
        row({1, "Привет\nмир", 12.34, 0.5, 123456789.0, 1e300, 2.718281828459045, -5}),
        row({-7.25, QJsonValue(), "café", QJsonValue(), "Привет\nмир"}),
        row({}),
        row({"после пустой строки"}),
    };
    const QJsonArray actual = sheets[0].toObject()["rows"].toArray();
    QVERIFY2(sameRows(actual, expected), qPrintable(dump(actual)));
    // firstSheetRows must agree with the sheets array: five rows, the empty one included.
    QCOMPARE(firstSheetRows(read).size(), 5);
    QCOMPARE(sheets[1].toObject()["rows"].toArray(), QJsonArray({row({"x"})}));
}

// Widths set on some columns reach the readers; the others keep the default.
void TestXlsWorkbook::columnWidthsReadBack()
{
    QFETCH(WorkbookFormat, format);
    TvteXLSWorkbook book;
    TvteXLSWorksheet &sheet = *book.AddSheet();
    sheet.Cells(0, 0).SetValue(QStringLiteral("13.12.2013"));
    sheet.SetColumnWidth(0, 13);
    sheet.SetColumnWidth(2, 24.5);
    // Both calls throw and change nothing, so column 1 has no width and reads back as 0 between
    // the two set columns.
    QVERIFY_THROWS_EXCEPTION(AppError, sheet.SetColumnWidth(1, 256));
    QVERIFY_THROWS_EXCEPTION(AppError, sheet.SetColumnWidth(-1, 10));
    QTemporaryDir dir;
    const QString path = dir.filePath("widths" + suffix(format));
    TvteExcelWriter().Save(book, path, format);
    QString error;
    const QList<double> widths = readColumnWidths(path, &error);
    QVERIFY2(!widths.isEmpty(), qPrintable(error));
    QCOMPARE(widths, QList<double>({13, 0, 24.5}));
    // The file must still open as a whole workbook, not only yield its widths.
    QVERIFY(!readWorkbook(path).isEmpty());
}

// The operators open exports in LibreOffice Calc: both formats of one workbook must give it the
// same sheet, texts with their line breaks and numbers as Calc shows them.
void TestXlsWorkbook::calcReadsXlsAndXlsxAlike()
{
    TvteXLSWorkbook book;
    fillAwkwardCells(book);
    QTemporaryDir dir;
    const QStringList paths = {dir.filePath("book-97.xls"), dir.filePath("book-2007.xlsx")};
    TvteExcelWriter().Save(book, paths[0], WorkbookFormat::Xls);
    TvteExcelWriter().Save(book, paths[1], WorkbookFormat::Xlsx);
    QString error;
    const QStringList sheets = calcFirstSheetCsv(paths, dir.path(), &error);
    // One text per file is expected; with fewer, error holds the reason.
    QVERIFY2(sheets.size() == 2, qPrintable(error));
    QCOMPARE(sheets[1], sheets[0]);
    // Each CSV row has eight fields, the width of the longest row. Calc shows 123456789.0 as
    // 123456789, 1e300 as 1E+300 and e to 15 significant digits, and the CR LF cell as quoted text
    // with a LF.
    QCOMPARE(sheets[0], QStringLiteral("N,Текст,,,,,,\n"
                                       "1,\"Привет\nмир\",12.34,0.5,123456789,1E+300,"
                                       "2.71828182845905,-5\n"
                                       "-7.25,,café,,\"Привет\nмир\",,,\n"
                                       ",,,,,,,\n"
                                       "после пустой строки,,,,,,,\n"));
}

// A shared string table far longer than one record: strings split inside their characters (two
// bytes and one byte a character) and many short ones across record ends.
void TestXlsWorkbook::sharedStringsAcrossRecords()
{
    QStringList texts;
    // 11000 two-byte characters are far more than one record holds, so this string must run on
    // through further records, split between characters.
    texts << QString(11000, QChar(u'Ж')) + QStringLiteral("конец");
    for (int i = 0; i < 3000; ++i)
        texts << QStringLiteral("строка %1").arg(i);
    texts << QString(9000, QChar(u'a')) + QStringLiteral("end");
    for (int i = 0; i < 500; ++i)
        texts << QStringLiteral("line %1").arg(i);
    TvteXLSWorkbook book;
    TvteXLSWorksheet &sheet = *book.AddSheet();
    for (int i = 0; i < texts.size(); ++i)
        sheet.Cells(i % 2, i / 2).SetValue(texts[i]);
    sheet.Cells(2, 0).SetValue(texts[0]); // the same text twice is stored once

    QTemporaryDir dir;
    const QString path = dir.filePath("strings.xls");
    TvteExcelWriter().Save(book, path);
    QString error;
    const QJsonObject read = readWorkbook(path, &error);
    QVERIFY2(!read.isEmpty(), qPrintable(error));
    // The reader's count of continuation records must be at least 4, so the table did span several
    // records.
    QVERIFY(read["continues"].toInt() >= 4);
    const QJsonArray rows = firstSheetRows(read);
    QStringList back;
    for (const QJsonValue &r : rows)
        for (qsizetype c = 0; c < 2 && c < r.toArray().size(); ++c)
            back << r.toArray()[c].toString();
    QCOMPARE(back, texts);
    QCOMPARE(rows[0].toArray()[2].toString(), texts[0]);
}

void TestXlsWorkbook::xlsxCellValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QJsonValue>("read"); // as the reader gives it back

    const auto same = [](const char *name, const QString &text) {
        QTest::newRow(name) << QVariant(text) << QJsonValue(text);
    };
    same("XML specials", QStringLiteral("a & b < c > d \"e\" 'f' ]]>"));
    same("blanks around", QStringLiteral("  blanks around  "));
    same("one blank", QStringLiteral(" "));
    same("tab and line feeds", QStringLiteral("\tтаб и\nстрока\n"));
    same("four-byte UTF-8", QStringLiteral("😀 четыре байта"));
    same("escape-like text", QStringLiteral("_x0041_ as it is"));
    // The longest text a cell accepts must pass through whole.
    same("longest text", QString(kMaxCellText, QChar(u'Ж')));
    // Characters XML cannot hold are kept as the escapes spreadsheet programs decode; this
    // reader shows the escapes themselves.
    QTest::newRow("control") << QVariant(QStringLiteral("a\x01"
                                                        "b\x1f"))
                             << QJsonValue("a_x0001_b_x001F_");
    // A carriage return is escaped too, unlike tab and line feed, which come back as they are.
    QTest::newRow("carriage return") << QVariant(QStringLiteral("a\rb")) << QJsonValue("a_x000D_b");
    QTest::newRow("NUL") << QVariant(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"))
                         << QJsonValue("ab_x0000_cd");
    QTest::newRow("noncharacters")
        << QVariant(QStringLiteral("a\uFFFFb\uFFFEc")) << QJsonValue("a_xFFFF_b_xFFFE_c");
    // Numbers keep 16 significant digits.
    const auto number = [](const char *name, double given, double read) {
        QTest::newRow(name) << QVariant(given) << QJsonValue(read);
    };
    number("zero", 0, 0);
    // Minus zero reads back as plain zero.
    number("minus zero", -0.0, 0);
    number("tiny", 1e-300, 1e-300);
    // The smallest denormal survives being written with 16 significant digits.
    number("denormal", 5e-324, 5e-324);
    number("large", 1e20, 1e20);
    // Eighteen digits round to sixteen: 123456789012345678 becomes 1.234567890123457e17.
    number("18 digits", 123456789012345678.0, 1.234567890123457e17);
    number("tenth", 0.1, 0.1);
    // 0.1 + 0.2 is 0.30000000000000004 as a double; at 16 significant digits it is written
    // 0.3000000000000000 and reads back as 0.3.
    number("sum of tenths", 0.1 + 0.2, 0.3);
    number("negative fraction", -123456789.125, -123456789.125);
}

// One value in a cell of a sheet named with characters XML escapes, read back from the .xlsx.
void TestXlsWorkbook::xlsxCellValues()
{
    QFETCH(QVariant, value);
    QFETCH(QJsonValue, read);
    TvteXLSWorkbook book;
    TvteXLSWorksheet &sheet = *book.AddSheet();
    // The name holds &, <, >, double quotes and an apostrophe that is not first, all of which must
    // survive the workbook XML.
    const QString name = QStringLiteral("Итоги & <\"Ё\"> 'x' 1");
    sheet.SetName(name);
    sheet.Cells(2, 1).SetValue(value);
    QTemporaryDir dir;
    const QString path = dir.filePath("values.xlsx");
    TvteExcelWriter().Save(book, path, WorkbookFormat::Xlsx);
    QString error;
    const QJsonObject back = readWorkbook(path, &error);
    QVERIFY2(!back.isEmpty(), qPrintable(error));
    QCOMPARE(back["sheets"].toArray()[0].toObject()["name"].toString(), name);
    // The value sits at column 2 of row 1, so the reader gives an empty first row and two nulls
    // before it.
    const QJsonArray expected = {row({}), row({QJsonValue(), QJsonValue(), read})};
    const QJsonArray actual = firstSheetRows(back);
    QVERIFY2(sameRows(actual, expected), qPrintable(dump(actual)));
}

// Sheets of several megabytes of XML, which are deflated in many pieces on several threads:
// every cell reads back in its place and every member of the archive has its CRC-32.
void TestXlsWorkbook::xlsxLargeSheetsReadBack()
{
    TvteXLSWorkbook book;
    QJsonArray expected[2];
    for (int s = 0; s < 2; ++s) {
        TvteXLSWorksheet &sheet = *book.AddSheet();
        for (int r = 0; r < 30000; ++r) {
            const double number = r * 0.125 + s * 1e6;
            const QString text = QStringLiteral("строка %1 листа %2").arg(r).arg(s);
            sheet.Cells(0, r).SetValue(number);
            sheet.Cells(1, r).SetValue(text);
            sheet.Cells(3, r).SetValue(-r);
            // Column 2 is never set, so it reads back as null between the text and the whole
            // number.
            expected[s].append(row({number, text, QJsonValue(), -r}));
        }
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("large.xlsx");
    TvteExcelWriter().Save(book, path, WorkbookFormat::Xlsx);
    // Every member's CRC-32 and sizes are checked by Python's zipfile, apart from whether the
    // reader can parse the sheets.
    QVERIFY(zipIntact(path));
    QString error;
    const QJsonObject back = readWorkbook(path, &error);
    QVERIFY2(!back.isEmpty(), qPrintable(error));
    const QJsonArray sheets = back["sheets"].toArray();
    QCOMPARE(sheets.size(), 2);
    for (int s = 0; s < 2; ++s)
        QVERIFY(sameRows(sheets[s].toObject()["rows"].toArray(), expected[s]));
}

void TestXlsWorkbook::failedSaveLeavesNothing_data()
{
    QTest::addColumn<WorkbookFormat>("format");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<FileWriteError::Code>("code");
    QTest::addColumn<int>("systemError");
    using Code = FileWriteError::Code;

    // Each failure runs for both formats, and the row name ends in the suffix, such as "write
    // fails .xlsx". The failure column selects how the test body sets up the target; code and
    // systemError are what the thrown FileWriteError must carry.
    for (const WorkbookFormat format : {WorkbookFormat::Xls, WorkbookFormat::Xlsx}) {
        const QByteArray name = suffix(format).toLatin1();
        QTest::newRow("missing folder " + name) << format << "missing" << Code::Create << ENOENT;
        QTest::newRow("read-only folder " + name)
            << format << "read-only" << Code::Create << EACCES;
        QTest::newRow("target is a folder " + name)
            << format << "folder" << Code::Refused << EISDIR;
        // The file size limit below fails the write as a full disk would.
        QTest::newRow("write fails " + name) << format << "write" << Code::Write << EFBIG;
    }
}

// A folder nobody may write in. Permissions do not stop root, so there a folder of a file
// system that takes no new files stands in.
QString readOnlyFolder(const QTemporaryDir &dir)
{
    const QString folder = dir.filePath("read-only");
    QDir().mkpath(folder);
    // Owner may read and search only; making new entries needs write permission.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    // access tells whether this process may write; as root it may, and then the folder is of no
    // use.
    if (access(QFile::encodeName(folder).constData(), W_OK) != 0)
        return folder;
    // /sys counts only if access allows writing yet creating a new file in it fails; otherwise the
    // empty result makes the caller skip.
    if (access("/sys", W_OK) == 0 && !QFile("/sys/lk7-probe").open(QIODevice::WriteOnly))
        return QStringLiteral("/sys");
    return {};
}

// The target holds an old workbook before each failed save; it stays as it was, and no other
// file is left beside it.
void TestXlsWorkbook::failedSaveLeavesNothing()
{
    QFETCH(WorkbookFormat, format);
    QFETCH(QString, failure);
    QFETCH(FileWriteError::Code, code);
    QFETCH(int, systemError);
    QTemporaryDir dir;
    TvteXLSWorkbook book;
    TvteXLSWorksheet &sheet = *book.AddSheet();
    // 20000 numbers make the workbook far larger than the 4096-byte limit set below.
    for (int r = 0; r < 20000; ++r)
        sheet.Cells(0, r).SetValue(r * 1.5 + 0.001);

    QString folder = dir.path();
    if (failure == "missing")
        folder = dir.filePath("missing");
    if (failure == "read-only")
        folder = readOnlyFolder(dir);
    if (folder.isEmpty())
        QSKIP("no folder here refuses new files");
    const QString path = QDir(folder).filePath("book" + suffix(format));
    const QByteArray old = "old workbook";
    // A directory at the target path makes the save refuse with EISDIR.
    if (failure == "folder")
        QVERIFY(QDir().mkpath(path));
    // In the write case the target already holds known bytes, and the failed save must leave them
    // unchanged.
    if (failure == "write") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    }
    // A missing folder lists nothing and is not compared after the save.
    const QStringList before = QDir(folder).exists() ? filesIn(folder) : QStringList();

    // A file size limit makes writes fail as a full disk does.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // SIGXFSZ is ignored so that passing the limit makes the write fail with EFBIG instead of
    // ending the process; it is ignored in every case and put back after the save.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (failure == "write") {
        rlimit limited = saved;
        limited.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Only FileWriteError is caught. The limit and the handler are restored right after the save,
    // before any QVERIFY can return early from the test.
    std::optional<FileWriteError> thrown;
    try {
        TvteExcelWriter().Save(book, path, format);
    } catch (const FileWriteError &e) {
        thrown = e;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(thrown);
    QCOMPARE(thrown->code(), code);
    QCOMPARE(thrown->systemError(), systemError);
    // A file that cannot be made is told as the workbook export always told it.
    if (code != FileWriteError::Code::Write)
        QCOMPARE(thrown->text(), QStringLiteral("StgCreateDocFile error %1").arg(systemError));
    if (QDir(folder).exists())
        QCOMPARE(filesIn(folder), before);
    if (failure == "write") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
    }
    // Write permission is given back so QTemporaryDir can remove the folder; /sys was never
    // changed.
    if (failure == "read-only" && folder != QStringLiteral("/sys"))
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestXlsWorkbook::sheetTooLargeForXls()
{
    TvteXLSWorkbook book;
    // Row index 65536 is the 65537th row, one past the 65536 rows an .xls sheet holds.
    book.AddSheet()->Cells(0, 65536).SetValue(1);
    QTemporaryDir dir;
    const QString xls = dir.filePath("big.xls");
    QVERIFY_THROWS_EXCEPTION(AppError, TvteExcelWriter().Save(book, xls));
    // The refused .xls save leaves no file, finished or partial, in the folder.
    QVERIFY(filesIn(dir.path()).isEmpty());

    const QString xlsx = dir.filePath("big.xlsx");
    TvteExcelWriter().Save(book, xlsx, WorkbookFormat::Xlsx);
    const QJsonArray rows = firstSheetRows(readWorkbook(xlsx));
    // The .xlsx holds all 65537 rows, the empty ones before the last included.
    QCOMPARE(rows.size(), 65537);
    QCOMPARE(rows.last().toArray(), QJsonArray({1}));
}

QTEST_GUILESS_MAIN(TestXlsWorkbook)
#include "tst_xlsworkbook.moc"
