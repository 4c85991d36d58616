/*
 * Picks an output format from a file's extension and writes prepared pages in it. PDF, RTF and
 * JPEG go through the report writers with a progress callback, while PNG is written here as one
 * picture of the first page. The callback is built from the page count once, before any writing
 * starts.
 */
#include "cli/pageoutput.h"

#include "cli/commands.h"
#include "platform/report/jpegoutput.h"
#include "platform/report/outputfile.h"
#include "platform/report/pageimage.h"
#include "platform/report/pdfoutput.h"
#include "platform/report/rtfoutput.h"
#include "platform/shared/apperror.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace {

// Outputs of this many pages or more tell their progress.
constexpr int LongOutput = 50;

void writePng(const report::PreparedReport &pages, const QString &path)
{
    // QSaveFile replaces the target only when committed, so throwing before the commit leaves an
    // existing file as it was.
    QSaveFile file(path);
    report::openOutput(file);
    QImageWriter writer(&file, "png");
    if (!writer.write(report::pageImage(pages, 0, report::PictureDpi)))
        throw AppError(report::outputErrorText(path, writer.errorString()));
    report::commitOutput(file);
}

} // namespace

std::optional<PageFormat> pageFormatOf(const QString &path)
{
    // Only the part after the last dot counts, and it is lowercased: "Scan.JPEG" gives Jpeg,
    // "a.pdf.bak" gives nothing.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return PageFormat::Pdf;
    if (suffix == QLatin1String("rtf"))
        return PageFormat::Rtf;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return PageFormat::Jpeg;
    if (suffix == QLatin1String("png"))
        return PageFormat::Png;
    return std::nullopt;
}

report::StepFunction progressOnStderr(int pages)
{
    if (pages < LongOutput)
        return {};
    return [pages](int done) {
        // With 50 pages or more the step is at least 5, so the modulus never divides by zero; for
        // 120 pages the lines come at 12, 24, … 120.
        if (done % (pages / 10) == 0 || done == pages)
            err() << "страница " << done << " из " << pages << Qt::endl;
        return true;
    };
}

void writePages(const report::PreparedReport &pages, PageFormat format, const QString &path)
{
    const report::StepFunction step = progressOnStderr(pages.pageCount());
    switch (format) {
    case PageFormat::Pdf:
        report::writePdf(pages, path, step);
        break;
    case PageFormat::Rtf:
        report::writeRtf(pages, path, step);
        break;
    case PageFormat::Jpeg:
        report::writeJpegPages(pages, path, step);
        break;
    case PageFormat::Png:
        writePng(pages, path);
        break;
    }
}
