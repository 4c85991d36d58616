#include "platform/files/filewriteerror.h"
#include "platform/report/pageoutput.h"
#include "platform/reportpreview/pageview.h"
#include "platform/reportpreview/reportpreview.h"
#include "platform/reportpreview/reportprinting.h"
#include "tests/support/pdfread.h"
#include "tests/support/strictdialogs.h"

#include <QAction>
#include <QPageRanges>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <optional>
#include <sys/resource.h>

using namespace report;

// The preview window offscreen, driven through the dialog service: pages drawn only in view,
// navigation, zoom, export, print and close.
class TestReportPreview : public QObject
{
    Q_OBJECT

private slots:
    void drawsOnlyPagesInView();
    void navigatesAndZooms();
    void longReportShowsEveryPageWhole();
    void exports_data();
    void exports();
    void jpegAsksBeforeReplacing();
    void chosenPages_data();
    void chosenPages();
    void printsChosenPagesOnTemplatePaper();
    void printerPaperNeverCutsThePage();
    void failedPrintToFileLeavesNoFile_data();
    void failedPrintToFileLeavesNoFile();
    void pageSetupLaysPagesOutAnew();
    void closes();
};

namespace {

// One page per row, each with its number in a framed cell and a red drawing filling the rest of
// the printable area (its centre at 115 mm, 165 mm on the A4 page).
PreparedReport numberedPages(int pages)
{
    Template tmpl;
    tmpl.margins = QMarginsF(20, 10, 10, 10);
    tmpl.pagePerRow = true;
    Cell cell;
    cell.rect = QRectF(20, 0, 80, 20);
    cell.text = QStringLiteral("Страница [PAGE#] из [TOTALPAGES]");
    cell.frame = true;
    Drawing drawing;
    drawing.rect = QRectF(20, 20, 190, 257);
    drawing.naturalSize = QSizeF(2, 1);
    drawing.paint = [](QPainter &painter, const QRectF &target, int) {
        painter.fillRect(target, Qt::red);
    };
    tmpl.data = Band{277, {cell}, {drawing}};
    return *prepare(tmpl, std::make_shared<CountedRows>(pages));
}

} // namespace

// A report of 3,000 pages opens at once: only the pages in view are drawn.
void TestReportPreview::drawsOnlyPagesInView()
{
    StrictDialogs dialogs;
    const PreparedReport report = numberedPages(3000);
    ReportPreview preview(report, ReportPreview::Exports::PdfOnly);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    const int before = PageView::drawCount();
    QTest::qWait(50);
    preview.LastPage->trigger();
    QTest::qWait(50);
    QCOMPARE(preview.pageCount(), 3000);
    QVERIFY(PageView::drawCount() > 0);
    QVERIFY(PageView::drawCount() - before < 10);
    QVERIFY(!preview.ExportRtf->isEnabled() && !preview.ExportJpeg->isEnabled());
}

