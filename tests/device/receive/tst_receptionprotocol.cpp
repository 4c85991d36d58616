/*
 * Drives ReceptionProtocol through whole receptions against a RecordingHost that logs every port,
 * timer and display call, then checks what the protocol wrote, showed and reported when it
 * finished. Helpers build the text the tests feed in: frame wraps bytes between S and P as two
 * characters per byte, identification builds the 16-byte header frame, and image builds a data
 * payload. Each test calls start, then deliver with chunks of that text, and timeout or cancel in
 * the order a port and timer would, and reads the recorder afterwards. The handshake expected is a
 * V sent on each port tried and an N once the identification is accepted.
 */
#include "device/image/deviceimage.h"
#include "device/receive/receptionmessages.h"
#include "device/receive/receptionprotocol.h"
#include "platform/commport/portnames.h"

#include <QtTest>

namespace {

// Records what the protocol asks of its port, timer and display.
class RecordingHost : public ReceptionHost
{
public:
    // The protocol names the port before opening it, and openPort looks up refusals under this
    // name.
    void setPortName(const QString &name) override { portName = name; }
    // Ports named in refusals stay closed with that failure.
    PortOpenResult openPort() override
    {
        // Every attempt is logged, refused or not, so tests can check the order of the ports
        // tried.
        opened.append(portName);
        // A name missing from refusals yields QHash's default-constructed PortOpenResult, which
        // the search tests expect to count as an open port.
        const PortOpenResult result = refusals.value(portName);
        portOpen = result.opened();
        return result;
    }
    void closePort() override { portOpen = false; }
    void sendByte(char byte) override
    {
        // Bytes written to a closed or refused port are dropped, which is why an absent COM1 adds
        // no V to sent.
        if (portOpen)
            sent += byte;
    }
    void armTimer(int ms) override { timerMs = ms; }
    // Zero means no timer is armed; tests compare timerMs with 0 after a reception ends or after
    // an S arrives.
    void disarmTimer() override { timerMs = 0; }
    void setStatus(const QString &text) override { status = text; }
    void setInformation(const QString &t, const QString &v, const QString &c) override
    {
        type = t;
        version = v;
        count = c;
    }
    // Every report is appended, so tests can check the last value and that the sequence never goes
    // down.
    void setProgress(int percent) override { progress.append(percent); }
    void setPort(const QString &label) override { port = label; }
    void finish(const ReceptionOutcome &o) override
    {
        outcome = o;
        result = int(o.result);
        message = o.message;
        ++finishes;
        // Snapshots the port state at the moment of finishing, since later calls can still change
        // portName and portOpen.
        portNameAtFinish = portName;
        portOpenAtFinish = portOpen;
    }

