/*
 * Picks the table report template from the command, the shown tab and the device code.
 */
#include "reports/reportchoice.h"

std::optional<TableReport> chooseTableReport(ReportCommand command, ArchiveTab tab,
                                             quint8 deviceType)
{
    if (command == ReportCommand::Preview)
        return tab == ArchiveTab::PullOff ? std::optional(TableReport::FrReport3) : std::nullopt;
    if (deviceType >= 20)
        return tab == ArchiveTab::PullOff ? std::optional(TableReport::FrReport2) : std::nullopt;
    if (tab != ArchiveTab::Adhesion || deviceType == 19)
        return std::nullopt;
    // Only "Адгезия" with codes up to 18 reaches this line. For example, code 12 gives frReport3
    // and code 7 gives frReport1.
    return deviceType >= 11 ? TableReport::FrReport3 : TableReport::FrReport1;
}

QString tableReportName(TableReport report)
{
    switch (report) {
    case TableReport::FrReport1:
        return QStringLiteral("frReport1");
    case TableReport::FrReport2:
        return QStringLiteral("frReport2");
    case TableReport::FrReport3:
        return QStringLiteral("frReport3");
    }
    // Reached only for a value outside the enum, which gives an empty name.
    return {};
}
