#include "platform/reportpreview/reportprinting.h"

#include "platform/dialogs/dialogservice.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

QList<int> chosenPages(const QPrinter &printer, int pageCount, int currentPage)
{
    QList<int> pages;
    for (int page = 0; page < pageCount; ++page) {
        const bool chosen = printer.printRange() == QPrinter::CurrentPage
                                ? page == currentPage
                                : printer.printRange() != QPrinter::PageRange ||
                                      printer.pageRanges().contains(page + 1);
        if (chosen)
            pages << page;
    }
    return pages;
}

bool printPages(QPrinter &printer, const report::PreparedReport &report, const QList<int> &pages,
                const report::StepFunction &step)
{
    QPainter painter(&printer);
    // The template's paper at the printer's resolution, from the paper's corner: another
    // printer's paper changes neither the pages nor the places on them.
    const QSizeF paper = report.tmpl.paperSize() / 25.4 * printer.resolution();
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            printer.newPage();
        report.drawPage(painter, QRectF(QPointF(), paper), pages[i]);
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
    printer.setFullPage(true);
    printer.setPageLayout(report.tmpl.pageLayout());
    printer.setCopyCount(1);
    printer.setCollateCopies(true);
    DialogService &dialogs = DialogService::instance();
    if (!dialogs.print(&printer))
        return false;
    const QList<int> pages = chosenPages(printer, report.pageCount(), currentPage);
    const std::unique_ptr<Progress> progress = dialogs.progress(
        QStringLiteral("Печать"), QStringLiteral("Печать страниц…"), int(pages.size()));
    return printPages(printer, report, pages,
                      [&progress](int done) { return progress->step(done); });
}
