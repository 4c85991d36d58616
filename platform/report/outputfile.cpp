/*
 * Wraps QSaveFile's open and commit so that a failure becomes an AppError. Its text names the file
 * with native separators and the reason Qt gives, in the same wording as fileWriteErrorText.
 */
#include "platform/report/outputfile.h"

#include "platform/shared/apperror.h"

#include <QDir>

namespace report {

QString outputErrorText(const QString &path, const QString &reason)
{
    return QStringLiteral("Не удалось записать файл %1: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

void openOutput(QSaveFile &file)
{
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(outputErrorText(file.fileName(), file.errorString()));
}

void commitOutput(QSaveFile &file)
{
    if (!file.commit())
        throw AppError(outputErrorText(file.fileName(), file.errorString()));
}

} // namespace report
