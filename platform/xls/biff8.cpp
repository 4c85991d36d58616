#include "platform/xls/biff8.h"

#include "platform/shared/apperror.h"
#include "platform/xls/tvtexlsworkbook.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kMaxRecordData = 8224;
constexpr quint16 kBof = 0x0809, kEof = 0x000A, kCodePage = 0x0042, kWindow1 = 0x003D,
                  kFont = 0x0031, kXf = 0x00E0, kStyle = 0x0293, kBoundSheet = 0x0085,
                  kSst = 0x00FC, kContinue = 0x003C, kExtSst = 0x00FF, kDimensions = 0x0200,
                  kWindow2 = 0x023E, kNumber = 0x0203, kRk = 0x027E, kMulRk = 0x00BD,
                  kLabelSst = 0x00FD, kColInfo = 0x007D;
// Cells use the default cell format, the sixteenth format record.
constexpr quint16 kCellXf = 15;
constexpr qsizetype kBofSize = 4 + 16, kEofSize = 4, kDimensionsSize = 4 + 14,
                    kWindow2Size = 4 + 18, kColInfoSize = 4 + 12;

class Bytes
{
public:
    std::string data;

    void u8(quint8 v) { data.push_back(char(v)); }
    void u16(quint16 v) { put(qToLittleEndian(v)); }
    void u32(quint32 v) { put(qToLittleEndian(v)); }
    void f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        put(qToLittleEndian(bits));
    }
    void record(quint16 id, const std::string &body)
    {
        u16(id);
        u16(quint16(body.size()));
        data.append(body);
    }

private:
    template <typename T> void put(T v)
    {
        data.append(reinterpret_cast<const char *>(&v), sizeof v);
    }
};

