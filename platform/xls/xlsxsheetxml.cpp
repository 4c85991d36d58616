#include "platform/xls/xlsxsheetxml.h"

#include "platform/xls/tvtexlsworkbook.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

namespace {

using namespace std::string_view_literals;

constexpr size_t kChunk = 1 << 20;
// Bounds of the bytes of a number cell ("<c r=\"XFD1048576\"><v>-4.940656458412465E-324</v></c>"),
// of a text cell besides its tail, and of a row's start and end.
constexpr uint64_t kNumberCellBound = 64, kTextCellBound = 20, kRowBound = 32, kColumnBound = 80;
// Room for a row's start and a number cell.
constexpr size_t kCellRoom = 128;

constexpr std::string_view kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<dimension ref=\""sv;
constexpr std::string_view kViewSelected =
    "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"sv;
constexpr std::string_view kView =
    "\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"sv;
constexpr std::string_view kFormat = "<sheetFormatPr defaultRowHeight=\"15\"/>"sv;
constexpr std::string_view kTail =
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
    "footer=\"0.3\"/></worksheet>"sv;

// The controls XML 1.0 cannot hold (all but tab and line feed; a carriage return it holds but
// would read back as a line feed).
bool escapedAsCode(unsigned char c)
{
    return c < 0x20 && c != '\t' && c != '\n';
}

// U+FFFE or U+FFFF at utf8[i]: EF BF BE or EF BF BF.
bool isNoncharacter(const QByteArray &utf8, qsizetype i)
{
    return utf8.size() - i >= 3 && utf8[i] == '\xef' && utf8[i + 1] == '\xbf' &&
           (utf8[i + 2] == '\xbe' || utf8[i + 2] == '\xbf');
}

void appendCode(QByteArray &out, unsigned code)
{
    static const char digits[] = "0123456789ABCDEF";
    const char escape[] = {'_',
                           'x',
                           digits[(code >> 12) & 15],
                           digits[(code >> 8) & 15],
                           digits[(code >> 4) & 15],
                           digits[code & 15],
                           '_'};
    out.append(escape, sizeof escape);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// "A" … "XFD".
std::array<char, 4> columnName(int column)
{
    std::array<char, 4> name{};
    char reversed[3];
    int length = 0;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        reversed[length++] = char('A' + (n - 1) % 26);
    for (int i = 0; i < length; ++i)
        name[size_t(i)] = reversed[length - 1 - i];
    name[3] = char(length);
    return name;
}

char *putColumn(char *out, const std::array<char, 4> &name)
{
    std::memcpy(out, name.data(), 3);
    return out + name[3];
}

char *putText(char *out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// As printf's "%.16G" writes it: 16 significant digits, trailing zeros dropped, an exponent
// below 1e-4 and from 1e16 on ("1E+16", "1E-05"), "NAN" and "INF" for what is not a number.
char *putNumber(char *out, double value)
{
    char *const end = std::to_chars(out, out + 32, value, std::chars_format::general, 16).ptr;
    for (char *p = out; p != end; ++p)
        if (*p >= 'a')
            *p = char(*p - 'a' + 'A');
    return end;
}

// The widths set, as "<cols>" with a "<col>" for each column that has one; nothing when none has.
QByteArray columnsXml(const std::vector<double> &widths)
{
    QByteArray cols;
    for (size_t c = 0; c < widths.size(); ++c) {
        if (widths[c] <= 0)
            continue;
        const QByteArray column = QByteArray::number(qulonglong(c + 1));
        cols += "<col min=\"" + column + "\" max=\"" + column + "\" width=\"" +
                QByteArray::number(widths[c], 'g', 15) + "\" customWidth=\"1\"/>";
    }
    return cols.isEmpty() ? cols : "<cols>" + cols + "</cols>";
}

// Collects the part's bytes and passes them on a chunk at a time.
class Chunks
{
public:
    explicit Chunks(const std::function<void(const char *, size_t)> &write) : m_write(write)
    {
        m_buffer.resize(kChunk);
    }
    // Room for size bytes at the end; advance(n) keeps n of them.
    char *room(size_t size)
    {
        if (m_used + size > m_buffer.size())
            flush();
        if (size > m_buffer.size())
            m_buffer.resize(size);
        return m_buffer.data() + m_used;
    }
    void advance(char *end) { m_used = size_t(end - m_buffer.data()); }
    void append(std::string_view text) { advance(putText(room(text.size()), text)); }
    void flush()
    {
        if (m_used)
            m_write(m_buffer.data(), m_used);
        m_used = 0;
    }

private:
    const std::function<void(const char *, size_t)> &m_write;
    std::vector<char> m_buffer;
    size_t m_used = 0;
};

} // namespace

// The text as XML character data: & < > as entities, and what XML cannot hold (the controls
// above, the noncharacters U+FFFE and U+FFFF) as the _xHHHH_ escapes spreadsheet readers decode.
void appendXlsxEscaped(QByteArray &out, const QByteArray &utf8)
{
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (escapedAsCode(static_cast<unsigned char>(c))) {
            appendCode(out, static_cast<unsigned char>(c));
        } else if (isNoncharacter(utf8, i)) {
            appendCode(out, utf8[i + 2] == '\xbe' ? 0xfffe : 0xffff);
            i += 2;
        } else if (c == '&') {
            out.append("&amp;");
        } else if (c == '<') {
            out.append("&lt;");
        } else if (c == '>') {
            out.append("&gt;");
        } else {
            out.append(c);
        }
    }
}

std::vector<QByteArray> xlsxTextCells(const QStringList &texts)
{
    std::vector<QByteArray> cells;
    cells.reserve(size_t(texts.size()));
    for (const QString &text : texts) {
        const QByteArray utf8 = text.toUtf8();
        // Blanks at either end would be dropped by readers unless the text says to keep them.
        const bool keepBlanks = !utf8.isEmpty() && (isBlank(utf8.front()) || isBlank(utf8.back()));
        QByteArray cell(keepBlanks ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                                   : " t=\"inlineStr\"><is><t>");
        appendXlsxEscaped(cell, utf8);
        cell.append("</t></is></c>");
        cells.push_back(std::move(cell));
    }
    return cells;
}

XlsxSheetXml::XlsxSheetXml(const TvteXLSWorksheet &sheet, const std::vector<QByteArray> &textCells)
    : m_sheet(sheet), m_textCells(textCells)
{
    m_sizeBound = kHead.size() + kViewSelected.size() + kFormat.size() + kTail.size() + 64 +
                  kColumnBound * sheet.ColumnWidths().size();
    m_firstColumn = kXlsxMaxColumns;
    for (int r = 0; r < sheet.RowCount(); ++r) {
        const std::vector<TvteXLSCell> &cells = sheet.Row(r);
        for (int c = 0; c < int(cells.size()); ++c) {
            const TvteXLSCell &cell = cells[size_t(c)];
            if (cell.kind == TvteXLSCell::Kind::Empty)
                continue;
            if (m_lastRow < 0)
                m_firstRow = r;
            m_lastRow = r;
            m_firstColumn = std::min(m_firstColumn, c);
            m_lastColumn = std::max(m_lastColumn, c);
            m_sizeBound += cell.kind == TvteXLSCell::Kind::Number
                               ? kNumberCellBound
                               : kTextCellBound + uint64_t(textCells[cell.text].size());
        }
        m_sizeBound += kRowBound;
    }
}

// The range the cells lie in, "A1" when there are none.
QByteArray XlsxSheetXml::dimension() const
{
    if (m_lastRow < 0)
        return QByteArrayLiteral("A1");
    const auto cell = [](int column, int row) {
        const std::array<char, 4> name = columnName(column);
        return QByteArray(name.data(), name[3]) + QByteArray::number(row + 1);
    };
    const QByteArray first = cell(m_firstColumn, m_firstRow);
    const QByteArray last = cell(m_lastColumn, m_lastRow);
    return first == last ? first : first + ':' + last;
}

void XlsxSheetXml::write(bool selected,
                         const std::function<void(const char *, size_t)> &write) const
{
    Chunks out(write);
    out.append(kHead);
    const QByteArray range = dimension();
    out.append(std::string_view(range.constData(), size_t(range.size())));
    out.append(selected ? kViewSelected : kView);
    out.append(kFormat);
    const QByteArray cols = columnsXml(m_sheet.ColumnWidths());
    out.append(std::string_view(cols.constData(), size_t(cols.size())));
    if (m_lastRow < 0) {
        out.append("<sheetData/>"sv);
        out.append(kTail);
        out.flush();
        return;
    }
    std::vector<std::array<char, 4>> columns(size_t(m_lastColumn) + 1);
    for (int c = 0; c <= m_lastColumn; ++c)
        columns[size_t(c)] = columnName(c);
    out.append("<sheetData>"sv);
    for (int r = m_firstRow; r <= m_lastRow; ++r) {
        const std::vector<TvteXLSCell> &cells = m_sheet.Row(r);
        char rowNumber[12];
        const std::string_view number(
            rowNumber, size_t(std::to_chars(rowNumber, rowNumber + 12, r + 1).ptr - rowNumber));
        bool open = false;
        for (size_t c = 0; c < cells.size(); ++c) {
            const TvteXLSCell &cell = cells[c];
            if (cell.kind == TvteXLSCell::Kind::Empty)
                continue;
            char *p = out.room(kCellRoom);
            if (!open) {
                p = putText(putText(putText(p, "<row r=\""sv), number), "\">"sv);
                open = true;
            }
            p = putText(putColumn(putText(p, "<c r=\""sv), columns[c]), number);
            if (cell.kind == TvteXLSCell::Kind::Number) {
                p = putText(putNumber(putText(p, "\"><v>"sv), cell.number), "</v></c>"sv);
                out.advance(p);
            } else {
                out.advance(putText(p, "\""sv));
                const QByteArray &text = m_textCells[cell.text];
                out.append(std::string_view(text.constData(), size_t(text.size())));
            }
        }
        if (open)
            out.append("</row>"sv);
    }
    out.append("</sheetData>"sv);
    out.append(kTail);
    out.flush();
}
