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
    // Where the instrument is sought: a chosen port alone, or the automatic search (see
    // ReceptionLink::setSearch).
    void setSearch(const PortSearchOptions &options) { m_link.setSearch(options); }

    std::function<void(const QString &text)> onStatus;
    std::function<void(const QString &type, const QString &version, const QString &recordCount)>
        onInformation;
    std::function<void(int percent)> onProgress;
    // The port the instrument answered on.
    std::function<void(const QString &label)> onPort;

private:
    void setStatus(const QString &text) override;
    void setInformation(const QString &type, const QString &version,
                        const QString &recordCount) override;
    void setProgress(int percent) override;
    void setPort(const QString &label) override;
    void finish(const ReceptionOutcome &outcome) override;

    ReceptionLink m_link;
    ReceptionOutcome m_outcome;
    std::function<void()> m_quit;
};
