// "Порт прибора…": the rows it offers and the dialog that picks one, over made-up port lists.

#include "device/portchoice/portdialog.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Tests the rows offered for choosing the instrument's port and the PortDialog that shows them.
// The port lists are built by port(), whose first field is the last path segment of the device.
// portChoiceRows takes the system's entries and the chosen device. The rows shown are an automatic
// row with an empty device, then the ports in search order, then the chosen device when the system
// lacks it. chosenRow maps a device back to a row index. The dialog gets its list from a lister
// function and calls it again when Button1 refreshes.
SerialPortEntry port(const QString &device, const QString &description = {},
                     const QString &maker = {}, std::optional<quint16> vendor = {},
                     std::optional<quint16> product = {})
{
    return {device.section('/', -1), device, description, maker, vendor, product};
}

// Reads one column of every top-level item, top to bottom, so the whole tree can be compared as
// one list.
QStringList shownColumn(const QTreeWidget &list, int column)
{
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts.append(list.topLevelItem(i)->text(column));
    return texts;
}

const QString Automatic = QStringLiteral("Автоматически");

} // namespace

class TestPortChoice : public QObject
{
    Q_OBJECT

private slots:
    void rowsShowThePortsInSearchOrder();
    void chosenPortMissingFromTheSystemKeepsItsRow();
    void dialogSelectsTheChoiceAndRefreshes();
};

void TestPortChoice::rowsShowThePortsInSearchOrder()
{
    // Given ttyS0, ttyUSB1 and ttyACM0, the rows come out as automatic, ttyACM0, ttyUSB1, ttyS0,
    // with the entries that have USB ids ahead of the plain one.
    const QList<PortChoiceRow> rows = portChoiceRows(
        {port("/dev/ttyS0"), port("/dev/ttyUSB1", "FT232R USB UART", "FTDI", 0x0403, 0x6001),
         port("/dev/ttyACM0", "LK7", "Vemtorik", 0x2341, 0x43)},
        {});
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0].port, Automatic);
    QVERIFY(rows[0].device.isEmpty());
    QCOMPARE(rows[1].port, QStringLiteral("/dev/ttyACM0"));
    // The product id 0x43 is padded to four hex digits, giving 2341:0043.
    QCOMPARE(rows[1].usbId, QStringLiteral("2341:0043"));
    QCOMPARE(rows[2].device, QStringLiteral("/dev/ttyUSB1"));
    QCOMPARE(rows[2].description, QStringLiteral("FT232R USB UART"));
    QCOMPARE(rows[2].manufacturer, QStringLiteral("FTDI"));
    QCOMPARE(rows[2].usbId, QStringLiteral("0403:6001"));
    QCOMPARE(rows[3].device, QStringLiteral("/dev/ttyS0"));
    QVERIFY(rows[3].usbId.isEmpty());
    // No chosen device selects row 0, the automatic row; a listed device selects its own row.
    QCOMPARE(chosenRow(rows, {}), 0);
    QCOMPARE(chosenRow(rows, "/dev/ttyUSB1"), 2);
}

void TestPortChoice::chosenPortMissingFromTheSystemKeepsItsRow()
{
    // ttyUSB5 is chosen but not listed, so it gets a third row after automatic and ttyS0.
    const QList<PortChoiceRow> rows = portChoiceRows({port("/dev/ttyS0")}, "/dev/ttyUSB5");
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[2].device, QStringLiteral("/dev/ttyUSB5"));
    QCOMPARE(rows[2].description, QStringLiteral("нет в системе"));
    QCOMPARE(chosenRow(rows, "/dev/ttyUSB5"), 2);
}

void TestPortChoice::dialogSelectsTheChoiceAndRefreshes()
{
    QList<SerialPortEntry> system = {port("/dev/ttyS0")};
    int listings = 0;
    PortDialog automatic(
        [&] {
            ++listings;
            return system;
        },
        {});
    QCOMPARE(automatic.windowTitle(), QStringLiteral("Порт прибора"));
    QCOMPARE(shownColumn(*automatic.PortList, 0), (QStringList{Automatic, "/dev/ttyS0"}));
    QVERIFY(automatic.chosenPort().isEmpty());

    PortDialog dialog([&] { return system; }, "/dev/ttyS0");
    QCOMPARE(dialog.chosenPort(), QStringLiteral("/dev/ttyS0"));
    // Added after construction, this port appears only once Button1 makes the dialog list the
    // ports again.
    system.prepend(port("/dev/ttyUSB0", "CP2102", "Silicon Labs", 0x10c4, 0xea60));
    QCOMPARE(dialog.Button1->text(), QStringLiteral("Обновить"));
    dialog.Button1->click();
    QCOMPARE(shownColumn(*dialog.PortList, 0),
             (QStringList{Automatic, "/dev/ttyUSB0", "/dev/ttyS0"}));
    QCOMPARE(shownColumn(*dialog.PortList, 3), (QStringList{"", "10c4:ea60", ""}));
    QCOMPARE(dialog.chosenPort(), QStringLiteral("/dev/ttyS0")); // the selection survives
    dialog.PortList->setCurrentItem(dialog.PortList->topLevelItem(1));
    QCOMPARE(dialog.chosenPort(), QStringLiteral("/dev/ttyUSB0"));
    dialog.PortList->setCurrentItem(dialog.PortList->topLevelItem(0));
    QVERIFY(dialog.chosenPort().isEmpty());
    // Only the first dialog's lister counts here, and its construction called it once.
    QCOMPARE(listings, 1);
}

QTEST_MAIN(TestPortChoice)
#include "tst_portchoice.moc"
