#pragma once

#include "device/receive/receptionhost.h"
#include "device/receive/receptionprotocol.h"
#include "platform/commport/tcommportdriver.h"

#include <QObject>
#include <QTimer>
#include <functional>

// The reception without a window, for the command-line tool and the benchmark: the same
// protocol over a real serial port and timer, run in a local event loop. What the dialog would
// show is handed to the callbacks; the message that ends a refused reception is returned.
class HeadlessReception : public QObject, private ReceptionHost
{
    Q_OBJECT

public:
    struct Outcome
    {
        ReceptionResult result = ReceptionResult::Cancel;
        ReceptionMessage message;
    };

    explicit HeadlessReception(QObject *parent = nullptr);

    // Runs one reception to its end. Needs a Qt application object.
    Outcome run();
    // Seconds of silence while a frame is owed after which the reception fails; 0 waits for
    // ever, as the dialog does.
    void setSilenceLimit(int seconds) { m_silenceLimit = seconds; }
    // The devices of COM1 and COM2 for this reception; an empty one resolves as the program
    // resolves its port names.
    void setPortDevices(const QString &com1, const QString &com2);

    std::function<void(const QString &text)> onStatus;
    std::function<void(const QString &type, const QString &version, const QString &recordCount)>
        onInformation;
    std::function<void(int percent)> onProgress;

private:
    void setPortName(const QString &name) override;
    void openPort() override;
    void closePort() override;
    void sendByte(char byte) override;
    void armTimer(int ms) override;
    void disarmTimer() override;
    void setStatus(const QString &text) override;
    void setInformation(const QString &type, const QString &version,
                        const QString &recordCount) override;
    void setProgress(int percent) override;
    void finish(ReceptionResult result, const ReceptionMessage &message) override;
    void watchSilence();

    TCommPortDriver m_port;
    QTimer m_timer;
    QTimer m_silence;
    int m_silenceLimit = 0;
    ReceptionProtocol m_protocol;
    Outcome m_outcome;
    std::function<void()> m_quit;
};
