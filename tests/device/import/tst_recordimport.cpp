/*
 * Checks importDeviceRecords, which writes the records of a DeviceMemory into a TDbf archive as
 * numbered, scaled pull-off rows (NB_TYPE 1). It writes either into an archive without such rows
 * or, in append mode, after the pull-off rows it already holds. memoryOf lays Record values out
 * the way a reception leaves them, including the count word and the number of bytes decoded, so a
 * test can announce more records than arrive. In append mode records are passed over until one is
 * later than the newest dated pull-off row, and then the rest are taken. Impossible dates on
 * either side never serve as that newest moment. Each test makes its own file in the shared
 * temporary directory m_dir.
 */
#include "device/image/deviceimage.h"
#include "device/import/recordimport.h"
#include "platform/dbf/tdbf.h"
#include "platform/shared/apperror.h"
#include "tests/support/testarchive.h"

#include <QTemporaryDir>
#include <QtTest>

// Turning the records of the memory image into pull-off rows, fresh and appended.
class TestRecordImport : public QObject
{
    Q_OBJECT

private slots:
    void rowsFromRecords();
    void emptyImageAndForeignDevice_data();
    void emptyImageAndForeignDevice();
    void onlyReceivedRecordsAreImported_data();
    void onlyReceivedRecordsAreImported();
    void appendTakesOnlyNewerRecords();
    void appendToArchiveWithoutPullOffRows();
    void appendPassesOverImpossibleDates_data();
    void appendPassesOverImpossibleDates();

private:
    QTemporaryDir m_dir;
};

namespace {

// One record's raw device values: P, R and adhesion as words the import divides by ten, the
// interval, up to 60 force words, and six moment bytes that default to noon of a valid day.
struct Record
{
    quint16 p = 0, r = 0, adhesion = 0;
    quint8 interval = 0;
    QList<quint16> forces;
    quint8 sec = 0, min = 0, hour = 12, day = 1, month = 1, year = 24;
};

// Low byte first, as imageWord reads it.
void putWord(QByteArray &image, int offset, quint16 value)
{
    image[offset] = char(value & 0xFF);
    image[offset + 1] = char(value >> 8);
}

// The program's memory image holding the records as a reception of `decoded` bytes from the
// pull-off tester would leave it.
DeviceMemory memoryOf(const QList<Record> &records, int announced = -1, int decoded = -1)
{
    // The image is zeroed at full size, so any field not written reads as 0.
    QByteArray image(DeviceImageSize, '\0');
    // The count word holds records.size() unless an announced count is given.
    putWord(image, 0, quint16(announced < 0 ? records.size() : announced));
    for (int i = 0; i < records.size(); ++i) {
        const Record &rec = records.at(i);
        const int o = deviceRecordOffset(i + 1);
        putWord(image, o + DeviceRecord::MeanForce, rec.p);
        putWord(image, o + DeviceRecord::StripWidth, rec.r);
        putWord(image, o + DeviceRecord::Adhesion, rec.adhesion);
        image[o + DeviceRecord::Interval] = char(rec.interval);
        for (int n = 0; n < rec.forces.size(); ++n)
            putWord(image, o + DeviceRecord::Forces + 2 * n, rec.forces.at(n));
        // The six moment bytes are written in one run from Time, so the date's bytes land at Time
        // + 3 onward.
        const quint8 moment[] = {rec.sec, rec.min, rec.hour, rec.day, rec.month, rec.year};
        for (int k = 0; k < 6; ++k)
            image[o + DeviceRecord::Time + k] = char(moment[k]);
    }
    // decoded defaults to the count word plus whole records. 80 is the type code of the accepted
    // instrument; the foreign-device row uses 15.
    return {image, decoded < 0 ? 2 + DeviceRecordSize * int(records.size()) : decoded, 80};
}

// A record placed by day and hour within the default month, with P set to p.
Record at(quint8 day, quint8 hour, quint16 p = 100)
{
    Record r;
    r.day = day;
    r.hour = hour;
    r.p = p;
    return r;
}

// The N of each row the table's current filter shows, in table order.
QList<int> numbers(TDbf &table)
{
    QList<int> out;
    for (table.First(); !table.Eof(); table.Next())
        out.append(table.FieldByName("N")->AsInteger());
    return out;
}

} // namespace

