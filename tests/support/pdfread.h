#pragma once

// PDF files read back by poppler's command-line tools.

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// The text of each page as pdftotext lays it out; empty when the file cannot be read.
QStringList pdfPageTexts(const QString &path);
// One field of pdfinfo's report ("Pages", "Page size", …); empty when missing.
QString pdfInfoField(const QString &path, const QString &field);
// The page (from 1) drawn by pdftoppm at dpi; a null image when it cannot be drawn.
QImage pdfPageImage(const QString &path, int page, int dpi = 150);
// The pixels of the image within a small distance of the colour: a curve's ink, say.
int colouredPixels(const QImage &image, QRgb colour);

// A word of a page as pdftotext -bbox-layout places it: its box in points from the page's top
// left corner.
struct PdfWord
{
    QRectF box;
    QString text;
};
QList<PdfWord> pdfWords(const QString &path, int page);
