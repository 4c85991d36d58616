#include "device/receive/headlessreception.h"

#include "platform/commport/portnames.h"

#include <QEventLoop>

HeadlessReception::HeadlessReception(QObject *parent) : QObject(parent), m_protocol(*this)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_protocol.timeout(); });
    connect(&m_port, &TCommPortDriver::OnReceiveData, this, [this](const QByteArray &data) {
        m_protocol.deliver(data);
        watchSilence();
    });
    connect(&m_port, &TCommPortDriver::OnPortLost, this, [this] {
        m_protocol.portLost();
        watchSilence();
    });
    m_silence.setSingleShot(true);
    connect(&m_silence, &QTimer::timeout, this, [this] { m_protocol.silentFor(m_silenceLimit); });
}

void HeadlessReception::setPortDevices(const QString &com1, const QString &com2)
{
    m_port.setDeviceFor(Com1PortName, com1);
    m_port.setDeviceFor(Com2PortName, com2);
}

// The silence clock restarts with every delivery while the instrument owes a frame.
void HeadlessReception::watchSilence()
{
    if (m_silenceLimit > 0 && m_protocol.awaitingCharacters())
        m_silence.start(m_silenceLimit * 1000);
    else
        m_silence.stop();
}

HeadlessReception::Outcome HeadlessReception::run()
{
    QEventLoop loop;
    m_quit = [&loop] { loop.quit(); };
    m_protocol.start();
    if (m_protocol.isRunning())
        loop.exec();
    m_quit = nullptr;
    return m_outcome;
}

void HeadlessReception::setPortName(const QString &name)
{
    m_port.setPortName(name);
}

void HeadlessReception::openPort()
{
    m_port.open();
}

void HeadlessReception::closePort()
{
    m_port.close();
}

void HeadlessReception::sendByte(char byte)
{
    m_port.sendByte(byte);
}

void HeadlessReception::armTimer(int ms)
{
    m_timer.start(ms);
}

void HeadlessReception::disarmTimer()
{
    m_timer.stop();
}

void HeadlessReception::setStatus(const QString &text)
{
    if (onStatus)
        onStatus(text);
}

void HeadlessReception::setInformation(const QString &type, const QString &version,
                                       const QString &recordCount)
{
    if (onInformation)
        onInformation(type, version, recordCount);
}

void HeadlessReception::setProgress(int percent)
{
    if (onProgress)
        onProgress(percent);
}

void HeadlessReception::finish(ReceptionResult result, const ReceptionMessage &message)
{
    m_outcome = {result, message};
    m_silence.stop();
    if (m_quit)
        m_quit();
}
