/*
 * Turns an errno value into a short Russian phrase for messages, falling back to the system's own
 * text.
 */
#include "platform/shared/systemerror.h"

#include <cerrno>
#include <cstring>

QString systemErrorText(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("нет места на диске");
    case EDQUOT:
        return QStringLiteral("превышена квота диска");
    case EACCES:
    // Both permission codes read the same to the operator.
    case EPERM:
        return QStringLiteral("нет доступа");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case ENOENT:
        return QStringLiteral("файл или папка не найдены");
    case ENOTDIR:
        return QStringLiteral("в пути есть файл вместо папки");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    case EISDIR:
        return QStringLiteral("это папка, а не файл");
    case EFBIG:
        return QStringLiteral("файл слишком велик");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя файла");
    case EINTR:
        return QStringLiteral("запись прервана");
    default:
        // Any other code shows its number with the C library's message, decoded from the local
        // 8-bit encoding.
        return QStringLiteral("системная ошибка %1 (%2)")
            .arg(error)
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}
