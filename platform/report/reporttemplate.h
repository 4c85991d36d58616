#pragma once

// A report template as data: the paper, the margins and the bands with their cells and drawings.
// Lengths are millimetres; a cell's left edge is measured from the paper's left edge and its top
// from the top of its band.

#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

class QPainter;

namespace report {

enum class ValueFormat
{
    Text,       // the value as plain text; numbers in general form
    OneDecimal, // "##0.#": at most one decimal, decimal comma
    TwoDecimals // "0.00": exactly two decimals, decimal comma
};

struct CellFont
{
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
};

// One text cell. Its text is either literal (where "[PAGE#]" and "[TOTALPAGES]" stand for the
// page number and the page count) or, when field is set, the row's value of that field.
struct Cell
{
    QRectF rect;
    QString text;
    QString field;
    CellFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool frame = false;
    bool wrap = true;
    ValueFormat format = ValueFormat::Text;
};

// A cell with a literal text.
inline Cell textCell(const QRectF &rect, const QString &text, double pointSize = 10,
                     bool bold = false, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter,
                     bool frame = false)
{
    Cell cell;
    cell.rect = rect;
    cell.text = text;
    cell.font.pointSize = pointSize;
    cell.font.bold = bold;
    cell.alignment = alignment;
    cell.frame = frame;
    return cell;
}

// A picture painted by a callback into a rectangle of the band. The picture keeps the aspect of
// its natural size, centred in the rectangle. row is the data row of the band, or -1.
struct Drawing
{
    QRectF rect;
    QSizeF naturalSize;
    std::function<void(QPainter &painter, const QRectF &target, int row)> paint;
};

struct Band
{
    double height = 0;
    QList<Cell> cells;
    QList<Drawing> drawings;
};

struct Template
{
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins;              // left, top, right, bottom
    std::optional<Band> title;      // first page only, above everything else
    std::optional<Band> pageHeader; // top of every page
    Band data;                      // once per data row
    std::optional<Band> pageFooter; // bottom of every page
    bool pagePerRow = false;        // every data row starts a page of its own

    // The paper's size in millimetres as it lies (width and height swapped in landscape).
    QSizeF paperSize() const
    {
        const QSizeF size = QPageSize(paper).size(QPageSize::Millimeter);
        return orientation == QPageLayout::Landscape ? size.transposed() : size;
    }
    QPageLayout pageLayout() const
    {
        return QPageLayout(QPageSize(paper), orientation, QMarginsF(), QPageLayout::Millimeter);
    }
};

} // namespace report