    QString portName;
    QHash<QString, PortOpenResult> refusals;
    QString port;
    bool portOpen = false;
    QStringList opened;
    QByteArray sent;
    int timerMs = 0;
    QString status, type, version, count;
    QList<int> progress;
    int result = 0; // 0 while running, else the modal result
    ReceptionMessage message;
    ReceptionOutcome outcome;
    int finishes = 0;
    QString portNameAtFinish;
    // Starts true so that a test asserting the port was closed at finish fails when finish never
    // ran.
    bool portOpenAtFinish = true;
};

// Encodes each byte as two characters, low nibble first, each added to '0', between S and P; 0x2C
// becomes '<' then '2', so the output is 2 × input + 2 characters long.
QByteArray frame(const QByteArray &bytes)
{
    QByteArray out("S");
    for (char c : bytes) {
        const auto b = quint8(c);
        out += char(0x30 + (b & 0x0F));
        out += char(0x30 + (b >> 4));
    }
    return out + 'P';
}

QByteArray identification(quint8 type = 80, quint16 count = 3, int extraBytes = 0)
{
    // Byte 1 holds the type code, bytes 2 to 9 the version values and bytes 14 and 15 the record
    // count, low byte first; extraBytes lengthens the frame past these 16 bytes with zeros.
    QByteArray id(16 + extraBytes, '\0');
    id[1] = char(type);
    // versionText prints each value in decimal and joins them: 2, 0, 0, 10, 0, 0, 255, 1 give the
    // "20010002551" that deliverySequences expects.
    const quint8 version[8] = {2, 0, 0, 10, 0, 0, 255, 1};
    for (int i = 0; i < 8; ++i)
        id[2 + i] = char(version[i]);
    // A count of 300 is 0x012C, stored as 0x2C and then 0x01.
    id[14] = char(count & 0xFF);
    id[15] = char(count >> 8);
    return frame(id);
}

// An image of `records` records that announces `announced` of them.
QByteArray image(int records, int announced)
{
    // The first two bytes carry the announced count, low byte first; the rest is DeviceRecordSize
    // bytes per record.
    QByteArray bytes(2 + DeviceRecordSize * records, '\0');
    bytes[0] = char(announced & 0xFF);
    bytes[1] = char(announced >> 8);
    // A fixed non-zero pattern, so a decoded image that lost or shifted bytes no longer compares
    // equal.
    for (int i = 2; i < bytes.size(); ++i)
        bytes[i] = char((i * 37 + 11) & 0xFF);
    return bytes;
}

// Splits data into consecutive chunks of at most size bytes; the last chunk holds the remainder.
QList<QByteArray> pieces(const QByteArray &data, int size)
{
    QList<QByteArray> out;
    for (int i = 0; i < data.size(); i += size)
        out.append(data.mid(i, size));
    return out;
}

// The type code an outcome carries; -1 when no identification frame was parsed.
int typeCodeOf(const ReceptionOutcome &outcome)
{
    return outcome.typeCode ? int(*outcome.typeCode) : -1;
}

} // namespace

// Lets QTest data columns carry these types.
Q_DECLARE_METATYPE(SearchPort)
Q_DECLARE_METATYPE(PortOpenResult)

using Deliveries = QList<QByteArray>;

class TestReceptionProtocol : public QObject
{
    Q_OBJECT

private slots:
    void deliverySequences_data();
    void deliverySequences();
    void malformedInputIsRefused_data();
    void malformedInputIsRefused();

    void identificationWaitsForItsEnd();
    void searchMovesToCom2ThenGivesUp();
    void searchReportsWhyEachPortFailed_data();
    void searchReportsWhyEachPortFailed();
    void instrumentAnswersOnThirdPort();
    void cancelWhileSeeking();
    void cancelInDataPhaseLeavesImage();
    void progressFollowsAnnouncedLength();
    void startAgainAfterRefusal();
    void versionText_data();
    void versionText();
};