// 25,000 pages at 400 %: each page is whole with its gap under it, and the last one is reached
// by Ctrl+End and by the scroll bar.
void TestReportPreview::longReportShowsEveryPageWhole()
{
    StrictDialogs dialogs;
    const PreparedReport report = numberedPages(25000);
    ReportPreview preview(report, ReportPreview::Exports::PdfOnly);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    preview.setZoom(4.0);
    const PageView &view = *preview.pageView();
    const int height = view.pageRect(0).height();
    QVERIFY(height > 4000);
    for (const int page : {0, 9000, 24998}) {
        preview.showPage(page);
        QCOMPARE(preview.currentPage(), page);
        QCOMPARE(view.pageRect(page).top(), PageView::Gap);
        QCOMPARE(view.pageRect(page + 1).top() - view.pageRect(page).bottom() - 1, PageView::Gap);
    }
    QTest::keyClick(&preview, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(preview.currentPage(), 24999);
    QCOMPARE(view.pageRect(24999).top(), PageView::Gap);
    preview.FirstPage->trigger();
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    QCOMPARE(preview.currentPage(), 24999);
    QVERIFY(view.pageRect(24999).bottom() < view.viewport()->height());
}

void TestReportPreview::navigatesAndZooms()
{
    StrictDialogs dialogs;
    const PreparedReport report = numberedPages(20);
    ReportPreview preview(report, ReportPreview::Exports::All);
    preview.show();
    QCOMPARE(preview.currentPage(), 0);
    preview.NextPage->trigger();
    QCOMPARE(preview.currentPage(), 1);
    preview.showPage(7);
    QCOMPARE(preview.currentPage(), 7);
    preview.PriorPage->trigger();
    QCOMPARE(preview.currentPage(), 6);
    preview.ZoomIn->trigger();
    QCOMPARE(preview.zoom(), 1.25);
    QCOMPARE(preview.currentPage(), 6);
    for (int i = 0; i < 20; ++i)
        preview.ZoomOut->trigger();
    QCOMPARE(preview.zoom(), 0.25);
    QCOMPARE(preview.currentPage(), 6);
    preview.LastPage->trigger();
    QCOMPARE(preview.currentPage(), 19);
    preview.NextPage->trigger();
    QCOMPARE(preview.currentPage(), 19);
    preview.FirstPage->trigger();
    QCOMPARE(preview.currentPage(), 0);
    dialogs.answer(DialogService::Button::Ok);
    preview.Help->trigger();
    QVERIFY(dialogs.shown().last().text.contains("Page Down"));
}

void TestReportPreview::exports_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("pdf") << "out.pdf" << QStringList{"out.pdf"};
    QTest::newRow("rtf") << "out.rtf" << QStringList{"out.rtf"};
    QTest::newRow("jpeg") << "out.jpg" << QStringList{"out-1.jpg", "out-2.jpg", "out-3.jpg"};
}

void TestReportPreview::exports()
{
    QFETCH(QString, name);
    QFETCH(QStringList, written);
    StrictDialogs dialogs;
    QTemporaryDir dir;
    const PreparedReport report = numberedPages(3);
    ReportPreview preview(report, ReportPreview::Exports::All);
    dialogs.answer(dir.filePath(name));
    QAction *action = name.endsWith("pdf")   ? preview.ExportPdf
                      : name.endsWith("rtf") ? preview.ExportRtf
                                             : preview.ExportJpeg;
    action->trigger();
    QCOMPARE(dialogs.shown().first().kind, ScriptedDialogService::Kind::SaveFile);
    QVERIFY(dialogs.shown().first().file.confirmOverwrite);
    QCOMPARE(dialogs.progressSteps(), QList<int>({1, 2, 3}));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), written);
    if (name.endsWith("pdf")) {
        const QStringList pages = pdfPageTexts(dir.filePath(name));
        QCOMPARE(pages.size(), 3);
        QVERIFY(pages[2].contains("Страница 3 из 3"));
    }
    if (name.endsWith("jpg")) {
        const QImage page = QImage(dir.filePath("out-3.jpg"));
        const QColor centre = page.pixelColor(page.width() * 115 / 210, page.height() * 165 / 297);
        QVERIFY(centre.red() > 200 && centre.green() < 60);
    }
}

// The save dialog asked about "out.jpg"; the pages go to "out-1.jpg", …, asked about here.
void TestReportPreview::jpegAsksBeforeReplacing()
{
    StrictDialogs dialogs;
    QTemporaryDir dir;
    QFile old(dir.filePath("out-2.jpg"));
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();
    const PreparedReport report = numberedPages(3);
    ReportPreview preview(report, ReportPreview::Exports::All);
    dialogs.answer(dir.filePath("out.jpg"));
    dialogs.answer(DialogService::Button::No);
    preview.ExportJpeg->trigger();
    QVERIFY(dialogs.shown().last().text.contains("out-2.jpg"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"out-2.jpg"});
    QCOMPARE(QFileInfo(old).size(), 3);
}

