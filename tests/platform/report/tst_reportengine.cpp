/*
 * Exercises the report engine without a window under Qt Test. A numbered row source and a list
 * template feed prepare and paginate, and the tests check how rows split across pages. The
 * prepared report is then rendered through pageImage, PagePainter and writePages, and the output
 * is checked pixel by pixel, through the pdfread helpers, or by its RTF bytes and files. Progress
 * callbacks given to prepare and writePages go on while they return true and cancel on false, and
 * the cancelled runs are checked for what they leave on disk. The RTF test also converts the file
 * through LibreOffice when it is installed and is skipped otherwise.
 */
#include "platform/report/pageimage.h"
#include "platform/report/pageoutput.h"
#include "platform/report/pagepainter.h"
#include "platform/report/reportfonts.h"
#include "platform/report/valueformat.h"
#include "platform/shared/apperror.h"
#include "tests/support/pdfread.h"

#include <QFontDatabase>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

// The report engine without a window: value formats, pagination, drawing and the file outputs.
class TestReportEngine : public QObject
{
    Q_OBJECT

private slots:
    void formatsValues_data();
    void formatsValues();
    void arialHasACyrillicStandIn();
    void paginates_data();
    void paginates();
    void cancelledPreparation();
    void textStaysInsideItsCell();
    void drawingKeepsItsAspect();
    void pagesInTurnMatchPagesAlone();
    void pdfHasPaperTextAndPages();
    void cancelledOutputsLeaveNoFile_data();
    void cancelledOutputsLeaveNoFile();
    void rtfHasOnePicturePerPage();
    void jpegHasOneFilePerPage();
};

namespace {

// Rows whose field "V" is "row N" (from 1).
class NumberedRows : public ReportData
{
public:
    explicit NumberedRows(int rows) : m_rows(rows) {}
    int rowCount() const override { return m_rows; }
    QVariant value(int row, const QString &field) const override
    {
        // Rows count from zero, so row 0 gives "row 1"; any field other than "V" yields an invalid
        // QVariant.
        return field == QLatin1String("V") ? QVariant(QStringLiteral("row %1").arg(row + 1))
                                           : QVariant();
    }

private:
    int m_rows;
};

// A4 portrait, 10 mm margins: 277 mm for bands; the first page holds 9 rows of 25 mm under a
// 20 mm title and a 10 mm header above a 10 mm footer, the later pages 10.
Template listTemplate(double dataHeight = 25)
{
    // The dataHeight argument sets both the data band and its cell, so the cell always spans the
    // whole band.
    Template tmpl;
    tmpl.margins = QMarginsF(10, 10, 10, 10);
    Cell title;
    title.rect = QRectF(10, 0, 100, 20);
    title.text = QStringLiteral("Заголовок");
    tmpl.title = Band{20, {title}, {}};
    Cell caption;
    caption.rect = QRectF(10, 0, 60, 10);
    caption.text = QStringLiteral("Подпись");
    caption.frame = true;
    tmpl.pageHeader = Band{10, {caption}, {}};
    Cell value;
    value.rect = QRectF(10, 0, 60, dataHeight);
    value.field = QStringLiteral("V");
    value.frame = true;
    tmpl.data = Band{dataHeight, {value}, {}};
    Cell pageLine;
    pageLine.rect = QRectF(100, 0, 100, 10);
    // [PAGE#] and [TOTALPAGES] are filled per page; pdfHasPaperTextAndPages expects "Стр. 1 из 2"
    // and "Стр. 2 из 2".
    pageLine.text = QStringLiteral("Стр. [PAGE#] из [TOTALPAGES]");
    pageLine.alignment = Qt::AlignRight | Qt::AlignVCenter;
    tmpl.pageFooter = Band{10, {pageLine}, {}};
    return tmpl;
}

PreparedReport prepared(const Template &tmpl, int rows)
{
    // Dereferences prepare's result unchecked, so it suits only runs without a cancel callback, as
    // here.
    return *prepare(tmpl, std::make_shared<NumberedRows>(rows));
}

// Collapses pages into their row counts so one QCOMPARE checks the whole split.
QList<int> rowCounts(const QList<Page> &pages)
{
    QList<int> counts;
    for (const Page &page : pages)
        counts << page.rowCount;
    return counts;
}

// Pixels darker than grey 160 count as ink; lighter anti-aliased fringes are ignored.
bool isInk(QRgb pixel)
{
    return qGray(pixel) < 160;
}

} // namespace