void TestReceptionProtocol::deliverySequences_data()
{
    // Each row lists the chunks passed to deliver in order, the handshake bytes the port must have
    // received, the record count shown, and the image that must come out.
    QTest::addColumn<Deliveries>("deliveries");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QByteArray>("decoded"); // empty: no data frame completed

    const QByteArray id = identification();
    const QByteArray img = image(3, 3);
    const QByteArray data = frame(img);

    // The default identification has type 80 and count 3; the data frame holds 3 records and
    // announces 3.
    QTest::newRow("one delivery each") << Deliveries{id, data} << QByteArray("VN") << "3" << img;
    QTest::newRow("byte by byte") << pieces(id + data, 1) << QByteArray("VN") << "3" << img;
    QTest::newRow("frames split unevenly")
        << Deliveries{id.left(5),   id.mid(5, 20),    id.mid(25),
                      data.left(1), data.mid(1, 300), data.mid(301)}
        << QByteArray("VN") << "3" << img;
    // Only the identification arrives, so the reception must still be waiting for its data frame.
    QTest::newRow("record count 300 from 0x2C 0x01")
        << Deliveries{identification(80, 300)} << QByteArray("VN") << "300" << QByteArray();
    // Bytes before an S are skipped, and an identification longer than 16 bytes still parses.
    QTest::newRow("long identification, noise before the data frame")
        << Deliveries{"\x01\xFF" + identification(80, 3, 40), QByteArray("\x00\x7Fnoise", 7) + data}
        << QByteArray("VN") << "3" << img;
    // The Z discards the partial identification and draws a second V; the full identification that
    // follows then completes the handshake.
    QTest::newRow("Z in the middle of the identification")
        << Deliveries{id.left(10) + 'Z' + id.mid(10), id, data} << QByteArray("VVN") << "3" << img;
    // A Z in the data frame sends the protocol back to asking for identification, hence a second V
    // and a second N.
    QTest::newRow("Z in the data frame restarts the identification")
        << Deliveries{id, data.left(100) + 'Z' + data.mid(100), id, data} << QByteArray("VNVN")
        << "3" << img;
    // The expected VVN shows that the identification ending before the Z in the same chunk drew no
    // N, and that its P does not cut short the split identification that follows.
    QTest::newRow("P before Z in one delivery does not end the next frame")
        << Deliveries{id + 'Z', id.left(7), id.mid(7), data} << QByteArray("VVN") << "3" << img;
    const QByteArray longer = image(5, 3);
    // The decoded image is the whole frame, not cut down to the announced count.
    QTest::newRow("bytes after the announced records are kept")
        << Deliveries{id, frame(longer)} << QByteArray("VN") << "3" << longer;
    const QByteArray promised = image(2, 7);
    // Announcing 7 records while 2 are present is still accepted.
    QTest::newRow("count announcing more records than sent")
        << Deliveries{id, frame(promised)} << QByteArray("VN") << "3" << promised;
}

void TestReceptionProtocol::deliverySequences()
{
    QFETCH(Deliveries, deliveries);
    QFETCH(QByteArray, sent);
    QFETCH(QString, count);
    QFETCH(QByteArray, decoded);

    RecordingHost host;
    ReceptionProtocol protocol(host);
    protocol.start();
    for (const QByteArray &d : deliveries)
        protocol.deliver(d);

    QCOMPARE(host.sent, sent);
    // The search timer must be disarmed once the identification has arrived.
    QCOMPARE(host.timerMs, 0);
    QCOMPARE(host.type, QStringLiteral("Ortan - LK7"));
    QCOMPARE(host.version, QStringLiteral("20010002551"));
    QCOMPARE(host.count, count);
    // Rows with an empty image stop after the identification, leaving the reception in phase N
    // with the port still open.
    if (decoded.isEmpty()) {
        QVERIFY(protocol.isRunning());
        QCOMPARE(protocol.exchangePhase(), ReceptionProtocol::Phase::N);
        QCOMPARE(host.status, QStringLiteral("Идет прием информации ..."));
        QVERIFY(host.portOpen);
        QCOMPARE(host.finishes, 0);
        return;
    }
    QCOMPARE(host.finishes, 1);
    QCOMPARE(host.result, int(ReceptionResult::Ok));
    QCOMPARE(host.message.kind, ReceptionMessage::Kind::None);
    QVERIFY(!host.portOpenAtFinish);
    QCOMPARE(host.progress.last(), 100);
    QCOMPARE(typeCodeOf(host.outcome), 80);
    QCOMPARE(host.outcome.image, decoded);
    const DeviceMemory memory = host.outcome.memory();
    QCOMPARE(memory.image, decoded);
    QCOMPARE(memory.decoded, int(decoded.size()));
    QCOMPARE(memory.typeCode, quint8(80));
    // The complete record count is the smaller of the announced count and the whole records
    // present: 3 for image(5, 3), 2 for image(2, 7).
    QCOMPARE(imageCompleteRecords(memory.image, memory.decoded),
             std::min(imageRecordCount(decoded), int(decoded.size() - 2) / DeviceRecordSize));
}

