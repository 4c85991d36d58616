/*
 * Serves a TDbf's rows to a Qt table view through the columns collection. resolveFields binds each
 * grid column to a field index and a display format, and value reads cells one at a time through a
 * fixed ring of cached rows. The grid's Hooks are consulted first: a pending edit overrides the
 * table, editable sets the edit flag and setValue takes edits. reload, insertTableRows,
 * removeTableRows and rowValuesChanged must follow each table change, or the row count, the cache
 * and the view's notifications fall out of step.
 */
#include "platform/dbgrid/gridmodel.h"

#include "platform/dbf/tdbf.h"
#include "platform/dbgrid/cellvision.h"

#include <QBrush>

QVariant SafeValueAt(const TDbf &table, int recNo, int fieldIndex)
{
    try {
        return table.ValueAt(recNo, fieldIndex);
    } catch (const std::exception &) {
        // A row that cannot be read shows empty cells; painting must not stop on it.
        return {};
    }
}

GridModel::GridModel(TgpColumns *columns, Hooks hooks, QObject *parent)
    : QAbstractTableModel(parent), m_columns(columns), m_hooks(std::move(hooks))
{}

void GridModel::setTable(TDbf *table)
{
    m_table = table;
    reload();
}

void GridModel::reload()
{
    beginResetModel();
    // With no table or an inactive one the model has no rows; a slot's row of -1 marks it empty,
    // so every cached row is dropped.
    m_rows = (m_table && m_table->Active()) ? m_table->ExactRecordCount() : 0;
    for (CachedRow &cached : m_cache)
        cached.row = -1;
    // Fields are bound inside the reset because columnCount is the size of m_fieldIndex, so the
    // view gets the new columns together with the new rows.
    resolveFields();
    endResetModel();
}

void GridModel::resolveFields()
{
    // Both vectors are sized even without a table, so every column is still counted and unbound
    // columns read as -1.
    m_fieldIndex.assign(size_t(m_columns->Count()), -1);
    m_fieldFormat.assign(size_t(m_columns->Count()), QString());
    if (!m_table || !m_table->Active())
        return;
    for (int c = 0; c < m_columns->Count(); ++c) {
        if (const TField *field = m_table->FindField(m_columns->Items(c)->FieldName())) {
            m_fieldIndex[size_t(c)] = field->Index();
            m_fieldFormat[size_t(c)] = field->DisplayFormat();
        }
    }
}

void GridModel::insertTableRows(int row, int count)
{
    // count must be at least 1. Cached slots from row on now name other records, so they are
    // dropped.
    beginInsertRows({}, row, row + count - 1);
    m_rows += count;
    forgetRowsFrom(row);
    endInsertRows();
}

void GridModel::removeTableRows(const QList<int> &rows)
{
    // Consecutive removals at one position are one block of rows.
    for (qsizetype i = 0; i < rows.size();) {
        // Each removal is counted before it and the later rows shift up, so equal positions form
        // one block: 5,5,5 removes rows 5, 6 and 7.
        qsizetype j = i + 1;
        while (j < rows.size() && rows[j] == rows[i])
            ++j;
        const int first = rows[i];
        // The block is clipped to the rows left; a negative position or an empty block is skipped.
        const int count = std::min(int(j - i), m_rows - first);
        if (first >= 0 && count > 0) {
            beginRemoveRows({}, first, first + count - 1);
            m_rows -= count;
            forgetRowsFrom(first);
            endRemoveRows();
        }
        i = j;
    }
}

void GridModel::forgetRowsFrom(int row)
{
    for (CachedRow &cached : m_cache)
        if (cached.row >= row)
            cached.row = -1;
}

void GridModel::rowValuesChanged(int recNo)
{
    // Slots are matched by record number, not row. dataChanged uses the row the table reports now
    // and is skipped when that row is outside the model.
    for (CachedRow &cached : m_cache)
        if (cached.row >= 0 && cached.recNo == recNo)
            cached.row = -1;
    const int row = m_table ? m_table->VisibleRowOf(recNo) : -1;
    if (row >= 0 && row < m_rows)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

const GridModel::CachedRow &GridModel::cachedRow(int row) const
{
    // Direct-mapped: rows 3 and 259 share slot 3, so reading one evicts the other. A new row
    // starts with unread values. Callers check the row against m_rows, which is 0 without a table.
    CachedRow &cached = m_cache[size_t(row) % CacheSize];
    if (cached.row != row) {
        cached.row = row;
        cached.recNo = m_table->RecordAt(row);
        cached.values.assign(m_fieldIndex.size(), std::nullopt);
    }
    return cached;
}

int GridModel::recordAt(int row) const
{
    if (row < 0 || row >= m_rows)
        return 0;
    return cachedRow(row).recNo;
}

int GridModel::fieldIndex(int column) const
{
    return column >= 0 && size_t(column) < m_fieldIndex.size() ? m_fieldIndex[size_t(column)] : -1;
}

QVariant GridModel::value(int row, int column) const
{
    const int field = fieldIndex(column);
    if (row < 0 || row >= m_rows || field < 0)
        return {};
    const CachedRow &cached = cachedRow(row);
    // A pending edit is never cached, so once it is posted or dropped the table's value shows
    // again.
    if (m_hooks.pendingValue)
        if (auto pending = m_hooks.pendingValue(cached.recNo, field))
            return *pending;
    std::optional<QVariant> &slot = const_cast<CachedRow &>(cached).values[size_t(column)];
    if (!slot)
        slot = SafeValueAt(*m_table, cached.recNo, field);
    return *slot;
}

QString GridModel::displayText(int row, int column) const
{
    if (column < 0 || column >= m_columns->Count())
        return {};
    const TgpColumn *col = m_columns->Items(column);
    return CellDisplayText(value(row, column), col->View(), col->NumericFormat(),
                           m_fieldFormat[size_t(column)]);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fieldIndex.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns->Count())
        return {};
    const TgpColumn *column = m_columns->Items(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole: {
        const QVariant v = value(index.row(), index.column());
        // Doubles get 15 significant digits in the locale's format, so the editor holds the full
        // value; other values are trimmed strings, and an empty cell edits as an empty string.
        if (v.typeId() == QMetaType::Double)
            return QLocale().toString(v.toDouble(), 'g', 15);
        return v.isValid() ? QVariant(v.toString().trimmed()) : QVariant(QString());
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column->Alignment());
    case Qt::BackgroundRole:
        return column->IsDefaultColor() ? QVariant() : QVariant(QBrush(column->Color()));
    case Qt::FontRole:
        return column->Font() ? QVariant(*column->Font()) : QVariant();
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The tool tip gives the whole caption where the title lines cut it.
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::ToolTipRole) &&
        section >= 0 && section < m_columns->Count())
        return m_columns->Items(section)->Caption();
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only cells bound to a field can be editable, and only when the editable hook exists and
    // accepts the column.
    if (index.isValid() && fieldIndex(index.column()) >= 0 && m_hooks.editable &&
        m_hooks.editable(index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !m_hooks.setValue)
        return false;
    if (!m_hooks.setValue(index.row(), index.column(), value))
        return false;
    emit dataChanged(index, index);
    return true;
}