// Texts whose characters all fit one byte are stored compressed (8 bits a character).
bool fitsCompressed(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

void appendChars(Bytes &out, const QString &text, qsizetype from, qsizetype count, bool compressed)
{
    for (qsizetype i = from; i < from + count; ++i) {
        if (compressed)
            out.u8(quint8(text[i].unicode()));
        else
            out.u16(text[i].unicode());
    }
}

std::string bof(quint16 type)
{
    Bytes b;
    b.u16(0x0600);
    b.u16(type);
    b.u16(0x0DBB); // build
    b.u16(0x07CC); // year
    b.u32(0);
    b.u32(0x0006); // lowest version that can read the file
    return b.data;
}

void appendGlobalsHead(Bytes &out)
{
    out.record(kBof, bof(0x0005));
    Bytes codePage;
    codePage.u16(1200); // texts are UTF-16
    out.record(kCodePage, codePage.data);

    Bytes window;
    for (quint16 v : {0, 0, 0x3000, 0x1E00, 0x0038, 0, 0, 1, 600})
        window.u16(v);
    out.record(kWindow1, window.data);

    // Four fonts: the fifth would get index 5, as font index 4 does not exist.
    for (int i = 0; i < 4; ++i) {
        Bytes font;
        for (quint16 v : {200, 0, 0x7FFF, 400, 0})
            font.u16(v);
        for (quint8 v : {0, 0, 0, 0})
            font.u8(v);
        const QString name = QStringLiteral("Arial");
        font.u8(quint8(name.size()));
        font.u8(0); // compressed
        appendChars(font, name, 0, name.size(), true);
        out.record(kFont, font.data);
    }

    // Fifteen style formats and the default cell format.
    for (int i = 0; i < 16; ++i) {
        Bytes xf;
        xf.u16(0);                        // font
        xf.u16(0);                        // number format: General
        xf.u16(i < 15 ? 0xFFF5 : 0x0001); // style (parent none) or cell (parent style 0)
        xf.u8(0x20);                      // bottom aligned
        xf.u8(0);
        xf.u8(0);
        xf.u8(i < 15 ? 0xF4 : 0);
        xf.u32(0);
        xf.u32(0);
        xf.u16(0x20C0);
        out.record(kXf, xf.data);
    }

    Bytes style;
    style.u16(0x8000);
    style.u8(0);    // built-in style "Normal"
    style.u8(0xFF); // level
    out.record(kStyle, style.data);
}

std::string boundSheet(quint32 offset, const QString &name)
{
    Bytes b;
    b.u32(offset);
    b.u8(0); // visible
    b.u8(0); // worksheet
    b.u8(quint8(name.size()));
    b.u8(1); // UTF-16
    appendChars(b, name, 0, name.size(), false);
    return b.data;
}

// The shared string table as an SST record and its CONTINUE records, and where every eighth (or
// so) string starts, for EXTSST.
struct SharedStrings
{
    std::vector<std::string> records; // bodies; the first is the SST, the rest CONTINUE
    struct Bucket
    {
        size_t record;
        qsizetype offset; // within the record body
    };
    std::vector<Bucket> buckets;
    int stringsPerBucket = 8;
};

SharedStrings buildSharedStrings(const TvteXLSWorkbook &book)
{
    SharedStrings sst;
    const QStringList &strings = book.Strings();
    sst.stringsPerBucket = std::max(8, int((strings.size() + 127) / 128));
    Bytes current;
    current.u32(quint32(book.TextCellCount()));
    current.u32(quint32(strings.size()));
    const auto flush = [&] {
        sst.records.push_back(current.data);
        current.data.clear();
    };
    for (qsizetype i = 0; i < strings.size(); ++i) {
        const QString &text = strings[i];
        const bool compressed = fitsCompressed(text);
        const int charSize = compressed ? 1 : 2;
        // A string's header never splits: with less room than the header and one character,
        // the string starts in the next record.
        if (qsizetype(current.data.size()) + 3 + charSize > kMaxRecordData)
            flush();
        if (i % sst.stringsPerBucket == 0)
            sst.buckets.push_back({sst.records.size(), qsizetype(current.data.size())});
        current.u16(quint16(text.size()));
        current.u8(compressed ? 0 : 1);
        qsizetype written = 0;
        while (written < text.size()) {
            const qsizetype room = (kMaxRecordData - qsizetype(current.data.size())) / charSize;
            if (room == 0) {
                // The characters go on in a CONTINUE record that first repeats their width.
                flush();
                current.u8(compressed ? 0 : 1);
                continue;
            }
            const qsizetype count = std::min(room, text.size() - written);
            appendChars(current, text, written, count, compressed);
            written += count;
        }
    }
    flush();
    return sst;
}

qsizetype recordsSize(const std::vector<std::string> &records)
{
    qsizetype size = 0;
    for (const std::string &r : records)
        size += 4 + qsizetype(r.size());
    return size;
}

void appendSharedStrings(Bytes &out, const SharedStrings &sst)
{
    std::vector<qsizetype> starts; // stream position of each record's header
    for (size_t i = 0; i < sst.records.size(); ++i) {
        starts.push_back(qsizetype(out.data.size()));
        out.record(i == 0 ? kSst : kContinue, sst.records[i]);
    }
    Bytes ext;
    ext.u16(quint16(sst.stringsPerBucket));
    for (const SharedStrings::Bucket &bucket : sst.buckets) {
        ext.u32(quint32(starts[bucket.record] + 4 + bucket.offset));
        ext.u16(quint16(4 + bucket.offset));
        ext.u16(0);
    }
    out.record(kExtSst, ext.data);
}

// The 32-bit form of a number that a reader turns back into exactly the same double, when there
// is one: a 30-bit whole number, or one in hundredths, or a double whose lower 34 bits are 0.
std::optional<quint32> rkOf(double v)
{
    // Whole-number tests by conversion, not floor(): this runs twice for every number cell.
    constexpr double kLimit = 1 << 29;
    if (std::fabs(v) < kLimit && double(qint32(v)) == v && !(v == 0 && std::signbit(v)))
        return (quint32(qint32(v)) << 2) | 2;
    const double hundredths = v * 100;
    if (std::fabs(hundredths) < kLimit && double(qint32(hundredths)) == hundredths &&
        double(qint32(hundredths)) / 100 == v)
        return (quint32(qint32(hundredths)) << 2) | 3;
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    if ((bits & 0x3FFFFFFFFull) == 0)
        return quint32(bits >> 32) & ~3u;
    return std::nullopt;
}

// Counts the bytes that Bytes would get, for the sheet offsets in the globals.
struct Counter
{
    qsizetype size = 0;
    void u16(quint16) { size += 2; }
    void u32(quint32) { size += 4; }
    void f64(double) { size += 8; }
};

// The cells of one row, in column order: a run of numbers with a short form as one MULRK (a single
// one as RK), other numbers as NUMBER, texts as LABELSST.
template <typename Out>
void appendRowCells(Out &out, int row, const std::vector<TvteXLSCell> &cells)
{
    std::vector<quint32> run; // the short forms of a run of numbers
    size_t c = 0;
    while (c < cells.size()) {
        const TvteXLSCell &cell = cells[c];
        if (cell.kind == TvteXLSCell::Kind::Empty) {
            ++c;
            continue;
        }
        if (cell.kind == TvteXLSCell::Kind::Text) {
            for (quint16 v : {kLabelSst, quint16(10), quint16(row), quint16(c), kCellXf})
                out.u16(v);
            out.u32(cell.text);
            ++c;
            continue;
        }
        run.clear();
        for (size_t end = c; end < cells.size() && cells[end].kind == TvteXLSCell::Kind::Number;
             ++end) {
            const std::optional<quint32> rk = rkOf(cells[end].number);
            if (!rk)
                break;
            run.push_back(*rk);
        }
        if (run.empty()) {
            for (quint16 v : {kNumber, quint16(14), quint16(row), quint16(c), kCellXf})
                out.u16(v);
            out.f64(cell.number);
        } else if (run.size() == 1) {
            for (quint16 v : {kRk, quint16(10), quint16(row), quint16(c), kCellXf})
                out.u16(v);
            out.u32(run.front());
        } else {
            for (quint16 v : {kMulRk, quint16(6 + 6 * run.size()), quint16(row), quint16(c)})
                out.u16(v);
            for (const quint32 rk : run) {
                out.u16(kCellXf);
                out.u32(rk);
            }
            out.u16(quint16(c + run.size() - 1));
        }
        c += std::max<size_t>(run.size(), 1);
    }
}

// The columns given a width, as (column, width in 1/256 of a character), within the format's
// columns.
std::vector<std::pair<quint16, quint16>> columnWidths(const TvteXLSWorksheet &sheet)
{
    std::vector<std::pair<quint16, quint16>> widths;
    const std::vector<double> &set = sheet.ColumnWidths();
    for (size_t c = 0; c < std::min(set.size(), size_t(kXlsMaxColumns)); ++c)
        if (set[c] > 0)
            widths.emplace_back(quint16(c), quint16(std::lround(std::min(set[c] * 256, 65535.0))));
    return widths;
}

qsizetype sheetStreamSize(const TvteXLSWorksheet &sheet)
{
    Counter cells;
    for (int r = 0; r < sheet.RowCount(); ++r)
        appendRowCells(cells, r, sheet.Row(r));
    return kBofSize + kColInfoSize * qsizetype(columnWidths(sheet).size()) + kDimensionsSize +
           kWindow2Size + cells.size + kEofSize;
}

// The first and last + 1 row and column that hold a cell; all 0 for an empty sheet.
struct Extent
{
    quint32 firstRow = 0, endRow = 0;
    quint16 firstColumn = 0, endColumn = 0;
};

Extent extentOf(const TvteXLSWorksheet &sheet)
{
    Extent e;
    bool any = false;
    for (int r = 0; r < sheet.RowCount(); ++r) {
        const std::vector<TvteXLSCell> &cells = sheet.Row(r);
        for (size_t c = 0; c < cells.size(); ++c) {
            if (cells[c].kind == TvteXLSCell::Kind::Empty)
                continue;
            if (!any) {
                e = {quint32(r), quint32(r + 1), quint16(c), quint16(c + 1)};
                any = true;
            }
            e.firstColumn = std::min(e.firstColumn, quint16(c));
            e.endColumn = std::max(e.endColumn, quint16(c + 1));
            e.endRow = quint32(r + 1);
        }
    }
    return e;
}

void writeSheet(const TvteXLSWorksheet &sheet, bool selected, const Biff8Sink &sink)
{
    constexpr qsizetype kChunk = 1 << 16;
    Bytes out;
    out.record(kBof, bof(0x0010));
    for (const auto &[column, width] : columnWidths(sheet)) {
        Bytes info;
        for (quint16 v : {column, column, width, kCellXf, quint16(0), quint16(0)})
            info.u16(v);
        out.record(kColInfo, info.data);
    }
    const Extent e = extentOf(sheet);
    Bytes dimensions;
    dimensions.u32(e.firstRow);
    dimensions.u32(e.endRow);
    dimensions.u16(e.firstColumn);
    dimensions.u16(e.endColumn);
    dimensions.u16(0);
    out.record(kDimensions, dimensions.data);
    Bytes window;
    window.u16(selected ? 0x06B6 : 0x04B6); // grid, headers, zeros, default colour, outline
    window.u16(0);
    window.u16(0);
    window.u32(0x40);
    window.u16(0);
    window.u16(0);
    window.u32(0);
    out.record(kWindow2, window.data);

    for (int r = 0; r < sheet.RowCount(); ++r) {
        appendRowCells(out, r, sheet.Row(r));
        if (qsizetype(out.data.size()) >= kChunk) {
            sink(out.data.data(), qsizetype(out.data.size()));
            out.data.clear();
        }
    }
    out.record(kEof, {});
    sink(out.data.data(), qsizetype(out.data.size()));
}

} // namespace

