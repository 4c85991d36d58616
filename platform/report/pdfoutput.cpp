#include "platform/report/pdfoutput.h"

#include "platform/report/outputfile.h"

#include <QPainter>
#include <QPdfWriter>

namespace report {

bool writePdf(const PreparedReport &report, const QString &path, const StepFunction &step)
{
    QSaveFile file(path);
    openOutput(file);
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(report.tmpl.pageLayout());
        writer.setCreator(QStringLiteral("Ortan - LK7"));
        QPainter painter(&writer);
        const QRectF paper(0, 0, writer.width(), writer.height());
        for (int page = 0; page < report.pageCount(); ++page) {
            if (page > 0)
                writer.newPage();
            report.drawPage(painter, paper, page);
            if (step && !step(page + 1))
                return false; // the unfinished file is discarded with it
        }
    }
    commitOutput(file);
    return true;
}

} // namespace report
