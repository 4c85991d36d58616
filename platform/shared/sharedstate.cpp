/*
 * Holds the program-wide flags and default directory. resetSharedState restores their starting
 * values and leaves the title as it is.
 */
#include "platform/shared/sharedstate.h"

bool ArchiveOpen = false;
bool TablesModified = false;
QString DefaultDirectory;
const QString ApplicationTitle = QStringLiteral("Ortan - LK7");

void resetSharedState()
{
    ArchiveOpen = false;
    TablesModified = false;
    DefaultDirectory.clear();
}
