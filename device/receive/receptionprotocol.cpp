/*
 * Drives one reception through a host's port and timer. It tries each search port in turn by
 * sending the identification request and arming the search time-out, checks the identification
 * frame, then requests the memory and decodes the data frame into the image. Incoming characters
 * gather in m_rxBuffer, with m_rxCount as the fill level, while flags record whether a start or
 * end marker has arrived; each phase reads the frame from the first start marker to the first end
 * marker. Every way out goes through end, which clears m_running so later events are ignored and
 * gives the host exactly one ReceptionOutcome.
 */
#include "device/receive/receptionprotocol.h"

#include "device/receive/receptionmessages.h"
#include "platform/commport/portnames.h"

#include <algorithm>
#include <cstring>

namespace {

// The identification frame must decode to at least this many bytes, because bytes 14 and 15 are
// read from it.
constexpr int IdentificationBytes = 16;
// Bytes per record in the data frame; this is used only to estimate progress.
constexpr int DeviceRecordBytes = 133;

bool isNibble(char c)
{
    // Accepts characters whose upper four bits are 0x3; their lower four bits carry a value from 0
    // to 15.
    return (static_cast<unsigned char>(c) & 0xF0) == 0x30;
}

quint8 nibblePair(const char *chars)
{
    // The first character gives the low four bits and the second the high four. For example, 0x35
    // followed by 0x31 gives 5 | (1 << 4) = 0x15.
    return quint8((chars[0] - 0x30) | ((chars[1] - 0x30) << 4));
}

QString badCharacter(char c)
{
    const QString hex = QString::number(static_cast<unsigned char>(c), 16).toUpper();
    // For example, the byte 0x0A becomes "A" and is padded to "0A".
    return ReceptionText::BadCharacter.arg(hex.rightJustified(2, QLatin1Char('0')));
}

} // namespace

ReceptionProtocol::ReceptionProtocol(ReceptionHost &host)
    : m_host(host), m_rxBuffer(RxBufferSize), m_portName(Com1PortName)
{}

QString ReceptionProtocol::versionText(const quint8 *values)
{
    QString text;
    // Each of the eight values is written in decimal with no separator, so {1,2,0,0,0,0,0,3}
    // becomes "12000003".
    for (int i = 0; i < 8; ++i)
        text += QString::number(values[i]);
    return text;
}

void ReceptionProtocol::start(const QList<SearchPort> &ports)
{
    m_running = true;
    m_typeCode.reset();
    // An empty list falls back to COM1 and COM2, so first() never reads an empty list.
    m_ports = ports.isEmpty() ? defaultSearchPorts() : ports;
    m_portIndex = 0;
    m_attempts.clear();
    m_foundPort.clear();
    m_portName = m_ports.first().name;
    m_host.setPortName(m_portName);
    clearFrame();
    m_host.setProgress(0);
    m_host.setInformation({}, {}, {});
    m_host.setPort({});
    m_host.setStatus(waitingText(portLabel()));
    // A failed open does not stop the search: it is recorded, sending on the closed port does
    // nothing, and the time-out then moves on to the next port.
    openPort();
    m_phase = Phase::V;
    m_host.sendByte(IdentificationRequest);
    m_host.armTimer(SearchTimeout);
}

void ReceptionProtocol::openPort()
{
    // Every port tried adds one attempt, and notFoundText lists these if the search fails.
    m_attempts.append({portLabel(), m_host.openPort()});
}

void ReceptionProtocol::timeout()
{
    if (!m_running)
        return;
    m_host.disarmTimer();
    // Example: with three ports, a time-out on index 0 seeks index 1, while a time-out on index 2
    // ends the search as not found.
    if (m_portIndex + 1 < m_ports.size()) {
        seek(m_portIndex + 1);
        return;
    }
    m_host.closePort();
    // The search returns to its first port and a clear frame before ending, which is the same
    // state start sets up.
    m_portIndex = 0;
    m_portName = m_ports.first().name;
    m_host.setPortName(m_portName);
    clearFrame();
    m_host.setProgress(0);
    // Only this way out marks the outcome as device-not-found.
    end(ReceptionResult::Cancel, {ReceptionMessage::Kind::ErrorBox, notFoundText(m_attempts)}, {},
        true);
}

void ReceptionProtocol::seek(int index)
{
    // The previous port is closed before the next one is named and opened.
    m_host.closePort();
    m_portIndex = index;
    m_portName = m_ports[index].name;
    m_host.setPortName(m_portName);
    m_host.setStatus(waitingText(portLabel()));
    openPort();
    clearFrame();
    m_host.setProgress(0);
    m_phase = Phase::V;
    m_host.sendByte(IdentificationRequest);
    m_host.armTimer(SearchTimeout);
}

void ReceptionProtocol::cancel()
{
    if (!m_running)
        return;
    m_host.closePort();
    clearFrame();
    m_host.setProgress(0);
    end(ReceptionResult::Cancel, {});
}