void TestRecordImport::rowsFromRecords()
{
    Record first;
    first.p = 1234;
    first.r = 205;
    first.adhesion = 77;
    first.interval = 30;
    // Forty readings of 1 to 40, then twenty zeros.
    for (int n = 0; n < 60; ++n)
        first.forces.append(n < 40 ? quint16(n + 1) : 0);
    first.sec = 5, first.min = 30, first.hour = 14, first.day = 9, first.month = 3, first.year = 11;
    const DeviceMemory memory = memoryOf({first, at(2, 8), at(3, 9)});

    TDbf table;
    openTestArchive(table, makeTestArchive(m_dir.path(), "fresh.db", {}));
    int captionsSet = 0;
    // false means no appending; the callback is expected to run once per row written.
    const ImportOutcome outcome = importDeviceRecords(table, memory, false, [&] { ++captionsSet; });
    QCOMPARE(outcome.written, 3);
    QCOMPARE(captionsSet, 3);
    // After the import the table is left filtered to pull-off rows.
    QCOMPARE(table.Filter(), QString("NB_TYPE=1"));
    QCOMPARE(numbers(table), QList<int>({1, 2, 3}));

    table.First();
    auto f = [&](const char *name) { return table.FieldByName(name); };
    QCOMPARE(f("NB_TYPE")->AsInteger(), 1);
    QCOMPARE(f("DEV_TYPE")->AsInteger(), 80);
    // Raw words are divided by 10: 1234 gives 123.4, 205 gives 20.5 and 77 gives 7.7, while the
    // interval is taken as it is.
    QCOMPARE(f("P")->AsFloat(), 123.4);
    QCOMPARE(f("R")->AsFloat(), 20.5);
    QCOMPARE(f("P100")->AsFloat(), 7.7);
    QCOMPARE(f("D100")->AsFloat(), 30.0);
    QCOMPARE(f("DATE")->AsString(), QString("09.03.2011"));
    QCOMPARE(f("TIME")->AsString(), QString("14:30:05"));
    // Force words are divided by 10 too: 1 gives 0.1 and 40 gives 4.0.
    QCOMPARE(f("P1")->AsFloat(), 0.1);
    QCOMPARE(f("P40")->AsFloat(), 4.0);
    QVERIFY(!f("P40")->IsNull());
    // Zero readings from P41 on stay empty rather than 0, and fields the device does not send are
    // left null.
    for (const char *empty : {"P41", "P60", "P61", "D1", "T", "SERIAL", "TYPE", "COMMENT"})
        QVERIFY2(f(empty)->IsNull(), empty);
}

void TestRecordImport::emptyImageAndForeignDevice_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("typeCode");
    // A count of 0, or a type code other than 80, must write nothing.
    QTest::newRow("C = 0") << 0 << 80;
    QTest::newRow("another instrument") << 2 << 15;
}

void TestRecordImport::emptyImageAndForeignDevice()
{
    QFETCH(int, records);
    QFETCH(int, typeCode);
    DeviceMemory memory = memoryOf(QList<Record>(records, at(1, 1)));
    memory.typeCode = quint8(typeCode);
    TDbf table;
    openTestArchive(table, makeTestArchive(m_dir.path(), QString("%1.db").arg(typeCode), {}));
    QCOMPARE(importDeviceRecords(table, memory, false).written, 0);
    // Clearing the filter makes the count cover rows of every type.
    table.SetFilter({});
    QCOMPARE(table.ExactRecordCount(), 0);
}

void TestRecordImport::onlyReceivedRecordsAreImported_data()
{
    QTest::addColumn<bool>("receivedBytesOnly");
    QTest::newRow("the program's image, stale records behind") << false;
    QTest::newRow("the received bytes alone, as lk7 hands them over") << true;
}

void TestRecordImport::onlyReceivedRecordsAreImported()
{
    QFETCH(bool, receivedBytesOnly);
    // The count announces 5 records, the frame delivered 2 and a half; stale bytes of an earlier
    // reception lie behind them in the program's image.
    DeviceMemory memory = memoryOf({at(1, 1), at(2, 2), at(3, 3), at(4, 4), at(5, 5)}, 5,
                                   2 + DeviceRecordSize * 2 + 60);
    // Cutting the image to the decoded length must give the same two records as the full image
    // with its stale tail.
    if (receivedBytesOnly)
        memory.image.truncate(memory.decoded);
    TDbf table;
    openTestArchive(table, makeTestArchive(m_dir.path(), "short.db", {}));
    const ImportOutcome outcome = importDeviceRecords(table, memory, false);
    QVERIFY(outcome.truncated());
    QCOMPARE(outcome.announced, 5);
    // 2 + 2 × 133 + 60 decoded bytes hold two whole records, and the partial third is dropped.
    QCOMPARE(outcome.received, 2);
    QCOMPARE(table.ExactRecordCount(), 2);
    QCOMPARE(truncatedImageMessage(outcome),
             QString("Прибор сообщил о 5 записях, а принято только 2. "
                     "В архив записаны принятые записи."));
}

