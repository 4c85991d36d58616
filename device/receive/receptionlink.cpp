/*
 * Acts as the host of one ReceptionProtocol, joining it to a TCommPortDriver, a search timer and a
 * silence timer. The protocol's port and timer requests go to the driver and the timers, and its
 * display calls pass straight to the given ReceptionDisplay. The owner feeds in port data, port
 * loss and timer shots. After each delivery or loss, the silence timer is restarted or stopped
 * depending on whether the protocol is still owed characters. setSearch takes effect from the next
 * start.
 */
#include "device/receive/receptionlink.h"

#include "platform/commport/portnames.h"

ReceptionLink::ReceptionLink(ReceptionDisplay &display, QObject *parent)
    : QObject(parent), m_display(display), m_protocol(*this)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_silence.setSingleShot(true);
    // The protocol receives the limit in seconds for its message, while the timer runs in
    // milliseconds.
    connect(&m_silence, &QTimer::timeout, this, [this] { m_protocol.silentFor(m_silenceLimit); });
}

void ReceptionLink::setSearch(const PortSearchOptions &options)
{
    m_search = options;
    m_port.setDeviceFor(Com1PortName, options.com1);
    m_port.setDeviceFor(Com2PortName, options.com2);
}

// The system's ports are listed anew for every reception: an adapter plugged in since the last
// one is found.
void ReceptionLink::start()
{
    m_protocol.start(searchPorts(m_search, systemSerialPorts()));
}

void ReceptionLink::timeout()
{
    m_protocol.timeout();
}

void ReceptionLink::deliver(const QByteArray &data)
{
    m_protocol.deliver(data);
    watchSilence();
}

void ReceptionLink::portLost()
{
    m_protocol.portLost();
    watchSilence();
}

void ReceptionLink::cancel()
{
    m_protocol.cancel();
}

void ReceptionLink::stopTimer()
{
    disarmTimer();
}

// The silence clock restarts with every delivery while the instrument owes a frame.
void ReceptionLink::watchSilence()
{
    // Example: with a limit of 30 and a frame still owed, the single-shot timer restarts at 30000
    // ms after every delivery. A limit of 0 or no frame owed stops the timer, so no silence
    // failure can fire.
    if (m_silenceLimit > 0 && m_protocol.awaitingCharacters())
        m_silence.start(m_silenceLimit * 1000);
    else
        m_silence.stop();
}

void ReceptionLink::setPortName(const QString &name)
{
    m_port.setPortName(name);
}

PortOpenResult ReceptionLink::openPort()
{
    // A successful open reports a default-constructed result; the driver is asked for the reason
    // only when the open failed.
    return m_port.open() ? PortOpenResult{} : m_port.openResult();
}

void ReceptionLink::closePort()
{
    m_port.close();
}

void ReceptionLink::sendByte(char byte)
{
    m_port.sendByte(byte);
}

void ReceptionLink::armTimer(int ms)
{
    m_timer.start(ms);
}

void ReceptionLink::disarmTimer()
{
    m_timer.stop();
    m_timer.setInterval(0);
}

void ReceptionLink::setStatus(const QString &text)
{
    m_display.setStatus(text);
}

void ReceptionLink::setInformation(const QString &type, const QString &version,
                                   const QString &recordCount)
{
    m_display.setInformation(type, version, recordCount);
}

void ReceptionLink::setProgress(int percent)
{
    m_display.setProgress(percent);
}

void ReceptionLink::setPort(const QString &label)
{
    m_display.setPort(label);
}

void ReceptionLink::finish(const ReceptionOutcome &outcome)
{
    // The silence timer stops before the display learns of the end, so no silence shot follows a
    // finished reception.
    m_silence.stop();
    m_display.finish(outcome);
}
