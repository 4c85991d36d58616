/*
 * Builds the port dialog's rows from the system's serial ports, sorted in the order the search
 * tries them, and finds the row a stored choice points at. portChoiceRows calls chosenRow to tell
 * whether the choice is already listed.
 */
#include "device/portchoice/portchoice.h"

#include "device/receive/portsearch.h"
#include "platform/commport/portnames.h"

#include <algorithm>

namespace {

QString hex4(quint16 value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0'));
}

QString usbIdText(const SerialPortEntry &entry)
{
    if (!entry.vendorId)
        return {};
    return hex4(*entry.vendorId) + QLatin1Char(':') +
           (entry.productId ? hex4(*entry.productId) : QStringLiteral("????"));
}

} // namespace

QList<PortChoiceRow> portChoiceRows(const QList<SerialPortEntry> &ports, const QString &chosen)
{
    QList<PortChoiceRow> rows = {{{},
                                  QStringLiteral("Автоматически"),
                                  QStringLiteral("COM1, COM2, затем остальные порты, сначала USB"),
                                  {},
                                  {}}};
    QList<SerialPortEntry> sorted = ports;
    sortForSearch(sorted);
    for (const SerialPortEntry &entry : sorted)
        rows.append({entry.device, portDisplayName(entry.device), entry.description,
                     entry.manufacturer, usbIdText(entry)});
    if (!chosen.isEmpty() && chosenRow(rows, chosen) == 0)
        rows.append({chosen, portDisplayName(chosen), QStringLiteral("нет в системе"), {}, {}});
    return rows;
}

int chosenRow(const QList<PortChoiceRow> &rows, const QString &chosen)
{
    if (chosen.isEmpty())
        return 0;
    // The search starts at index 1, so the automatic row never matches, and 0 can mean both an
    // empty choice and a device that no row lists.
    const auto found = std::find_if(rows.cbegin() + 1, rows.cend(), [&](const PortChoiceRow &row) {
        return samePort(row.device, chosen);
    });
    return found == rows.cend() ? 0 : int(found - rows.cbegin());
}
