#pragma once

// The sheets of the workbook export: their names and header rows by tab and device type code.

#include <QString>
#include <QStringList>
#include <QtGlobal>

enum class ExportTab
{
    PullOff,
    Adhesion
};

// The model designation of each device type code from 7 to 24, in that order.
const QStringList &ModelNames();

// The sheet name the export gives; empty when the sheet keeps the writer's default name
// (an adhesion export with a code of 19 or more).
QString exportSheetName(ExportTab tab, quint8 deviceType);

// The header texts of the sheet from column A on; empty when the sheet holds no cell.
QStringList exportHeaders(ExportTab tab, quint8 deviceType);
