/*
 * Builds the archive table's field definitions once and hands every caller the same list. The list
 * holds twelve fixed fields, then a force and displacement pair for each of readings 1 to 100, so
 * 12 + 200 = 212 entries. The pair names come from force and displacement.
 */
#include "archive/schema/archiveschema.h"

#include "archive/schema/archivefields.h"

namespace {

QList<TFieldDef> buildDefs()
{
    using T = TFieldType;
    QList<TFieldDef> defs = {
        {ArchiveField::Number, T::ftInteger, 0, {}},
        {ArchiveField::Date, T::ftString, 10, {}},
        {ArchiveField::Time, T::ftString, 8, {}},
        {ArchiveField::DeviceType, T::ftSmallint, 0, {}},
        {ArchiveField::Serial, T::ftInteger, 0, {}},
        {ArchiveField::Kind, T::ftSmallint, 0, {}},
        {ArchiveField::Force, T::ftFloat, 0, {}},
        {ArchiveField::Width, T::ftFloat, 0, {}},
        {ArchiveField::Zav, T::ftString, 8, {}},
        {ArchiveField::SampleType, T::ftString, 15, {}},
        {ArchiveField::Comment, T::ftString, 100, {}},
        {ArchiveField::T, T::ftFloat, 0, {}},
    };
    for (int n = 1; n <= 100; ++n) {
        // Only readings 1 to 10 get a display format; for n = 11 and above the format string stays
        // empty.
        const QString format = n <= 10 ? QStringLiteral("0.0") : QString();
        TFieldDef p{ArchiveField::force(n), T::ftFloat, 0, format};
        TFieldDef d{ArchiveField::displacement(n), T::ftFloat, 0, format};
        if (n == 26 || n == 81)
            defs << d << p; // the order existing archives have
        else
            defs << p << d;
    }
    return defs;
}

} // namespace

const QList<TFieldDef> &archiveFieldDefs()
{
    // A function-local static is built on the first call only, and C++ makes that first
    // initialisation run once even across threads.
    static const QList<TFieldDef> defs = buildDefs();
    return defs;
}

QString ArchiveField::force(int n)
{
    // For example, force(7) gives "P7" and displacement(7) gives "D7".
    return QLatin1Char('P') + QString::number(n);
}

QString ArchiveField::displacement(int n)
{
    return QLatin1Char('D') + QString::number(n);
}
