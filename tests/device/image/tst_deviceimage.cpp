/*
 * Checks the readers of the device's memory image. The image holds a little-endian record count at
 * offset 0 and fixed-size records from offset 2. The readers return words, bytes, time and date
 * fields as text, and the number of complete records a reception holds. Reads past either end of
 * the byte array throw AppError. init() runs before every test function and data row, so each one
 * starts from a zeroed image.
 */
#include "device/image/deviceimage.h"
#include "platform/shared/apperror.h"

#include <QtTest>

namespace {
// Writes each value's low byte, starting at offset; the caller keeps the range inside the array.
void putBytes(QByteArray &image, int offset, std::initializer_list<int> bytes)
{
    for (int b : bytes)
        image[offset++] = char(b);
}
} // namespace

class TestDeviceImage : public QObject
{
    Q_OBJECT

private slots:
    // The program's image, zero as at start.
    void init() { m_image = QByteArray(DeviceImageSize, '\0'); }

    void timeText_data();
    void timeText();
    void dateText_data();
    void dateText();
    void wordsAndRecordOffsets();
    void readsStayInsideTheImage();
    void completeRecords_data();
    void completeRecords();

private:
    QByteArray m_image;
};

void TestDeviceImage::timeText_data()
{
    // The bytes are seconds, minutes and hours, in image order; each field out of range is written
    // as 00 on its own, as the hour-24 row shows.
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("hours");
    QTest::addColumn<QString>("text");
    QTest::newRow("ordinary") << 5 << 30 << 14 << "14:30:05";
    QTest::newRow("leading zeros") << 9 << 3 << 7 << "07:03:09";
    QTest::newRow("midnight") << 0 << 0 << 0 << "00:00:00";
    QTest::newRow("largest valid") << 59 << 59 << 23 << "23:59:59";
    QTest::newRow("all out of range") << 60 << 60 << 24 << "00:00:00";
    QTest::newRow("hour 24 keeps the rest") << 8 << 15 << 24 << "00:15:08";
    QTest::newRow("255 everywhere") << 255 << 255 << 255 << "00:00:00";
}

void TestDeviceImage::timeText()
{
    QFETCH(int, seconds);
    QFETCH(int, minutes);
    QFETCH(int, hours);
    QFETCH(QString, text);
    const int offset = deviceRecordOffset(2) + DeviceRecord::Time;
    putBytes(m_image, offset, {seconds, minutes, hours});
    QCOMPARE(imageTimeText(m_image, offset), text);
}

void TestDeviceImage::dateText_data()
{
    // The bytes are day, month and year. The year is 2000 plus the byte (11 gives 2011, 255 gives
    // 2255). A day outside 1 to 31 or a month outside 1 to 12 becomes 01, and day and month are
    // not checked against each other.
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("text");
    QTest::newRow("ordinary") << 9 << 3 << 11 << "09.03.2011";
    QTest::newRow("two digits") << 15 << 12 << 12 << "15.12.2012";
    QTest::newRow("day 0, month 13") << 0 << 13 << 9 << "01.01.2009";
    QTest::newRow("day 32, month 0") << 32 << 0 << 0 << "01.01.2000";
    QTest::newRow("31 February passes") << 31 << 2 << 20 << "31.02.2020";
    QTest::newRow("year byte 255") << 1 << 1 << 255 << "01.01.2255";
}

void TestDeviceImage::dateText()
{
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(QString, text);
    const int offset = deviceRecordOffset(1) + DeviceRecord::Date;
    putBytes(m_image, offset, {day, month, year});
    QCOMPARE(imageDateText(m_image, offset), text);
}

