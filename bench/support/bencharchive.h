#pragma once

#include "archive/tab/tabrows.h"

#include <QString>

class TDbf;

// Writes the benchmarks' archive: rows of one kind (NB_TYPE), each with sixty forces, into
// dir/fileName. Returns the path.
QString writeBenchArchive(const QString &dir, const QString &fileName, int rows, int nbType);

// Opens the archive in the table as "Открыть" does and shows the tab: its rows.
TabRows openBenchTab(TDbf &table, const QString &archive, ArchiveTab tab);
