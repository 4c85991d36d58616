/*
 * Draws report pages onto any QPainter, converting template millimetres to device units with one
 * scale factor. draw lays out the title, page header, data rows and footer. Each band draws its
 * frames as one path, then its cell texts. One-line texts are collected as glyph runs per font,
 * and flushGlyphs emits them before the band's drawings. Fonts, their metrics and wrap-fit answers
 * are kept across pages in maps.
 */
#include "platform/report/pagepainter.h"

#include "platform/report/pagination.h"
#include "platform/report/reportfonts.h"
#include "platform/report/valueformat.h"

#include <QGlyphRun>
#include <QPaintDevice>

namespace report {

namespace {

constexpr double FrameWidth = 0.28; // one template unit
constexpr double TextPadding = 0.5; // between a frame and its text
constexpr double SizeStep = 0.5;    // points a text too long for its cell shrinks by at a time
constexpr double MinimumPointSize = 7;

} // namespace

// The scale is painter units per millimetre, taken from widths alone: a 1240-pixel target for 210
// mm paper gives about 5.905.
PagePainter::PagePainter(QPainter &painter, const QRectF &target, const PreparedReport &report)
    : m_painter(painter), m_target(target), m_report(report),
      m_scale(target.width() / report.tmpl.paperSize().width())
{}

void PagePainter::draw(int page)
{
    const Template &tmpl = m_report.tmpl;
    m_page = page;
    m_font = nullptr; // the painter's font is restored at the end of every page
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
    double y = tmpl.margins.top();
    // The title appears only on the first page and pushes everything below it down by its height.
    if (page == 0 && tmpl.title) {
        drawBand(*tmpl.title, y, -1);
        y += tmpl.title->height;
    }
    if (tmpl.pageHeader) {
        drawBand(*tmpl.pageHeader, y, -1);
        y += tmpl.pageHeader->height;
    }
    const Page &rows = m_report.pages.at(page);
    for (int row = rows.firstRow; row < rows.firstRow + rows.rowCount; ++row) {
        drawBand(tmpl.data, y, row);
        y += tmpl.data.height;
    }
    if (tmpl.pageFooter) {
        // The footer sits against the bottom margin, whatever the number of rows above it.
        const double footerTop =
            tmpl.paperSize().height() - tmpl.margins.bottom() - tmpl.pageFooter->height;
        drawBand(*tmpl.pageFooter, footerTop, -1);
    }
    m_painter.restore();
}

void PagePainter::drawBand(const Band &band, double y, int row)
{
    drawFrames(band, y);
    // drawFrames leaves a wide pen set, and texts need the plain black one.
    m_painter.setPen(Qt::black);
    for (const Cell &cell : band.cells)
        drawCell(cell, y, row);
    // One-line texts collected by the cells are drawn here, before the drawings, so a drawing
    // paints over the band's text.
    flushGlyphs();
    for (const Drawing &drawing : band.drawings)
        drawDrawing(drawing, y, row);
}

void PagePainter::flushGlyphs()
{
    for (const auto &[font, pending] : m_pending) {
        QGlyphRun run;
        run.setRawFont(font->raw);
        run.setGlyphIndexes(pending.glyphs);
        run.setPositions(pending.positions);
        m_painter.drawGlyphRun(QPointF(), run);
    }
    m_pending.clear();
}

QRectF PagePainter::toDevice(const QRectF &mm) const
{
    return QRectF(m_target.left() + mm.left() * m_scale, m_target.top() + mm.top() * m_scale,
                  mm.width() * m_scale, mm.height() * m_scale);
}

QString PagePainter::cellText(const Cell &cell, int row) const
{
    if (!cell.field.isEmpty())
        return row < 0 ? QString()
                       : formatValue(m_report.data->value(row, cell.field), cell.format);
    QString text = cell.text;
    // For example, "Page [PAGE#] of [TOTALPAGES]" on the second of three pages becomes "Page 2 of
    // 3".
    text.replace(QLatin1String("[PAGE#]"), QString::number(m_page + 1));
    text.replace(QLatin1String("[TOTALPAGES]"), QString::number(m_report.pageCount()));
    return text;
}

// The frames of a band in one go: one pen, one path, whatever the number of cells.
void PagePainter::drawFrames(const Band &band, double y)
{
    QList<QRectF> frames;
    for (const Cell &cell : band.cells) {
        if (cell.frame)
            frames.append(toDevice(cell.rect.translated(0, y)));
    }
    if (frames.isEmpty())
        return;
    // The frame is 0.28 mm wide on any device; the mitre join keeps frame corners square.
    QPen pen(Qt::black, FrameWidth * m_scale);
    pen.setJoinStyle(Qt::MiterJoin);
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRects(frames.constData(), int(frames.size()));
}

// A text is never cut at its cell's edge: one that does not fit at the cell's size is tried a
// step smaller, on one line and then wrapped at its words, down to MinimumPointSize; at that size
// it is broken across lines wherever it must.
void PagePainter::drawCell(const Cell &cell, double y, int row)
{
    const QRectF rect = toDevice(cell.rect.translated(0, y));
    const QString text = cellText(cell, row);
    if (text.isEmpty())
        return;
    const double padding = TextPadding * m_scale;
    // Padding is applied only left and right; the text may use the cell's full height.
    const QRectF inside = rect.adjusted(padding, 0, -padding, 0);
    CellFont font = cell.font;
    // A 9-point cell tries 9, 8.5, 8, 7.5 and 7; from 7, 6.5 is below the minimum and the loop
    // ends. A start off the half-point grid, such as 7.2, is tried only at 7.2, as is any start
    // below 7. The 1e-9 lets a size a rounding error short of a step still be tried.
    for (;;) {
        useFont(font);
        if (drawOneLine(inside, cell.alignment, text))
            return;
        if (cell.wrap && drawWrapped(inside, int(cell.alignment) | Qt::TextWordWrap, text))
            return;
        if (font.pointSize - SizeStep < MinimumPointSize - 1e-9)
            break;
        font.pointSize -= SizeStep;
    }
    // After the loop the font is the smallest one tried, and this layout breaks even inside words.
    const int anywhere = int(cell.alignment) | Qt::TextWrapAnywhere;
    if (!drawWrapped(inside, anywhere, text))
        m_painter.drawText(inside, anywhere, text); // more than the cell holds even so
}

void PagePainter::useFont(const CellFont &cellFont)
{
    // The same size, weight and family as the font in use means nothing needs to be looked up.
    if (m_font && cellFont.pointSize == m_cellFont.pointSize && cellFont.bold == m_cellFont.bold &&
        cellFont.family == m_cellFont.family)
        return;
    const ScaledFont &font = scaledFont(cellFont);
    if (m_font != &font) {
        m_painter.setFont(font.font);
        m_font = &font;
    }
    m_cellFont = cellFont;
}

bool PagePainter::drawWrapped(const QRectF &rect, int flags, const QString &text)
{
    if (!fitsWrapped(rect, flags, text))
        return false;
    m_painter.drawText(rect, flags, text);
    return true;
}

bool PagePainter::fitsWrapped(const QRectF &rect, int flags, const QString &text)
{
    constexpr size_t KeptAnswers = 10000; // captions repeat; a long run of wrapped values may not
    // A layout's extent does not depend on where its rectangle lies.
    const WrapKey key{m_font, flags, rect.width(), rect.height(), text};
    const auto kept = m_wrapFits.find(key);
    if (kept != m_wrapFits.end())
        return kept->second;
    const QRectF needed = m_font->metrics.boundingRect(rect, flags, text);
    // A hundredth of a unit allows for rounding in the measured extent.
    const bool fits =
        needed.width() <= rect.width() + 0.01 && needed.height() <= rect.height() + 0.01;
    // The whole cache is dropped when full, rather than the oldest entries, which bounds memory
    // over long reports.
    if (m_wrapFits.size() >= KeptAnswers)
        m_wrapFits.clear();
    m_wrapFits.emplace(key, fits);
    return fits;
}

const PagePainter::ScaledFont &PagePainter::scaledFont(const CellFont &font)
{
    // Entries are never removed, so the pointers held in m_font, m_pending and m_wrapFits stay
    // valid for the painter's life.
    const auto key = std::make_tuple(font.family, font.pointSize, font.bold);
    auto found = m_fonts.find(key);
    if (found == m_fonts.end()) {
        const double dpi = m_painter.device() ? m_painter.device()->logicalDpiY() : 72.0;
        // For example, scale 5.905 on a 96-dpi device gives 5.905 × 25.4 / 96 ≈ 1.562 as the
        // factor passed to reportFont; a painter without a device counts as 72 dpi.
        const QFont scaled = reportFont(font, m_scale * 25.4 / dpi);
        // The raw font comes from the font resolved for the device, the one the painter draws
        // with.
        const QFont onDevice = m_painter.device() ? QFont(scaled, m_painter.device()) : scaled;
        const QFontMetricsF metrics(scaled, m_painter.device());
        found = m_fonts
                    .emplace(key, ScaledFont{scaled, metrics, QRawFont::fromFont(onDevice),
                                             metrics.ascent(), metrics.descent(), metrics.height()})
                    .first;
    }
    return found->second;
}

bool PagePainter::drawOneLine(const QRectF &rect, Qt::Alignment alignment, const QString &text)
{
    const QFontMetricsF &metrics = m_font->metrics;
    const QRawFont &raw = m_font->raw;
    // A second line, or a font taller than the cell, needs the wrapped path.
    if (text.contains(QLatin1Char('\n')) || m_font->height > rect.height())
        return false;
    // An invalid raw font counts as a missing glyph, which sends the text through drawText.
    const QList<quint32> glyphs =
        raw.isValid() ? raw.glyphIndexesForString(text) : QList<quint32>{0u};
    if (glyphs.contains(0u)) {
        // A character the font lacks: text layout finds a substitute.
        if (metrics.horizontalAdvance(text) > rect.width())
            return false;
        m_painter.drawText(rect, int(alignment) | Qt::TextSingleLine, text);
        return true;
    }
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    double width = 0;
    for (const QPointF &advance : advances)
        width += advance.x();
    if (width > rect.width())
        return false;
    double x = rect.left();
    if (alignment & Qt::AlignHCenter)
        x += (rect.width() - width) / 2;
    else if (alignment & Qt::AlignRight)
        x = rect.right() - width;
    double baseline = rect.top() + m_font->ascent;
    // For example, with height 20, font height 14 and ascent 11, the baseline is top + 11 + 3 =
    // top + 14.
    if (alignment & Qt::AlignVCenter)
        baseline += (rect.height() - m_font->height) / 2;
    else if (alignment & Qt::AlignBottom)
        baseline = rect.bottom() - m_font->descent;
    // Nothing is drawn yet; flushGlyphs draws these at the end of the band.
    PendingGlyphs &pending = m_pending[m_font];
    pending.glyphs += glyphs;
    for (const QPointF &advance : advances) {
        pending.positions.append(QPointF(x, baseline));
        x += advance.x();
    }
    return true;
}

void PagePainter::drawDrawing(const Drawing &drawing, double y, int row)
{
    if (!drawing.paint)
        return;
    const QRectF area = toDevice(drawing.rect.translated(0, y));
    // With no natural size, the drawing takes the whole area.
    QSizeF size = drawing.naturalSize.isEmpty() ? area.size() : drawing.naturalSize;
    size.scale(area.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    // For example, a natural 40×20 in a 30×30 area scales to 30×15, centred with 7.5 above and
    // below.
    target.moveCenter(area.center());
    m_painter.save();
    // The clip, and any state the paint function changes, end with the restore below.
    m_painter.setClipRect(area, Qt::IntersectClip);
    drawing.paint(m_painter, target, row);
    m_painter.restore();
}

} // namespace report
