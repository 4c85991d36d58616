/*
 * Builds and reopens the archive the benchmarks share. writeBenchArchive creates a table with the
 * archive's field definitions and fills it with synthetic rows, and openBenchTab opens such a file
 * as the archive is opened elsewhere, filters it to one tab and returns the rows that tab shows.
 */
#include "bench/support/bencharchive.h"

#include "archive/lifecycle/archivefile.h"
#include "archive/schema/archivefields.h"
#include "archive/schema/archiveschema.h"
#include "platform/dbf/tdbf.h"

#include <QDir>

// Rows are numbered from 1 and their values cycle with the row number; row 125 gets date
// 14.03.2012, time 10:02:05 and forces n × 1.25 + 6.
QString writeBenchArchive(const QString &dir, const QString &fileName, int rows, int nbType)
{
    TDbf table;
    table.SetFieldDefs(archiveFieldDefs());
    table.SetFilePath(dir);
    table.SetTableName(fileName);
    table.CreateTable();
    table.Open();
    for (int i = 1; i <= rows; ++i) {
        table.Append();
        table.FieldByName(ArchiveField::Number)->SetAsInteger(i);
        table.FieldByName(ArchiveField::Date)
            ->SetAsString(QStringLiteral("%1.03.2012").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
        table.FieldByName(ArchiveField::Time)
            ->SetAsString(QStringLiteral("10:%1:%2")
                              .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                              .arg(i % 60, 2, 10, QLatin1Char('0')));
        table.FieldByName(ArchiveField::DeviceType)->SetAsInteger(80);
        table.FieldByName(ArchiveField::Kind)->SetAsInteger(nbType);
        table.FieldByName(ArchiveField::Force)->SetAsFloat(100 + i % 97 * 0.37);
        table.FieldByName(ArchiveField::Width)->SetAsFloat(20 + i % 13 * 0.5);
        table.FieldByName(ArchiveField::Adhesion)->SetAsFloat(i % 50 * 1.5);
        // On pull-off rows D100 is the seconds between two force readings.
        table.FieldByName(ArchiveField::Interval)->SetAsFloat(1 + i % 10);
        for (int n = 1; n <= 60; ++n)
            table.FieldByName(ArchiveField::force(n))->SetAsFloat(n * 1.25 + i % 7);
        table.Post();
    }
    table.Close();
    return QDir(dir).filePath(fileName);
}

TabRows openBenchTab(TDbf &table, const QString &archive, ArchiveTab tab)
{
    // The device type read from the file decides which rows the tab shows.
    const quint8 deviceType = openArchiveFile(table, archive);
    table.SetFilter(tabFilter(tab));
    return shownTabRows(table, tab, deviceType);
}
