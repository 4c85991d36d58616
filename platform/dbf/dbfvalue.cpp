#include "platform/dbf/dbfvalue.h"

#include "platform/shared/apperror.h"

#include <QTextCodec>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

bool numberSyntax(const char *t, int size)
{
    int i = 0;
    if (i < size && (t[i] == '-' || t[i] == '+'))
        ++i;
    int digits = 0;
    while (i < size && t[i] >= '0' && t[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < size && t[i] == '.') {
        ++i;
        while (i < size && t[i] >= '0' && t[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    return digits > 0 && i == size;
}

// Spaces and NULs around a stored number are padding.
bool isPadding(char c)
{
    return c == ' ' || c == '\0' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

[[noreturn]] void doesNotFit(const DbfFieldLayout &field, const QString &shown)
{
    throw AppError(QStringLiteral("Значение %1 не помещается в поле %2 (%3 знаков, %4 после точки)")
                       .arg(shown, field.name)
                       .arg(field.length)
                       .arg(field.decimals));
}

} // namespace

bool dbfIsBlank(const char *bytes, int length)
{
    for (int i = 0; i < length; ++i)
        if (bytes[i] != ' ' && bytes[i] != '\0')
            return false;
    return true;
}

namespace {
// Parses in place: the archive's readers call this for every numeric cell they show or export.
std::optional<double> parseNumberText(const char *t, int size)
{
    if (size == 0 || !numberSyntax(t, size))
        return std::nullopt;
    const char *first = t[0] == '+' ? t + 1 : t;
    double v = 0;
    const std::from_chars_result parsed = std::from_chars(first, t + size, v);
    if (parsed.ec != std::errc() || parsed.ptr != t + size || !std::isfinite(v))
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
    // Some programs store numbers with a decimal comma; they are read as the numbers they are.
    const char *comma =
        static_cast<const char *>(std::memchr(bytes + begin, ',', size_t(end - begin)));
    std::array<char, 256> point;
    if (comma && end - begin <= int(point.size())) {
        std::copy(bytes + begin, bytes + end, point.begin());
        point[size_t(comma - bytes - begin)] = '.';
        return parseNumberText(point.data(), end - begin);
    }
    return parseNumberText(bytes + begin, end - begin);
}

QByteArray dbfFormatNumber(const DbfFieldLayout &field, double value)
{
    if (!std::isfinite(value))
        throw AppError(
            QStringLiteral("В поле %1 нельзя записать нечисловое значение").arg(field.name));
    QByteArray text;
    if (field.decimals > 0) {
        text = QByteArray::number(value, 'f', field.decimals);
    } else {
        const double rounded = std::round(value);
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
    if (text.startsWith('-') && text.count('0') + text.count('.') == text.size() - 1)
        text.remove(0, 1); // "-0.000000000" is zero
    if (text.size() > field.length)
        doesNotFit(field, QString::fromLatin1(text));
    return QByteArray(field.length - text.size(), ' ') + text;
}

QByteArray dbfFormatText(const DbfFieldLayout &field, const QString &text, QTextCodec *codec)
{
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    QByteArray bytes = codec->fromUnicode(text.constData(), int(text.size()), &state);
    if (state.invalidChars > 0)
        throw AppError(
            QStringLiteral("Текст для поля %1 содержит символы, которых нет в кодировке %2")
                .arg(field.name, QString::fromLatin1(codec->name())));
    if (bytes.size() > field.length)
        bytes.truncate(field.length);
    return bytes + QByteArray(field.length - bytes.size(), ' ');
}

QString dbfDecodeText(const char *bytes, int length, QTextCodec *codec)
{
    int n = length;
    while (n > 0 && (bytes[n - 1] == ' ' || bytes[n - 1] == '\0'))
        --n;
    return codec->toUnicode(bytes, n);
}

std::optional<double> dbfParseUserNumber(const QString &text)
{
    const QByteArray t = text.trimmed().toLatin1().replace(',', '.');
    return parseNumberText(t.constData(), int(t.size()));
}

namespace {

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
        return std::memchr("?YyNnTtFf", *p, 9) != nullptr;
    default:
        return true;
    }
}

} // namespace

bool dbfRecordReads(const DbfLayout &layout, const char *record)
{
    if (record[0] != kDbfLive && record[0] != kDbfDeleted)
        return false;
    return std::all_of(layout.fields.begin(), layout.fields.end(),
                       [&](const DbfFieldLayout &f) { return fieldReads(f, record + f.offset); });
}
