// Where the reception seeks the instrument, over port lists made up for the test.

#include "device/receive/portsearch.h"
#include "platform/commport/portnames.h"

#include <QTemporaryDir>
#include <QtTest>

// Tests searchPorts, which takes the search options (a chosen port, then the devices COM1 and COM2
// stand for) and the system's port list and returns the ordered ports to try, each with a name and
// a label. With no chosen port, COM1 and COM2 come first under their own names, with labels naming
// their devices. The other listed ports follow, those with USB ids in number order before plain
// ones, each tried once. A chosen port is tried alone, whether listed or not. The metatype
// declarations let these types serve as test data columns.
Q_DECLARE_METATYPE(SerialPortEntry)
Q_DECLARE_METATYPE(PortSearchOptions)

using Ports = QList<SerialPortEntry>;

namespace {

SerialPortEntry plain(const QString &device)
{
    // The file name of the device goes first; description, maker and USB ids stay empty.
    return {QFileInfo(device).fileName(), device, {}, {}, {}, {}};
}

// Adds vendor and product ids to a plain entry, which is what sets it apart from plain() in the
// expected orders.
SerialPortEntry usb(const QString &device)
{
    SerialPortEntry entry = plain(device);
    entry.vendorId = 0x0403;
    entry.productId = 0x6001;
    return entry;
}

} // namespace

class TestPortSearch : public QObject
{
    Q_OBJECT

private slots:
    void searchOrder_data();
    void searchOrder();
    void linkToComPortIsNotTriedTwice();
};

void TestPortSearch::searchOrder_data()
{
    QTest::addColumn<PortSearchOptions>("options");
    QTest::addColumn<Ports>("system");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("labels");

    const PortSearchOptions automatic{{}, "/dev/ttyUSB0", "/dev/ttyS1"};
    const QString com1 = Com1PortName, com2 = Com2PortName;
    QTest::newRow("no other ports") << automatic << Ports{} << QStringList{com1, com2}
                                    << QStringList{"/dev/ttyUSB0 (COM1)", "/dev/ttyS1 (COM2)"};
    // ttyUSB0 and ttyS1 are the COM devices, so they are left out of the rest. ttyACM0, ttyUSB2
    // and ttyUSB10 follow, with USB2 before USB10 by number, and the plain ttyS0 comes last.
    QTest::newRow("USB first, numbers in order, COM ports once")
        << automatic << Ports{plain("/dev/ttyS0"), usb("/dev/ttyUSB10"), plain("/dev/ttyS1"),
                              usb("/dev/ttyUSB0"), usb("/dev/ttyUSB2"),  usb("/dev/ttyACM0")}
        << QStringList{com1, com2, "/dev/ttyACM0", "/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyS0"}
        << QStringList{"/dev/ttyUSB0 (COM1)", "/dev/ttyS1 (COM2)", "/dev/ttyACM0",
                       "/dev/ttyUSB2",        "/dev/ttyUSB10",     "/dev/ttyS0"};
    QTest::newRow("a port listed twice is tried once")
        << automatic << Ports{plain("/dev/ttyS4"), plain("/dev/ttyS4")}
        << QStringList{com1, com2, "/dev/ttyS4"}
        << QStringList{"/dev/ttyUSB0 (COM1)", "/dev/ttyS1 (COM2)", "/dev/ttyS4"};
    // ttyUSB0, COM1's device, is listed as well, yet only the chosen port is tried.
    QTest::newRow("a chosen port alone")
        << PortSearchOptions{"/dev/ttyACM1", "/dev/ttyUSB0", "/dev/ttyS1"}
        << Ports{usb("/dev/ttyUSB0"), usb("/dev/ttyACM1")} << QStringList{"/dev/ttyACM1"}
        << QStringList{"/dev/ttyACM1"};
    QTest::newRow("a chosen port the system does not list")
        << PortSearchOptions{"/dev/ttyUSB7", {}, {}} << Ports{usb("/dev/ttyUSB0")}
        << QStringList{"/dev/ttyUSB7"} << QStringList{"/dev/ttyUSB7"};
}

void TestPortSearch::searchOrder()
{
    QFETCH(PortSearchOptions, options);
    QFETCH(Ports, system);
    QFETCH(QStringList, names);
    QFETCH(QStringList, labels);
    QStringList gotNames, gotLabels;
    for (const SearchPort &port : searchPorts(options, system)) {
        gotNames.append(port.name);
        gotLabels.append(port.label);
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotLabels, labels);
}

// A stable link (as udev makes under /dev/serial) to the device COM1 stands for is the same port.
void TestPortSearch::linkToComPortIsNotTriedTwice()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString device = dir.filePath("ttyUSB0");
    const QString link = dir.filePath("usb-instrument-if00");
    // The device file is created so the link points at a path that exists.
    QFile file(device);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(QFile::link(device, link));
    // COM1 is the device, and the list holds a link to it plus ttyUSB1. That gives three ports:
    // COM1, COM2 and ttyUSB1 last.
    const QList<SearchPort> ports =
        searchPorts({{}, device, "/dev/ttyS1"}, {usb(link), plain(dir.filePath("ttyUSB1"))});
    QCOMPARE(ports.size(), 3);
    QCOMPARE(ports.last().name, dir.filePath("ttyUSB1"));
}

QTEST_GUILESS_MAIN(TestPortSearch)
#include "tst_portsearch.moc"