void TestReportEngine::formatsValues_data()
{
    // comma is the expected text under a Russian locale, point under the C locale; the OneDecimal
    // and TwoDecimals rows expect a comma in both, only Text rows follow the locale.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("comma");
    QTest::addColumn<QString>("point");
    const int text = int(ValueFormat::Text);
    const int one = int(ValueFormat::OneDecimal);
    const int two = int(ValueFormat::TwoDecimals);

    // A zero fraction is dropped in the one-decimal format (12 gives "12"), while the two-decimal
    // rows keep both zeros.
    QTest::newRow("whole, one decimal") << QVariant(12.0) << one << "12"
                                        << "12";
    QTest::newRow("rounds down") << QVariant(12.34) << one << "12,3"
                                 << "12,3";
    // 12.35 lies just below itself as a double; the field stores 12.35.
    QTest::newRow("half rounds up") << QVariant(12.35) << one << "12,4"
                                    << "12,4";
    QTest::newRow("half away from zero") << QVariant(-12.35) << one << "-12,4"
                                         << "-12,4";
    // 99.96 rounds to 100.0, the carry reaching the integer part, and the zero fraction then goes.
    QTest::newRow("carry") << QVariant(99.96) << one << "100"
                           << "100";
    QTest::newRow("no grouping") << QVariant(1234567.8) << one << "1234567,8"
                                 << "1234567,8";
    // -0.04 rounds to -0.0, which is expected without its minus sign.
    QTest::newRow("small negative is zero") << QVariant(-0.04) << one << "0"
                                            << "0";
    QTest::newRow("two decimals") << QVariant(2) << two << "2,00"
                                  << "2,00";
    // 1.005 is stored as a double slightly under 1.005, yet the expected text rounds it up, as
    // with 12.35 above.
    QTest::newRow("two decimals, half") << QVariant(1.005) << two << "1,01"
                                        << "1,01";
    QTest::newRow("text number") << QVariant(12.5) << text << "12,5"
                                 << "12.5";
    QTest::newRow("15 significant digits") << QVariant(1.0 / 3) << text << "0,333333333333333"
                                           << "0.333333333333333";
    QTest::newRow("integer") << QVariant(7) << text << "7"
                             << "7";
    QTest::newRow("text as stored") << QVariant("01.02.2024") << text << "01.02.2024"
                                    << "01.02.2024";
    // A string that is not a number passes through unchanged even under a numeric format.
    QTest::newRow("text in a number format") << QVariant("abc") << one << "abc"
                                             << "abc";
    // An invalid QVariant gives an empty string in every format.
    QTest::newRow("empty, text") << QVariant() << text << ""
                                 << "";
    QTest::newRow("empty, one decimal") << QVariant() << one << ""
                                        << "";
    QTest::newRow("empty, two decimals") << QVariant() << two << ""
                                         << "";
}

void TestReportEngine::formatsValues()
{
    QFETCH(QVariant, value);
    QFETCH(int, format);
    QFETCH(QString, comma);
    QFETCH(QString, point);
    // Both calls share the value and format, so the locale is the only difference between them.
    QCOMPARE(formatValue(value, ValueFormat(format), QLocale(QLocale::Russian)), comma);
    QCOMPARE(formatValue(value, ValueFormat(format), QLocale::c()), point);
}

// The templates name Arial: the font that draws it must be installed and write Cyrillic.
void TestReportEngine::arialHasACyrillicStandIn()
{
    const QString family = installedFamily("Arial");
    QVERIFY(QFontDatabase::families(QFontDatabase::Cyrillic).contains(family));
    // A default CellFont must resolve, through QFontInfo, to that same family and hold the glyph
    // U+0416.
    const QFont font = reportFont(CellFont{}, 1.0);
    QCOMPARE(QFontInfo(font).family(), family);
    QVERIFY(QFontMetricsF(font).inFontUcs4(0x0416)); // Ж
}

void TestReportEngine::paginates_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("dataHeight");
    QTest::addColumn<bool>("pagePerRow");
    QTest::addColumn<QList<int>>("pages");

    // Zero rows still give one page, holding no rows.
    QTest::newRow("no rows") << 0 << 25.0 << false << QList<int>{0};
    QTest::newRow("first page full") << 9 << 25.0 << false << QList<int>{9};
    QTest::newRow("one over") << 10 << 25.0 << false << QList<int>{9, 1};
    QTest::newRow("second page full") << 19 << 25.0 << false << QList<int>{9, 10};
    // Twenty rows fill the first page with 9 and the second with 10, leaving 1 for a third.
    QTest::newRow("third page") << 20 << 25.0 << false << QList<int>{9, 10, 1};
    // A 300 mm band exceeds the 257 mm left between header and footer, yet each of the two rows
    // still gets a page of its own.
    QTest::newRow("band taller than a page") << 2 << 300.0 << false << QList<int>{1, 1};
    // pagePerRow puts each row on its own page although 9 would fit on the first.
    QTest::newRow("a page per row") << 3 << 25.0 << true << QList<int>{1, 1, 1};
}

