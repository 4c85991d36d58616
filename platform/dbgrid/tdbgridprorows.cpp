// The grid's rows: following the table's notices and cursor, the selection, deleting rows.

#include "platform/dbgrid/tdbgridpro.h"

#include "platform/dbf/tdbf.h"
#include "platform/dbgrid/gridmodel.h"
#include "platform/dbgrid/gridview.h"
#include "platform/guard/commandguard.h"
#include "platform/shared/apperror.h"

#include <algorithm>

namespace {

// Orders bookmarks by record number alone, ignoring their field values. Every binary_search and
// lower_bound on m_selection uses it, so m_selection must stay sorted by recNo.
bool lessByRecNo(const TgpBookmark &a, const TgpBookmark &b)
{
    return a.recNo < b.recNo;
}

// Rows of a selection, each once, in ascending order.
std::vector<int> rowsOf(const QItemSelection &selection)
{
    // Ranges may overlap, so the same row can be pushed more than once. For example, ranges 2–4
    // and 3–5 push 2,3,4,3,4,5, and sort plus unique leave 2,3,4,5.
    std::vector<int> rows;
    for (const QItemSelectionRange &range : selection)
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace

// Rows and cursor -----------------------------------------------------------------------------

void TDBGridPro::onRowsReset()
{
    // The model is reloaded first so that the indexes built in restoreViewState refer to the new
    // rows.
    m_model->reload();
    bool selectionChanged = false;
    // With no open table the selection is emptied and any pending edit is dropped without being
    // posted. OnSelectionChange is raised only if something was actually selected.
    if (!m_table || !m_table->Active()) {
        selectionChanged = !m_selection.empty();
        m_selection.clear();
        m_pending.reset();
    } else {
        selectionChanged = dropHiddenSelection();
    }
    restoreViewState();
    if (selectionChanged)
        raise(OnSelectionChange);
}

// Selection entries are keyed by record number rather than row, so inserted rows need no change to
// m_selection.
void TDBGridPro::onRowsInserted(int row, int count)
{
    // The view moves its selection and current row down with the rows after the new ones.
    m_model->insertTableRows(row, count);
}

void TDBGridPro::onRowsRemoved(const QList<int> &rows)
{
    m_model->removeTableRows(rows);
    // A pending edit whose record is no longer shown is discarded, not posted.
    if (m_pending && m_table->VisibleRowOf(m_pending->recNo) < 0)
        m_pending.reset();
    const bool selectionChanged = dropHiddenSelection();
    restoreViewState();
    if (selectionChanged)
        raise(OnSelectionChange);
}

// Returns true when at least one entry was removed. remove_if keeps the remaining entries in their
// order, so m_selection stays sorted by recNo.
bool TDBGridPro::dropHiddenSelection()
{
    // A row the table no longer presents cannot stay selected.
    const auto hidden =
        std::remove_if(m_selection.begin(), m_selection.end(), [this](const TgpBookmark &entry) {
            return m_table->VisibleRowOf(entry.recNo) < 0;
        });
    const bool dropped = hidden != m_selection.end();
    m_selection.erase(hidden, m_selection.end());
    return dropped;
}

void TDBGridPro::restoreViewState()
{
    // While m_syncing is set, the view's selection and current-index notices are ignored, so this
    // rebuild is not read back as a user change.
    m_syncing = true;
    QItemSelection selection;
    if (m_table && m_table->Active() && m_model->columnCount() > 0) {
        std::vector<int> rows;
        for (const TgpBookmark &entry : m_selection)
            rows.push_back(m_table->VisibleRowOf(entry.recNo));
        // Hidden records give row -1 and sort to the front. A run that starts at a negative row is
        // not selected.
        std::sort(rows.begin(), rows.end());
        const int lastColumn = m_model->columnCount() - 1;
        // Consecutive rows are merged into one range spanning all columns. For example, rows
        // 2,3,4,7 become the ranges 2–4 and 7–7.
        for (size_t i = 0; i < rows.size();) {
            size_t j = i;
            while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
                ++j;
            if (rows[i] >= 0)
                selection.select(m_model->index(rows[i], 0), m_model->index(rows[j], lastColumn));
            i = j + 1;
        }
    }
    // ClearAndSelect replaces whatever the view held. With no open table or no columns, the empty
    // selection just clears it.
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
    static_cast<GridView *>(m_view)->keepRowsInView();
    // After the selection is rebuilt, the view's current cell is set back onto the table's cursor.
    syncCurrentFromTable();
}

void TDBGridPro::onCursorMoved()
{
    // Moves made by the grid itself (m_movingCursor) are skipped, and so are moves that come while
    // a sync is already queued. However many moves arrive before the event loop runs, only one
    // sync is done.
    if (m_movingCursor || m_cursorSyncQueued)
        return;
    // Code that walks the table moves the cursor row by row; the view follows once it is done.
    m_cursorSyncQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is cleared before syncing so that a later cursor move queues a new sync.
            m_cursorSyncQueued = false;
            syncCurrentFromTable();
        },
        Qt::QueuedConnection);
}

