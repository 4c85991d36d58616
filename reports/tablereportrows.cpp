/*
 * Serves a tab's rows to the report engine, reading each value by record number.
 */
#include "reports/tablereportrows.h"

#include "platform/dbf/tdbf.h"

TableReportRows::TableReportRows(const TDbf &table, const QList<int> &records)
    : m_table(table), m_records(records)
{}

QVariant TableReportRows::value(int row, const QString &field) const
{
    auto index = m_fieldIndex.constFind(field);
    // The first lookup of a name caches its index, including -1 for a missing field, so later rows
    // skip FindField.
    if (index == m_fieldIndex.cend()) {
        const TField *found = m_table.FindField(field);
        index = m_fieldIndex.insert(field, found ? found->Index() : -1);
    }
    if (*index < 0)
        return {};
    return m_table.ValueAt(m_records.at(row), *index);
}