void TestReceptionProtocol::malformedInputIsRefused_data()
{
    // Each row feeds chunks that must end the reception with an error dialog carrying the message,
    // plus the type code the outcome keeps.
    QTest::addColumn<Deliveries>("deliveries");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("typeCode"); // -1: no identification frame parsed

    const QByteArray id = identification();
    const QByteArray data = frame(image(3, 3));
    // Drops the last nibble character before P, leaving an odd count of characters between S and
    // P.
    auto oddFrame = [](QByteArray f) { return f.remove(f.size() - 2, 1); };

    // Type code 81 is refused only after parsing, so the outcome still carries 81.
    QTest::newRow("wrong device") << Deliveries{identification(81)}
                                  << QStringLiteral("Вы подключили не тот прибор !") << 81;
    // Both an announced count of zero and a payload of only the two count bytes mean there is no
    // data.
    QTest::newRow("no records, long frame")
        << Deliveries{id, frame(image(3, 0))} << QStringLiteral("Нет данных для передачи!") << 80;
    QTest::newRow("no records, short frame") << Deliveries{id, frame(QByteArray(2, '\0'))}
                                             << QStringLiteral("Нет данных для передачи!") << 80;
    QTest::newRow("one-byte data frame") << Deliveries{id, frame(QByteArray(1, '\x05'))}
                                         << QStringLiteral("Нет данных для передачи!") << 80;
    // Enough chunks of '0' with no S to pass RxBufferSize; the overrun comes before any frame is
    // parsed, hence -1.
    Deliveries flood(ReceptionProtocol::RxBufferSize / 4096 + 1, QByteArray(4096, '0'));
    QTest::newRow("receive buffer overrun") << flood << ReceptionText::Overrun << -1;
    // 65537 bytes encode to 131076 characters, delivered in 4096-character chunks, one byte past
    // the 65536-byte limit the row name states.
    QTest::newRow("data frame over 65536 bytes")
        << Deliveries{id} + pieces(frame(QByteArray(65537, '\x01')), 4096)
        << ReceptionText::Oversize << 80;
    QTest::newRow("odd identification")
        << Deliveries{oddFrame(id)} << ReceptionText::OddLength << -1;
    QTest::newRow("odd data frame")
        << Deliveries{id, oddFrame(data)} << ReceptionText::OddLength << 80;
    // "SP" holds no characters between its ends.
    QTest::newRow("empty identification") << Deliveries{"SP"} << ReceptionText::EmptyFrame << -1;
    QTest::newRow("empty data frame")
        << Deliveries{id, "S", "P"} << ReceptionText::EmptyFrame << 80;
    // Dropping the leading S leaves a P with no frame start.
    QTest::newRow("identification end without start")
        << Deliveries{id.mid(1)} << ReceptionText::EndWithoutStart << -1;
    QTest::newRow("data end without start")
        << Deliveries{id, data.mid(1, 40), data.mid(41)} << ReceptionText::EndWithoutStart << 80;
    QTest::newRow("end before start")
        << Deliveries{"P" + id} << ReceptionText::EndWithoutStart << -1;
    QByteArray badId = id;
    // Replacing a nibble character with 'A' gives a character outside '0' to '?', reported by its
    // hex code 41.
    badId[9] = 'A';
    QTest::newRow("bad character in identification")
        << Deliveries{badId} << ReceptionText::BadCharacter.arg("41") << -1;
    QByteArray badData = data;
    badData[500] = '\x80';
    QTest::newRow("bad character in data")
        << Deliveries{id, badData} << ReceptionText::BadCharacter.arg("80") << 80;
    // Rewrites both characters of the first count byte as '0' and 0x1F, so the bad character sits
    // in the announced count.
    QTest::newRow("bad character in record count")
        << Deliveries{id, "S0" + QByteArray(1, '\x1F') + data.mid(3)}
        << ReceptionText::BadCharacter.arg("1F") << 80;
    // A second S replaces a character inside the data frame and is reported by its code 53.
    QTest::newRow("second S inside a frame") << Deliveries{id, data.left(30) + 'S' + data.mid(31)}
                                             << ReceptionText::BadCharacter.arg("53") << 80;
    // A two-byte identification is shorter than the header the protocol reads.
    QTest::newRow("short identification")
        << Deliveries{frame(QByteArray("\x00\x50", 2))} << ReceptionText::ShortIdentification << -1;
}