void TestRecordImport::appendTakesOnlyNewerRecords()
{
    const QList<Record> firstDownload{at(1, 10), at(2, 10), at(3, 10)};
    // One adhesion row of type 0, numbered 7; the first import is not in append mode and writes
    // all three records.
    const QString path = makeTestArchive(m_dir.path(), "append.db", {{0, 1.0, 1.0, 7}});
    TDbf table;
    openTestArchive(table, path);
    importDeviceRecords(table, memoryOf(firstDownload), false);

    // The instrument kept its memory and added two tests; the second new one is older than the
    // last archived row but comes after a newer one, so it is taken as well.
    const DeviceMemory second =
        memoryOf(firstDownload + QList<Record>{at(4, 10, 400), at(2, 9, 500)});
    // The first three records are no later than the newest pull-off row, day 3 at 10. Day 4 is
    // later, and the older day-2 record after it is taken too.
    const ImportOutcome outcome = importDeviceRecords(table, second, true);
    QCOMPARE(outcome.skipped, 3);
    QCOMPARE(outcome.written, 2);
    QCOMPARE(numbers(table), QList<int>({1, 2, 3, 4, 5}));
    table.Last();
    // The last row comes from the day-2 record: 500 / 10.
    QCOMPARE(table.FieldByName("P")->AsFloat(), 50.0);

    // Now the newest row is day 4 at 10, and no record in the image is later than it, so nothing
    // is written.
    QCOMPARE(importDeviceRecords(table, second, true).written, 0);
    QCOMPARE(table.ExactRecordCount(), 5);
    // The adhesion row is untouched.
    table.SetFilter("NB_TYPE=0");
    QCOMPARE(numbers(table), QList<int>({7}));
}

void TestRecordImport::appendToArchiveWithoutPullOffRows()
{
    TDbf table;
    openTestArchive(table, makeTestArchive(m_dir.path(), "adhesion.db", {{0, 1.0, 1.0, 1}}));
    // There is only an adhesion row and no pull-off row to compare with, so nothing is skipped and
    // numbering starts at 1.
    const ImportOutcome outcome = importDeviceRecords(table, memoryOf({at(1, 1), at(2, 2)}), true);
    QCOMPARE(outcome.skipped, 0);
    QCOMPARE(numbers(table), QList<int>({1, 2}));
}

void TestRecordImport::appendPassesOverImpossibleDates_data()
{
    // Days of January 2024 at noon; 0 stands for 31 February, which the instrument stores.
    QTest::addColumn<QList<int>>("archiveDays");
    // Each row gives the days of the archived pull-off rows, the days of the image's records and
    // how many are expected to be skipped.
    QTest::addColumn<QList<int>>("imageDays");
    QTest::addColumn<int>("skipped");
    // The impossible archived row gives no moment to compare with, so nothing is skipped.
    QTest::newRow("archive: only an impossible row") << QList<int>{0} << QList<int>{1, 2} << 0;
    QTest::newRow("archive: impossible after the latest")
        << QList<int>{2, 0} << QList<int>{1, 2, 3} << 2;
    QTest::newRow("instrument: impossible while skipping")
        << QList<int>{2} << QList<int>{1, 0, 3} << 2;
    QTest::newRow("instrument: impossible after skipping")
        << QList<int>{1} << QList<int>{1, 2, 0} << 1;
    QTest::newRow("instrument: impossible first, no pull-off rows")
        << QList<int>{} << QList<int>{0, 1} << 0;
}

void TestRecordImport::appendPassesOverImpossibleDates()
{
    QFETCH(QList<int>, archiveDays);
    QFETCH(QList<int>, imageDays);
    QFETCH(int, skipped);
    QList<TestRow> rows;
    for (int day : archiveDays) {
        // A pull-off row numbered after the rows before it, at noon.
        TestRow row{1, 1.0, 1.0, int(rows.size()) + 1};
        row.date = day ? QDate(2024, 1, day).toString("dd.MM.yyyy") : QStringLiteral("31.02.2024");
        row.time = QStringLiteral("12:00:00");
        rows.append(row);
    }
    QList<Record> records;
    for (int day : imageDays) {
        // Day 0 becomes day 31 of month 2, an impossible date the device can store.
        Record r = at(day ? quint8(day) : 31, 12);
        r.month = day ? 1 : 2;
        records.append(r);
    }
    TDbf table;
    openTestArchive(table, makeTestArchive(m_dir.path(), "impossible.db", rows));
    const ImportOutcome outcome = importDeviceRecords(table, memoryOf(records), true);
    QCOMPARE(outcome.skipped, skipped);
    QCOMPARE(outcome.written, imageDays.size() - skipped);
    QCOMPARE(table.ExactRecordCount(), archiveDays.size() + outcome.written);
    table.Last();
    // The last row holds the image's last record, its date text stored as the device gave it, even
    // when impossible.
    const int lastDay = imageDays.last();
    QCOMPARE(table.FieldByName("DATE")->AsString(),
             lastDay ? QDate(2024, 1, lastDay).toString("dd.MM.yyyy")
                     : QStringLiteral("31.02.2024"));
}

QTEST_MAIN(TestRecordImport)
#include "tst_recordimport.moc"