void ReceptionProtocol::portLost()
{
    if (!m_running)
        return;
    // A loss during identification before any start marker is treated like silence, so the search
    // moves on. Once a frame has begun, losing the port ends the reception.
    if (m_phase == Phase::V && !m_frameStartSeen) {
        timeout();
        return;
    }
    fail(ReceptionMessage::Kind::ErrorDialog, ReceptionText::PortLost);
}

void ReceptionProtocol::silentFor(int seconds)
{
    if (m_running)
        fail(ReceptionMessage::Kind::ErrorDialog, ReceptionText::Silent.arg(seconds));
}

void ReceptionProtocol::clearFrame()
{
    m_frameStartSeen = false;
    m_frameEndSeen = false;
    m_rxCount = 0;
    m_progressOn = false;
    m_dataStart = -1;
    m_expectedChars = 0;
}

void ReceptionProtocol::deliver(const char *data, qsizetype count)
{
    if (!m_running || count <= 0)
        return;
    // The check is written as a subtraction so that it cannot overflow. A delivery that does not
    // fit ends the reception, and nothing of it is stored.
    if (count > RxBufferSize - m_rxCount) {
        fail(ReceptionMessage::Kind::ErrorDialog, ReceptionText::Overrun);
        return;
    }
    // The characters are copied before they are scanned, but m_rxCount grows only after the scan.
    // When a restart marker is found, clearFrame sets the count back to zero, which drops the
    // whole delivery.
    std::memcpy(m_rxBuffer.data() + m_rxCount, data, size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        switch (data[i]) {
        case FrameEnd:
            m_frameEndSeen = true;
            break;
        case FrameStart:
            m_frameStartSeen = true;
            // A start marker stops the search time-out, so a port whose instrument has begun a
            // frame is not abandoned for the next one.
            m_host.disarmTimer();
            break;
        case Restart:
            restartOnZ();
            return;
        default:
            break;
        }
    }
    m_rxCount += int(count);

    // identificationComplete clears the frame flags and the count when it switches to phase N, so
    // the two checks below do not treat the identification frame as data.
    if (m_phase == Phase::V && m_frameEndSeen)
        identificationComplete();
    // m_running is checked again because identification may have just ended the reception.
    if (m_running && m_phase == Phase::N && m_frameStartSeen)
        dataProgress();
    if (m_running && m_phase == Phase::N && m_frameEndSeen)
        dataComplete();
}

// The rest of the delivery is dropped. The frame flags are cleared too: a P that came before
// the Z in the same delivery must not complete the frame that the new V asks for.
void ReceptionProtocol::restartOnZ()
{
    m_host.disarmTimer();
    m_phase = Phase::V;
    clearFrame();
    m_host.sendByte(IdentificationRequest);
}

int ReceptionProtocol::firstIndexOf(char marker) const
{
    // The search covers only the filled part of the buffer.
    const void *found = std::memchr(m_rxBuffer.data(), marker, size_t(m_rxCount));
    return found ? int(static_cast<const char *>(found) - m_rxBuffer.data()) : -1;
}

// The frame from the first S to the first P, when it is well formed; otherwise the reception
// has been ended with the reason.
std::optional<ReceptionProtocol::Frame> ReceptionProtocol::completeFrame()
{
    const int start = firstIndexOf(FrameStart);
    const int stop = firstIndexOf(FrameEnd);
    // This covers a missing start marker or an end marker that comes before the start. For
    // example, "P..S" gives stop 0 and start 3.
    if (start < 0 || stop < start) {
        fail(ReceptionMessage::Kind::ErrorDialog, ReceptionText::EndWithoutStart);
        return std::nullopt;
    }
    // The frame runs from just after the start marker to the end marker, which is excluded. With S
    // at 3 and P at 8, that is 4 characters.
    const Frame frame{start + 1, stop};
    const int chars = frame.end - frame.begin;
    QString problem;
    if (chars == 0)
        problem = ReceptionText::EmptyFrame;
    else if (m_phase == Phase::N && chars > 2 * MaxImageBytes)
        problem = ReceptionText::Oversize;
    else if (chars % 2 != 0)
        problem = ReceptionText::OddLength;
    else {
        const char *begin = m_rxBuffer.data() + frame.begin;
        const char *bad = std::find_if_not(begin, begin + chars, isNibble);
        if (bad != begin + chars)
            problem = badCharacter(*bad);
    }
    if (!problem.isEmpty()) {
        fail(ReceptionMessage::Kind::ErrorDialog, problem);
        return std::nullopt;
    }
    return frame;
}

QByteArray ReceptionProtocol::decode(const Frame &frame) const
{
    // Each byte comes from two characters, read in pairs from the frame's beginning.
    QByteArray bytes(frame.bytes(), '\0');
    const char *chars = m_rxBuffer.data() + frame.begin;
    for (int k = 0; k < bytes.size(); ++k)
        bytes[k] = char(nibblePair(chars + 2 * k));
    return bytes;
}

