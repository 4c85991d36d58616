#include "app/state/devicestate.h"
#include "device/receive/receptionoutcome.h"

#include <QtTest>

// What the program keeps of a reception: a completed one's image over the front of DeviceImage and
// its type code; of one ended with Cancel nothing, not even a type code it read.
class TestDeviceState : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void keepsWhatAReceptionRead_data();
    void keepsWhatAReceptionRead();
};

namespace {

const char Earlier = char(0xAA);

} // namespace

// The state an earlier reception of 500 bytes from a type-15 instrument left.
void TestDeviceState::init()
{
    resetDeviceState();
    DeviceImage.fill(Earlier);
    DeviceImageDecoded = 500;
    DeviceTypeCode = 15;
}

void TestDeviceState::keepsWhatAReceptionRead_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("typeCode"); // -1: no identification frame parsed
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<int>("keptCode");
    QTest::addColumn<int>("keptDecoded");

    const QByteArray received(300, '\x05');
    QTest::newRow("completed") << int(ReceptionResult::Ok) << 80 << received << 80 << 300;
    QTest::newRow("instrument refused")
        << int(ReceptionResult::Cancel) << 81 << QByteArray() << 15 << 500;
    QTest::newRow("no instrument answered")
        << int(ReceptionResult::Cancel) << -1 << QByteArray() << 15 << 500;
}

void TestDeviceState::keepsWhatAReceptionRead()
{
    QFETCH(int, result);
    QFETCH(int, typeCode);
    QFETCH(QByteArray, image);
    QFETCH(int, keptCode);
    QFETCH(int, keptDecoded);
    ReceptionOutcome outcome{ReceptionResult(result), {}, std::nullopt, image, {}, false};
    if (typeCode >= 0)
        outcome.typeCode = quint8(typeCode);

    keepReception(outcome);

    QCOMPARE(int(DeviceTypeCode), keptCode);
    QCOMPARE(DeviceImageDecoded, keptDecoded);
    QCOMPARE(DeviceImage.size(), DeviceImageSize);
    QCOMPARE(DeviceImage.left(image.size()), image);
    QCOMPARE(DeviceImage.mid(image.size()), QByteArray(DeviceImageSize - image.size(), Earlier));
    const DeviceMemory memory = deviceMemory();
    QCOMPARE(memory.image, DeviceImage);
    QCOMPARE(memory.decoded, keptDecoded);
    QCOMPARE(int(memory.typeCode), keptCode);
}

QTEST_GUILESS_MAIN(TestDeviceState)
#include "tst_devicestate.moc"
