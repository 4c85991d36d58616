/*
 * Chooses by tab the archive fields and captions of the protocol's two measured columns: on
 * Adhesion, Width as strength in MPa; otherwise Adhesion as G in N/cm.
 */
#include "protocol/protocolcolumns.h"

#include "archive/schema/archivefields.h"

ProtocolColumns protocolColumns(ArchiveTab tab)
{
    if (tab == ArchiveTab::Adhesion)
        return {ArchiveField::Force, QStringLiteral("F, Усилие, Н"), ArchiveField::Width,
                QStringLiteral("R, Прочность, МПа"), QStringLiteral("МПа")};
    return {ArchiveField::Force, QStringLiteral("Fср, Усилие, Н"), ArchiveField::Adhesion,
            QStringLiteral("G, Адгезия, Н/см"), QStringLiteral("Н/см")};
}
