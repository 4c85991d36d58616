#include "platform/files/filewriteerror.h"

#include "platform/shared/systemerror.h"

#include <QDir>
#include <cerrno>

QString fileWriteErrorText(const QString &path, int systemError)
{
    return QStringLiteral("Не удалось записать файл %1: %2")
        .arg(QDir::toNativeSeparators(path), systemErrorText(systemError));
}

void throwFileWriteError(FileWriteError::Code code, const QString &path, int systemError)
{
    // A call that failed without leaving a reason is reported as an input/output error.
    const int reason = systemError ? systemError : EIO;
    throw FileWriteError(code, path, reason, fileWriteErrorText(path, reason));
}
