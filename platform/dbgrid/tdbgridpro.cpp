/*
 * Builds the grid from a GridModel, a GridView with a GridHeader, a GridDelegate and a GridFooter,
 * and keeps them in step with the TgpColumns collection and the bound TDbf through signals.
 * Structure changes reload the model and the sections' visibility. Widths flow from the columns to
 * the header through applyWidths and back from user drags through onUserResize. m_applyingWidths
 * and m_userResizing stop each direction from echoing the other. Title clicks change the sort
 * marks and raise OnTitleStateChange, and the marks are put back when the handler fails.
 */
#include "platform/dbgrid/tdbgridpro.h"

#include "platform/dbf/tdbf.h"
#include "platform/dbgrid/griddelegate.h"
#include "platform/dbgrid/gridfit.h"
#include "platform/dbgrid/gridfooter.h"
#include "platform/dbgrid/gridheader.h"
#include "platform/dbgrid/gridmodel.h"
#include "platform/dbgrid/gridview.h"
#include "platform/guard/commandguard.h"

#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

int GridStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                         QStyleHintReturn *returnData) const
{
    // An invalid designer colour falls back to the style's own line colour; the hint's answer is
    // the colour's rgba value.
    if (hint == SH_Table_GridLineColor && m_grid->Designer().gridLineColor.isValid())
        return int(m_grid->Designer().gridLineColor.rgba());
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

TDBGridPro::TDBGridPro(QWidget *parent) : QWidget(parent), m_columns(new TgpColumns(this))
{
    // The model reaches pending edits and edit rules only through these hooks; the lambdas capture
    // this, and the model is a child of the grid.
    GridModel::Hooks hooks;
    hooks.pendingValue = [this](int recNo, int field) { return pendingValue(recNo, field); };
    hooks.editable = [this](int column) { return cellEditable(column); };
    hooks.setValue = [this](int row, int column, const QVariant &value) {
        return setPendingValue(row, column, value);
    };
    m_model = new GridModel(m_columns, std::move(hooks), this);

    m_view = new GridView(this);
    m_header = new GridHeader(m_columns, m_view);
    m_view->setHorizontalHeader(m_header);
    // Title clicks sort; they never select a column.
    disconnect(m_header, &QHeaderView::sectionPressed, m_view, nullptr);
    disconnect(m_header, &QHeaderView::sectionEntered, m_view, nullptr);
    m_view->setModel(m_model);
    m_view->verticalHeader()->hide();
    // GridView::keepRowsInView rounds the offset in steps of the default section size, which holds
    // only while every row has that fixed height.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fitRowHeight();
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(EditTriggers);
    m_view->setTabKeyNavigation(true);
    m_view->setWordWrap(false);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    auto *style = new GridStyle(this);
    // Parented to the view so it is deleted with it; setStyle does not take ownership.
    style->setParent(m_view);
    m_view->setStyle(style);
    m_delegate = new GridDelegate(this);
    m_view->setItemDelegate(m_delegate);
    // Viewport resizes arrive in eventFilter, which refits the columns.
    m_view->viewport()->installEventFilter(this);

    m_footer = new GridFooter(this);
    m_footer->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);

    connect(m_columns, &TgpColumns::structureChanged, this, &TDBGridPro::rebuildColumns);
    connect(m_columns, &TgpColumns::widthsChanged, this, [this] {
        // Widths written during a user drag are skipped here, so the drag does not reapply every
        // width while it runs.
        if (!m_userResizing)
            applyWidths();
    });
    connect(m_columns, &TgpColumns::lookChanged, this, [this] {
        m_header->titlesChanged();
        m_view->viewport()->update();
        m_footer->update();
    });
    connect(m_header, &GridHeader::titleClicked, this, &TDBGridPro::TitleClick);
    connect(m_header, &QHeaderView::sectionResized, this,
            [this](int column, int, int size) { onUserResize(column, size); });
    connect(m_header, &GridHeader::mouseReleased, this, [this] {
        // The drag is over: with fitting on, the other columns are refitted around the dragged
        // one, which keeps its width. std::exchange clears m_draggedColumn before the call.
        if (m_autoColumnFit)
            applyWidths(std::exchange(m_draggedColumn, -1));
        m_draggedColumn = -1;
    });
    connect(m_header, &QHeaderView::sectionMoved, this, &TDBGridPro::onSectionMoved);
    connect(m_header, &QHeaderView::geometriesChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer,
            qOverload<>(&QWidget::update));
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TDBGridPro::onViewCurrentChanged);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TDBGridPro::onViewSelectionChanged);
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this] { raise(OnDblClick); });
}

TDBGridPro::~TDBGridPro() = default;

