#pragma once

// The two kinds of rows an archive holds, each shown on a tab of its own: which rows belong to a
// tab and how the table is told to show them.

#include <QString>

enum class ArchiveTab
{
    PullOff, // "Вырыв": rows with NB_TYPE 1
    Adhesion // "Адгезия": rows with NB_TYPE 0
};

// The NB_TYPE of the tab's rows.
int tabKind(ArchiveTab tab);
// The table filter that shows the tab's rows: "NB_TYPE=1" or "NB_TYPE=0".
QString tabFilter(ArchiveTab tab);
// The tab's caption: "Вырыв" or "Адгезия".
QString tabCaption(ArchiveTab tab);
