// lk7 ports: the choices of "Порт прибора…" as its dialog lists them, one line each with tabs
// between the columns (port, description, maker, USB ids); the stored choice is marked with "*".

#include "cli/commands.h"
#include "device/portchoice/portchoice.h"
#include "platform/commport/portnames.h"

namespace {

constexpr const char *Name = "ports";

} // namespace

int runPorts(const QStringList &arguments)
{
    if (!arguments.isEmpty())
        return usageError(Name, QStringLiteral("лишний аргумент %1").arg(arguments.first()));
    const QString chosen = chosenPort();
    const QList<PortChoiceRow> rows = portChoiceRows(systemSerialPorts(), chosen);
    const int marked = chosenRow(rows, chosen);
    for (int i = 0; i < rows.size(); ++i) {
        const PortChoiceRow &row = rows[i];
        QStringList columns = {row.port, row.description, row.manufacturer, row.usbId};
        while (columns.last().isEmpty())
            columns.removeLast();
        out() << (i == marked ? "* " : "  ") << columns.join(QLatin1Char('\t')) << Qt::endl;
    }
    return 0;
}