void TDBGridPro::SetDataSet(TDbf *table)
{
    // Only this grid's connections are cut. The selection and pending edit refer to the old
    // table's rows, so they are dropped before the model reads the new table.
    if (m_table)
        disconnect(m_table, nullptr, this, nullptr);
    m_table = table;
    m_selection.clear();
    m_pending.reset();
    m_model->setTable(table);
    if (table) {
        connect(table, &TDbf::rowsReset, this, &TDBGridPro::onRowsReset);
        connect(table, &TDbf::rowsInserted, this, &TDBGridPro::onRowsInserted);
        connect(table, &TDbf::rowsRemoved, this, &TDBGridPro::onRowsRemoved);
        connect(table, &TDbf::rowChanged, m_model, &GridModel::rowValuesChanged);
        connect(table, &TDbf::cursorMoved, this, &TDBGridPro::onCursorMoved);
        // A table destroyed while bound is forgotten, so the model and grid no longer reach it.
        connect(table, &QObject::destroyed, this, [this] {
            m_table = nullptr;
            m_selection.clear();
            m_pending.reset();
            m_model->setTable(nullptr);
        });
    }
    rebuildColumns();
}

void TDBGridPro::SetTitleLines(int lines)
{
    // Zero or a negative count becomes one title line.
    m_titleLines = std::max(lines, 1);
    m_header->setTitleLines(m_titleLines);
}

void TDBGridPro::SetShowFooters(bool show)
{
    m_showFooters = show;
    m_footer->setVisible(show);
}

void TDBGridPro::SetMultiSelect(bool multi)
{
    m_multiSelect = multi;
    m_view->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection
                                   : QAbstractItemView::SingleSelection);
}

void TDBGridPro::SetAutoColumnFit(bool fit)
{
    m_autoColumnFit = fit;
    applyWidths();
}

void TDBGridPro::SetColumnsMovable(bool movable)
{
    m_columnsMovable = movable;
    m_header->setSectionsMovable(movable);
}

void TDBGridPro::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_view->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers : EditTriggers);
}

void TDBGridPro::SetDesigner(const TLiteDesigner &designer)
{
    m_designer = designer;
    QPalette palette = m_view->palette();
    if (designer.selectionColor.isValid()) {
        palette.setColor(QPalette::Active, QPalette::Highlight, designer.selectionColor);
        palette.setColor(QPalette::Inactive, QPalette::Highlight, designer.selectionColor);
    }
    m_view->setPalette(palette);
    m_view->viewport()->update();
    m_footer->update();
}

void TDBGridPro::SetBookmarkFields(const QString &fields)
{
    m_bookmarkFields.clear();
    // Empty entries are skipped and names trimmed: "P;;R" gives P and R, and " R" is kept as R.
    for (const QString &name : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        m_bookmarkFields.append(name.trimmed());
}

// Columns -------------------------------------------------------------------------------------

void TDBGridPro::rebuildColumns()
{
    // The reload comes first so the header has a section for each column before their visibility
    // is set.
    m_model->reload();
    m_applyingWidths = true; // hiding a section resizes it to nothing
    for (int c = 0; c < m_columns->Count(); ++c)
        m_view->setColumnHidden(c, !m_columns->Items(c)->Visible());
    m_applyingWidths = false;
    applyWidths();
    restoreViewState();
    m_footer->update();
}

void TDBGridPro::applyWidths(int draggedColumn)
{
    // Parallel lists over the visible columns only: shown holds each one's column index, widths
    // its width, and fixed whether the fit must leave it alone.
    QList<int> widths;
    QList<bool> fixed;
    QList<int> shown;
    for (int c = 0; c < m_columns->Count(); ++c) {
        const TgpColumn *column = m_columns->Items(c);
        if (!column->Visible())
            continue;
        shown.append(c);
        widths.append(column->Width());
        fixed.append(column->FixedWidth() || c == draggedColumn);
    }
    if (m_autoColumnFit)
        widths = FitColumnWidths(widths, fixed, m_view->viewport()->width());
    m_applyingWidths = true;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // Only columns fixed in the collection refuse a drag in the header; the dragged column is
        // fixed only within the fit.
        m_header->setSectionResizeMode(shown[i], m_columns->Items(shown[i])->FixedWidth()
                                                     ? QHeaderView::Fixed
                                                     : QHeaderView::Interactive);
        m_header->resizeSection(shown[i], widths[i]);
    }
    m_applyingWidths = false;
    // Fitted widths are written back only after a drag; m_userResizing keeps widthsChanged from
    // calling applyWidths again.
    if (draggedColumn >= 0 && m_autoColumnFit) {
        m_userResizing = true;
        for (qsizetype i = 0; i < shown.size(); ++i)
            m_columns->Items(shown[i])->SetWidth(widths[i]);
        m_userResizing = false;
    }
    m_header->titlesChanged();
    m_footer->update();
}

