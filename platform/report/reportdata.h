#pragma once

// The rows a report prints. The engine asks only for the rows of the page it draws, so a source
// may read them on demand.

#include <QString>
#include <QVariant>

namespace report {

class ReportData
{
public:
    virtual ~ReportData() = default;
    virtual int rowCount() const = 0;
    // The field's value in the row; an invalid QVariant for an empty or unknown field.
    virtual QVariant value(int row, const QString &field) const = 0;
};

// A report without data rows, or with rows that are only counted (a drawing per row).
class CountedRows : public ReportData
{
public:
    explicit CountedRows(int rows) : m_rows(rows) {}
    int rowCount() const override { return m_rows; }
    QVariant value(int, const QString &) const override { return {}; }

private:
    int m_rows;
};

} // namespace report
