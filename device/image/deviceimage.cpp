/*
 * Bounds-checked readers of a memory image: each public reader checks its byte span first and
 * throws AppError. It then decodes little-endian words, or three-byte time and date fields into
 * text, with out-of-range parts replaced by fixed digits.
 */
#include "device/image/deviceimage.h"

#include "platform/shared/apperror.h"

#include <algorithm>

namespace {

void checkRange(const QByteArray &image, int offset, int width)
{
    // Compared as offset > size - width, not offset + width > size: with 10 bytes and width 2,
    // offset 8 passes and 9 throws.
    if (offset < 0 || offset > image.size() - width)
        throw AppError(
            QStringLiteral("Чтение за пределами памяти прибора: смещение %1.").arg(offset));
}

quint8 at(const QByteArray &image, int offset)
{
    return quint8(image.at(offset));
}

// Two digits, or "00" when the value lies outside 0..max.
QString twoDigits(int value, int min, int max, const char *outOfRange)
{
    if (value < min || value > max)
        return QString::fromLatin1(outOfRange);
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

quint8 imageByte(const QByteArray &image, int offset)
{
    checkRange(image, offset, 1);
    return at(image, offset);
}

quint16 imageWord(const QByteArray &image, int offset)
{
    checkRange(image, offset, 2);
    return quint16(at(image, offset) + 256 * at(image, offset + 1));
}

QString imageTimeText(const QByteArray &image, int offset)
{
    checkRange(image, offset, 3);
    return twoDigits(at(image, offset + 2), 0, 23, "00") + QLatin1Char(':') +
           twoDigits(at(image, offset + 1), 0, 59, "00") + QLatin1Char(':') +
           twoDigits(at(image, offset), 0, 59, "00");
}

QString imageDateText(const QByteArray &image, int offset)
{
    checkRange(image, offset, 3);
    return twoDigits(at(image, offset), 1, 31, "01") + QLatin1Char('.') +
           twoDigits(at(image, offset + 1), 1, 12, "01") + QLatin1Char('.') +
           QString::number(2000 + at(image, offset + 2));
}

int imageRecordCount(const QByteArray &image)
{
    return imageWord(image, 0);
}

int imageCompleteRecords(const QByteArray &image, int decoded)
{
    // Clamping keeps decoded within the image, so with fewer than 2 bytes the count is never read.
    // 300 decoded bytes hold (300 - 2) / 133 = 2 whole records, capped by the announced count.
    decoded = std::clamp(decoded, 0, int(image.size()));
    if (decoded < 2)
        return 0;
    return std::min(imageRecordCount(image), (decoded - 2) / DeviceRecordSize);
}