void TestReceptionProtocol::malformedInputIsRefused()
{
    QFETCH(Deliveries, deliveries);
    QFETCH(QString, message);
    QFETCH(int, typeCode);

    RecordingHost host;
    ReceptionProtocol protocol(host);
    protocol.start();
    for (const QByteArray &d : deliveries)
        protocol.deliver(d);

    QCOMPARE(host.result, int(ReceptionResult::Cancel));
    QCOMPARE(host.message.kind, ReceptionMessage::Kind::ErrorDialog);
    QCOMPARE(host.message.text, message);
    QVERIFY(!host.portOpenAtFinish);
    QVERIFY(!protocol.isRunning());
    // A refusal also clears the frame start and end flags.
    QVERIFY(!protocol.frameStartSeen());
    QVERIFY(!protocol.frameEndSeen());
    QCOMPARE(typeCodeOf(host.outcome), typeCode);
    // A refused reception hands over no image, even when part of a data frame was read.
    QVERIFY(host.outcome.image.isEmpty());
}

void TestReceptionProtocol::identificationWaitsForItsEnd()
{
    RecordingHost host;
    ReceptionProtocol protocol(host);
    protocol.start();
    // start arms the search timer for SearchTimeout.
    QCOMPARE(host.timerMs, ReceptionProtocol::SearchTimeout);
    const QByteArray id = identification();
    protocol.deliver(id.left(1));
    QCOMPARE(host.timerMs, 0); // the S alone stops the search
    QVERIFY(protocol.frameStartSeen());
    // Everything but the closing P: no N and nothing shown yet, with every character but the P
    // buffered.
    protocol.deliver(id.mid(1, id.size() - 2));
    QCOMPARE(host.sent, QByteArray("V"));
    QVERIFY(host.type.isEmpty());
    QCOMPARE(protocol.rxCount(), id.size() - 1);
    protocol.deliver(id.right(1));
    QCOMPARE(host.sent, QByteArray("VN"));
    QCOMPARE(host.type, QStringLiteral("Ortan - LK7"));
    // Completing the frame empties the buffer and clears both frame flags.
    QCOMPARE(protocol.rxCount(), 0);
    QVERIFY(!protocol.frameStartSeen() && !protocol.frameEndSeen());
}

void TestReceptionProtocol::searchMovesToCom2ThenGivesUp()
{
    RecordingHost host;
    ReceptionProtocol protocol(host);
    // Without a port list, start searches COM1 and then COM2.
    protocol.start();
    QCOMPARE(host.status, QStringLiteral("Ожидание готовности прибора на порту COM1 ..."));
    QCOMPARE(host.opened, QStringList{Com1PortName});
    // Bytes without an S leave the search running, so the time-out still moves on.
    protocol.deliver("garbage");
    // The time-out closes COM1, opens COM2, sends another V and empties the buffer.
    protocol.timeout();
    QCOMPARE(host.opened, (QStringList{Com1PortName, Com2PortName}));
    QCOMPARE(host.sent, QByteArray("VV"));
    QCOMPARE(host.timerMs, 3000);
    QCOMPARE(host.status, QStringLiteral("Ожидание готовности прибора на порту COM2 ..."));
    QCOMPARE(protocol.rxCount(), 0);
    QVERIFY(protocol.isRunning());
    // A time-out on the last port ends the search with an error box that lists each port tried and
    // why it failed.
    protocol.timeout();
    QCOMPARE(host.result, int(ReceptionResult::Cancel));
    QCOMPARE(host.message.kind, ReceptionMessage::Kind::ErrorBox);
    QCOMPARE(host.message.text, QStringLiteral("Прибор не обнаружен! Проверте правильность "
                                               "подключения согласно инструкции!\n\n"
                                               "Проверенные порты:\n"
                                               "COM1 — порт открыт, прибор не ответил\n"
                                               "COM2 — порт открыт, прибор не ответил"));
    QVERIFY(host.outcome.deviceNotFound);
    QVERIFY(host.outcome.port.isEmpty());
    // At finish the port name is back to the first port of the search.
    QCOMPARE(host.portNameAtFinish, QStringLiteral("\\\\.\\COM1"));
    QVERIFY(!host.portOpenAtFinish);
    QCOMPARE(host.timerMs, 0);
}