void TestReportPreview::chosenPages_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<QString>("ranges");
    QTest::addColumn<QList<int>>("pages");
    QTest::newRow("all") << int(QPrinter::AllPages) << "" << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("list and range") << int(QPrinter::PageRange) << "1,3-4" << QList<int>{0, 2, 3};
    QTest::newRow("past the end") << int(QPrinter::PageRange) << "4-9" << QList<int>{3, 4};
    QTest::newRow("current") << int(QPrinter::CurrentPage) << "" << QList<int>{2};
}

void TestReportPreview::chosenPages()
{
    QFETCH(int, range);
    QFETCH(QString, ranges);
    QFETCH(QList<int>, pages);
    QPrinter printer;
    printer.setPrintRange(QPrinter::PrintRange(range));
    printer.setPageRanges(QPageRanges::fromString(ranges));
    QCOMPARE(::chosenPages(printer, 5, 2), pages);
}

// Printed on a printer set to another paper, the pages keep the template's paper and layout.
void TestReportPreview::printsChosenPagesOnTemplatePaper()
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(dir.filePath("printed.pdf"));
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const PreparedReport report = numberedPages(4);
    QVERIFY(printPages(printer, report, {1, 3}));
    QVERIFY(QFile::exists(dir.filePath("printed.pdf")));
    const QStringList pages = pdfPageTexts(dir.filePath("printed.pdf"));
    QCOMPARE(pages.size(), 2);
    QVERIFY(pages[0].contains("Страница 2 из 4"));
    QVERIFY(pages[1].contains("Страница 4 из 4"));

    // Without a printer the print command opens no dialog (the strict service would fail).
    if (!QPrinterInfo::availablePrinters().isEmpty())
        return;
    StrictDialogs dialogs;
    ReportPreview preview(report, ReportPreview::Exports::PdfOnly);
    preview.Print->trigger();
    QVERIFY(dialogs.shown().isEmpty());
}

