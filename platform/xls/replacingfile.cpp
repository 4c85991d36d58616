/*
 * Creates a hidden temporary file beside the target and swaps it in only on commit(). The
 * constructor picks an unused random name and creates it exclusively. closeHandle() forces the
 * data to the disk and closes the file, and commit() then renames the file over the target. The
 * destructor closes and removes any temporary file that was never committed. Failures before the
 * file exists read "StgCreateDocFile error N"; later ones use writeFailureText.
 */
#include "platform/xls/replacingfile.h"

#include "platform/shared/apperror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

[[noreturn]] void cannotCreate(int code)
{
    throw AppError(QStringLiteral("StgCreateDocFile error %1").arg(code));
}

// fflush hands the C library's buffer to the system, and _commit or fsync asks the system to put
// it on the disk before the rename publishes the file.
bool flushToDisk(std::FILE *file)
{
    if (std::fflush(file) != 0)
        return false;
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

// Puts from in the place of to, replacing it; returns 0 or the system's error code.
int replaceFile(const QString &from, const QString &to)
{
#ifdef _WIN32
    // MOVEFILE_REPLACE_EXISTING lets the move overwrite the target. On POSIX, rename replaces the
    // target in one step when both names share a file system, which the folder choice ensures.
    if (MoveFileExW(reinterpret_cast<LPCWSTR>(from.utf16()), reinterpret_cast<LPCWSTR>(to.utf16()),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    return int(GetLastError());
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0
               ? 0
               : errno;
#endif
}

} // namespace

QString writeFailureText(const QString &path, int errorCode)
{
    return QStringLiteral("Ошибка записи файла %1: %2")
        .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errorCode)));
}

ReplacingFile::ReplacingFile(const QString &target) : m_target(target)
{
    const QFileInfo info(target);
    // A directory or an unwritable target is refused before any temporary file is made.
    if (info.isDir())
        cannotCreate(EISDIR);
    if (info.exists() && !info.isWritable())
        cannotCreate(EACCES);
    // For "out.xlsx" this gives names like ".out.xlsx.k3f9a2.tmp", in the target's own folder.
    const QString stem = info.dir().filePath(QLatin1Char('.') + info.fileName() + QLatin1Char('.'));
    for (int attempt = 0; attempt < 100 && !m_file; ++attempt) {
        m_temporary = stem + QString::number(QRandomGenerator::global()->generate(), 36) +
                      QStringLiteral(".tmp");
        m_file = std::fopen(QFile::encodeName(m_temporary).constData(), "wbx");
        // The "x" mode makes fopen fail with EEXIST when the name is taken, so a clash just draws
        // a new name. Any other error is thrown at once, and after 100 clashes EEXIST is reported.
        if (!m_file && errno != EEXIST)
            cannotCreate(errno);
    }
    if (!m_file)
        cannotCreate(EEXIST);
    // A replaced file keeps who may read it.
    if (info.exists())
        QFile::setPermissions(m_temporary, QFile::permissions(target));
}

ReplacingFile::~ReplacingFile()
{
    if (m_file)
        std::fclose(m_file);
    if (!m_committed)
        QFile::remove(m_temporary);
}

void ReplacingFile::closeHandle()
{
    if (!m_file)
        return;
    const bool flushed = flushToDisk(m_file);
    // errno is saved before fclose can overwrite it. The flush's error is reported first, and the
    // close's only when the flush succeeded. The handle is cleared either way, so the destructor
    // never closes it twice.
    const int flushError = errno;
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    if (!flushed || !closed)
        throw AppError(writeFailureText(m_target, flushed ? errno : flushError));
}

void ReplacingFile::commit()
{
    closeHandle();
    // closeHandle() does nothing when the file is already closed. m_committed is set only after
    // the rename, so a failed rename still lets the destructor remove the temporary file.
    if (const int code = replaceFile(m_temporary, m_target))
        throw AppError(writeFailureText(m_target, code));
    m_committed = true;
}
