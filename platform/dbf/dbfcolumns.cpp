/*
 * Keeps the deletion flag and the parsed numbers of chosen fields, by record number, so a table
 * can filter and sort without reading the file again. prepare sizes every vector to records plus
 * one, leaving index 0 unused, and drops everything when the record count changed. fill then
 * stores each record's first byte as its flag and each column's parsed value, with NaN marking a
 * field that does not read as a number.
 */
#include "platform/dbf/dbfcolumns.h"

#include <cmath>

#include "platform/dbf/dbfvalue.h"

#include <algorithm>
#include <limits>

void DbfColumns::clear()
{
    m_flags.clear();
    m_columns.clear();
}

bool DbfColumns::hold(const std::vector<int> &fields, int records) const
{
    return this->records() == records &&
           std::all_of(fields.begin(), fields.end(), [&](int f) { return holds(f); });
}

void DbfColumns::prepare(const std::vector<int> &fields, int records)
{
    if (this->records() != records)
        clear();
    m_flags.resize(size_t(records) + 1);
    for (const int field : fields)
        if (!holds(field))
            m_columns.push_back({field, {}});
    for (Column &column : m_columns)
        column.values.resize(size_t(records) + 1);
}

void DbfColumns::fill(int record, const char *bytes)
{
    m_flags[size_t(record)] = bytes[0];
    for (Column &column : m_columns)
        store(column, record, bytes);
}

void DbfColumns::note(int record, const char *bytes)
{
    // Nothing is held until prepare has run. A record more than one past the end is skipped, so
    // only an append right after the last record grows the vectors.
    if (m_flags.empty() || record > records() + 1)
        return;
    if (record == records() + 1) {
        m_flags.resize(size_t(record) + 1);
        for (Column &column : m_columns)
            column.values.resize(size_t(record) + 1);
    }
    fill(record, bytes);
}

void DbfColumns::noteDeleted(int record)
{
    if (record <= records())
        m_flags[size_t(record)] = kDbfDeleted;
}

std::optional<double> DbfColumns::number(int field, int record) const
{
    const double value = find(field)->values[size_t(record)];
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

const DbfColumns::Column *DbfColumns::find(int field) const
{
    for (const Column &column : m_columns)
        if (column.field == field)
            return &column;
    return nullptr;
}

void DbfColumns::store(Column &column, int record, const char *bytes) const
{
    const DbfFieldLayout &f = m_layout.fields[column.field];
    column.values[size_t(record)] = dbfParseNumber(bytes + f.offset, f.length)
                                        .value_or(std::numeric_limits<double>::quiet_NaN());
}
