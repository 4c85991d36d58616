/*
 * Builds the shared four-field table: smallDefs gives the fields, appendRow posts one Row, and
 * openNew creates and opens a fresh file in m_dir and remembers its path.
 */
#include "tests/platform/dbf/smalltable.h"

QList<TFieldDef> smallDefs()
{
    return {
        {QStringLiteral("N"), TFieldType::ftInteger, 0, {}},
        {QStringLiteral("KIND"), TFieldType::ftSmallint, 0, {}},
        {QStringLiteral("P"), TFieldType::ftFloat, 0, QStringLiteral("0.0")},
        {QStringLiteral("NAME"), TFieldType::ftString, 12, {}},
    };
}

void appendRow(TDbf &t, const Row &r)
{
    t.Append();
    t.FieldByName(QStringLiteral("N"))->SetValue(r.n);
    t.FieldByName(QStringLiteral("KIND"))->SetValue(r.kind);
    t.FieldByName(QStringLiteral("P"))->SetValue(r.p);
    t.FieldByName(QStringLiteral("NAME"))->SetValue(r.name);
    t.Post();
}

void SmallTableTest::openNew(TDbf &t, const QString &name)
{
    t.SetFilePath(m_dir.path());
    t.SetTableName(name);
    t.SetFieldDefs(smallDefs());
    t.CreateTable();
    t.Open();
    m_path = m_dir.filePath(name);
}
