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

// One painter serves any number of pages drawn in turn on the same device and target, so that
// the fonts and text measures it found for one page serve the next.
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
    // Whether the text laid out with the flags fits the rectangle in the painter's font; the
    // answers are kept, as the same captions and dates come back in cells of the same size.
    bool fitsWrapped(const QRectF &rect, int flags, const QString &text);
    void useFont(const CellFont &font);

    struct ScaledFont
    {
        QFont font;
        QFontMetricsF metrics;
        QRawFont raw; // glyphs straight from the font: short texts need no shaping
        double ascent, descent, height;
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
    CellFont m_cellFont;                // what m_font was made from
    using WrapKey = std::tuple<const ScaledFont *, int, double, double, QString>;
    std::map<WrapKey, bool> m_wrapFits;
};

} // namespace report
