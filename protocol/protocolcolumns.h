#pragma once

// What the protocol's two measured columns hold on each tab. On "Адгезия" the force is P and the
// strength R in MPa. On "Вырыв" the force is the mean force P, while R is only the strip width:
// the figure that says how strongly the coating holds is the adhesion G (P100, in N/cm), so that
// column takes the strength's place and the required strength applies to it.

#include "archive/tab/archivetab.h"

#include <QString>

struct ProtocolColumns
{
    QString forceField;
    QString forceCaption;
    QString strengthField;
    QString strengthCaption;
    QString strengthUnit; // of the required strength
};

ProtocolColumns protocolColumns(ArchiveTab tab);
