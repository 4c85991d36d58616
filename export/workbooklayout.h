#pragma once

// The sheet of the workbook export for a tab and a device type code: its name and its columns,
// each a header caption, the field it takes its cells from and how a value becomes a cell.

#include "archive/tab/archivetab.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// How a field's value becomes a cell.
enum class CellRule
{
    NumberOrZero, // a number; an empty field gives 0
    Text,         // the stored text; an empty one leaves the cell empty
    AsStored      // a number, or an empty cell
};

struct WorkbookColumn
{
    QString caption;
    QString field;
    CellRule rule;
};

struct WorkbookLayout
{
    // Empty when the sheet keeps the writer's default name (an adhesion export with a code of
    // 19 or more).
    QString sheetName;
    // From column A on; none when the sheet holds no cell.
    QList<WorkbookColumn> columns;
};

// The model designation of each device type code from 7 to 24, in that order.
const QStringList &ModelNames();
// The model designation of a device type code; empty for a code without one.
QString ModelName(quint8 deviceType);

WorkbookLayout workbookLayout(ArchiveTab tab, quint8 deviceType);
