#pragma once

#include <QString>

// The values every window of the program shares. One set for the whole run; tests call
// resetProgramState() to start from the state the program starts in.

extern bool ArchiveOpen;
extern bool TablesModified;
extern QString DefaultDirectory;
extern const QString ApplicationTitle;

void resetProgramState();
