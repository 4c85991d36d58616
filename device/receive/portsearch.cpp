/*
 * Builds the ordered list of ports a reception tries and the texts that report where it looked.
 * searchPorts returns a chosen port alone. Otherwise it returns COM1 and COM2 under the program's
 * names, followed by the system's other ports: any port already reached through COM1 or COM2, or
 * listed twice, is dropped, and the rest are ordered by sortForSearch. attemptText and
 * notFoundText turn the open results that the reception collected for each port into the lines of
 * the device-not-found message.
 */
#include "device/receive/portsearch.h"

#include "device/receive/receptionmessages.h"
#include "platform/commport/portnames.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// "COM1" when the name stands for itself (Windows), else "/dev/ttyUSB0 (COM1)".
QString comLabel(const QString &comName, const QString &device)
{
    const QString shown = portDisplayName(device);
    // The comparison ignores case, so a display name that already reads as the COM name is shown
    // once instead of as "COM1 (COM1)".
    if (shown.compare(comName, Qt::CaseInsensitive) == 0)
        return shown;
    return QStringLiteral("%1 (%2)").arg(shown, comName);
}

// Names compared with their numbers as numbers: ttyUSB2 before ttyUSB10, COM9 before COM10.
bool namesInOrder(const QString &a, const QString &b)
{
    // Built once and reused. It matches the digits at the end of a name.
    static const QRegularExpression number(QStringLiteral("\\d+$"));
    const QRegularExpressionMatch na = number.match(a);
    const QRegularExpressionMatch nb = number.match(b);
    // The stem is the name without its trailing digits. For "ttyUSB10" and "ttyUSB2" both stems
    // are "ttyUSB" and the numbers are 10 and 2, so ttyUSB2 sorts first. A name without trailing
    // digits keeps its whole text as the stem and counts as number 0.
    const QString stemA = a.left(na.hasMatch() ? na.capturedStart() : a.size());
    const QString stemB = b.left(nb.hasMatch() ? nb.capturedStart() : b.size());
    if (stemA != stemB)
        return stemA < stemB;
    const qulonglong numA = na.captured().toULongLong();
    const qulonglong numB = nb.captured().toULongLong();
    // Equal numbers with different text, such as "COM02" and "COM2", fall back to plain text
    // order, which keeps the ordering strict.
    return numA != numB ? numA < numB : a < b;
}

QString comDevice(const QString &given, const QString &portName)
{
    return given.isEmpty() ? resolvePortName(portName) : given;
}

} // namespace

void sortForSearch(QList<SerialPortEntry> &ports)
{
    // USB ports come first, then each group is ordered by namesInOrder; the stable sort leaves
    // entries that compare equal in the system's order.
    std::stable_sort(ports.begin(), ports.end(),
                     [](const SerialPortEntry &a, const SerialPortEntry &b) {
                         if (a.isUsb() != b.isUsb())
                             return a.isUsb();
                         return namesInOrder(a.device, b.device);
                     });
}

QList<SearchPort> defaultSearchPorts()
{
    return {{Com1PortName, QStringLiteral("COM1")}, {Com2PortName, QStringLiteral("COM2")}};
}

QList<SearchPort> searchPorts(const PortSearchOptions &options,
                              const QList<SerialPortEntry> &system)
{
    // A chosen port is the only entry and is labelled by its display name; the COM options are not
    // used.
    if (!options.port.isEmpty())
        return {{options.port, portDisplayName(options.port)}};

    const QString com1 = comDevice(options.com1, Com1PortName);
    const QString com2 = comDevice(options.com2, Com2PortName);
    // COM1 and COM2 keep the program's names as the name given to the port, while their labels
    // show the device those names resolve to.
    QList<SearchPort> ports = {{Com1PortName, comLabel(QStringLiteral("COM1"), com1)},
                               {Com2PortName, comLabel(QStringLiteral("COM2"), com2)}};

    QList<SerialPortEntry> others;
    // The list starts with the resolved COM devices, and each accepted port is appended to it. As
    // a result, a system port that samePort matches to COM1, COM2 or an earlier entry is skipped.
    QStringList devices = {com1, com2};
    for (const SerialPortEntry &entry : system) {
        const bool known = std::any_of(devices.cbegin(), devices.cend(),
                                       [&](const QString &d) { return samePort(d, entry.device); });
        if (known)
            continue;
        devices.append(entry.device);
        others.append(entry);
    }
    sortForSearch(others);
    for (const SerialPortEntry &entry : others)
        ports.append({entry.device, portDisplayName(entry.device)});
    return ports;
}

QString waitingText(const QString &label)
{
    return ReceptionText::WaitingOnPort.arg(label);
}

QString attemptText(const PortOpenResult &open)
{
    switch (open.failure) {
    // An open with no failure means the port worked but the instrument did not answer before the
    // time-out.
    case PortFailure::None:
        return ReceptionText::PortSilent;
    case PortFailure::Absent:
        return ReceptionText::PortAbsent;
    case PortFailure::Busy:
        return ReceptionText::PortBusy;
    case PortFailure::NoPermission:
        return ReceptionText::PortDenied;
    case PortFailure::Other:
        // Failures without a text of their own are reported with the system's detail in the
        // refusal text.
        break;
    }
    return ReceptionText::PortRefused.arg(open.detail);
}

QString notFoundText(const QList<PortAttempt> &attempts)
{
    QString text = ReceptionText::NotFound;
    // With no attempts, the message is the bare not-found text. Otherwise a blank line, the
    // heading, and one "label — outcome" line per attempt follow, in the order the ports were
    // tried.
    if (attempts.isEmpty())
        return text;
    text += QStringLiteral("\n\n") + ReceptionText::PortsTried;
    for (const PortAttempt &attempt : attempts)
        text += QStringLiteral("\n%1 — %2").arg(attempt.label, attemptText(attempt.open));
    return text;
}
