#pragma once

// The chart pages: one page per chart, 10 mm margins unless the page setup chose others, the
// chart drawn into the printable area with its proportions kept. The chart window prints one such
// page, the chart export one per row.

#include "charts/plotlayout.h"
#include "platform/report/pagination.h"

#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <functional>

class QPainter;

inline constexpr double ChartPageMargin = 10; // millimetres on every side, unless chosen otherwise

// Draws the chart of a page (from 0) into target on the painter, laid out at layoutSize (layout
// units) so that its texts keep their sizes in points.
using PaintChart = std::function<void(QPainter &painter, const QRectF &target,
                                      const QSizeF &layoutSize, int page)>;

// The paper of chart pages as it lies, with its margins in millimetres.
struct ChartPaper
{
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    QMarginsF margins =
        QMarginsF(ChartPageMargin, ChartPageMargin, ChartPageMargin, ChartPageMargin);
};

// The paper, orientation and margins of a layout chosen in the page setup (A4 for a custom
// paper).
ChartPaper chartPaperOf(const QPageLayout &layout);
// The printable area in millimetres of the paper as it lies.
QSizeF chartPrintableArea(const ChartPaper &paper);
// The size a chart of these proportions is laid out at: as large as the printable area of the
// paper allows (the whole area for an empty size), in layout units.
QSizeF chartLayoutSize(const ChartPaper &paper, const QSizeF &proportions);
// pages chart pages titled title; chartSize gives the proportions the chart is drawn with (an
// empty size fills the printable area), and paint is given the size chartLayoutSize finds.
report::PreparedReport chartPages(const ChartPaper &paper, int pages, const QSizeF &chartSize,
                                  const QString &title, const PaintChart &paint);
