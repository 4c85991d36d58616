/*
 * Gives each temporary file a random hidden name beside its target and counts the live ones, so
 * SIGINT and SIGTERM are only recorded while any exist. The writer sees the record through
 * throwIfWriteInterrupted and unwinds. The destructor that brings the count to zero re-raises the
 * signal.
 */
#include "platform/files/pendingfile.h"

#include "platform/files/filewriteerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::atomic<int> pendingCount{0};
volatile std::sig_atomic_t interruptSignal = 0;

void endWithSignal(int signal)
{
    // With the default action back, raising the signal ends the program as if no handler were
    // installed.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

extern "C" void onInterrupt(int signal)
{
    if (pendingCount.load() == 0)
        endWithSignal(signal);
    else
        interruptSignal = signal;
}

// The rename that refuses an existing target; file systems without it get a hard link, which
// refuses one as well.
int renameNoReplace(const char *from, const char *to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    // Only a flag the kernel or file system does not offer falls back to the hard link; EEXIST and
    // every other failure return with errno set.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    if (::link(from, to) != 0)
        return -1;
    ::unlink(from);
    return 0;
}

} // namespace

PendingFile::PendingFile(const QString &target)
{
    const QFileInfo info(target);
    // For example, "/out/a.pdf" and a random 0x1a2b give "/out/.a.pdf.00001a2b.tmp"; no file is
    // created here.
    m_path = info.dir().filePath(
        QStringLiteral(".%1.%2.tmp")
            .arg(info.fileName())
            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    ++pendingCount;
}

PendingFile::~PendingFile()
{
    if (!m_placed)
        ::unlink(QFile::encodeName(m_path).constData());
    if (--pendingCount == 0 && interruptSignal != 0)
        endWithSignal(interruptSignal);
}

int PendingFile::place(const QString &target, bool replace)
{
    const QByteArray from = QFile::encodeName(m_path);
    const QByteArray to = QFile::encodeName(target);
    const int done = replace ? ::rename(from.constData(), to.constData())
                             : renameNoReplace(from.constData(), to.constData());
    if (done != 0)
        return errno;
    // This is set before the sync because the temporary name is gone after the rename. A folder
    // that cannot be opened is left unsynced, and the place still succeeds.
    m_placed = true;
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // the new name survives a power cut
        ::close(fd);
    }
    return 0;
}

void removePendingFilesOnInterrupt()
{
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume rather than failing with EINTR, so the writer reaches its
    // own check.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool writeInterrupted()
{
    return interruptSignal != 0;
}

void throwIfWriteInterrupted(const QString &target)
{
    if (writeInterrupted())
        throwFileWriteError(FileWriteError::Code::Interrupted, target, EINTR);
}
