/*
 * Starts and stops the device simulator as a child process, and provides the paths of the built
 * programs and a generator of random archive images. The simulator reports its device path on the
 * first line it prints, and start waits for that line.
 */
#include "tests/support/simulator.h"

#include <QFile>
#include <QRandomGenerator>

Simulator::Simulator(const QStringList &options) : m_options(options) {}

Simulator::~Simulator()
{
    // terminate asks the process to stop; if it has not stopped after five seconds it is killed,
    // and the second wait lets the kill complete before the QProcess is destroyed.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool Simulator::start()
{
    m_process.start(simulatorProgram(), m_options);
    if (!m_process.waitForStarted(10000))
        return false;
    // Each wait for output is bounded by ten seconds, and any timeout makes start fail.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(10000))
            return false;
    }
    m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    // Only an absolute path counts as a device, so any other first line is treated as a failed
    // start.
    return m_device.startsWith(QLatin1Char('/'));
}

QString Simulator::errors()
{
    // Returns only the error output not read before, so each call returns what has arrived since
    // the last one.
    return QString::fromLocal8Bit(m_process.readAllStandardError());
}

QString lk7Program()
{
    return QStringLiteral(LK7_BINARY_DIR "/cli/lk7");
}

QByteArray writeTestImage(const QString &path, int records, quint32 seed)
{
    QRandomGenerator random(seed);
    // The image is a two-byte record count followed by 133 bytes for each record, filled from the
    // seed, so the same seed always gives the same bytes.
    QByteArray image(2 + 133 * records, '\0');
    for (int i = 2; i < image.size(); ++i)
        image[i] = char(random.bounded(256));
    // The count is stored low byte first: 300 records give bytes 44 and 1.
    image[0] = char(records & 0xFF);
    image[1] = char(records >> 8);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size())
        return {};
    return image;
}

QString simulatorProgram()
{
    return QStringLiteral(LK7_BINARY_DIR "/tools/lk7-sim/lk7-sim");
}
