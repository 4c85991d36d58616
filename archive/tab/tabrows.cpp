/*
 * Takes the table's visible record numbers, but only while the table shows the requested tab.
 */
#include "archive/tab/tabrows.h"

#include "platform/dbf/tdbf.h"
#include "platform/shared/apperror.h"

TabRows shownTabRows(const TDbf &table, ArchiveTab tab, quint8 deviceType)
{
    // The filter is compared as exact text with tabFilter, so a filter that means the same but is
    // written differently is refused.
    if (!table.Active() || table.Filter() != tabFilter(tab))
        throw AppError(QStringLiteral("Таблица не показывает вкладку «%1»: строки не выбраны.")
                           .arg(tabCaption(tab)));
    return {tab, deviceType, table.VisibleRecords()};
}