void TestReportEngine::paginates()
{
    QFETCH(int, rows);
    QFETCH(double, dataHeight);
    QFETCH(bool, pagePerRow);
    QFETCH(QList<int>, pages);
    Template tmpl = listTemplate(dataHeight);
    tmpl.pagePerRow = pagePerRow;
    const std::optional<QList<Page>> laid = paginate(tmpl, rows);
    QVERIFY(laid);
    QCOMPARE(rowCounts(*laid), pages);
    // Pages must cover the rows in order without gaps or overlaps: each firstRow equals the sum of
    // the row counts before it.
    int next = 0;
    for (const Page &page : *laid) {
        QCOMPARE(page.firstRow, next);
        next += page.rowCount;
    }
}

void TestReportEngine::cancelledPreparation()
{
    int calls = 0;
    // The first call computes 1 > 1, false, which cancels; preparation must stop there and never
    // call again despite 5000 rows.
    const auto cancelAtOnce = [&calls](int) { return ++calls > 1; };
    QVERIFY(!prepare(listTemplate(), std::make_shared<NumberedRows>(5000), cancelAtOnce));
    QCOMPARE(calls, 1);
}

// A long text wraps inside its cell and what does not fit is cut at the cell's edges.
void TestReportEngine::textStaysInsideItsCell()
{
    Template tmpl;
    Cell cell;
    // A 20 by 8 mm cell at 50, 50 mm, far too small for the 14-point text.
    cell.rect = QRectF(50, 50, 20, 8);
    cell.text = QStringLiteral("Очень длинный текст, который не помещается в ячейку никак");
    cell.font.pointSize = 14;
    tmpl.title = Band{100, {cell}, {}};
    // Zero rows: only the title band is drawn, on page 0 at 100 dpi.
    const QImage page = pageImage(prepared(tmpl, 0), 0, 100);
    const double dotsPerMm = 100 / 25.4;
    // At 100 dpi a millimetre is about 3.94 pixels, so the cell spans roughly x 196.9 to 275.6;
    // toAlignedRect rounds outward and one more pixel each way allows for anti-aliasing.
    const QRect inside = QRectF(50 * dotsPerMm, 50 * dotsPerMm, 20 * dotsPerMm, 8 * dotsPerMm)
                             .toAlignedRect()
                             .adjusted(-1, -1, 1, 1);
    int ink = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (!isInk(page.pixel(x, y)))
                continue;
            QVERIFY2(inside.contains(x, y),
                     qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
            ++ink;
        }
    }
    // Requires some ink so a page with nothing drawn cannot pass.
    QVERIFY(ink > 50);
}

// One page per row on a paper chosen at run time, each with a picture filling the printable
// area with its aspect kept.
void TestReportEngine::drawingKeepsItsAspect()
{
    Template tmpl;
    // A5 landscape is 210 by 148 mm, so the 10 mm margins leave 190 by 128 mm printable.
    tmpl.paper = QPageSize::A5;
    tmpl.orientation = QPageLayout::Landscape;
    tmpl.margins = QMarginsF(10, 10, 10, 10);
    tmpl.pagePerRow = true;
    const QSizeF printable = tmpl.paperSize() - QSizeF(20, 20);
    QList<QPair<int, QRectF>> painted;
    Drawing drawing;
    drawing.rect = QRectF(QPointF(10, 0), printable);
    // A 4:1 natural size fitted into 190 by 128 mm is bound by width: 190 by 47.5 mm, centred
    // vertically.
    drawing.naturalSize = QSizeF(400, 100);
    // Records each row and target the drawing is painted for, showing which page pageImage
    // actually drew.
    drawing.paint = [&painted](QPainter &painter, const QRectF &target, int row) {
        painted.append({row, target});
        painter.fillRect(target, Qt::red);
    };
    tmpl.data = Band{printable.height(), {}, {drawing}};
    const PreparedReport report = *prepare(tmpl, std::make_shared<CountedRows>(2));
    QCOMPARE(report.pageCount(), 2);

    const int dpi = 50;
    const QImage second = pageImage(report, 1, dpi);
    // Rendering page 1 alone paints only its own drawing, with row index 1.
    QCOMPARE(painted.size(), 1);
    QCOMPARE(painted[0].first, 1);
    const QRectF target = painted[0].second;
    // Dots per millimetre come from the image itself, about 413 pixels across 210 mm at 50 dpi.
    const double dotsPerMm = second.width() / tmpl.paperSize().width();
    QCOMPARE(qRound(target.width() / target.height()), 4);
    QCOMPARE(target.width(), printable.width() * dotsPerMm);
    QCOMPARE(target.center(), (QRectF(QPointF(10, 10), printable).center()) * dotsPerMm);
    QCOMPARE(second.pixel(target.center().toPoint()), qRgb(255, 0, 0));
    // Three pixels above the target is white: the picture keeps its aspect instead of stretching
    // over the full 128 mm.
    QCOMPARE(second.pixel(int(target.center().x()), int(target.top()) - 3), qRgb(255, 255, 255));
}

