/*
 * Turns a prepared report into files through AtomicFile. PDF and RTF are rendered as one document
 * onto a single file's device. JPEG and PNG become one picture file per page, collected in an
 * AtomicFileSet. writePages wraps the caller's step so an interrupt is checked after every page,
 * then picks the path by format.
 */
#include "platform/report/pageoutput.h"

#include "platform/files/atomicfile.h"
#include "platform/report/pageimage.h"
#include "platform/report/pdfoutput.h"
#include "platform/report/rtfoutput.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <cerrno>

namespace report {

namespace {

bool isPicture(PageFormat format)
{
    return format == PageFormat::Jpeg || format == PageFormat::Png;
}

// A writer that failed: the flush names the system's reason when there is one.
[[noreturn]] void writeFailed(AtomicFile &file)
{
    // finish() throws with the system's reason when the flush fails; otherwise the writer's
    // failure is reported as EIO.
    file.finish();
    throwFileWriteError(FileWriteError::Code::Write, file.target(), EIO);
}

bool writeDocument(const PreparedReport &report, PageFormat format, const QString &path,
                   const StepFunction &step)
{
    AtomicFile file(path);
    const bool done = format == PageFormat::Pdf ? renderPdf(report, file.device(), step)
                                                : renderRtf(report, file.device(), step);
    // On a cancel the AtomicFile is never placed, so the target stays as it was.
    if (!done)
        return false;
    file.commit();
    return true;
}

bool writePictures(const PreparedReport &report, PageFormat format, const QString &path,
                   const StepFunction &step)
{
    const QStringList targets = pageOutputPaths(format, path, report.pageCount());
    AtomicFileSet files;
    for (int page = 0; page < report.pageCount(); ++page) {
        // Each file is added before its picture is written, so an exception here leaves nothing
        // placed.
        AtomicFile &file = files.add(targets[page]);
        QImageWriter writer(&file.device(), format == PageFormat::Jpeg ? "jpeg" : "png");
        if (format == PageFormat::Jpeg)
            writer.setQuality(90);
        if (!writer.write(pageImage(report, page, PictureDpi)))
            writeFailed(file);
        if (step && !step(page + 1))
            return false;
    }
    // Only here, after every page is written, does any file replace its target.
    files.commit();
    return true;
}

} // namespace

std::optional<PageFormat> pageFormatOf(const QString &path)
{
    // Only the last extension counts: "a.JPEG" is Jpeg, while "a.pdf.gz" gives nothing.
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

QString pageFormatSuffix(PageFormat format)
{
    switch (format) {
    case PageFormat::Pdf:
        return QStringLiteral("pdf");
    case PageFormat::Rtf:
        return QStringLiteral("rtf");
    case PageFormat::Jpeg:
        return QStringLiteral("jpg");
    case PageFormat::Png:
        // Png shares the final return, which also answers any value outside the enum.
        break;
    }
    return QStringLiteral("png");
}

QStringList pageOutputPaths(PageFormat format, const QString &path, int pageCount)
{
    if (!isPicture(format))
        return {path};
    const QFileInfo info(path);
    // For example, Png at "out/report" with 2 pages gives "out/report-1.png" and
    // "out/report-2.png".
    const QString suffix = info.suffix().isEmpty() ? pageFormatSuffix(format) : info.suffix();
    const QString stem =
        info.dir().filePath(info.suffix().isEmpty() ? info.fileName() : info.completeBaseName());
    QStringList paths;
    for (int page = 1; page <= pageCount; ++page)
        paths.append(QStringLiteral("%1-%2.%3").arg(stem).arg(page).arg(suffix));
    return paths;
}

bool writePages(const PreparedReport &report, PageFormat format, const QString &path,
                const StepFunction &step)
{
    // An interrupt stops the output at the next page.
    const StepFunction checked = [&](int done) {
        // The interrupt is checked before the caller's step sees the count. The wrapper is never
        // empty, so the writers call it after every page even when the caller gave no step.
        throwIfWriteInterrupted(path);
        return !step || step(done);
    };
    return isPicture(format) ? writePictures(report, format, path, checked)
                             : writeDocument(report, format, path, checked);
}

} // namespace report
