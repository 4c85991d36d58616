#pragma once

// The rows of the shown tab as report data: the rows that pass the table's filter, in the order
// the grid shows them, read without moving the table's current row.

#include "platform/report/reportdata.h"

#include <QHash>
#include <QList>

class TDbf;

class TableReportRows : public report::ReportData
{
public:
    // Takes the rows shown now; the table must outlive this object.
    explicit TableReportRows(const TDbf &table);
    int rowCount() const override { return int(m_records.size()); }
    QVariant value(int row, const QString &field) const override;

private:
    const TDbf &m_table;
    QList<int> m_records;
    mutable QHash<QString, int> m_fieldIndex; // -1 for a field the table lacks
};
