/*
 * Converts between the bytes of one dBase field and program values, and checks whether a record's
 * bytes form a row. Numeric text is trimmed of padding and parsed by parseNumberText, which both
 * the file readers and user input share. Numbers are written right-aligned after range checks, and
 * text is encoded, cut and space-padded. dbfRecordReads applies fieldReads to every field in the
 * layout, so a row is accepted only when each of its fields is blank or has the form of its type.
 */
#include "platform/dbf/dbfvalue.h"

#include "platform/shared/apperror.h"

#include <QTextCodec>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

namespace {

// Spaces and NULs around a stored number are padding.
bool isPadding(char c)
{
    // Besides space and NUL, the C whitespace characters also count as padding, so "\t12\n" parses
    // as 12.
    return c == ' ' || c == '\0' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Being noreturn lets callers use it in a branch with no code after it. The message shows the
// value together with the field's length and decimals.
[[noreturn]] void doesNotFit(const DbfFieldLayout &field, const QString &shown)
{
    throw AppError(QStringLiteral("Значение %1 не помещается в поле %2 (%3 знаков, %4 после точки)")
                       .arg(shown, field.name)
                       .arg(field.length)
                       .arg(field.decimals));
}

} // namespace

// Only space and NUL count as blank here, which is narrower than isPadding. A zero length is
// blank.
bool dbfIsBlank(const char *bytes, int length)
{
    // Numbers are stored right-aligned: their last byte answers at once.
    for (int i = length - 1; i >= 0; --i)
        if (bytes[i] != ' ' && bytes[i] != '\0')
            return false;
    return true;
}

namespace {

// The number a trimmed text spells as [sign] digits [point digits], with "." or "," as the point
// (some programs store numbers with a decimal comma; they are read as the numbers they are).
// Checked and, for nearly every stored number, valued in one pass: while its digits read as a
// whole number stay below 2^53 and the fraction has at most 22 digits, that number and the power
// of ten are exact doubles, so one division rounds correctly, as a full parser would. Longer
// texts go to the full parser. The archive's readers call this for every numeric cell.
std::optional<double> parseNumberText(const char *t, int size)
{
    constexpr std::uint64_t kExactLimit = std::uint64_t(1) << 53;
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // A sign with no digits after it, such as "-", is rejected later because digits stays 0.
    const bool signed_ = size > 0 && (t[0] == '-' || t[0] == '+');
    std::uint64_t whole = 0;
    bool exact = true;
    int digits = 0;
    int point = -1;
    for (int i = signed_; i < size; ++i) {
        const char c = t[i];
        if (c == '.' || c == ',') {
            if (point >= 0)
                return std::nullopt;
            point = i;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        ++digits;
        // This check runs before the multiplication, so whole*10+9 stays below 2^53. Once exact
        // turns false it stays false, so a whole that wrapped around in a long text is never used.
        exact = exact && whole < kExactLimit / 10;
        whole = whole * 10 + std::uint64_t(c - '0');
    }
    if (digits == 0)
        return std::nullopt;
    // This counts the characters after the point. For "-12,50", point is 3 and size is 6, giving
    // fraction 2; whole is 1250, so 1250/100 gives 12.5, which is then negated.
    const int fraction = point < 0 ? 0 : size - 1 - point;
    if (exact && fraction < int(std::size(kPowers))) {
        const double v = double(whole) / kPowers[fraction];
        return t[0] == '-' ? -v : v;
    }
    // from_chars takes a leading "-" but not "+", so "+" is skipped. The index of the point moves
    // back by one when that happens.
    std::string text(t + (t[0] == '+'), t + size);
    if (point >= 0)
        text[size_t(point - (t[0] == '+'))] = '.';
    double v = 0;
    const std::from_chars_result parsed =
        std::from_chars(text.data(), text.data() + text.size(), v);
    // This rejects out-of-range values, text that from_chars did not consume fully, and
    // infinities.
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

std::optional<double> dbfParseNumber(const char *bytes, int length)
{
    int begin = 0, end = length;
    while (begin < end && isPadding(bytes[begin]))
        ++begin;
    while (end > begin && isPadding(bytes[end - 1]))
        --end;
    return parseNumberText(bytes + begin, end - begin);
}

QByteArray dbfFormatNumber(const DbfFieldLayout &field, double value)
{
    if (!std::isfinite(value))
        throw AppError(
            QStringLiteral("В поле %1 нельзя записать нечисловое значение").arg(field.name));
    QByteArray text;
    if (field.decimals > 0) {
        // This is fixed notation with the field's decimals, so 3.14159 with 2 decimals gives
        // "3.14".
        text = QByteArray::number(value, 'f', field.decimals);
    } else {
        const double rounded = std::round(value);
        // The 1e18 bound keeps the cast to qint64 in range.
        if (std::fabs(rounded) >= 1e18)
            doesNotFit(field, QString::number(value, 'g', 17));
        const qint64 whole = qint64(rounded);
        if (field.programType == TFieldType::ftSmallint &&
            (whole < std::numeric_limits<qint16>::min() ||
             whole > std::numeric_limits<qint16>::max()))
            throw AppError(QStringLiteral("Значение %1 вне диапазона поля %2 (от -32768 до 32767)")
                               .arg(whole)
                               .arg(field.name));
        if (field.programType == TFieldType::ftInteger &&
            (whole < std::numeric_limits<qint32>::min() ||
             whole > std::numeric_limits<qint32>::max()))
            throw AppError(QStringLiteral("Значение %1 вне диапазона 32-битного поля %2")
                               .arg(whole)
                               .arg(field.name));
        text = QByteArray::number(whole);
    }
    // A negative value that rounds to zero, such as -0.004 with 2 decimals, gives "-0.00". Here
    // the zeros and points number 4, which is size-1, so the sign is dropped.
    if (text.startsWith('-') && text.count('0') + text.count('.') == text.size() - 1)
        text.remove(0, 1); // "-0.000000000" is zero
    if (text.size() > field.length)
        doesNotFit(field, QString::fromLatin1(text));
    // The text is right-aligned with spaces: "3.14" in a field of length 6 becomes "  3.14".
    return QByteArray(field.length - text.size(), ' ') + text;
}

QByteArray dbfFormatText(const DbfFieldLayout &field, const QString &text, QTextCodec *codec)
{
    // The state counts the characters the code page cannot hold, and that count is checked next.
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    QByteArray bytes = codec->fromUnicode(text.constData(), int(text.size()), &state);
    if (state.invalidChars > 0)
        throw AppError(
            QStringLiteral("Текст для поля %1 содержит символы, которых нет в кодировке %2")
                .arg(field.name, QString::fromLatin1(codec->name())));
    // The cut is made in encoded bytes, not characters.
    if (bytes.size() > field.length)
        bytes.truncate(field.length);
    return bytes + QByteArray(field.length - bytes.size(), ' ');
}

QString dbfDecodeText(const char *bytes, int length, QTextCodec *codec)
{
    int n = length;
    // Only trailing spaces and NULs are dropped. Leading ones stay part of the text.
    while (n > 0 && (bytes[n - 1] == ' ' || bytes[n - 1] == '\0'))
        --n;
    return codec->toUnicode(bytes, n);
}

std::optional<double> dbfParseUserNumber(const QString &text)
{
    // toLatin1 turns characters outside Latin-1 into '?', and parseNumberText rejects those.
    const QByteArray t = text.trimmed().toLatin1();
    return parseNumberText(t.constData(), int(t.size()));
}

namespace {

// A blank field passes for every type. Types not handled in the switch, such as text, accept any
// bytes.
bool fieldReads(const DbfFieldLayout &f, const char *p)
{
    if (dbfIsBlank(p, f.length))
        return true;
    switch (f.type) {
    case 'N':
    case 'F':
        return dbfParseNumber(p, f.length) ||
               std::all_of(p, p + f.length, [](char c) { return c == '*'; });
    case 'D':
        return std::all_of(p, p + f.length, [](char c) { return c >= '0' && c <= '9'; });
    case 'L':
        // Only the first byte is checked. The 9-character search does not include the literal's
        // terminating NUL.
        return std::memchr("?YyNnTtFf", *p, 9) != nullptr;
    default:
        return true;
    }
}

} // namespace

bool dbfRecordReads(const DbfLayout &layout, const char *record)
{
    // The first byte must be the live or the deleted flag. Anything else means the bytes are not a
    // row.
    if (record[0] != kDbfLive && record[0] != kDbfDeleted)
        return false;
    return std::all_of(layout.fields.begin(), layout.fields.end(),
                       [&](const DbfFieldLayout &f) { return fieldReads(f, record + f.offset); });
}
