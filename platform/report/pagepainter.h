#pragma once

// Draws one page of a prepared report on a painter: the bands at their places on the paper, the
// cells with their frames and texts, the drawings. Lengths go from millimetres straight to the
// painter's units, so text is laid out at the device's own size on screen, paper and file alike.

#include "platform/report/reporttemplate.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>
#include <map>
#include <tuple>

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
    void drawFrames(const Band &band, double y);
    void drawCell(const Cell &cell, double y, int row);
    void drawDrawing(const Drawing &drawing, double y, int row);
    QRectF toDevice(const QRectF &mm) const;
    QString cellText(const Cell &cell, int row) const;
    // Draws a text that fits its rectangle on one line, without the cost of a text layout where
    // the font has every glyph; false when it does not fit.
    bool drawOneLine(const QRectF &rect, Qt::Alignment alignment, const QString &text);
    // Draws a text laid out with the flags when it fits its rectangle; false otherwise.
    bool drawWrapped(const QRectF &rect, int flags, const QString &text);
    void useFont(const CellFont &font);

    struct ScaledFont
    {
        QFont font;
        QFontMetricsF metrics;
        QRawFont raw; // glyphs straight from the font: short texts need no shaping
    };
    const ScaledFont &scaledFont(const CellFont &font);
    // The one-line texts of a band go out together, one glyph run per font: a PDF gets one text
    // object per band instead of one per cell.
    struct PendingGlyphs
    {
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    void flushGlyphs();

    QPainter &m_painter;
    QRectF m_target;
    const PreparedReport &m_report;
    double m_scale; // painter units per millimetre
    int m_page = 0;
    // Maps with nodes that stay put: m_font and m_pending point into m_fonts.
    std::map<std::tuple<QString, double, bool>, ScaledFont> m_fonts;
    std::map<const ScaledFont *, PendingGlyphs> m_pending;
    const ScaledFont *m_font = nullptr; // the painter's font
};

} // namespace report
