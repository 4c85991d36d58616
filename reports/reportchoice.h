#pragma once

// Which table report a command prints, from the shown tab and the device type code.

#include "archive/tab/archivetab.h"

#include <QString>
#include <QtGlobal>
#include <optional>

enum class TableReport
{
    FrReport1, // strip list with G in Н/см, A4 portrait
    FrReport2, // force and displacement list, A4 landscape
    FrReport3  // strip list with G in Н/кг, A4 portrait
};

enum class ReportCommand
{
    Preview,   // "Предварительный просмотр"
    Print,     // "Печать" of the menu and the tool bar
    PopupPrint // "Печать" of the grids' pop-up menu: chooses as Print does
};

// The template the command prints, or nothing: the preview shows frReport3 on "Вырыв" whatever
// the device; printing needs "Вырыв" from code 20 on, "Адгезия" up to 18, and code 19 prints
// nothing at all.
std::optional<TableReport> chooseTableReport(ReportCommand command, ArchiveTab tab,
                                             quint8 deviceType);

// "frReport1", "frReport2" or "frReport3".
QString tableReportName(TableReport report);
