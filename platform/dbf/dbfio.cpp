#include "platform/dbf/dbfio.h"

#include "platform/dbf/dbferror.h"
#include "platform/files/pendingfile.h"
#include "platform/shared/systemerror.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PosixDbfIo : public DbfIo
{
public:
    PosixDbfIo(int fd, bool writable) : m_fd(fd), m_writable(writable) { map(); }
    ~PosixDbfIo() override
    {
        unmap();
        ::close(m_fd); // closing the descriptor releases the lock
    }

    // The file is read in place: a pass over every row costs no system call and no copy. The
    // lock held on the file keeps other programs from shortening it under the map; writes of
    // this process through pwrite show in the shared map at once. Rows appended after the map
    // was made lie past its end and are read with pread.
    const char *mapped(qint64 offset, qint64 n) const override
    {
        if (!m_map || offset < 0 || n < 0 || offset + n > m_mapLength)
            return nullptr;
        keepResidentSmall(offset, n);
        return m_map + offset;
    }

    qint64 size() const override
    {
        struct stat st;
        if (::fstat(m_fd, &st) != 0) {
            m_errno = errno;
            return -1;
        }
        return st.st_size;
    }

    qint64 readAt(qint64 offset, char *data, qint64 n) const override
    {
        qint64 done = 0;
        while (done < n) {
            const ssize_t r = ::pread(m_fd, data + done, size_t(n - done), off_t(offset + done));
            if (r < 0) {
                if (errno == EINTR)
                    continue;
                m_errno = errno;
                return -1;
            }
            if (r == 0)
                break;
            done += r;
        }
        return done;
    }

    qint64 writeAt(qint64 offset, const char *data, qint64 n) override
    {
        if (!m_writable) {
            m_errno = EROFS;
            return -1;
        }
        ssize_t w;
        do {
            w = ::pwrite(m_fd, data, size_t(n), off_t(offset));
        } while (w < 0 && errno == EINTR);
        if (w < 0)
            m_errno = errno;
        return w;
    }

    bool truncate(qint64 size) override
    {
        unmap(); // no page of the map may lie past the new end
        const bool done = ::ftruncate(m_fd, off_t(size)) == 0;
        if (!done)
            m_errno = errno;
        map();
        return done;
    }

    bool sync() override
    {
        if (::fsync(m_fd) == 0)
            return true;
        m_errno = errno;
        return false;
    }

    bool writable() const override { return m_writable; }
    QString errorString() const override { return systemErrorText(m_errno); }

private:
    // Without a map (an empty file, or no address space left) every read goes through pread.
    void map()
    {
        const qint64 length = size();
        if (length <= 0)
            return;
        void *at = ::mmap(nullptr, size_t(length), PROT_READ, MAP_SHARED, m_fd, 0);
        if (at == MAP_FAILED)
            return;
        m_map = static_cast<const char *>(at);
        m_mapLength = length;
    }

    // Each page of the map read counts towards the process's resident size, so a pass over a
    // large file would hold all of it. Once about ResidentBudget bytes have been handed out, the
    // pages are dropped from the process (they stay in the page cache, and a later read maps
    // them again): resident memory stays near the budget whatever the file's size. Reads within
    // the block of the one before are not counted again; each block counts whole, as the kernel
    // maps a block around each page touched.
    void keepResidentSmall(qint64 offset, qint64 n) const
    {
        const qint64 first = offset / MapBlock,
                     last = (offset + std::max<qint64>(n, 1) - 1) / MapBlock;
        m_handedOut += (last - first + 1 - (first == m_lastBlock ? 1 : 0)) * MapBlock;
        m_lastBlock = last;
        if (m_handedOut <= ResidentBudget)
            return;
        ::madvise(const_cast<char *>(m_map), size_t(m_mapLength), MADV_DONTNEED);
        m_handedOut = (last - first + 1) * MapBlock;
    }

    void unmap()
    {
        if (m_map)
            ::munmap(const_cast<char *>(m_map), size_t(m_mapLength));
        m_map = nullptr;
        m_mapLength = 0;
    }

    int m_fd;
    bool m_writable;
    mutable int m_errno = 0;
    static constexpr qint64 MapBlock = 64 * 1024;
    static constexpr qint64 ResidentBudget = 32 * 1024 * 1024;
    const char *m_map = nullptr;
    qint64 m_mapLength = 0;
    mutable qint64 m_handedOut = 0; // bytes of the map handed out since its pages were dropped
    mutable qint64 m_lastBlock = -1;
};

// Programs lock a table one of two ways: a whole-file lock (flock) or a record lock (fcntl).
// Both are taken, so that either kind held by another program refuses the open. The record lock
// belongs to this open file description, so closing any other descriptor of the same file in
// this process does not drop it; a table opened read-only takes a shared one.
bool lockWholeFile(int fd, bool writable)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    struct flock range = {};
    range.l_type = writable ? F_WRLCK : F_RDLCK;
    range.l_whence = SEEK_SET; // from the start, length 0: the whole file, however it grows
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

} // namespace

std::unique_ptr<DbfIo> openDbfFile(const QString &path, DbfOpenMode mode)
{
    const QByteArray native = QFile::encodeName(QDir::toNativeSeparators(path));
    const QString shown = QDir::toNativeSeparators(path);
    bool writable = mode != DbfOpenMode::Reading;
    // Never O_TRUNC here: the file may be held by another program, and emptying it before the
    // lock is taken would destroy that program's data.
    int fd = ::open(native.constData(),
                    (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC |
                        (mode == DbfOpenMode::Create ? O_CREAT : 0),
                    0644);
    if (fd < 0 && mode == DbfOpenMode::Existing && (errno == EACCES || errno == EROFS)) {
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        writable = false;
    }
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT)
            throw DbfError(DbfError::Code::Missing,
                           QStringLiteral("Файл «%1» не найден").arg(shown));
        throw DbfError(
            DbfError::Code::InputOutput,
            QStringLiteral("Не удалось открыть файл «%1»: %2").arg(shown, systemErrorText(e)));
    }
    struct stat st;
    if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw DbfError(DbfError::Code::Missing,
                       QStringLiteral("«%1» не является файлом").arg(shown));
    }
    if (!lockWholeFile(fd, writable)) {
        const int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK || e == EAGAIN || e == EACCES)
            throw DbfError(DbfError::Code::Locked,
                           QStringLiteral("Файл «%1» занят другой программой").arg(shown));
        throw DbfError(
            DbfError::Code::InputOutput,
            QStringLiteral("Не удалось открыть файл «%1»: %2").arg(shown, systemErrorText(e)));
    }
    auto io = std::make_unique<PosixDbfIo>(fd, writable);
    if (mode == DbfOpenMode::Create && !io->truncate(0))
        throw DbfError(
            DbfError::Code::InputOutput,
            QStringLiteral("Не удалось создать файл «%1»: %2").arg(shown, io->errorString()));
    return io;
}

void dbfPlaceFile(PendingFile &temporary, const QString &to, bool replace)
{
    if (const int e = temporary.place(to, replace)) {
        const QString shown = QDir::toNativeSeparators(to);
        if (e == EEXIST)
            throw DbfError(DbfError::Code::InputOutput,
                           QStringLiteral("Файл «%1» уже существует").arg(shown));
        throw DbfError(
            DbfError::Code::InputOutput,
            QStringLiteral("Не удалось создать файл «%1»: %2").arg(shown, systemErrorText(e)));
    }
}
