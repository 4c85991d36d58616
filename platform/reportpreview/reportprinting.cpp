/*
 * Prints a prepared report. printReport returns false without a dialog when no printer is
 * installed, and otherwise makes a high-resolution printer for printReportOn. printReportOn sets
 * the template's paper, runs the print dialog, sets the paper again and picks pages with
 * chosenPages. It then either draws them with printPages, placed by paperOnSheet, or, for output
 * to a file, renders them as PDF through an AtomicFile. A cancelled progress step stops either
 * path.
 */
#include "platform/reportpreview/reportprinting.h"

#include "platform/dialogs/dialogservice.h"
#include "platform/files/atomicfile.h"
#include "platform/report/pagepainter.h"
#include "platform/report/pdfoutput.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

QList<int> chosenPages(const QPrinter &printer, int pageCount, int currentPage)
{
    QList<int> pages;
    for (int page = 0; page < pageCount; ++page) {
        // Ranges count from 1: for 5 pages with range "2-3", pages 1 and 2 (from 0) are chosen.
        // Any range other than current page or page range chooses every page.
        const bool chosen = printer.printRange() == QPrinter::CurrentPage
                                ? page == currentPage
                                : printer.printRange() != QPrinter::PageRange ||
                                      printer.pageRanges().contains(page + 1);
        if (chosen)
            pages << page;
    }
    return pages;
}

QRectF paperOnSheet(const QPrinter &printer, const QSizeF &paper)
{
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    // Printer pixels per millimetre: 1200 dpi gives about 47.24.
    const double perMm = printer.resolution() / 25.4;
    const QSizeF sheet = layout.fullRect(QPageLayout::Millimeter).size();
    // Sizes within 1 mm count as the same paper, which absorbs rounding between units.
    if (qAbs(sheet.width() - paper.width()) < 1 && qAbs(sheet.height() - paper.height()) < 1)
        return QRectF(QPointF(), paper * perMm);
    const QRectF printable = QRectF(QPointF(), sheet).marginsRemoved(layout.minimumMargins());
    QRectF target(QPointF(), paper.scaled(printable.size(), Qt::KeepAspectRatio));
    target.moveCenter(printable.center());
    return QRectF(target.topLeft() * perMm, target.size() * perMm);
}

bool printPages(QPrinter &printer, const report::PreparedReport &report, const QList<int> &pages,
                const report::StepFunction &step)
{
    QPainter painter(&printer);
    report::PagePainter pagePainter(painter, paperOnSheet(printer, report.tmpl.paperSize()),
                                    report);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // A new page comes only between pages, so no blank sheet leads the print.
        if (i > 0)
            printer.newPage();
        pagePainter.draw(pages[i]);
        // step gets the number of pages done. A false from it aborts the print job.
        if (step && !step(int(i + 1))) {
            printer.abort();
            return false;
        }
    }
    return true;
}

bool printReport(const report::PreparedReport &report, int currentPage)
{
    if (QPrinterInfo::availablePrinters().isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    return printReportOn(printer, report, currentPage);
}

bool printReportOn(QPrinter &printer, const report::PreparedReport &report, int currentPage)
{
    // Full page makes coordinates start at the paper's edge, as paperOnSheet assumes.
    printer.setFullPage(true);
    printer.setPageLayout(report.tmpl.pageLayout());
    printer.setCopyCount(1);
    printer.setCollateCopies(true);
    DialogService &dialogs = DialogService::instance();
    if (!dialogs.print(&printer))
        return false;
    // The dialog gives the printer its own default paper (or the one chosen under its
    // properties); the pages are the template's, so its paper goes back in.
    printer.setPageLayout(report.tmpl.pageLayout());
    const QList<int> pages = chosenPages(printer, report.pageCount(), currentPage);
    const std::unique_ptr<Progress> progress = dialogs.progress(
        QStringLiteral("Печать"), QStringLiteral("Печать страниц…"), int(pages.size()));
    // The progress is captured by reference; it outlives every call to step, which all happen
    // before this function returns.
    const report::StepFunction step = [&progress](int done) { return progress->step(done); };
    if (printer.outputFileName().isEmpty())
        return printPages(printer, report, pages, step);
    // A print to a file is the PDF output of the chosen pages, written through a temporary file
    // whose every write is checked: a cancelled or failed print leaves no file.
    AtomicFile file(printer.outputFileName());
    if (!report::renderPdf(report, file.device(), step, pages))
        return false;
    // Commits only after renderPdf succeeded, so a failed or cancelled render leaves no file.
    file.commit();
    return true;
}