void TestDeviceImage::wordsAndRecordOffsets()
{
    // 0x2C + 0x01 × 256 = 300: the low byte comes first.
    putBytes(m_image, 0, {0x2C, 0x01});
    QCOMPARE(imageWord(m_image, 0), quint16(300));
    QCOMPARE(imageRecordCount(m_image), 300);
    QCOMPARE(deviceRecordOffset(1), 2);
    // Record 1 starts at 2, and 300 records ending at byte 39901 make each record 133 bytes.
    QCOMPARE(deviceRecordOffset(300) + DeviceRecordSize - 1, 39901);
    // Force samples are words, so sample n lies at Forces + 2 × (n − 1).
    const int force = deviceRecordOffset(3) + DeviceRecord::Forces + 2 * 59; // sample 60
    putBytes(m_image, force, {0xFF, 0xFF});
    QCOMPARE(imageWord(m_image, force), quint16(65535));
    putBytes(m_image, force, {0x01, 0x00});
    QCOMPARE(imageWord(m_image, force), quint16(1));
    putBytes(m_image, deviceRecordOffset(3) + DeviceRecord::Interval, {200});
    QCOMPARE(imageByte(m_image, deviceRecordOffset(3) + DeviceRecord::Interval), quint8(200));
}

void TestDeviceImage::readsStayInsideTheImage()
{
    // A word needs two bytes, so the last whole word starts two bytes before the end; one byte
    // later it would reach past it.
    putBytes(m_image, DeviceImageSize - 2, {0x34, 0x12});
    QCOMPARE(imageWord(m_image, DeviceImageSize - 2), quint16(0x1234));
    QVERIFY_THROWS_EXCEPTION(AppError, imageWord(m_image, DeviceImageSize - 1));
    QVERIFY_THROWS_EXCEPTION(AppError, imageByte(m_image, DeviceImageSize));
    QVERIFY_THROWS_EXCEPTION(AppError, imageByte(m_image, -1));
    // Time and date texts need three bytes each, and only two are left.
    QVERIFY_THROWS_EXCEPTION(AppError, imageTimeText(m_image, DeviceImageSize - 2));
    QVERIFY_THROWS_EXCEPTION(AppError, imageDateText(m_image, DeviceImageSize - 2));
    // Day 0 falls back to 01, and the year byte 0x12 gives 2018.
    QCOMPARE(imageDateText(m_image, DeviceImageSize - 3),
             QStringLiteral("01.01.2018")); // month 0x34

    // The received bytes alone, as lk7 reads them: the end of the image given is the limit.
    const QByteArray received(2 + DeviceRecordSize, '\x01');
    // With 0x01 everywhere the count word reads 257.
    QCOMPARE(imageWord(received, received.size() - 2), quint16(0x0101));
    QVERIFY_THROWS_EXCEPTION(AppError, imageWord(received, received.size() - 1));
    // The limit passed is the full image size, but only the bytes present count: one record fits,
    // not 257.
    QCOMPARE(imageCompleteRecords(received, DeviceImageSize), 1);
}

void TestDeviceImage::completeRecords_data()
{
    // Each row gives the count word, the bytes decoded and the expected complete records: the
    // smaller of the count and the whole 133-byte records after the 2-byte count.
    QTest::addColumn<int>("announced");
    QTest::addColumn<int>("decoded");
    QTest::addColumn<int>("complete");
    QTest::newRow("as announced") << 3 << 2 + 3 * 133 << 3;
    QTest::newRow("trailing bytes ignored") << 3 << 2 + 5 * 133 + 7 << 3;
    QTest::newRow("no records") << 0 << 2 + 3 * 133 << 0;
    QTest::newRow("announces more than sent") << 5 << 2 + 3 * 133 << 3;
    QTest::newRow("last record cut short") << 3 << 2 + 3 * 133 - 1 << 2;
    QTest::newRow("nothing decoded") << 300 << 0 << 0;
    QTest::newRow("count only") << 300 << 2 << 0;
    // (65536 − 2) / 133 ≈ 492.7, so 492 records, though the count says 65535.
    QTest::newRow("largest frame") << 65535 << 65536 << 492;
}

void TestDeviceImage::completeRecords()
{
    QFETCH(int, announced);
    QFETCH(int, decoded);
    QFETCH(int, complete);
    // The count is written low byte first.
    putBytes(m_image, 0, {announced & 0xFF, announced >> 8});
    QCOMPARE(imageCompleteRecords(m_image, decoded), complete);
}

QTEST_GUILESS_MAIN(TestDeviceImage)
#include "tst_deviceimage.moc"
