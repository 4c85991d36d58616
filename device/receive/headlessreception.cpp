/*
 * Runs a ReceptionLink without a window. The constructor routes the link's timer shots, port data
 * and port loss back into the link, and the display calls the link makes are passed to whichever
 * callbacks are set. run starts the link and blocks in a local event loop until finish stores the
 * outcome and quits that loop.
 */
#include "device/receive/headlessreception.h"

#include <QEventLoop>

HeadlessReception::HeadlessReception(QObject *parent) : QObject(parent), m_link(*this)
{
    connect(&m_link.timer(), &QTimer::timeout, this, [this] { m_link.timeout(); });
    connect(&m_link.port(), &TCommPortDriver::OnReceiveData, this,
            [this](const QByteArray &data) { m_link.deliver(data); });
    connect(&m_link.port(), &TCommPortDriver::OnPortLost, this, [this] { m_link.portLost(); });
}

ReceptionOutcome HeadlessReception::run()
{
    QEventLoop loop;
    // The lambda refers to the local loop, so it is reset once run returns and a later finish
    // cannot reach a destroyed loop.
    m_quit = [&loop] { loop.quit(); };
    m_outcome = {};
    m_link.start();
    // start can end the reception by itself, for example through a failed start. finish has then
    // already called quit, which has no effect on a loop that has not started, so exec is skipped
    // to avoid waiting for ever.
    if (m_link.protocol().isRunning())
        loop.exec();
    m_quit = nullptr;
    return m_outcome;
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

void HeadlessReception::setPort(const QString &label)
{
    // The protocol clears the port with an empty label at each start, and those resets are not
    // passed on, so onPort fires only when a port has answered.
    if (onPort && !label.isEmpty())
        onPort(label);
}

void HeadlessReception::finish(const ReceptionOutcome &outcome)
{
    m_outcome = outcome;
    if (m_quit)
        m_quit();
}
