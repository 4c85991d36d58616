#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Readers over an instrument memory image as a reception decoded it: a 16-bit record count C at
// offset 0, then C test records of 133 bytes back to back. Values are unsigned, low byte first.
// Every read stays inside the image it is given; an offset outside it raises AppError.

// The size of the program's memory image: room for the largest data frame (65536 bytes) and the
// bytes that earlier receptions left behind it.
inline constexpr int DeviceImageSize = 128536;
inline constexpr int DeviceRecordSize = 133;

// A memory image as the import reads it: the bytes, how many of them from index 0 the reception
// that delivered them decoded (bytes beyond are left over from earlier receptions and are not
// measurements), and the type code of the instrument they came from.
struct DeviceMemory
{
    QByteArray image;
    int decoded = 0;
    quint8 typeCode = 0;
};

// Offsets inside a test record (DeviceRecord).
namespace DeviceRecord {
inline constexpr int MeanForce = 0;  // 16 bit, newtons x 10
inline constexpr int StripWidth = 2; // 16 bit, millimetres x 10
inline constexpr int Adhesion = 4;   // 16 bit, newtons per centimetre x 10
inline constexpr int Interval = 6;   // 8 bit, seconds between force samples
inline constexpr int Forces = 7;     // 60 x 16 bit, newtons x 10; 0 is no sample
inline constexpr int ForceCount = 60;
inline constexpr int Time = 127; // seconds, minutes, hours
inline constexpr int Date = 130; // day, month, year - 2000
} // namespace DeviceRecord

// Offset of record i, counted from 1.
inline constexpr int deviceRecordOffset(int i)
{
    return 2 + DeviceRecordSize * (i - 1);
}

quint8 imageByte(const QByteArray &image, int offset);
// Byte o plus 256 times byte o + 1.
quint16 imageWord(const QByteArray &image, int offset);
// "hh:mm:ss" from the bytes at o + 2 (hours), o + 1 (minutes), o (seconds); an hour above 23
// or a minute or second above 59 reads as 00.
QString imageTimeText(const QByteArray &image, int offset);
// "dd.mm.yyyy" from the bytes at o (day), o + 1 (month), o + 2 (year - 2000); a day of 0 or
// above 31 and a month of 0 or above 12 read as 01.
QString imageDateText(const QByteArray &image, int offset);

// The record count C that the image announces.
int imageRecordCount(const QByteArray &image);
// The records that are really in the image: C, but no more than the first `decoded` bytes hold
// completely. The import reads records 1 to this count.
int imageCompleteRecords(const QByteArray &image, int decoded);
