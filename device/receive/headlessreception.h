#pragma once

#include "device/receive/receptiondisplay.h"
#include "device/receive/receptionlink.h"

#include <QObject>
#include <functional>

// The reception without a window, for the command-line tool and the benchmark: the same link over
// a real serial port and timer, run in a local event loop. What the dialog would show is handed
// to the callbacks; the outcome, with the memory image of a completed reception or the message
// that ends a refused one, is returned.
class HeadlessReception : public QObject, private ReceptionDisplay
{
    Q_OBJECT

public:
    explicit HeadlessReception(QObject *parent = nullptr);

    // Runs one reception to its end. Needs a Qt application object.
    ReceptionOutcome run();
    // Seconds of silence while a frame is owed after which the reception fails; 0 waits for
    // ever, as the dialog does.
    void setSilenceLimit(int seconds) { m_link.setSilenceLimit(seconds); }
    // The devices of COM1 and COM2 for this reception; an empty one resolves as the program
    // resolves its port names.
    void setPortDevices(const QString &com1, const QString &com2);

    std::function<void(const QString &text)> onStatus;
    std::function<void(const QString &type, const QString &version, const QString &recordCount)>
        onInformation;
    std::function<void(int percent)> onProgress;

private:
    void setStatus(const QString &text) override;
    void setInformation(const QString &type, const QString &version,
                        const QString &recordCount) override;
    void setProgress(int percent) override;
    void finish(const ReceptionOutcome &outcome) override;

    ReceptionLink m_link;
    ReceptionOutcome m_outcome;
    std::function<void()> m_quit;
};
