#include "platform/report/pdfoutput.h"

#include <QPainter>
#include <QPdfWriter>

namespace report {

bool renderPdf(const PreparedReport &report, QIODevice &device, const StepFunction &step)
{
    QPdfWriter writer(&device);
    writer.setPageLayout(report.tmpl.pageLayout());
    writer.setCreator(QStringLiteral("Ortan - LK7"));
    QPainter painter(&writer);
    const QRectF paper(0, 0, writer.width(), writer.height());
    for (int page = 0; page < report.pageCount(); ++page) {
        if (page > 0)
            writer.newPage();
        report.drawPage(painter, paper, page);
        if (step && !step(page + 1))
            return false;
    }
    return true;
}

} // namespace report