// A printer whose paper was set to Letter in the print dialog gets the template's A4 back; one
// that keeps Letter gets each page whole, scaled into its sheet and centred.
void TestReportPreview::printerPaperNeverCutsThePage()
{
    QTemporaryDir dir;
    const PreparedReport report = numberedPages(3);
    StrictDialogs dialogs;
    const QString path = dir.filePath("letter.pdf");
    dialogs.answerPrint([&path](QPrinter *printer) {
        printer->setOutputFileName(path);
        printer->setPageSize(QPageSize(QPageSize::Letter));
        return true;
    });
    QPrinter printer(QPrinter::HighResolution);
    QVERIFY(printReportOn(printer, report, 0));
    QVERIFY(pdfInfoField(path, "Page size").startsWith("595"));
    QCOMPARE(pdfPageTexts(path).size(), 3);
    QVERIFY(pdfPageTexts(path)[2].contains("Страница 3 из 3"));

    const QString kept = dir.filePath("kept.pdf");
    QPrinter letter(QPrinter::HighResolution);
    letter.setOutputFileName(kept);
    letter.setFullPage(true);
    letter.setPageSize(QPageSize(QPageSize::Letter));
    QVERIFY(printPages(letter, report, {0}));
    QVERIFY(pdfInfoField(kept, "Page size").startsWith("612 x 792"));
    // The red drawing ends 20 mm above the A4 paper's bottom: scaled, it stays clear of the
    // Letter sheet's bottom and sides, and it is centred across the sheet.
    const QImage page = pdfPageImage(kept, 1, 50);
    int top = page.height(), bottom = -1, left = page.width(), right = -1;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (qRed(page.pixel(x, y)) > 200 && qGreen(page.pixel(x, y)) < 60) {
                top = qMin(top, y);
                bottom = qMax(bottom, y);
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    QVERIFY(bottom > 0 && bottom < page.height() - 20);
    QVERIFY(left > 20 && right < page.width() - 10);
    QVERIFY(pdfPageTexts(kept)[0].contains("Страница 1 из 3"));
}

void TestReportPreview::failedPrintToFileLeavesNoFile_data()
{
    QTest::addColumn<bool>("diskFull"); // else cancelled at the second page
    QTest::newRow("cancelled") << false;
    QTest::newRow("disk full") << true;
}

// A print to a file that is cancelled, or that the disk cannot hold, leaves no file behind and
// is not taken for a print done.
void TestReportPreview::failedPrintToFileLeavesNoFile()
{
    QFETCH(bool, diskFull);
    QTemporaryDir dir;
    const QString path = dir.filePath("printed.pdf");
    StrictDialogs dialogs;
    dialogs.answerPrint([&path](QPrinter *printer) {
        printer->setOutputFileName(path);
        return true;
    });
    if (!diskFull)
        dialogs.cancelProgressAt(2);
    // A file size limit makes writes fail as a full disk does.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (diskFull) {
        rlimit limited = saved;
        limited.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    QPrinter printer(QPrinter::HighResolution);
    std::optional<bool> printed;
    std::optional<FileWriteError> thrown;
    try {
        printed = printReportOn(printer, numberedPages(5), 0);
    } catch (const FileWriteError &error) {
        thrown = error;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    if (diskFull) {
        QVERIFY(thrown);
        QCOMPARE(thrown->code(), FileWriteError::Code::Write);
    } else {
        QCOMPARE(printed, std::optional<bool>(false));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestReportPreview::closes()
{
    StrictDialogs dialogs;
    const PreparedReport report = numberedPages(2);
    ReportPreview preview(report, ReportPreview::Exports::PdfOnly);
    int pages = 0;
    dialogs.answerModal([&pages](QDialog *window) {
        auto *shown = qobject_cast<ReportPreview *>(window);
        pages = shown->pageCount();
        QTimer::singleShot(0, shown->Exit, &QAction::trigger);
        return shown->exec();
    });
    QCOMPARE(DialogService::instance().execModal(&preview), int(QDialog::Accepted));
    QCOMPARE(dialogs.modalWindows(), QStringList{"Предварительный просмотр"});
    QCOMPARE(pages, 2);
}

// A preview that can lay its report out anew offers the page setup; the chosen paper and
// orientation reach the relayout, and the preview shows and exports the new pages.
void TestReportPreview::pageSetupLaysPagesOutAnew()
{
    StrictDialogs dialogs;
    ReportPreview fixed(numberedPages(2), ReportPreview::Exports::PdfOnly);
    QVERIFY(!fixed.PageSetup->isVisible());

    ReportPreview preview(numberedPages(2), ReportPreview::Exports::All);
    QPageLayout asked;
    preview.setRelayout([&asked](const QPageLayout &layout) {
        asked = layout;
        PreparedReport pages = numberedPages(3);
        pages.tmpl.paper = layout.pageSize().id();
        pages.tmpl.orientation = layout.orientation();
        return pages;
    });
    QVERIFY(preview.PageSetup->isVisible());
    dialogs.answer(QVariant()); // cancelled: nothing changes
    preview.PageSetup->trigger();
    QCOMPARE(preview.pageCount(), 2);
    dialogs.answer(QVariant::fromValue(
        QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF())));
    preview.PageSetup->trigger();
    QCOMPARE(asked.pageSize().id(), QPageSize::A5);
    QCOMPARE(preview.pageCount(), 3);
    preview.LastPage->trigger();
    QCOMPARE(preview.currentPage(), 2);
    QTemporaryDir dir;
    dialogs.answer(dir.filePath("out.pdf"));
    preview.ExportPdf->trigger();
    QCOMPARE(pdfInfoField(dir.filePath("out.pdf"), "Page size"),
             QStringLiteral("595 x 420 pts (A5)"));
}

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
