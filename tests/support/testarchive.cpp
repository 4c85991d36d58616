/*
 * Builds and opens dBase archive files for tests with the program's field definitions.
 * makeTestArchive creates the file in a directory, appends one record per TestRow, closes it and
 * returns the full path. openTestArchive later reopens such a file by splitting the path into
 * directory and table name. numberedRows supplies a ready row list: pull-off rows first, then
 * adhesion rows.
 */
#include "tests/support/testarchive.h"

#include "archive/schema/archivefields.h"
#include "archive/schema/archiveschema.h"
#include "platform/dbf/tdbf.h"

#include <QDir>
#include <QFileInfo>

void openTestArchive(TDbf &table, const QString &path)
{
    const QFileInfo info(path);
    // The field definitions go on before Open, in the same order makeTestArchive uses.
    table.SetFieldDefs(archiveFieldDefs());
    table.SetFilePath(info.absolutePath());
    table.SetTableName(info.fileName());
    table.Open();
}

QString makeTestArchive(const QString &dir, const QString &fileName, const QList<TestRow> &rows)
{
    TDbf table;
    table.SetFieldDefs(archiveFieldDefs());
    table.SetFilePath(dir);
    table.SetTableName(fileName);
    table.CreateTable();
    table.Open();
    for (const TestRow &row : rows) {
        table.Append();
        table.FieldByName(ArchiveField::Number)->SetAsInteger(row.n);
        table.FieldByName(ArchiveField::Kind)->SetAsInteger(row.nbType);
        table.FieldByName(ArchiveField::DeviceType)->SetAsInteger(row.devType);
        table.FieldByName(ArchiveField::Date)->SetAsString(row.date);
        table.FieldByName(ArchiveField::Time)->SetAsString(row.time);
        // P, R, P100 and D100 go through SetValue with the QVariant as it is, so TestRow's default
        // invalid value leaves the field empty.
        table.FieldByName(ArchiveField::Force)->SetValue(row.p);
        table.FieldByName(ArchiveField::Width)->SetValue(row.r);
        // An empty comment or type is skipped rather than written, so the field stays empty.
        if (!row.comment.isEmpty())
            table.FieldByName(ArchiveField::Comment)->SetAsString(row.comment);
        if (!row.type.isEmpty())
            table.FieldByName(ArchiveField::SampleType)->SetAsString(row.type);
        table.FieldByName(ArchiveField::Adhesion)->SetValue(row.p100);
        table.FieldByName(ArchiveField::Interval)->SetValue(row.d100);
        // Forces fill P1, P2, … in list order; a list of two sets P1 and P2 only.
        for (int n = 1; n <= row.forces.size(); ++n)
            table.FieldByName(ArchiveField::force(n))->SetAsFloat(row.forces[n - 1]);
        table.Post();
    }
    // The table is closed before returning, so callers open the file again with openTestArchive.
    table.Close();
    return QDir(dir).filePath(fileName);
}

QList<TestRow> numberedRows(int pullOff, int adhesion)
{
    QList<TestRow> rows;
    for (int n = 1; n <= pullOff + adhesion; ++n) {
        TestRow row;
        // Numbering runs on across both kinds: numberedRows(2, 3) gives N 1 … 5 with NB_TYPE 1, 1,
        // 0, 0, 0, P 1 … 5 and P100 0.1 … 0.5.
        row.nbType = n <= pullOff ? 1 : 0;
        row.n = n;
        row.p = n;
        row.p100 = n / 10.0;
        rows << row;
    }
    return rows;
}
