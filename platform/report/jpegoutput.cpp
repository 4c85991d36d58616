/*
 * Writes a report as one JPEG per page. Each page is encoded into its own temporary file in the
 * target's folder. Only after the last page are the temporaries renamed to the numbered targets,
 * in page order.
 */
#include "platform/report/jpegoutput.h"

#include "platform/report/outputfile.h"
#include "platform/report/pageimage.h"
#include "platform/report/rtfoutput.h"
#include "platform/shared/apperror.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryFile>

namespace report {

namespace {

// Pictures written so far under temporary names; removed unless all were put in place.
class PendingFiles
{
public:
    ~PendingFiles()
    {
        for (const QString &temporary : m_temporary)
            QFile::remove(temporary);
    }
    void write(const QImage &image, const QString &target)
    {
        QTemporaryFile file(QFileInfo(target).dir().filePath(QStringLiteral(".XXXXXX.jpg")));
        // The file is kept past this scope, and its name is recorded before encoding, so a failed
        // or cancelled output still has it removed by the destructor.
        file.setAutoRemove(false);
        if (!file.open())
            throw AppError(outputErrorText(target, file.errorString()));
        m_temporary.append(file.fileName());
        QImageWriter writer(&file, "jpeg");
        writer.setQuality(90);
        if (!writer.write(image))
            throw AppError(outputErrorText(target, writer.errorString()));
    }
    void commit(const QStringList &targets)
    {
        // m_temporary[i] belongs to targets[i], so the targets must come in the order the pages
        // were written.
        for (qsizetype i = 0; i < targets.size(); ++i) {
            QFile::remove(targets[i]);
            QFile file(m_temporary[i]);
            if (!file.rename(targets[i]))
                throw AppError(outputErrorText(targets[i], file.errorString()));
        }
        // Files already placed must not be removed on destruction.
        m_temporary.clear();
    }

private:
    QStringList m_temporary;
};

} // namespace

QStringList jpegPagePaths(const QString &path, int pageCount)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("jpg") : info.suffix();
    // For example, "dir/a.b.jpeg" gives stem "dir/a.b" and suffix "jpeg". "dir/report" gives stem
    // "dir/report" and suffix "jpg", so page 1 is "dir/report-1.jpg".
    const QString stem =
        info.dir().filePath(info.suffix().isEmpty() ? info.fileName() : info.completeBaseName());
    QStringList paths;
    for (int page = 1; page <= pageCount; ++page)
        paths.append(QStringLiteral("%1-%2.%3").arg(stem).arg(page).arg(suffix));
    return paths;
}

bool writeJpegPages(const PreparedReport &report, const QString &path, const StepFunction &step)
{
    const QStringList targets = jpegPagePaths(path, report.pageCount());
    PendingFiles pending;
    for (int page = 0; page < report.pageCount(); ++page) {
        pending.write(pageImage(report, page, PictureDpi), targets[page]);
        // A cancel returns before commit, and the destructor removes every picture written so far.
        if (step && !step(page + 1))
            return false;
    }
    pending.commit(targets);
    return true;
}

} // namespace report