// Files and printers get their pages from one painter in turn: each page must come out as it
// does drawn alone, whatever fonts, wrapped captions and shrunk texts the page before used.
void TestReportEngine::pagesInTurnMatchPagesAlone()
{
    Template tmpl = listTemplate();
    Cell wrapped;
    wrapped.rect = QRectF(80, 0, 30, 10);
    wrapped.text = QStringLiteral("Подпись в две строки");
    wrapped.font = CellFont{QStringLiteral("Times New Roman"), 9, true};
    wrapped.wrap = true;
    tmpl.pageHeader->cells.prepend(wrapped);
    tmpl.pageFooter->cells[0].font = wrapped.font; // the last font of a page is the next's first
    Cell shrunk;
    // 14-point text in a 14 by 6 mm cell does not fit, so the row value must be drawn shrunk.
    shrunk.rect = QRectF(80, 0, 14, 6);
    shrunk.field = QStringLiteral("V");
    shrunk.font.pointSize = 14;
    tmpl.data.cells.append(shrunk);
    // 25 rows split as 9, 10 and 6, hence three pages.
    const PreparedReport report = prepared(tmpl, 25);
    QCOMPARE(report.pageCount(), 3);

    const int dpi = 60;
    // Starting from page 0's own image gives the right size and format; one painter then draws
    // every page in turn.
    QImage image = pageImage(report, 0, dpi);
    QPainter painter(&image);
    PagePainter pages(painter, QRectF(image.rect()), report);
    for (int page = 0; page < report.pageCount(); ++page) {
        // Each page is drawn over white so the previous page's pixels cannot leak into the
        // comparison.
        painter.fillRect(image.rect(), Qt::white);
        pages.draw(page);
        QVERIFY2(image == pageImage(report, page, dpi), qPrintable(QString::number(page + 1)));
    }
}

void TestReportEngine::pdfHasPaperTextAndPages()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.pdf");
    Template tmpl = listTemplate();
    tmpl.orientation = QPageLayout::Landscape;
    // Landscape A4 is 210 mm high: 6 rows of 25 mm on each page.
    QList<int> steps;
    // Progress comes once per finished page; 9 rows on landscape pages split 6 and 3, so the steps
    // are 1 then 2.
    QVERIFY(writePages(prepared(tmpl, 9), PageFormat::Pdf, path, [&steps](int done) {
        steps << done;
        return true;
    }));
    QCOMPARE(steps, QList<int>({1, 2}));
    QCOMPARE(pdfInfoField(path, "Pages"), QStringLiteral("2"));
    // 842 by 595 points is A4 landscape.
    QVERIFY(pdfInfoField(path, "Page size").startsWith("842 x 595"));
    const QStringList pages = pdfPageTexts(path);
    QCOMPARE(pages.size(), 2);
    QVERIFY(pages[0].contains("Заголовок"));
    // The title band prints only on the first page, while header and footer repeat.
    QVERIFY(!pages[1].contains("Заголовок"));
    for (int page = 0; page < 2; ++page) {
        QVERIFY(pages[page].contains("Подпись"));
        QVERIFY(pages[page].contains(QStringLiteral("Стр. %1 из 2").arg(page + 1)));
    }
    QVERIFY(pages[0].contains("row 6") && !pages[0].contains("row 7"));
    QVERIFY(pages[1].contains("row 7") && pages[1].contains("row 9"));
}

void TestReportEngine::cancelledOutputsLeaveNoFile_data()
{
    QTest::addColumn<QString>("name");
    // written lists the files a full run produces: one file for PDF and RTF, one per page named
    // with "-N" for images.
    QTest::addColumn<QStringList>("written");
    QTest::newRow("pdf") << "out.pdf" << QStringList{"out.pdf"};
    QTest::newRow("rtf") << "out.rtf" << QStringList{"out.rtf"};
    QTest::newRow("jpeg") << "out.jpg" << QStringList{"out-1.jpg", "out-2.jpg", "out-3.jpg"};
    QTest::newRow("png") << "out.png" << QStringList{"out-1.png", "out-2.png", "out-3.png"};
}

