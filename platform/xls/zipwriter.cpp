/*
 * Writes a zip archive in one forward pass, with short seeks back to finish headers. beginEntry
 * writes a local header with a blank CRC and blank sizes. write cuts the contents into megabyte
 * pieces for ParallelDeflate, and each deflated piece that comes back is appended while the
 * entry's CRC-32 and sizes are summed. endEntry then seeks back to fill the header in. Calls go
 * beginEntry, write, endEntry for each entry and finish last, and m_offset tracks the archive's
 * end throughout.
 */
#include "platform/xls/zipwriter.h"

#include "platform/files/atomicfile.h"
#include "platform/files/filewriteerror.h"
#include "platform/xls/paralleldeflate.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

namespace {

// Record signatures of the zip format, written little-endian by Fields.
constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kCentralHeader = 0x02014b50;
constexpr uint32_t kZip64End = 0x06064b50;
constexpr uint32_t kZip64Locator = 0x07064b50;
constexpr uint32_t kEnd = 0x06054b50;
constexpr uint16_t kZip64Extra = 0x0001;
constexpr uint16_t kVersion = 20;      // deflate
constexpr uint16_t kVersionZip64 = 45; // 64-bit sizes and offsets
constexpr uint16_t kDeflated = 8;
constexpr uint16_t kDosDate = 0x0021; // 1980-01-01; the time is 00:00
constexpr uint16_t kTextFile = 1;     // "internal attributes": the entry is text
// All ones in a 32-bit field tells readers that the real value is in the ZIP64 extra field or end
// record.
constexpr uint32_t kMax32 = 0xffffffff;
// Contents are deflated in pieces of a megabyte, each primed with the 32 KiB before it.
constexpr qsizetype kPiece = 1 << 20;
constexpr qsizetype kDictionary = 32 * 1024;
// The local header's fixed part, up to the name; its CRC-32 is at 14, its sizes follow it.
constexpr uint64_t kLocalHeaderSize = 30;
// A small entry's CRC-32, compressed size and size follow one another from here, so one 12-byte
// patch covers all three.
constexpr uint64_t kCrcAt = 14;

// Little-endian fields of a header.
class Fields
{
public:
    Fields &u16(uint16_t v) { return bytes(v, 2); }
    Fields &u32(uint32_t v) { return bytes(v, 4); }
    Fields &u64(uint64_t v) { return bytes(v, 8); }
    Fields &append(const QByteArray &data)
    {
        m_data.append(data);
        return *this;
    }
    const QByteArray &data() const { return m_data; }

private:
    // Appends the low count bytes of v, lowest first; u32(0x0102) adds 02 01 00 00.
    Fields &bytes(uint64_t v, int count)
    {
        for (int i = 0; i < count; ++i)
            m_data.append(char((v >> (8 * i)) & 0xff));
        return *this;
    }
    QByteArray m_data;
};

// From all ones up the field is written as all ones, which sends readers to the ZIP64 extra field;
// offset64 in the central directory uses the same >= test.
uint32_t clipped(uint64_t v)
{
    return v >= kMax32 ? kMax32 : uint32_t(v);
}

} // namespace

ZipWriter::ZipWriter(AtomicFile &file, int level) : m_file(file)
{
    // Offsets recorded in headers are positions in the file, counting any bytes written before the
    // archive began.
    const off_t start = ftello(m_file.stream());
    if (start < 0)
        fail(errno);
    m_offset = uint64_t(start);
    // Between one and four workers: a hardware_concurrency of 0 is clamped up to 1, and bigger
    // machines still get four.
    const int workers = int(std::clamp(std::thread::hardware_concurrency(), 1U, 4U));
    m_deflate = std::make_unique<ParallelDeflate>(level, workers);
    // Enough pieces queued to keep every worker busy while the oldest is written out.
    m_inFlight = size_t(2 * workers);
}

ZipWriter::~ZipWriter() = default;

