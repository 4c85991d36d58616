#include "platform/commport/tcommportdriver.h"

#include "platform/commport/portnames.h"

TCommPortDriver::TCommPortDriver(QObject *parent) : QObject(parent), m_portName(Com1PortName)
{
    m_pollTimer.setInterval(PollingDelay);
    m_pollTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_pollTimer, &QTimer::timeout, this, &TCommPortDriver::poll);
    connect(&m_port, &QSerialPort::errorOccurred, this, &TCommPortDriver::portError);
}

TCommPortDriver::~TCommPortDriver()
{
    close();
}

void TCommPortDriver::setPortName(const QString &name)
{
    if (!isOpen())
        m_portName = name;
}

void TCommPortDriver::setDeviceFor(const QString &portName, const QString &device)
{
    if (device.isEmpty())
        m_devices.remove(portName);
    else
        m_devices.insert(portName, device);
}

bool TCommPortDriver::open()
{
    if (isOpen())
        return true;
    m_systemPortName = m_devices.value(m_portName, resolvePortName(m_portName));
    m_port.setPortName(m_systemPortName);
    // Bytes beyond the input buffer stay in the system's queue until the next poll.
    m_port.setReadBufferSize(InBufSize);
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_openResult = classifyOpenFailure(m_port.error(), m_systemPortName, m_port.errorString());
        return false;
    }
    m_openResult = {};
    ++m_openings;
    applyLineSettings();
    // Whatever arrived before the port was opened answers no request of ours.
    m_port.clear(QSerialPort::AllDirections);
    m_port.clearError();
    m_pollTimer.start();
    return true;
}

void TCommPortDriver::applyLineSettings()
{
    m_port.setBaudRate(BaudRateValue);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    // Pseudo-terminals refuse the modem lines; the instrument does not need them there.
    m_port.setDataTerminalReady(false);
    m_port.setRequestToSend(true);
    m_port.clearError();
}

void TCommPortDriver::close()
{
    m_pollTimer.stop();
    if (m_port.isOpen())
        m_port.close();
}

bool TCommPortDriver::sendByte(char byte)
{
    if (!isOpen())
        return false;
    if (m_port.write(&byte, 1) != 1)
        return false;
    return m_port.waitForBytesWritten(OutputTimeout) || m_port.bytesToWrite() == 0;
}

void TCommPortDriver::poll()
{
    if (!m_port.isOpen())
        return;
    const QByteArray data = m_port.read(InBufSize);
    if (!data.isEmpty())
        emit OnReceiveData(data);
}

// A port that has gone away keeps signalling "readable" while every read fails; left open it
// would be polled for ever at full speed. Line settings a pseudo-terminal refuses are no loss.
// The port is closed from the event loop, not inside the serial port's own notification.
void TCommPortDriver::portError(QSerialPort::SerialPortError error)
{
    if (!m_port.isOpen() || m_lostOpening == m_openings)
        return;
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    m_lostOpening = m_openings;
    QMetaObject::invokeMethod(
        this,
        [this, opening = m_openings] {
            if (opening != m_openings || !m_port.isOpen())
                return;
            close();
            emit OnPortLost();
        },
        Qt::QueuedConnection);
}
