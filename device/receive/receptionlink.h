#pragma once

#include "device/receive/receptionhost.h"
#include "device/receive/receptionprotocol.h"
#include "platform/commport/tcommportdriver.h"

#include <QObject>
#include <QTimer>

// One reception's serial port, search timer and wire protocol, wired together: the protocol opens,
// closes and writes the port and arms its time-out here, and what it shows goes to a
// ReceptionDisplay. The owner hands over the events of the port and the timer (the dialog runs
// them through its handlers and the command guard) and cancels.
class ReceptionLink : public QObject, private ReceptionHost
{
    Q_OBJECT

public:
    explicit ReceptionLink(ReceptionDisplay &display, QObject *parent = nullptr);

    TCommPortDriver &port() { return m_port; }
    QTimer &timer() { return m_timer; }
    const ReceptionProtocol &protocol() const { return m_protocol; }

    // Seconds of silence while the instrument owes a frame after which the reception fails; 0,
    // the dialog's way, waits for ever.
    void setSilenceLimit(int seconds) { m_silenceLimit = seconds; }

    // Where the next reception seeks the instrument: a chosen port alone, or the automatic
    // search with COM1 and COM2 standing for the given devices (empty: as the program resolves
    // them) followed by the system's other ports.
    void setSearch(const PortSearchOptions &options);
    // Seeks the instrument on the ports of the search, in turn.
    void start();
    // The timer's shot: the search time-out has passed.
    void timeout();
    // What the port's poll found waiting.
    void deliver(const QByteArray &data);
    // The open port failed.
    void portLost();
    // "Отмена".
    void cancel();
    // The owner closes: no search time-out may follow.
    void stopTimer();

private:
    void setPortName(const QString &name) override;
    PortOpenResult openPort() override;
    void closePort() override;
    void sendByte(char byte) override;
    void armTimer(int ms) override;
    void disarmTimer() override;
    void setStatus(const QString &text) override;
    void setInformation(const QString &type, const QString &version,
                        const QString &recordCount) override;
    void setProgress(int percent) override;
    void setPort(const QString &label) override;
    void finish(const ReceptionOutcome &outcome) override;
    void watchSilence();

    ReceptionDisplay &m_display;
    TCommPortDriver m_port;
    QTimer m_timer;
    QTimer m_silence;
    int m_silenceLimit = 0;
    PortSearchOptions m_search;
    ReceptionProtocol m_protocol;
};
