#pragma once

// PDF files read back by poppler's command-line tools.

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

struct PdfWord
{
    QString text;
    QRectF box; // in points from the page's top left; its height is the font's ascent + descent
};

// The text of each page as pdftotext lays it out; empty when the file cannot be read.
QStringList pdfPageTexts(const QString &path);
// One field of pdfinfo's report ("Pages", "Page size", …); empty when missing.
QString pdfInfoField(const QString &path, const QString &field);
// The words of a page (from 1) with their boxes, as pdftotext -bbox gives them.
QList<PdfWord> pdfPageWords(const QString &path, int page);
// The page (from 1) drawn by pdftoppm at dpi; a null image when it cannot be drawn.
QImage pdfPageImage(const QString &path, int page, int dpi = 150);
// The pixels of the image within a small distance of the colour: a curve's ink, say.
int colouredPixels(const QImage &image, QRgb colour);
// Whether a pixel of the colour lies within radius pixels of point: a drawn point's ink.
bool inkNear(const QImage &image, const QPointF &point, QRgb colour, int radius = 3);

// Where a point of a chart laid out at layoutSize stands on a picture of its page at dpi: the
// chart keeps its proportions, centred in the printable area margin millimetres inside the paper.
QPointF chartPagePixel(const QSizeF &paperMm, double marginMm, const QSizeF &layoutSize,
                       const QPointF &layoutPoint, int dpi);
