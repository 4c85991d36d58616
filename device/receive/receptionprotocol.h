#pragma once

#include "device/receive/portsearch.h"
#include "device/receive/receptionhost.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// The reception's wire protocol, without any widget: the instrument is sought on the ports of a
// search (COM1 then COM2 unless told otherwise) with an identification request (V) and a 3000 ms
// time-out each, its identification frame is
// checked for the pull-off tester's type code, the memory request (N) follows and the data frame
// is decoded into the memory image. The owner forwards the four events (show, time-out, delivery,
// cancel); the protocol answers through its ReceptionHost and hands the image and the type code
// over in the outcome that ends the reception.
//
// Frames are nibble characters 0x30-0x3F between S and P, two per byte, low nibble first; Z from
// the device restarts the identification. Everything received is checked before anything is
// decoded: a malformed frame ends the reception with Cancel and an error message, and the outcome
// carries an image only when a complete, valid data frame has arrived.
class ReceptionProtocol
{
public:
    static constexpr int RxBufferSize = 262144;
    static constexpr int MaxImageBytes = 65536;
    static constexpr int SearchTimeout = 3000; // ms per port
    static constexpr quint8 PullOffTesterType = 80;
    // Progress counting starts this many characters after the data frame's S.
    static constexpr int ProgressLead = 12;

    static constexpr char IdentificationRequest = 'V';
    static constexpr char MemoryRequest = 'N';
    static constexpr char FrameStart = 'S';
    static constexpr char FrameEnd = 'P';
    static constexpr char Restart = 'Z';

    enum class Phase
    {
        V,
        N
    };

    explicit ReceptionProtocol(ReceptionHost &host);

    // The dialog is shown: reset and seek the device on the first of the ports, then on each of
    // the others in turn. When none answers, the message names every port tried and why it
    // could not be opened, if it could not.
    void start(const QList<SearchPort> &ports = defaultSearchPorts());
    // The search time-out has passed without an S.
    void timeout();
    // Bytes delivered by the serial component's poll.
    void deliver(const char *data, qsizetype count);
    void deliver(const QByteArray &data) { deliver(data.constData(), data.size()); }
    // "Отмена".
    void cancel();
    // The open port failed. While the instrument is still being sought, the search moves on as
    // after its time-out; once it has answered, the reception ends with Cancel and a message.
    void portLost();
    // The owner's patience with a silent line ran out (only the command line has one).
    void silentFor(int seconds);
    // A frame has begun or is awaited: the instrument owes characters now.
    bool awaitingCharacters() const
    {
        return m_running && (m_phase == Phase::N || m_frameStartSeen);
    }

    bool isRunning() const { return m_running; }
    Phase exchangePhase() const { return m_phase; }
    QString portName() const { return m_portName; }
    // The port being tried, or the one the instrument answered on, as the operator reads it.
    QString portLabel() const { return m_ports.value(m_portIndex).label; }
    int rxCount() const { return m_rxCount; }
    bool frameStartSeen() const { return m_frameStartSeen; }
    bool frameEndSeen() const { return m_frameEndSeen; }
    bool progressReporting() const { return m_progressOn; }

    // The version text of an identification frame: the eight values in decimal, joined.
    static QString versionText(const quint8 *values);

private:
    struct Frame
    {
        int begin = 0; // first nibble character, just after S
        int end = 0;   // the P
        int bytes() const { return (end - begin) / 2; }
    };

    void seek(int index);
    void openPort();
    void clearFrame();
    void restartOnZ();
    std::optional<Frame> completeFrame();
    QByteArray decode(const Frame &frame) const;
    int firstIndexOf(char marker) const;

    void identificationComplete();
    void dataProgress();
    void dataComplete();

    void fail(ReceptionMessage::Kind kind, const QString &text);
    void end(ReceptionResult result, const ReceptionMessage &message, const QByteArray &image = {},
             bool notFound = false);

    ReceptionHost &m_host;
    std::vector<char> m_rxBuffer;
    int m_rxCount = 0;
    bool m_frameStartSeen = false;
    bool m_frameEndSeen = false;
    Phase m_phase = Phase::V;
    QString m_portName;
    QList<SearchPort> m_ports;
    int m_portIndex = 0;
    QList<PortAttempt> m_attempts; // the ports tried so far in this search
    QString m_foundPort;           // the port the instrument answered on
    bool m_running = false;
    std::optional<quint8> m_typeCode; // of the last identification frame parsed

    bool m_progressOn = false;
    int m_dataStart = -1;       // index of the data frame's S, once found
    qint64 m_expectedChars = 0; // nibble characters the record count announces
};
