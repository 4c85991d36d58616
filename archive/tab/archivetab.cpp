/*
 * Derives everything about a tab from one value: its rows' NB_TYPE, the filter text built from it,
 * and its caption.
 */
#include "archive/tab/archivetab.h"

#include "archive/schema/archivefields.h"

int tabKind(ArchiveTab tab)
{
    // Any tab other than PullOff counts as kind 0.
    return tab == ArchiveTab::PullOff ? 1 : 0;
}

QString tabFilter(ArchiveTab tab)
{
    return ArchiveField::Kind + QLatin1Char('=') + QString::number(tabKind(tab));
}

QString tabCaption(ArchiveTab tab)
{
    return tab == ArchiveTab::PullOff ? QStringLiteral("Вырыв") : QStringLiteral("Адгезия");
}
