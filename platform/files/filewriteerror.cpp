#include "platform/files/filewriteerror.h"

#include "platform/shared/systemerror.h"

#include <QDir>

QString fileWriteErrorText(const QString &path, int systemError)
{
    return QStringLiteral("Не удалось записать файл %1: %2")
        .arg(QDir::toNativeSeparators(path), systemErrorText(systemError));
}

void throwFileWriteError(FileWriteError::Code code, const QString &path, int systemError)
{
    throw FileWriteError(code, path, systemError, fileWriteErrorText(path, systemError));
}
