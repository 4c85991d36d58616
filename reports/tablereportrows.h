#pragma once

// The rows of a tab as report data, read from the table without moving its current row.

#include "platform/report/reportdata.h"

#include <QHash>
#include <QList>

class TDbf;

class TableReportRows : public report::ReportData
{
public:
    // The table must outlive this object.
    TableReportRows(const TDbf &table, const QList<int> &records);
    int rowCount() const override { return int(m_records.size()); }
    QVariant value(int row, const QString &field) const override;

private:
    const TDbf &m_table;
    QList<int> m_records;
    mutable QHash<QString, int> m_fieldIndex; // -1 for a field the table lacks
};
