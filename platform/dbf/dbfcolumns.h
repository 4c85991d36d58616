#pragma once

// The deletion flag of every record and the numbers of a few fields, kept in memory while a table
// is open. With them a change of filter, a sort on a kept field and the figures over the rows
// read no file: only the pass that fills them does. The table tells them of every record it
// writes, so they never differ from the file (which no other program may change while it is
// locked).

#include "platform/dbf/dbflayout.h"

#include <optional>
#include <vector>

class DbfColumns
{
public:
    explicit DbfColumns(const DbfLayout &layout) : m_layout(layout) {}

    void clear();
    // Whether flags are held for records 1..records and numbers for every one of fields.
    bool hold(const std::vector<int> &fields, int records) const;
    bool holds(int field) const { return find(field) != nullptr; }
    int records() const { return int(m_flags.size()) - 1; }

    // Makes room for records 1..records of fields (layout field indexes) and the flags; the pass
    // that follows hands every record to fill.
    void prepare(const std::vector<int> &fields, int records);
    void fill(int record, const char *bytes);
    // A record the table has just written, appended or changed; nothing when none are held.
    void note(int record, const char *bytes);
    void noteDeleted(int record);

    char flag(int record) const { return m_flags[size_t(record)]; }
    // The field's number as stored; nothing when it is empty or does not read as a number.
    std::optional<double> number(int field, int record) const;

private:
    struct Column
    {
        int field = -1;
        std::vector<double> values; // by record number; index 0 unused
    };
    const Column *find(int field) const;
    void store(Column &column, int record, const char *bytes) const;

    const DbfLayout &m_layout;
    std::vector<char> m_flags; // by record number; index 0 unused
    std::vector<Column> m_columns;
};