using Refusals = QHash<QString, PortOpenResult>;

void TestReceptionProtocol::searchReportsWhyEachPortFailed_data()
{
    // Each row gives the ports to try, the open failures the host reports, and the line expected
    // for each port in the error box.
    QTest::addColumn<QList<SearchPort>>("ports");
    QTest::addColumn<Refusals>("refusals");
    QTest::addColumn<QStringList>("lines"); // after "Проверенные порты:"

    // Labels may differ from device names; the status line and the error box use the label.
    const QList<SearchPort> five = {{Com1PortName, "/dev/ttyUSB0 (COM1)"},
                                    {Com2PortName, "/dev/ttyS1 (COM2)"},
                                    {"/dev/ttyACM0", "/dev/ttyACM0"},
                                    {"/dev/ttyUSB2", "/dev/ttyUSB2"},
                                    {"/dev/ttyS4", "/dev/ttyS4"}};
    // ttyUSB2 is absent from refusals, so it opens and gets the no-answer line.
    QTest::newRow("every kind of failure")
        << five
        << Refusals{{Com1PortName, {PortFailure::Absent, {}}},
                    {Com2PortName, {PortFailure::Busy, {}}},
                    {"/dev/ttyACM0", {PortFailure::NoPermission, {}}},
                    {"/dev/ttyS4", {PortFailure::Other, "Input/output error"}}}
        << QStringList{"/dev/ttyUSB0 (COM1) — порт отсутствует",
                       "/dev/ttyS1 (COM2) — порт занят другой программой",
                       "/dev/ttyACM0 — нет прав доступа к порту: добавьте пользователя в группу "
                       "dialout и войдите снова",
                       "/dev/ttyUSB2 — порт открыт, прибор не ответил",
                       "/dev/ttyS4 — порт не открывается: Input/output error"};
    // start also accepts a single chosen port.
    QTest::newRow("a chosen port alone")
        << QList<SearchPort>{{"/dev/ttyACM3", "/dev/ttyACM3"}}
        << Refusals{{"/dev/ttyACM3", {PortFailure::NoPermission, {}}}}
        << QStringList{"/dev/ttyACM3 — нет прав доступа к порту: добавьте пользователя в группу "
                       "dialout и войдите снова"};
}

// Every port gets its identification request and its time-out, whether it opened or not; the
// message lists them in the order tried.
void TestReceptionProtocol::searchReportsWhyEachPortFailed()
{
    QFETCH(QList<SearchPort>, ports);
    QFETCH(Refusals, refusals);
    QFETCH(QStringList, lines);
    RecordingHost host;
    host.refusals = refusals;
    ReceptionProtocol protocol(host);
    protocol.start(ports);
    QStringList statuses = {host.status};
    // One time-out per port except the last moves the search on; every port, refused or not, gets
    // SearchTimeout.
    for (int i = 1; i < ports.size(); ++i) {
        QCOMPARE(host.timerMs, ReceptionProtocol::SearchTimeout);
        protocol.timeout();
        statuses.append(host.status);
    }
    // Nothing finishes until the last port's time-out.
    QCOMPARE(host.finishes, 0);
    protocol.timeout();

    QStringList names, expectedStatuses;
    for (const SearchPort &port : ports) {
        names.append(port.name);
        expectedStatuses.append("Ожидание готовности прибора на порту " + port.label + " ...");
    }
    QCOMPARE(host.opened, names);
    QCOMPARE(statuses, expectedStatuses);
    QCOMPARE(host.result, int(ReceptionResult::Cancel));
    QCOMPARE(host.message.kind, ReceptionMessage::Kind::ErrorBox);
    QCOMPARE(host.message.text, "Прибор не обнаружен! Проверте правильность подключения согласно "
                                "инструкции!\n\nПроверенные порты:\n" +
                                    lines.join('\n'));
    QVERIFY(host.outcome.deviceNotFound);
    QCOMPARE(host.portNameAtFinish, ports.first().name);
    QVERIFY(!host.portOpenAtFinish);
}

