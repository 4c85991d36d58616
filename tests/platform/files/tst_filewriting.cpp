#include "platform/files/atomicfile.h"
#include "platform/report/pageoutput.h"
#include "platform/xls/tvteexcelwriter.h"
#include "platform/xls/tvtexlsworkbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

// Every file the program writes follows one set of rules, whatever its format: a new file gets
// the umask's permissions and a replaced one keeps its own, a write-protected target is refused
// and left alone, a symbolic link is written through, and a failure in the middle of a
// one-file-per-page output leaves every old page as it was. Nothing temporary is left behind.
class TestFileWriting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void permissions_data();
    void permissions();
    void writeProtectedTargetIsRefused_data();
    void writeProtectedTargetIsRefused();
    void linkIsWrittenThrough_data();
    void linkIsWrittenThrough();
    void failedPageLeavesEveryOldPage();
    void failedWriteSaysWhyInRussian();
};

namespace {

using namespace report;

// Three pages of one framed cell each.
PreparedReport threePages()
{
    Template tmpl;
    tmpl.margins = QMarginsF(10, 10, 10, 10);
    Cell cell;
    cell.rect = QRectF(10, 0, 60, 10);
    cell.field = QStringLiteral("V");
    cell.frame = true;
    tmpl.data = Band{270, {cell}, {}};
    class Rows : public ReportData
    {
    public:
        int rowCount() const override { return 3; }
        QVariant value(int row, const QString &) const override { return row; }
    };
    return *prepare(tmpl, std::make_shared<Rows>());
}

// Writes a small file of the format ("pdf", "rtf", "jpg", "png", "xls" or "xlsx") at path; for
// the picture formats its first page is path's "-1" file.
void writeIn(const QString &format, const QString &path)
{
    if (format.startsWith(QLatin1String("xls"))) {
        TvteXLSWorkbook book;
        book.AddSheet()->Cells(0, 0).SetValue(QStringLiteral("N"));
        TvteExcelWriter().Save(book, path,
                               format == QLatin1String("xls") ? WorkbookFormat::Xls
                                                              : WorkbookFormat::Xlsx);
        return;
    }
    writePages(threePages(), *pageFormatOf(path), path);
}

// The file a write of the format at dir/out.FORMAT replaces first.
QString firstFile(const QTemporaryDir &dir, const QString &format)
{
    const QString path = dir.filePath(QStringLiteral("out.") + format);
    const std::optional<PageFormat> pages = pageFormatOf(path);
    return pages ? pageOutputPaths(*pages, path, 3).first() : path;
}

void writeOld(const QString &path)
{
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t modeOf(const QString &path)
{
    struct stat status = {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 0777;
}

void addFormats()
{
    QTest::addColumn<QString>("format");
    for (const char *format : {"pdf", "rtf", "jpg", "png", "xls", "xlsx"})
        QTest::newRow(format) << QString::fromLatin1(format);
}

QStringList hiddenFiles(const QString &dir)
{
    return QDir(dir)
        .entryList(QDir::Files | QDir::Hidden | QDir::System)
        .filter(QRegularExpression("^\\."));
}

} // namespace

void TestFileWriting::initTestCase()
{
    ::umask(022);
}

void TestFileWriting::permissions_data()
{
    addFormats();
}

void TestFileWriting::permissions()
{
    QFETCH(QString, format);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.") + format);
    writeIn(format, path);
    QCOMPARE(modeOf(firstFile(dir, format)), mode_t(0644));

    QVERIFY(::chmod(QFile::encodeName(firstFile(dir, format)).constData(), 0600) == 0);
    writeIn(format, path);
    QCOMPARE(modeOf(firstFile(dir, format)), mode_t(0600));
    QVERIFY(hiddenFiles(dir.path()).isEmpty());
}

void TestFileWriting::writeProtectedTargetIsRefused_data()
{
    addFormats();
}

void TestFileWriting::writeProtectedTargetIsRefused()
{
    QFETCH(QString, format);
    QTemporaryDir dir;
    const QString target = firstFile(dir, format);
    writeOld(target);
    QVERIFY(::chmod(QFile::encodeName(target).constData(), 0444) == 0);
    try {
        writeIn(format, dir.filePath(QStringLiteral("out.") + format));
        QFAIL("a write-protected file was replaced");
    } catch (const FileWriteError &error) {
        QCOMPARE(error.code(), FileWriteError::Code::Refused);
        QCOMPARE(error.systemError(), EACCES);
    }
    QCOMPARE(contents(target), QByteArray("old"));
    QVERIFY(hiddenFiles(dir.path()).isEmpty());
}

void TestFileWriting::linkIsWrittenThrough_data()
{
    addFormats();
}

void TestFileWriting::linkIsWrittenThrough()
{
    QFETCH(QString, format);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("real"));
    const QString real = dir.filePath(QStringLiteral("real/file"));
    writeOld(real);
    const QString link = firstFile(dir, format);
    QVERIFY(QFile::link(real, link));

    writeIn(format, dir.filePath(QStringLiteral("out.") + format));
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(contents(real).size() > 3);
    QVERIFY(hiddenFiles(dir.path()).isEmpty());
    QVERIFY(hiddenFiles(dir.filePath("real")).isEmpty());
}

// Page 3 cannot be written (a folder has its name): pages 1 and 2 stay the old ones.
void TestFileWriting::failedPageLeavesEveryOldPage()
{
    for (const QString format : {"jpg", "png"}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.") + format);
        const QStringList pages = pageOutputPaths(*pageFormatOf(path), path, 3);
        writeOld(pages[0]);
        writeOld(pages[1]);
        QVERIFY(QDir().mkdir(pages[2]));
        try {
            writePages(threePages(), *pageFormatOf(path), path);
            QFAIL("a page was written over a folder");
        } catch (const FileWriteError &error) {
            QCOMPARE(error.code(), FileWriteError::Code::Refused);
            QCOMPARE(error.path(), pages[2]);
        }
        QCOMPARE(contents(pages[0]), QByteArray("old"));
        QCOMPARE(contents(pages[1]), QByteArray("old"));
        QVERIFY(hiddenFiles(dir.path()).isEmpty());
    }
}

// The operator reads the file and the reason in Russian; the workbook keeps its own wording of a
// file that cannot be made.
void TestFileWriting::failedWriteSaysWhyInRussian()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing/out.pdf"));
    try {
        writePages(threePages(), PageFormat::Pdf, missing);
        QFAIL("a file was written into a missing folder");
    } catch (const FileWriteError &error) {
        QCOMPARE(error.code(), FileWriteError::Code::Create);
        QCOMPARE(error.text(), QStringLiteral("Не удалось записать файл %1: файл или папка не "
                                              "найдены")
                                   .arg(missing));
    }
    try {
        writeIn(QStringLiteral("xls"), dir.filePath(QStringLiteral("missing/out.xls")));
        QFAIL("a workbook was written into a missing folder");
    } catch (const FileWriteError &error) {
        QCOMPARE(error.code(), FileWriteError::Code::Create);
        QCOMPARE(error.text(), QStringLiteral("StgCreateDocFile error 2"));
    }
}

QTEST_MAIN(TestFileWriting)
#include "tst_filewriting.moc"