void ReceptionProtocol::identificationComplete()
{
    const std::optional<Frame> frame = completeFrame();
    if (!frame)
        return;
    if (frame->bytes() < IdentificationBytes) {
        fail(ReceptionMessage::Kind::ErrorDialog, ReceptionText::ShortIdentification);
        return;
    }
    const QByteArray bytes = decode(*frame);
    const auto *b = reinterpret_cast<const quint8 *>(bytes.constData());
    // The type code is kept even when the instrument is refused, so the outcome can report it.
    m_typeCode = b[1];
    if (*m_typeCode != PullOffTesterType) {
        fail(ReceptionMessage::Kind::ErrorDialog, ReceptionText::WrongDevice);
        return;
    }
    // The record count is stored low byte first: bytes 0x2C then 0x01 give 300.
    const int recordCount = b[14] | (b[15] << 8);
    // The version is taken from bytes 2 to 9.
    m_host.setInformation(ReceptionText::DeviceName, versionText(b + 2),
                          QString::number(recordCount));
    m_foundPort = portLabel();
    m_host.setPort(m_foundPort);
    m_frameStartSeen = false;
    m_frameEndSeen = false;
    m_phase = Phase::N;
    m_host.setStatus(ReceptionText::Receiving);
    m_progressOn = false;
    m_dataStart = -1;
    // The count is reset so the buffer fills from its start with the data frame; the reply arrives
    // through later deliveries.
    m_host.sendByte(MemoryRequest);
    m_rxCount = 0;
}

void ReceptionProtocol::dataProgress()
{
    if (m_dataStart < 0)
        m_dataStart = firstIndexOf(FrameStart);
    const int stop = m_frameEndSeen ? firstIndexOf(FrameEnd) : -1;
    // This is the number of characters after the start marker, up to the end marker if it has
    // arrived, otherwise up to the fill level. For example, S at 0 with 101 characters buffered
    // gives 100.
    const int frameChars = (stop > m_dataStart ? stop : m_rxCount) - m_dataStart - 1;
    if (frameChars > 2 * MaxImageBytes) {
        fail(ReceptionMessage::Kind::ErrorDialog, ReceptionText::Oversize);
        return;
    }
    if (!m_progressOn) {
        // The first four characters of the frame give the record count, low byte first. They are
        // read only after more than ProgressLead characters have arrived.
        if (frameChars <= ProgressLead)
            return;
        const char *count = m_rxBuffer.data() + m_dataStart + 1;
        const char *bad = std::find_if_not(count, count + 4, isNibble);
        if (bad != count + 4) {
            fail(ReceptionMessage::Kind::ErrorDialog, badCharacter(*bad));
            return;
        }
        const int records = nibblePair(count) | (nibblePair(count + 2) << 8);
        if (records == 0) {
            fail(ReceptionMessage::Kind::ErrorDialog, ReceptionText::NoData);
            return;
        }
        // Example: 10 records give 2 * (2 + 133 * 10) = 2664 expected characters.
        m_expectedChars = 2 * (2 + qint64(DeviceRecordBytes) * records);
        m_progressOn = true;
    }
    const qint64 counted = frameChars - ProgressLead;
    const qint64 total = m_expectedChars - ProgressLead;
    // Percentages are counted past the lead and capped at 100, since the estimate can fall short
    // of the real frame.
    m_host.setProgress(int(std::min<qint64>(100, counted * 100 / total)));
}

void ReceptionProtocol::dataComplete()
{
    const std::optional<Frame> frame = completeFrame();
    if (!frame)
        return;
    const QByteArray bytes = decode(*frame);
    // The first two decoded bytes hold the record count. Fewer than two bytes, or a count of zero,
    // leaves nothing to import.
    if (bytes.size() < 2 || (quint8(bytes[0]) | (quint8(bytes[1]) << 8)) == 0) {
        fail(ReceptionMessage::Kind::ErrorDialog, ReceptionText::NoData);
        return;
    }
    // The port is closed and progress is shown as complete before end hands over the image.
    m_host.closePort();
    m_host.setProgress(100);
    m_frameStartSeen = false;
    m_frameEndSeen = false;
    end(ReceptionResult::Ok, {}, bytes);
}

void ReceptionProtocol::fail(ReceptionMessage::Kind kind, const QString &text)
{
    m_host.closePort();
    clearFrame();
    end(ReceptionResult::Cancel, {kind, text});
}

void ReceptionProtocol::end(ReceptionResult result, const ReceptionMessage &message,
                            const QByteArray &image, bool notFound)
{
    m_running = false;
    m_host.disarmTimer();
    // m_foundPort is still empty unless an identification frame was accepted, so failures during
    // the search report no port.
    m_host.finish({result, message, m_typeCode, image, m_foundPort, notFound});
}