void TDBGridPro::syncCurrentFromTable()
{
    const int row = CurrentRow();
    // The remembered column is kept inside the model's columns. With no columns the range is
    // [0,0], and the index built from it is invalid.
    const int column = std::clamp(m_currentColumn, 0, std::max(m_model->columnCount() - 1, 0));
    const QModelIndex target = row >= 0 ? m_model->index(row, column) : QModelIndex();
    // Returns early when the current index already matches, which avoids a needless scroll.
    // NoUpdate moves the current index without touching the selection.
    if (target == m_view->currentIndex())
        return;
    m_syncing = true;
    m_view->selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    if (target.isValid())
        m_view->scrollTo(target);
    m_syncing = false;
}

void TDBGridPro::onViewCurrentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The column is remembered even during a sync or a same-row move, so clicking another cell in
    // the same row still updates m_currentColumn.
    if (current.isValid())
        m_currentColumn = current.column();
    if (m_syncing || !current.isValid() || current.row() == previous.row())
        return;
    // The record is looked up before the pending edit is posted. The post goes back to the row
    // being left, and only after that is the cursor moved to the row the user chose.
    const int target = m_model->recordAt(current.row());
    postPendingEdit();
    if (!m_table || !m_table->Active() || target <= 0)
        return;
    m_movingCursor = true;
    runGuarded([&] { m_table->GoToRecord(target); });
    m_movingCursor = false;
    // Posting may have reordered the rows; the cursor stays on the row the user went to.
    syncCurrentFromTable();
}

int TDBGridPro::CurrentRow() const
{
    // Returns -1 when there is no open table or no current record. Otherwise it returns the cursor
    // record's visible row, which VisibleRowOf gives as negative when the record is not shown.
    if (!m_table || !m_table->Active() || m_table->RecNo() <= 0)
        return -1;
    return m_table->VisibleRowOf(m_table->RecNo());
}

int TDBGridPro::CurrentColumnIndex() const
{
    // m_currentColumn may exceed the column count after columns are removed. For example, a stored
    // 5 with 3 columns gives 2. With no columns the result is -1.
    return m_columns->Count() == 0 ? -1 : std::clamp(m_currentColumn, 0, m_columns->Count() - 1);
}

TgpColumn *TDBGridPro::CurrentColumn() const
{
    const int column = CurrentColumnIndex();
    return column < 0 ? nullptr : m_columns->Items(column);
}

void TDBGridPro::SetCurrentColumnIndex(int column)
{
    // An out-of-range column is ignored. The view's current cell moves only when there is a
    // current row, and m_syncing keeps onViewCurrentChanged from moving the table.
    if (column < 0 || column >= m_columns->Count())
        return;
    m_currentColumn = column;
    const int row = CurrentRow();
    if (row >= 0) {
        m_syncing = true;
        m_view->selectionModel()->setCurrentIndex(m_model->index(row, column),
                                                  QItemSelectionModel::NoUpdate);
        m_syncing = false;
    }
}

// Selection -----------------------------------------------------------------------------------

TgpBookmark TDBGridPro::bookmarkOf(int recNo) const
{
    TgpBookmark entry;
    entry.recNo = recNo;
    // There is one value for each name in m_bookmarkFields, in the same order. A field the table
    // lacks gives a null QVariant, so positions stay aligned.
    for (const QString &name : m_bookmarkFields) {
        const TField *field = m_table ? m_table->FindField(name) : nullptr;
        entry.values.append(field ? SafeValueAt(*m_table, recNo, field->Index()) : QVariant());
    }
    return entry;
}

bool TDBGridPro::IsSelected(int recNo) const
{
    // Only the explicit selection counts. When nothing is selected, the current row is not
    // reported as selected here.
    return std::binary_search(m_selection.begin(), m_selection.end(), TgpBookmark{recNo, {}},
                              lessByRecNo);
}

int TDBGridPro::SelectedCount() const
{
    // With no explicit selection, the current row, if any, counts as the single selected row.
    if (!m_selection.empty())
        return int(m_selection.size());
    return CurrentRow() >= 0 ? 1 : 0;
}

