#pragma once

// A zip archive written entry by entry into an open, seekable file: each entry's contents are
// deflated as they come, a megabyte at a time on worker threads, and its local header is completed
// (CRC-32, sizes) when it ends. An entry that may hold 4 GiB or more carries 64-bit sizes (ZIP64),
// and the central directory gives 64-bit offsets where they pass 4 GiB. Entries are dated
// 1980-01-01 00:00, as .xlsx writers date theirs.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class AtomicFile;
class ParallelDeflate;

class ZipWriter
{
public:
    // Writes into the file (the archive starts at its current end), deflating at the given zlib
    // level on as many threads as the machine has cores. Every failure throws FileWriteError
    // (Write) with the system's reason.
    ZipWriter(AtomicFile &file, int level);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // Starts an entry; large when its contents may reach 4 GiB.
    void beginEntry(const QByteArray &name, bool large = false);
    void write(const char *data, size_t size);
    void endEntry();
    // An entry with the given contents.
    void addEntry(const QByteArray &name, const QByteArray &contents);
    // Writes the central directory; the archive is complete after this.
    void finish();

private:
    struct Entry
    {
        QByteArray name;
        uint64_t offset = 0;
        uint64_t compressedSize = 0;
        uint64_t size = 0;
        uint32_t crc = 0;
        bool zip64 = false;
    };
    void deflate(bool last);
    void writeDeflated();
    void put(const QByteArray &bytes);
    void patchLocalHeader(const Entry &entry);
    void writeCentralDirectory();
    void writeEnd(uint64_t directoryOffset, uint64_t directorySize);
    [[noreturn]] void fail(int error) const;

    AtomicFile &m_file;
    std::unique_ptr<ParallelDeflate> m_deflate;
    size_t m_inFlight = 0; // the most pieces deflated or waiting at once
    std::vector<Entry> m_entries;
    QByteArray m_piece;    // the entry's contents not handed to the deflate yet
    QByteArray m_previous; // the tail of the piece handed over last, the next one's dictionary
    uint64_t m_offset = 0;
};