void TDBGridPro::onUserResize(int column, int newSize)
{
    m_footer->update();
    // Resizes made by applyWidths or by hiding a section, hidden columns and sizes of zero or less
    // change nothing.
    if (m_applyingWidths || column < 0 || column >= m_columns->Count() ||
        !m_columns->Items(column)->Visible() || newSize <= 0)
        return;
    // A column dragged wider or narrower keeps that width; with fitting on, the other columns
    // are fitted again when the drag ends.
    m_draggedColumn = column;
    m_userResizing = true;
    m_columns->Items(column)->SetWidth(newSize);
    m_userResizing = false;
    m_header->titlesChanged();
}

void TDBGridPro::onSectionMoved(int, int oldVisual, int newVisual)
{
    if (m_restoringOrder)
        return;
    // The columns collection holds the order; the header goes back to showing it as it is.
    m_restoringOrder = true;
    // Undoing the move emits sectionMoved again, which m_restoringOrder makes return. Passing
    // visual positions to Move works because the header is always put back to the collection's
    // order.
    m_header->moveSection(newVisual, oldVisual);
    m_restoringOrder = false;
    m_columns->Move(oldVisual, newVisual);
}

bool TDBGridPro::eventFilter(QObject *watched, QEvent *event)
{
    // Only viewport resizes matter: the fit uses its width, and footer cells are placed against
    // it.
    if (watched == m_view->viewport() && event->type() == QEvent::Resize) {
        if (m_autoColumnFit)
            applyWidths();
        m_footer->update();
    }
    return QWidget::eventFilter(watched, event);
}

// Titles, footers, events ---------------------------------------------------------------------

void TDBGridPro::TitleClick(int column, Qt::KeyboardModifiers modifiers)
{
    if (column < 0 || column >= m_columns->Count())
        return;
    // An open edit is posted before the marks change.
    CommitEdit();
    TgpColumn *clicked = m_columns->Items(column);
    const TTitleState before = clicked->TitleState();
    // Every column's mark and sequence are saved so that a failed handler can have them put back.
    QList<std::pair<TTitleState, int>> marks;
    for (int c = 0; c < m_columns->Count(); ++c)
        marks.append({m_columns->Items(c)->TitleState(), m_columns->Items(c)->SortSeq()});
    m_columns->BeginUpdate();
    if (modifiers & Qt::ControlModifier) {
        // Ctrl+click clears only the clicked column's mark.
        clicked->SetTitleState(TTitleState::tsNone);
    } else {
        // Without multi-sort plus Shift, every other mark is cleared. The clicked mark cycles: up
        // turns to down, and none or down turns to up. A column newly marked with Shift goes one
        // past the highest sequence (1 and 2 give 3); one already marked keeps its place.
        const bool keepOthers = m_multiSortMarks && (modifiers & Qt::ShiftModifier);
        int lastSeq = 0;
        for (int c = 0; c < m_columns->Count(); ++c) {
            TgpColumn *other = m_columns->Items(c);
            if (other == clicked)
                continue;
            if (keepOthers)
                lastSeq = std::max(lastSeq, other->SortSeq());
            else
                other->SetTitleState(TTitleState::tsNone);
        }
        clicked->SetTitleState(before == TTitleState::tsUp ? TTitleState::tsDown
                                                           : TTitleState::tsUp);
        if (before == TTitleState::tsNone || !keepOthers)
            clicked->SetSortSeq(keepOthers ? lastSeq + 1 : 1);
    }
    m_columns->EndUpdate();
    // Nothing is raised when the mark is unchanged or no handler is set. When runGuarded returns
    // true the click is done; a false return falls through to the restore.
    if (clicked->TitleState() == before || !OnTitleStateChange ||
        runGuarded([&] { OnTitleStateChange(this, clicked); }))
        return;
    // The order did not change (the error has been shown): neither do the marks.
    m_columns->BeginUpdate();
    for (int c = 0; c < m_columns->Count(); ++c) {
        m_columns->Items(c)->SetTitleState(marks[c].first);
        m_columns->Items(c)->SetSortSeq(marks[c].second);
    }
    m_columns->EndUpdate();
}

QRect TDBGridPro::FooterCellRect(int column) const
{
    if (!m_showFooters || column < 0 || column >= m_columns->Count() ||
        m_view->isColumnHidden(column))
        return {};
    const QWidget *viewport = m_view->viewport();
    const int x = m_header->sectionViewportPosition(column);
    const int width = m_header->sectionSize(column);
    // A section lying wholly left or right of the viewport is scrolled away; a part-visible one
    // keeps its full width and may extend past the edge.
    if (width <= 0 || x + width <= 0 || x >= viewport->width())
        return {};
    // Only x is mapped to the grid; the top and the height come from the footer widget.
    const QPoint origin = viewport->mapTo(this, QPoint(x, 0));
    return {origin.x(), m_footer->y(), width, m_footer->height()};
}

QString TDBGridPro::CellText(int row, int column) const
{
    return m_model->displayText(row, column);
}

void TDBGridPro::raise(const std::function<void(TDBGridPro *)> &event)
{
    // A null event raises nothing, and runGuarded's result is not used.
    if (event)
        runGuarded([&] { event(this); });
}
