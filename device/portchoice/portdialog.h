#pragma once

#include "device/portchoice/portchoice.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QTreeWidget;

// "Порт прибора": the system's serial ports with their description, maker and USB ids, and
// "Автоматически" first. The operator picks the port the reception uses; "Обновить" lists the
// ports again (an adapter plugged in while the dialog is open). The dialog only chooses: the
// caller stores the choice when it ends with OK.
class PortDialog : public QDialog
{
    Q_OBJECT

public:
    using PortSource = std::function<QList<SerialPortEntry>()>;

    // source lists the ports; chosen is the device chosen so far (empty: automatic).
    PortDialog(PortSource source, const QString &chosen, QWidget *parent = nullptr);

    // The device of the selected row; empty for the automatic search.
    QString chosenPort() const;
    // Lists the ports again, keeping the selected port selected.
    void Button1Click();

    QTreeWidget *PortList = nullptr;
    QPushButton *Button1 = nullptr; // "Обновить"

private:
    void fill(const QString &chosen);

    PortSource m_source;
    QList<PortChoiceRow> m_rows;
};