void ZipWriter::fail(int error) const
{
    throwFileWriteError(FileWriteError::Code::Write, m_file.target(), error);
}

// Everything that moves the archive's end goes through here, so m_offset stays equal to the
// stream's position.
void ZipWriter::put(const QByteArray &bytes)
{
    m_file.write(bytes);
    m_offset += uint64_t(bytes.size());
}

// The sizes and the CRC-32 are not known yet: they are zero here, or all ones with the 64-bit
// fields in the extra field for a large entry, and filled in when the entry ends.
void ZipWriter::beginEntry(const QByteArray &name, bool large)
{
    Entry entry;
    entry.name = name;
    entry.offset = m_offset;
    entry.zip64 = large;
    Fields header;
    header.u32(kLocalHeader).u16(large ? kVersionZip64 : kVersion).u16(0).u16(kDeflated);
    header.u16(0).u16(kDosDate).u32(0);
    header.u32(large ? kMax32 : 0).u32(large ? kMax32 : 0);
    // A large entry's extra field is 20 bytes: a 4-byte id and length, then size and compressed
    // size as zero until patched.
    header.u16(uint16_t(name.size())).u16(large ? 20 : 0).append(name);
    if (large)
        header.u16(kZip64Extra).u16(16).u64(0).u64(0);
    put(header.data());
    m_entries.push_back(std::move(entry));
}

// Hands the piece to the deflate, then writes out what is deflated while too many pieces wait,
// or all of them at the end of the entry.
void ZipWriter::deflate(bool last)
{
    // An entry's first piece gets an empty dictionary because endEntry clears m_previous, and each
    // later piece gets the last 32 KiB of the one before.
    QByteArray dictionary = m_previous;
    m_previous = m_piece.right(kDictionary);
    m_deflate->push(std::exchange(m_piece, QByteArray()), std::move(dictionary), last);
    // With last set, waits for every pending piece so the sums are final before the header is
    // patched; otherwise at most m_inFlight pieces stay pending, eight with four workers.
    while (m_deflate->pending() > (last ? 0 : m_inFlight))
        writeDeflated();
}

void ZipWriter::writeDeflated()
{
    const ParallelDeflate::Piece piece = m_deflate->pop();
    if (piece.error)
        fail(piece.error);
    Entry &entry = m_entries.back();
    // Starting from 0, the first combine gives the piece's own CRC, and each later one extends it
    // over the piece's input length.
    entry.crc = uint32_t(crc32_combine(entry.crc, piece.crc, z_off_t(piece.input.size())));
    entry.size += uint64_t(piece.input.size());
    entry.compressedSize += uint64_t(piece.output.size());
    put(piece.output);
}

void ZipWriter::write(const char *data, size_t size)
{
    while (size > 0) {
        if (m_piece.isEmpty())
            m_piece.reserve(kPiece);
        const size_t taken = std::min(size, size_t(kPiece - m_piece.size()));
        m_piece.append(data, qsizetype(taken));
        data += taken;
        size -= taken;
        if (m_piece.size() == kPiece)
            deflate(false);
    }
}

void ZipWriter::endEntry()
{
    // An entry with no contents still hands over one empty last piece.
    deflate(true);
    m_previous.clear();
    const Entry &entry = m_entries.back();
    // A small entry's 32-bit fields cannot hold all ones as a real size, so 4 GiB − 1 bytes or
    // more already fails.
    if (!entry.zip64 && (entry.size >= kMax32 || entry.compressedSize >= kMax32))
        fail(EFBIG); // the caller said the entry would stay under 4 GiB
    patchLocalHeader(entry);
}

