#pragma once

// Draws one page of a prepared report on a painter: the bands at their places on the paper, the
// cells with their frames and texts, the drawings. Lengths go from millimetres straight to the
// painter's units, so text is laid out at the device's own size on screen, paper and file alike.

#include "platform/report/reporttemplate.h"

#include <QPainter>

namespace report {

struct PreparedReport;

class PagePainter
{
public:
    PagePainter(QPainter &painter, const QRectF &target, const PreparedReport &report);
    void draw(int page);

private:
    // Draws the band with its top at y (mm) for the data row (-1 outside the data band).
    void drawBand(const Band &band, double y, int row);
    void drawCell(const Cell &cell, double y, int row);
    void drawDrawing(const Drawing &drawing, double y, int row);
    QRectF toDevice(const QRectF &mm) const;
    QString cellText(const Cell &cell, int row) const;

    QPainter &m_painter;
    QRectF m_target;
    const PreparedReport &m_report;
    double m_scale; // painter units per millimetre
    int m_page = 0;
};

} // namespace report
