#pragma once

#include "device/receive/receptiondisplay.h"
#include "device/receive/receptionlink.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

// The reception dialog: shown modally, it finds the instrument on the port the operator chose, or
// on COM1, COM2 and then the system's other ports, reads its memory
// and ends with OK (1), or with Cancel (2) after a cancel or a failure; outcome() then holds the
// memory image and the type code it read. The port, the timer and the protocol are its
// ReceptionLink; the dialog shows what the reception reports in its labels.
class TForm2 : public QDialog, private ReceptionDisplay
{
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

    void FormCreate();
    void FormShow();
    void FormClose();
    void Button1Click();
    void Timer1Timer();
    void CommPortDriver1ReceiveData(const QByteArray &data);

    const ReceptionProtocol &protocol() const { return m_link.protocol(); }
    // What the last reception ended with; a Cancel that read nothing while one runs.
    const ReceptionOutcome &outcome() const { return m_outcome; }

    QLabel *StaticText2 = nullptr; // status line
    QLabel *StaticText5 = nullptr; // "Тип прибора:"
    QLabel *StaticText1 = nullptr; // "Версия ПО:"
    QLabel *StaticText7 = nullptr; // "Количество записей:"
    QLabel *StaticText8 = nullptr; // "Порт:", the port the instrument answered on
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *Button1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QTimer *Timer1 = nullptr;                   // the link's search timer
    TCommPortDriver *CommPortDriver1 = nullptr; // the link's port

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    // The dialog has no close button and ignores Esc: it ends only through "Отмена", the device
    // or the search time-out.
    void reject() override {}

private:
    void buildControls();

    void setStatus(const QString &text) override;
    void setInformation(const QString &type, const QString &version,
                        const QString &recordCount) override;
    void setProgress(int percent) override;
    void setPort(const QString &label) override;
    void finish(const ReceptionOutcome &outcome) override;

    ReceptionLink m_link;
    ReceptionOutcome m_outcome;
};

extern TForm2 *Form2;
