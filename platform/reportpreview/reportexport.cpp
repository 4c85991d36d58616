#include "platform/reportpreview/reportexport.h"

#include "platform/dialogs/dialogservice.h"
#include "platform/report/jpegoutput.h"
#include "platform/report/pdfoutput.h"
#include "platform/report/rtfoutput.h"

#include <QDir>
#include <QFileInfo>

namespace {

DialogService::FileRequest exportRequest(ExportFormat format)
{
    DialogService::FileRequest request;
    switch (format) {
    case ExportFormat::Pdf:
        request = {QStringLiteral("Экспорт в PDF"),
                   QStringLiteral("Файл PDF (*.pdf)"),
                   {},
                   {},
                   QStringLiteral("pdf"),
                   true};
        break;
    case ExportFormat::Rtf:
        request = {QStringLiteral("Экспорт в RTF"),
                   QStringLiteral("Документ RTF (*.rtf)"),
                   {},
                   {},
                   QStringLiteral("rtf"),
                   true};
        break;
    case ExportFormat::Jpeg:
        request = {QStringLiteral("Экспорт в JPEG"),
                   QStringLiteral("Рисунок JPEG (*.jpg)"),
                   {},
                   {},
                   QStringLiteral("jpg"),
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

std::optional<QString> askExportPath(ExportFormat format, int pageCount)
{
    const std::optional<QString> path = DialogService::instance().saveFile(exportRequest(format));
    if (!path || path->isEmpty())
        return std::nullopt;
    if (format == ExportFormat::Jpeg) {
        for (const QString &page : report::jpegPagePaths(*path, pageCount)) {
            if (QFileInfo::exists(page))
                return replaceConfirmed(page) ? path : std::nullopt;
        }
    }
    return path;
}

bool exportReport(const report::PreparedReport &report, ExportFormat format, const QString &path)
{
    const std::unique_ptr<Progress> progress = DialogService::instance().progress(
        QStringLiteral("Экспорт"), QStringLiteral("Запись страниц…"), report.pageCount());
    const report::StepFunction step = [&progress](int done) { return progress->step(done); };
    switch (format) {
    case ExportFormat::Pdf:
        return report::writePdf(report, path, step);
    case ExportFormat::Rtf:
        return report::writeRtf(report, path, step);
    case ExportFormat::Jpeg:
        return report::writeJpegPages(report, path, step);
    }
    return false;
}
