#pragma once

// The table view inside a TDBGridPro and the style that draws its grid lines.

#include <QHeaderView>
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

    // The rows are never scrolled further than the last row needs. An offset left from an
    // earlier state (the view following the current row while it was small or hidden, or with
    // other rows) is not undone by Qt when the rows are re-read, and would keep the first rows
    // out of sight above blank space.
    void keepRowsInView()
    {
        QHeaderView *rows = verticalHeader();
        const int room = std::max(0, rows->length() - viewport()->height());
        if (rows->offset() <= room)
            return;
        QScrollBar *bar = verticalScrollBar();
        bar->setValue(room == 0 ? 0 : bar->maximum());
        if (rows->offset() > room) {
            rows->setOffset(room);
            viewport()->update();
        }
    }

protected:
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
