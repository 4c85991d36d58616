#pragma once

// The names of the archive's fields, as the program addresses them. No other part of the program
// spells a field name: the schema, the import, the grids and every output take them from here.

#include <QString>

namespace ArchiveField {

inline const QString Number = QStringLiteral("N");
inline const QString Date = QStringLiteral("DATE"); // "dd.mm.yyyy"
inline const QString Time = QStringLiteral("TIME"); // "hh:mm:ss"
inline const QString DeviceType = QStringLiteral("DEV_TYPE");
inline const QString Serial = QStringLiteral("SERIAL");
inline const QString Kind = QStringLiteral("NB_TYPE"); // 0 adhesion, 1 pull-off
inline const QString Force = QStringLiteral("P");      // the mean (or greatest) force
inline const QString Width = QStringLiteral("R");      // strip width, or strength on adhesion rows
inline const QString Zav = QStringLiteral("ZAV");
inline const QString SampleType = QStringLiteral("TYPE");
inline const QString Comment = QStringLiteral("COMMENT");
inline const QString T = QStringLiteral("T");
inline const QString Adhesion = QStringLiteral("P100"); // G of a pull-off row
inline const QString Interval = QStringLiteral("D100"); // seconds between two readings

// The numbered readings: "P1" … "P100" (forces) and "D1" … "D100" (displacements).
QString force(int n);
QString displacement(int n);

} // namespace ArchiveField