void checkBiff8Limits(const TvteXLSWorkbook &book)
{
    for (int i = 0; i < book.SheetCount(); ++i) {
        const TvteXLSWorksheet &sheet = *book.Sheets(i);
        if (sheet.RowCount() > kXlsMaxRows)
            throw AppError(QStringLiteral("Лист «%1»: %2 строк, а книга Excel 97-2003 вмещает "
                                          "не более %3")
                               .arg(sheet.Name())
                               .arg(sheet.RowCount())
                               .arg(kXlsMaxRows));
        if (sheet.ColumnCount() > kXlsMaxColumns)
            throw AppError(QStringLiteral("Лист «%1»: %2 столбцов, а книга Excel 97-2003 вмещает "
                                          "не более %3")
                               .arg(sheet.Name())
                               .arg(sheet.ColumnCount())
                               .arg(kXlsMaxColumns));
    }
}

void writeBiff8Workbook(const TvteXLSWorkbook &book, const Biff8Sink &sink)
{
    checkBiff8Limits(book);
    Bytes globals;
    appendGlobalsHead(globals);
    const SharedStrings sst = buildSharedStrings(book);

    // The globals' size is known before the sheet offsets are: the offsets have a fixed width.
    qsizetype globalsSize = qsizetype(globals.data.size()) + recordsSize(sst.records) + 4 + 2 +
                            8 * qsizetype(sst.buckets.size()) + kEofSize;
    for (int i = 0; i < book.SheetCount(); ++i)
        globalsSize += 4 + boundSheet(0, book.Sheets(i)->Name()).size();
    qsizetype offset = globalsSize;
    for (int i = 0; i < book.SheetCount(); ++i) {
        globals.record(kBoundSheet, boundSheet(quint32(offset), book.Sheets(i)->Name()));
        offset += sheetStreamSize(*book.Sheets(i));
    }
    appendSharedStrings(globals, sst);
    globals.record(kEof, {});
    Q_ASSERT(qsizetype(globals.data.size()) == globalsSize);
    sink(globals.data.data(), globalsSize);

    for (int i = 0; i < book.SheetCount(); ++i)
        writeSheet(*book.Sheets(i), i == 0, sink);
}
