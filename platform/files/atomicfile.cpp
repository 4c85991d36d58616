#include "platform/files/atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using Code = FileWriteError::Code;

// The file a write to target replaces: the target itself, or what its symbolic links name.
QString destinationOf(const QString &target)
{
    const QFileInfo info(target);
    if (!info.isSymLink())
        return target;
    const QString resolved = info.canonicalFilePath();
    // A dangling link: the file it names is created.
    return resolved.isEmpty() ? info.symLinkTarget() : resolved;
}

// Refuses a folder and a write-protected file; nothing for a target that does not exist yet.
void checkTarget(const QString &target, const QString &destination)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(destination).constData(), &status) != 0)
        return;
    if (S_ISDIR(status.st_mode))
        throwFileWriteError(Code::Refused, target, EISDIR);
    const bool noWriteBit = (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    if (noWriteBit || ::access(QFile::encodeName(destination).constData(), W_OK) != 0)
        throwFileWriteError(Code::Refused, target, EACCES);
}

bool syncAndClose(std::FILE *stream, int &error)
{
    const bool synced = std::fflush(stream) == 0 && ::fsync(fileno(stream)) == 0;
    error = synced ? 0 : errno;
    const bool closed = std::fclose(stream) == 0;
    if (synced && !closed)
        error = errno;
    return synced && closed;
}

} // namespace

AtomicFile::AtomicFile(const QString &target)
    : m_target(target), m_destination(destinationOf(target)), m_pending(m_destination)
{
    checkTarget(m_target, m_destination);
    // "x": never an existing file; the mode is 0666 less the umask.
    m_stream = std::fopen(QFile::encodeName(m_pending.path()).constData(), "wbx");
    if (!m_stream)
        throwFileWriteError(Code::Create, m_target, errno);
    struct stat status = {};
    if (::stat(QFile::encodeName(m_destination).constData(), &status) == 0)
        ::fchmod(fileno(m_stream), status.st_mode & 07777);
}

AtomicFile::~AtomicFile()
{
    m_device.reset();
    if (m_stream)
        std::fclose(m_stream);
}

QIODevice &AtomicFile::device()
{
    if (!m_device) {
        m_device = std::make_unique<QFile>();
        m_device->open(m_stream, QIODevice::WriteOnly | QIODevice::Unbuffered,
                       QFileDevice::DontCloseHandle);
    }
    return *m_device;
}

void AtomicFile::write(const QByteArray &bytes)
{
    errno = 0; // a short write that leaves no reason is told as EIO, not an older error
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_stream) != size_t(bytes.size()))
        throwFileWriteError(Code::Write, m_target, errno);
}

void AtomicFile::finish()
{
    if (!m_stream)
        return;
    const bool deviceFailed = m_device && m_device->error() != QFileDevice::NoError;
    m_device.reset();
    std::FILE *stream = std::exchange(m_stream, nullptr);
    const bool streamFailed = std::ferror(stream) != 0;
    int error = 0;
    // A failed write usually fails again on the flush, which tells why.
    if (!syncAndClose(stream, error) || deviceFailed || streamFailed)
        throwFileWriteError(Code::Write, m_target, error);
}

void AtomicFile::place()
{
    throwIfWriteInterrupted(m_target);
    if (const int error = m_pending.place(m_destination))
        throwFileWriteError(Code::Place, m_target, error);
}

void AtomicFile::commit()
{
    finish();
    place();
}

AtomicFile &AtomicFileSet::add(const QString &target)
{
    m_files.push_back(std::make_unique<AtomicFile>(target));
    return *m_files.back();
}

void AtomicFileSet::commit()
{
    for (const auto &file : m_files)
        file->finish();
    for (const auto &file : m_files)
        file->place();
}