void TestReceptionProtocol::instrumentAnswersOnThirdPort()
{
    RecordingHost host;
    // COM1 is refused as absent, yet the search still waits out its time-out before trying COM2.
    host.refusals = {{Com1PortName, {PortFailure::Absent, {}}}};
    ReceptionProtocol protocol(host);
    protocol.start({{Com1PortName, "COM1"}, {Com2PortName, "COM2"}, {"/dev/pts/9", "/dev/pts/9"}});
    protocol.timeout();
    protocol.timeout();
    QCOMPARE(protocol.portName(), QStringLiteral("/dev/pts/9"));
    // The host's port label is set only when the identification arrives, not when a port opens.
    QVERIFY(host.port.isEmpty());
    protocol.deliver(identification());
    QCOMPARE(host.port, QStringLiteral("/dev/pts/9"));
    protocol.deliver(frame(image(3, 3)));
    QCOMPARE(host.result, int(ReceptionResult::Ok));
    QCOMPARE(host.outcome.port, QStringLiteral("/dev/pts/9"));
    QVERIFY(!host.outcome.deviceNotFound);
    QCOMPARE(host.sent, QByteArray("VVN")); // nothing goes out on the absent COM1
}

void TestReceptionProtocol::cancelWhileSeeking()
{
    RecordingHost host;
    ReceptionProtocol protocol(host);
    protocol.start();
    protocol.timeout();
    // Cancelling during the search finishes with Cancel and no message, closes the port and
    // disarms the timer.
    protocol.cancel();
    QCOMPARE(host.result, int(ReceptionResult::Cancel));
    QCOMPARE(host.message.kind, ReceptionMessage::Kind::None);
    QVERIFY(!host.portOpenAtFinish);
    QCOMPARE(host.timerMs, 0);
    // Resetting result lets the lines below detect any second finish.
    host.result = 0;
    protocol.timeout(); // a time-out already queued does nothing after the end
    protocol.deliver(identification());
    QCOMPARE(host.result, 0);
    QCOMPARE(host.sent, QByteArray("VV"));
    QCOMPARE(host.finishes, 1);
    QCOMPARE(typeCodeOf(host.outcome), -1);
    QVERIFY(host.outcome.image.isEmpty());
}

void TestReceptionProtocol::cancelInDataPhaseLeavesImage()
{
    RecordingHost host;
    ReceptionProtocol protocol(host);
    protocol.start();
    protocol.deliver(identification());
    // The first 500 characters of the data frame, enough for progress to start.
    protocol.deliver(frame(image(3, 3)).left(500));
    QVERIFY(host.progress.last() > 0);
    protocol.cancel();
    QCOMPARE(host.result, int(ReceptionResult::Cancel));
    QCOMPARE(host.message.kind, ReceptionMessage::Kind::None);
    QVERIFY(!host.portOpenAtFinish);
    // Cancelling resets progress to 0 and drops the partial image while keeping the parsed type
    // code.
    QCOMPARE(host.progress.last(), 0);
    QCOMPARE(protocol.rxCount(), 0);
    QCOMPARE(typeCodeOf(host.outcome), 80);
    QVERIFY(host.outcome.image.isEmpty());
    protocol.deliver("P"); // a late delivery changes nothing
    QCOMPARE(host.finishes, 1);
}

