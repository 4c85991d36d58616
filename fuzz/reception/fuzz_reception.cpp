// libFuzzer target: the first byte of an input chooses the import (bit 0: append to an archive
// with rows, else a new archive) and the size of the pieces the serial port hands over (the
// other bits); the rest is what the instrument sends. The characters go to the wire protocol
// after it has asked on COM1, cut after every frame end (the instrument waits for the next
// request there) and into pieces. A reception that completes is imported into the archive,
// whose statistics are then computed. Every error must come out as AppError.

#include "archive/lifecycle/archivefile.h"
#include "archive/schema/archiveschema.h"
#include "device/import/recordimport.h"
#include "device/receive/receptionprotocol.h"
#include "platform/dbf/tdbf.h"
#include "platform/shared/apperror.h"
#include "tables/statistics.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

namespace {

// The wire protocol's host with nothing behind it: only the end of the reception is kept.
class SilentHost : public ReceptionHost
{
public:
    void setPortName(const QString &) override {}
    PortOpenResult openPort() override { return {}; }
    void closePort() override {}
    void sendByte(char) override {}
    void armTimer(int) override {}
    void disarmTimer() override {}
    void setStatus(const QString &) override {}
    void setInformation(const QString &, const QString &, const QString &) override {}
    void setProgress(int) override {}
    void setPort(const QString &) override {}
    void finish(const ReceptionOutcome &outcome) override { ended = outcome; }

    ReceptionOutcome ended;
};

// A table file held in memory for one run.
class MemoryIo : public DbfIo
{
public:
    explicit MemoryIo(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    qint64 size() const override { return m_bytes.size(); }
    qint64 readAt(qint64 offset, char *data, qint64 n) const override
    {
        const qint64 got = std::max<qint64>(0, std::min<qint64>(n, m_bytes.size() - offset));
        if (got > 0)
            std::memcpy(data, m_bytes.constData() + offset, size_t(got));
        return got;
    }
    qint64 writeAt(qint64 offset, const char *data, qint64 n) override
    {
        if (offset + n > m_bytes.size())
            m_bytes.resize(offset + n, '\0');
        std::memcpy(m_bytes.data() + offset, data, size_t(n));
        return n;
    }
    bool truncate(qint64 size) override
    {
        m_bytes.resize(size, '\0');
        return true;
    }
    bool sync() override { return true; }
    bool writable() const override { return true; }
    QString errorString() const override { return QStringLiteral("ошибка"); }

private:
    QByteArray m_bytes;
};

struct Archives
{
    QString path;
    QByteArray empty;
    QByteArray withRows; // two pull-off rows of 2011 and an adhesion row
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Archives makeArchives()
{
    static QTemporaryDir dir;
    Archives a;
    a.path = QDir(dir.path()).filePath(QStringLiteral("a.db"));
    TDbf t;
    createArchiveFile(t, a.path, true);
    t.Close();
    a.empty = readAll(a.path);
    t.Open();
    const int kinds[] = {1, 0, 1};
    for (int i = 0; i < 3; ++i) {
        t.Append();
        t.FieldByName(QStringLiteral("N"))->SetAsInteger(i + 1);
        t.FieldByName(QStringLiteral("NB_TYPE"))->SetAsInteger(kinds[i]);
        t.FieldByName(QStringLiteral("DATE"))
            ->SetAsString(QStringLiteral("0%1.03.2011").arg(i + 1));
        t.FieldByName(QStringLiteral("TIME"))->SetAsString(QStringLiteral("12:00:00"));
        t.FieldByName(QStringLiteral("DEV_TYPE"))->SetAsInteger(80);
        t.FieldByName(QStringLiteral("P"))->SetAsFloat(10.5 * (i + 1));
        t.Post();
    }
    t.Close();
    a.withRows = readAll(a.path);
    return a;
}

const Archives &archives()
{
    static const Archives a = makeArchives();
    return a;
}

// Hands the characters over as the serial port would; the memory of a reception that completed.
std::optional<DeviceMemory> receive(const char *data, size_t size, int piece)
{
    SilentHost host;
    ReceptionProtocol protocol(host);
    protocol.start();
    size_t at = 0;
    while (at < size && protocol.isRunning()) {
        const void *end = std::memchr(data + at, ReceptionProtocol::FrameEnd, size - at);
        const size_t stop = end ? size_t(static_cast<const char *>(end) - data) + 1 : size;
        for (size_t from = at; from < stop && protocol.isRunning(); from += size_t(piece))
            protocol.deliver(data + from, qsizetype(std::min(size_t(piece), stop - from)));
        at = stop;
    }
    if (protocol.isRunning() || host.ended.result != ReceptionResult::Ok)
        return std::nullopt;
    return host.ended.memory();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return archives().empty.isEmpty() ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool append = data[0] & 1;
    const int piece = 1 + (data[0] >> 1) * 32;
    const std::optional<DeviceMemory> memory =
        receive(reinterpret_cast<const char *>(data) + 1, size - 1, piece);
    if (!memory)
        return 0;
    const QByteArray &start = append ? archives().withRows : archives().empty;
    TDbf t;
    t.SetIoFactory(
        [&start](const QString &, DbfOpenMode) { return std::make_unique<MemoryIo>(start); });
    try {
        openArchiveFile(t, archives().path);
        importDeviceRecords(t, *memory, append);
        t.SetFilter(QString());
        find_mma(t);
        t.Close();
    } catch (const AppError &) {
    }
    return 0;
}
