#pragma once

// The table view inside a TDBGridPro and the style that draws its grid lines.

#include <QHeaderView>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

class TDBGridPro;

// The grid lines in the designer's colour.
class GridStyle : public QProxyStyle
{
public:
    explicit GridStyle(const TDBGridPro *grid) : m_grid(grid) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override;
    // The cells paint their own background; the style's row panel would only be painted over.
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_PanelItemViewRow)
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    const TDBGridPro *m_grid;
};

// A table view that lets the grid take an open cell editor's text.
class GridView : public QTableView
{
public:
    using QTableView::QTableView;
    bool editing() const { return state() == EditingState; }
    bool commitOpenEditor()
    {
        if (state() != EditingState)
            return false;
        QWidget *editor = indexWidget(currentIndex());
        if (!editor)
            return false;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        return true;
    }

    // The rows are never scrolled further than the last row needs, and the top row is always
    // whole: Qt shows the last page with the last row at the bottom edge, cutting the top row,
    // and an offset left from an earlier state (the view following the current row while it was
    // small or hidden, or with other rows) is not undone by Qt when the rows are re-read.
    void keepRowsInView()
    {
        QHeaderView *rows = verticalHeader();
        const int height = std::max(1, rows->defaultSectionSize());
        const int room =
            (std::max(0, rows->length() - viewport()->height()) + height - 1) / height * height;
        const int offset = std::min((rows->offset() + height - 1) / height * height, room);
        if (offset != rows->offset()) {
            rows->setOffset(offset);
            viewport()->update();
        }
    }

protected:
    // Moving with the keyboard (Ctrl+Home and Ctrl+End included) highlights the row it lands on,
    // as a click does; Shift extends the selection as usual.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override
    {
        if (event && event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<const QKeyEvent *>(event);
            static const QList<int> moves = {Qt::Key_Up,       Qt::Key_Down, Qt::Key_PageUp,
                                             Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
            if (moves.contains(key->key()) && !(key->modifiers() & Qt::ShiftModifier))
                return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
        }
        return QTableView::selectionCommand(index, event);
    }
    void scrollContentsBy(int dx, int dy) override
    {
        QTableView::scrollContentsBy(dx, dy);
        keepRowsInView();
    }
    void updateGeometries() override
    {
        QTableView::updateGeometries();
        keepRowsInView();
    }
    void showEvent(QShowEvent *event) override
    {
        QTableView::showEvent(event);
        keepRowsInView();
    }
};

// How the user opens a cell editor; none when the grid is read-only.
inline constexpr auto EditTriggers =
    QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;
