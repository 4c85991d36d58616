#pragma once

// Painting a laid-out plot on any painter: the screen, a printer, a PDF page or a picture. The
// plot is laid out in layout units (1/96 inch on paper) and scaled into its target, so its texts
// have their sizes in points wherever the target is as large as the layout.

#include "charts/plotlayout.h"

#include <QFont>

class QPainter;

// The font of a text of the plot, its size in points at the layout's own size.
QFont plotFont(PlotFont font);
// Texts measured in the plot's fonts, in layout units.
const PlotMeasure &plotMeasure();

// Draws the content, laid out at size as layout, into target, stretched to fill it.
void paintPlot(QPainter &painter, const QRectF &target, const QSizeF &size,
               const PlotContent &content, const PlotLayout &layout);
