/*
 * Defines the shared program values with their start values, which resetProgramState restores.
 */
#include "app/state/programstate.h"

bool ArchiveOpen = false;
bool TablesModified = false;
QString DefaultDirectory;
const QString ApplicationTitle = QStringLiteral("Ortan - LK7");

void resetProgramState()
{
    ArchiveOpen = false;
    TablesModified = false;
    DefaultDirectory.clear();
}
