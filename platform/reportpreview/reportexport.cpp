/*
 * Runs the preview's export in two calls. askExportPath gets a path from the save dialog built by
 * exportRequest and asks about replacing the other page files. exportReport then writes the pages
 * at that path, with the progress dialog's step deciding whether to go on.
 */
#include "platform/reportpreview/reportexport.h"

#include "platform/dialogs/dialogservice.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Each format gets its own texts and suffix; the other fields stay the same for all four.
DialogService::FileRequest exportRequest(report::PageFormat format)
{
    DialogService::FileRequest request;
    switch (format) {
    case report::PageFormat::Pdf:
        request = {QStringLiteral("Экспорт в PDF"),
                   QStringLiteral("Файл PDF (*.pdf)"),
                   {},
                   {},
                   QStringLiteral("pdf"),
                   true};
        break;
    case report::PageFormat::Rtf:
        request = {QStringLiteral("Экспорт в RTF"),
                   QStringLiteral("Документ RTF (*.rtf)"),
                   {},
                   {},
                   QStringLiteral("rtf"),
                   true};
        break;
    case report::PageFormat::Jpeg:
        request = {QStringLiteral("Экспорт в JPEG"),
                   QStringLiteral("Рисунок JPEG (*.jpg)"),
                   {},
                   {},
                   QStringLiteral("jpg"),
                   true};
        break;
    case report::PageFormat::Png:
        request = {QStringLiteral("Экспорт в PNG"),
                   QStringLiteral("Рисунок PNG (*.png)"),
                   {},
                   {},
                   QStringLiteral("png"),
                   true};
        break;
    }
    return request;
}

bool replaceConfirmed(const QString &path)
{
    return DialogService::instance().messageBox(
               QStringLiteral("Файл %1 уже существует.\nЗаменить его?")
                   .arg(QDir::toNativeSeparators(path)),
               QStringLiteral("Экспорт"), DialogService::Icon::Question,
               DialogService::Buttons::YesNo) == DialogService::Button::Yes;
}

} // namespace

std::optional<QString> askExportPath(report::PageFormat format, int pageCount)
{
    const std::optional<QString> path = DialogService::instance().saveFile(exportRequest(format));
    // An empty path counts as a cancel.
    if (!path || path->isEmpty())
        return std::nullopt;
    // The dialog asked about the chosen name; the page files of a picture format are others.
    for (const QString &page : report::pageOutputPaths(format, *path, pageCount)) {
        if (page != *path && QFileInfo::exists(page))
            return replaceConfirmed(page) ? path : std::nullopt;
    }
    return path;
}

bool exportReport(const report::PreparedReport &report, report::PageFormat format,
                  const QString &path)
{
    // The progress runs to the page count; the lambda hands each count to it and returns its
    // answer, so cancelling in the dialog stops writePages.
    const std::unique_ptr<Progress> progress = DialogService::instance().progress(
        QStringLiteral("Экспорт"), QStringLiteral("Запись страниц…"), report.pageCount());
    const report::StepFunction step = [&progress](int done) { return progress->step(done); };
    // The result is writePages' own: false when cancelled.
    return report::writePages(report, format, path, step);
}