void ZipWriter::patchLocalHeader(const Entry &entry)
{
    Fields crcAndSizes;
    crcAndSizes.u32(entry.crc);
    if (!entry.zip64)
        crcAndSizes.u32(uint32_t(entry.compressedSize)).u32(uint32_t(entry.size));
    Fields sizes64;
    sizes64.u64(entry.size).u64(entry.compressedSize);
    // The patches only overwrite bytes already counted, so m_offset stays the end to seek back to.
    const uint64_t end = m_offset;
    const auto patch = [&](uint64_t at, const QByteArray &bytes) {
        errno = 0;
        if (fseeko(m_file.stream(), off_t(at), SEEK_SET) != 0)
            fail(errno);
        m_file.write(bytes);
    };
    patch(entry.offset + kCrcAt, crcAndSizes.data());
    if (entry.zip64)
        patch(entry.offset + kLocalHeaderSize + uint64_t(entry.name.size()) + 4, sizes64.data());
    if (fseeko(m_file.stream(), off_t(end), SEEK_SET) != 0)
        fail(errno);
}

void ZipWriter::addEntry(const QByteArray &name, const QByteArray &contents)
{
    beginEntry(name);
    write(contents.constData(), size_t(contents.size()));
    endEntry();
}

void ZipWriter::writeCentralDirectory()
{
    for (const Entry &entry : m_entries) {
        // Sizes go in the extra field only when the local header carried them, so both headers
        // agree.
        const bool sizes64 = entry.zip64;
        const bool offset64 = entry.offset >= kMax32;
        Fields extra;
        if (sizes64)
            extra.u64(entry.size).u64(entry.compressedSize);
        if (offset64)
            extra.u64(entry.offset);
        const bool zip64 = sizes64 || offset64;
        const uint16_t version = zip64 ? kVersionZip64 : kVersion;
        Fields header;
        header.u32(kCentralHeader).u16(zip64 ? kVersionZip64 : 0).u16(version).u16(0);
        header.u16(kDeflated).u16(0).u16(kDosDate).u32(entry.crc);
        header.u32(sizes64 ? kMax32 : uint32_t(entry.compressedSize));
        header.u32(sizes64 ? kMax32 : uint32_t(entry.size));
        header.u16(uint16_t(entry.name.size()));
        header.u16(zip64 ? uint16_t(4 + extra.data().size()) : 0);
        header.u16(0).u16(0).u16(kTextFile).u32(0).u32(clipped(entry.offset));
        header.append(entry.name);
        if (zip64)
            header.u16(kZip64Extra).u16(uint16_t(extra.data().size())).append(extra.data());
        put(header.data());
    }
}

void ZipWriter::writeEnd(uint64_t directoryOffset, uint64_t directorySize)
{
    const uint64_t count = m_entries.size();
    // The ZIP64 end records are added when any field of the classic end record would overflow.
    const bool zip64 = count >= 0xffff || directoryOffset >= kMax32 || directorySize >= kMax32 ||
                       m_offset >= kMax32;
    Fields end;
    if (zip64) {
        const uint64_t zip64End = m_offset;
        // 44 is the record's length after its signature and this size field; the locator then
        // points at the record and counts one disk.
        end.u32(kZip64End).u64(44).u16(kVersionZip64).u16(kVersionZip64).u32(0).u32(0);
        end.u64(count).u64(count).u64(directorySize).u64(directoryOffset);
        end.u32(kZip64Locator).u32(0).u64(zip64End).u32(1);
    }
    const uint16_t count16 = count >= 0xffff ? 0xffff : uint16_t(count);
    end.u32(kEnd).u16(0).u16(0).u16(count16).u16(count16);
    end.u32(zip64 ? kMax32 : uint32_t(directorySize));
    end.u32(zip64 ? kMax32 : uint32_t(directoryOffset)).u16(0);
    put(end.data());
}

void ZipWriter::finish()
{
    // The directory starts where the last entry ended, and its size is how far m_offset moves
    // while it is written.
    const uint64_t directoryOffset = m_offset;
    writeCentralDirectory();
    writeEnd(directoryOffset, m_offset - directoryOffset);
    errno = 0;
    if (std::fflush(m_file.stream()) != 0)
        fail(errno);
}