void TestReceptionProtocol::progressFollowsAnnouncedLength()
{
    RecordingHost host;
    ReceptionProtocol protocol(host);
    protocol.start();
    protocol.deliver(identification());
    // Drops the reports made during the identification, so only data-phase progress is checked.
    host.progress.clear();
    const QByteArray data = frame(image(10, 10)); // 2664 nibble characters
    protocol.deliver(data.left(13));              // S and 12 characters
    // Progress reporting stays off through the first 12 nibble characters and begins with the
    // 13th.
    QVERIFY(!protocol.progressReporting());
    QVERIFY(host.progress.isEmpty());
    protocol.deliver(data.mid(13, 1));
    QVERIFY(protocol.progressReporting());
    protocol.deliver(data.mid(14, 1325));
    QCOMPARE(host.progress.last(), 50); // 1338 - 12 of 2664 - 12 characters
    // Everything but the closing P; progress already reaches 100 before the frame ends.
    protocol.deliver(data.mid(1339, data.size() - 1340));
    QCOMPARE(host.progress.last(), 100);
    protocol.deliver("P");
    QCOMPARE(host.result, int(ReceptionResult::Ok));
    QVERIFY(std::is_sorted(host.progress.cbegin(), host.progress.cend()));

    RecordingHost promised;
    ReceptionProtocol overAnnounced(promised);
    overAnnounced.start();
    overAnnounced.deliver(identification());
    // image(1, 400) announces 400 records but holds one, so progress against the announced length
    // stays low until the P.
    overAnnounced.deliver(frame(image(1, 400)).chopped(1));
    QVERIFY(promised.progress.last() < 5);
    overAnnounced.deliver("P");
    // The closing P forces progress to 100, and no report ever leaves the 0 to 100 range.
    QCOMPARE(promised.progress.last(), 100);
    QVERIFY(std::all_of(promised.progress.cbegin(), promised.progress.cend(),
                        [](int p) { return p >= 0 && p <= 100; }));
}

void TestReceptionProtocol::startAgainAfterRefusal()
{
    RecordingHost host;
    ReceptionProtocol protocol(host);
    protocol.start();
    // Type 81 refuses this first reception.
    protocol.deliver(identification(81));
    QCOMPARE(host.result, int(ReceptionResult::Cancel));
    QCOMPARE(typeCodeOf(host.outcome), 81);
    // Clears every recorded field between receptions while the protocol keeps reporting to the
    // same host object.
    host = RecordingHost();
    protocol.start();
    // A fresh start shows no type and begins with an empty buffer.
    QVERIFY(host.type.isEmpty());
    QCOMPARE(protocol.rxCount(), 0);
    protocol.cancel(); // the refused code belongs to the reception that read it
    QCOMPARE(typeCodeOf(host.outcome), -1);
    protocol.start();
    protocol.deliver(identification());
    protocol.deliver(frame(image(1, 1)));
    QCOMPARE(host.result, int(ReceptionResult::Ok));
    QCOMPARE(typeCodeOf(host.outcome), 80);
    QCOMPARE(host.outcome.image, image(1, 1));
}

void TestReceptionProtocol::versionText_data()
{
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<QString>("text");
    QTest::newRow("zeros") << QByteArray(8, '\0') << "00000000";
    // Values print in decimal without padding: 12, 0, 255, 1, 99, 0, 7, 100 join to
    // "12025519907100".
    QTest::newRow("two and three digits")
        << QByteArray("\x0C\x00\xFF\x01\x63\x00\x07\x64", 8) << "12025519907100";
}

void TestReceptionProtocol::versionText()
{
    QFETCH(QByteArray, values);
    QFETCH(QString, text);
    // versionText reads eight values from the pointer, so each row supplies exactly eight bytes.
    QCOMPARE(ReceptionProtocol::versionText(reinterpret_cast<const quint8 *>(values.constData())),
             text);
}

QTEST_GUILESS_MAIN(TestReceptionProtocol)
#include "tst_receptionprotocol.moc"