TgpBookmark TDBGridPro::SelectedRow(int index) const
{
    // at() throws std::out_of_range for an index outside the explicit selection.
    if (!m_selection.empty())
        return m_selection.at(size_t(index));
    if (index != 0 || CurrentRow() < 0)
        throw AppError(QStringLiteral("Строка выделения %1 не существует.").arg(index));
    return bookmarkOf(m_table->RecNo());
}

void TDBGridPro::SelectRecord(int recNo, bool selected)
{
    if (!m_table || !m_table->Active())
        return;
    const auto at = std::lower_bound(m_selection.begin(), m_selection.end(), TgpBookmark{recNo, {}},
                                     lessByRecNo);
    const bool present = at != m_selection.end() && at->recNo == recNo;
    // Nothing happens when the record is already in the wanted state, or when asked to select a
    // record the table does not show.
    if (selected == present || (selected && m_table->VisibleRowOf(recNo) < 0))
        return;
    if (selected) {
        // In single-select mode the new record replaces the whole selection. The insert point is
        // searched again because clear() has invalidated `at`.
        if (!m_multiSelect)
            m_selection.clear();
        m_selection.insert(std::lower_bound(m_selection.begin(), m_selection.end(),
                                            TgpBookmark{recNo, {}}, lessByRecNo),
                           bookmarkOf(recNo));
    } else {
        m_selection.erase(at);
    }
    restoreViewState();
    raise(OnSelectionChange);
}

void TDBGridPro::ClearSelection()
{
    if (m_selection.empty())
        return;
    m_selection.clear();
    restoreViewState();
    raise(OnSelectionChange);
}

// Handles selection changes the user makes in the view. Deselected rows are removed first, then
// newly selected records are appended, and the final sort restores recNo order.
void TDBGridPro::onViewSelectionChanged(const QItemSelection &selected,
                                        const QItemSelection &deselected)
{
    if (m_syncing || !m_table || !m_table->Active())
        return;
    std::vector<int> gone;
    for (int row : rowsOf(deselected))
        gone.push_back(m_model->recordAt(row));
    // `gone` is sorted so each entry can be checked with binary_search.
    std::sort(gone.begin(), gone.end());
    std::erase_if(m_selection, [&gone](const TgpBookmark &entry) {
        return std::binary_search(gone.begin(), gone.end(), entry.recNo);
    });
    for (int row : rowsOf(selected)) {
        const int recNo = m_model->recordAt(row);
        // Rows with no record (recNo <= 0) and records already present are not added.
        if (recNo > 0 && !IsSelected(recNo))
            m_selection.push_back(bookmarkOf(recNo));
    }
    std::sort(m_selection.begin(), m_selection.end(), lessByRecNo);
    raise(OnSelectionChange);
}

void TDBGridPro::DeleteSelectedRows()
{
    if (!m_table || !m_table->Active())
        return;
    // The explicit selection is deleted. Without one, the current record is deleted; with neither,
    // nothing happens.
    std::vector<int> rows;
    for (const TgpBookmark &entry : m_selection)
        rows.push_back(entry.recNo);
    if (rows.empty() && CurrentRow() >= 0)
        rows.push_back(m_table->RecNo());
    if (rows.empty())
        return;

    // The table gathers the removals into one notice, sent when the last row has gone, and
    // however the loop ends.
    struct Finish
    {
        // Finish's destructor runs when the loop ends normally or when Delete throws. It closes
        // the update, empties the selection, rebuilds the view and raises the events. AfterDelete
        // is raised only if at least one row was deleted.
        TDBGridPro *grid;
        int deleted = 0;
        ~Finish()
        {
            grid->m_table->EndUpdate();
            grid->m_selection.clear();
            grid->restoreViewState();
            grid->raise(grid->OnSelectionChange);
            if (deleted > 0)
                grid->raise(grid->AfterDelete);
        }
    } finish{this};
    m_table->BeginUpdate();
    // Records are deleted from the highest record number down. A record GoToRecord cannot reach is
    // skipped and not counted.
    for (auto recNo = rows.rbegin(); recNo != rows.rend(); ++recNo) {
        if (!m_table->GoToRecord(*recNo))
            continue;
        // A pending edit for the record being deleted is dropped, so it is never posted to a
        // deleted record.
        if (m_pending && m_pending->recNo == *recNo)
            m_pending.reset();
        m_table->Delete();
        ++finish.deleted;
    }
}