// Cancelled on the second page: no new file, and one there before is left as it was.
void TestReportEngine::cancelledOutputsLeaveNoFile()
{
    QFETCH(QString, name);
    QFETCH(QStringList, written);
    QTemporaryDir dir;
    // A file already sits where the first output goes, holding three bytes, to prove cancellation
    // neither replaces nor removes it.
    QFile old(dir.filePath(written.first()));
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();
    const PreparedReport report = prepared(listTemplate(), 25);
    QCOMPARE(report.pageCount(), 3);
    // Returns true after page 1 and false at page 2, cancelling with one page done.
    const auto cancelSecond = [](int done) { return done < 2; };
    const QString path = dir.filePath(name);
    QVERIFY(!writePages(report, *pageFormatOf(path), path, cancelSecond));
    // Hidden files are listed too, so no leftover temporary file escapes the check.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{written.first()});
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
}

void TestReportEngine::rtfHasOnePicturePerPage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.rtf");
    Template tmpl = listTemplate();
    tmpl.orientation = QPageLayout::Landscape;
    QVERIFY(writePages(prepared(tmpl, 9), PageFormat::Rtf, path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1251"));
    // 16838 by 11906 twips is 297 by 210 mm at 1440 twips per inch, width first for landscape.
    QVERIFY(rtf.contains("\\paperw16838\\paperh11906"));
    QVERIFY(rtf.contains("\\landscape"));
    // Two pages become two embedded PNG pictures with a single page break between them.
    QCOMPARE(rtf.count("{\\pict\\pngblip"), 2);
    QCOMPARE(rtf.count("\\page\n"), 1);
    // 297 mm at 150 dpi.
    QVERIFY(rtf.contains("\\picw1754\\pich1240"));
    QVERIFY(rtf.trimmed().endsWith("}"));

    const QString office = QStandardPaths::findExecutable("soffice");
    // Conversion needs both the soffice executable and the library file checked here; otherwise
    // the test is skipped, not failed.
    if (office.isEmpty() || !QFile::exists("/usr/lib/libreoffice/program/libswlo.so"))
        QSKIP("no word processor installed to open the RTF");
    QProcess convert;
    // A profile inside the temporary directory keeps the conversion from using or changing the
    // account's own.
    convert.start(office, {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless",
                           "--convert-to", "pdf", "--outdir", dir.filePath("pdf"), path});
    QVERIFY(convert.waitForFinished(120000));
    const QString pdf = dir.filePath("pdf/out.pdf");
    QCOMPARE(pdfInfoField(pdf, "Pages"), QStringLiteral("2"));
    // The converted PDF must keep two landscape A4 pages of 841.89 by 595.3 points.
    QVERIFY(pdfInfoField(pdf, "Page size").startsWith("841.89 x 595.3"));
}

void TestReportEngine::jpegHasOneFilePerPage()
{
    QTemporaryDir dir;
    // 12 rows split 9 and 3, giving two pages written as page-1.jpg and page-2.jpg beside the
    // chosen name.
    QVERIFY(writePages(prepared(listTemplate(), 12), PageFormat::Jpeg, dir.filePath("page.jpg")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"page-1.jpg", "page-2.jpg"}));
    for (const char *name : {"page-1.jpg", "page-2.jpg"}) {
        QImageReader reader(dir.filePath(name));
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage image = reader.read();
        // 1240 by 1754 pixels is portrait A4 at 150 dpi, the density then checked as at least 150.
        QCOMPARE(image.size(), QSize(1240, 1754));
        QVERIFY(qRound(image.dotsPerMeterX() * 0.0254) >= 150);
    }
    // A name without an extension gains ".jpg"; an existing extension keeps its case, and PDF
    // keeps the single path given.
    QCOMPARE(pageOutputPaths(PageFormat::Jpeg, "/d/name", 2),
             QStringList({"/d/name-1.jpg", "/d/name-2.jpg"}));
    QCOMPARE(pageOutputPaths(PageFormat::Png, "/d/n.PNG", 2),
             QStringList({"/d/n-1.PNG", "/d/n-2.PNG"}));
    QCOMPARE(pageOutputPaths(PageFormat::Pdf, "/d/n.pdf", 2), QStringList({"/d/n.pdf"}));
}

QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
