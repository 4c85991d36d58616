/*
 * Turns the command line of the device subcommands into DeviceCommandArguments, runs a
 * HeadlessReception whose callbacks write to stdout and stderr, and finishes with the import into
 * an open archive. A caller parses first, then receives, then calls importAndClose on the table it
 * opened. One ProgressLine is shared by all the callbacks: each message first ends an open
 * progress line, so the text does not run on after the carriage-return line.
 */
#include "cli/devicereception.h"

#include "cli/commands.h"
#include "device/receive/headlessreception.h"
#include "device/receive/receptionmessages.h"
#include "platform/dbf/tdbf.h"

#include <unistd.h>

namespace {

// Progress on stderr. On a terminal one line is rewritten in place whenever the percentage
// changes; into a log or a pipe a line of its own goes out for every further tenth and at the end.
class ProgressLine
{
public:
    void show(int percent)
    {
        // A repeated percentage prints nothing.
        if (percent == m_shown)
            return;
        if (m_terminal) {
            err() << "\rПрием: " << percent << " %" << Qt::flush;
            // The terminal line has no newline yet; end() supplies one.
            m_open = true;
        } else if (percent / 10 > m_shown / 10 || percent == 100) {
            err() << "Прием: " << percent << " %" << Qt::endl;
        } else {
            return;
        }
        m_shown = percent;
    }
    void end()
    {
        // Writes a newline only when a terminal line is open, so calling it more than once costs
        // nothing.
        if (m_open)
            err() << Qt::endl;
        m_open = false;
    }

private:
    // Decided once, when the object is built.
    const bool m_terminal = ::isatty(STDERR_FILENO) == 1;
    int m_shown = 0; // 0 % is the bar at rest, not worth a line
    bool m_open = false;
};

} // namespace

std::optional<DeviceCommandArguments> parseDeviceArguments(const QStringList &arguments,
                                                           const QStringList &allowedFlags,
                                                           const QString &fileKind,
                                                           QString &problem)
{
    DeviceCommandArguments parsed;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--com1") || a == QLatin1String("--com2") ||
            a == QLatin1String("--port")) {
            // Both a missing value and an empty device name are refused.
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                problem = QStringLiteral("после %1 нужно имя устройства").arg(a);
                return std::nullopt;
            }
            // A second --port, --com1 or --com2 overwrites the device given earlier.
            QString &device = a == QLatin1String("--port")   ? parsed.port
                              : a == QLatin1String("--com1") ? parsed.com1
                                                             : parsed.com2;
            device = arguments[++i];
        } else if (a == QLatin1String("--timeout")) {
            bool number = false;
            // When the value is missing, number stays false and the check below refuses it;
            // accepted values run from 0 to 3600.
            parsed.silenceSeconds = i + 1 < arguments.size() ? arguments[++i].toInt(&number) : 0;
            if (!number || parsed.silenceSeconds < 0 || parsed.silenceSeconds > 3600) {
                problem = QStringLiteral("после --timeout нужно число секунд от 0 до 3600");
                return std::nullopt;
            }
        } else if (allowedFlags.contains(a)) {
            parsed.flags.append(a);
        } else if (a.startsWith(QLatin1String("--")) || !parsed.file.isEmpty()) {
            problem = QStringLiteral("лишний аргумент %1").arg(a);
            return std::nullopt;
        } else {
            parsed.file = a;
        }
    }
    // --port is exclusive: giving it with either --com1 or --com2 is refused.
    if (!parsed.port.isEmpty() && !(parsed.com1.isEmpty() && parsed.com2.isEmpty())) {
        problem = QStringLiteral("--port нельзя сочетать с --com1 и --com2");
        return std::nullopt;
    }
    if (parsed.file.isEmpty()) {
        problem = QStringLiteral("не указан %1").arg(fileKind);
        return std::nullopt;
    }
    return parsed;
}

std::optional<DeviceMemory> receiveDeviceMemory(const DeviceCommandArguments &arguments)
{
    ProgressLine progress;
    HeadlessReception reception;
    reception.setSearch({arguments.port, arguments.com1, arguments.com2});
    reception.setSilenceLimit(arguments.silenceSeconds);
    reception.onStatus = [&](const QString &text) {
        progress.end();
        err() << text << Qt::endl;
    };
    reception.onInformation = [&](const QString &type, const QString &version,
                                  const QString &count) {
        // Information with an empty type is not printed.
        if (type.isEmpty())
            return;
        progress.end();
        out() << "Тип прибора: " << type << '\n'
              << "Версия ПО: " << version << '\n'
              << "Количество записей: " << count << Qt::endl;
    };
    reception.onProgress = [&](int percent) { progress.show(percent); };
    reception.onPort = [&](const QString &label) {
        progress.end();
        err() << ReceptionText::FoundOnPort.arg(label) << Qt::endl;
    };

    const ReceptionOutcome outcome = reception.run();
    progress.end();
    if (outcome.result == ReceptionResult::Ok)
        return outcome.memory();
    // An outcome with no message text is reported as a cancel.
    err() << (outcome.message.text.isEmpty() ? QStringLiteral("Прием отменен.")
                                             : outcome.message.text)
          << Qt::endl;
    if (outcome.deviceNotFound)
        err() << ReceptionText::ChoosePortOnCommandLine << Qt::endl;
    return std::nullopt;
}

ImportOutcome importAndClose(TDbf &table, const DeviceMemory &memory, bool append)
{
    const ImportOutcome outcome = importDeviceRecords(table, memory, append);
    // The filter is cleared and the table closed before the truncation notice, so the archive is
    // closed when the outcome returns.
    table.SetFilter(QString());
    table.Close();
    if (outcome.truncated())
        err() << truncatedImageMessage(outcome) << Qt::endl;
    return outcome;
}
