#pragma once

#include <QString>

// Writes the benchmarks' archive: rows of one kind (NB_TYPE), each with sixty forces, into
// dir/fileName. Returns the path.
QString writeBenchArchive(const QString &dir, const QString &fileName, int rows, int nbType);
