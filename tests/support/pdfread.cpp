/*
 * Runs poppler's command-line tools (pdftotext, pdfinfo, pdftoppm) as child processes and parses
 * their output into page texts, word boxes, info fields and page images. Every tool call goes
 * through run, which reduces any failure to empty output, so callers see empty lists, empty
 * strings or a null image instead of an error. The pixel helpers then count or look for ink of a
 * colour in such an image. chartPagePixel maps a chart's layout coordinates onto the pixels of
 * that image.
 */
#include "tests/support/pdfread.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A timeout of sixty seconds, a crash or a nonzero exit code each return an empty string, and
    // partial output is discarded.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QStringList pdfPageTexts(const QString &path)
{
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // pdftotext ends each page with a form feed, so splitting leaves an empty piece after the last
    // page, which is dropped; empty output therefore yields an empty list.
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QList<PdfWord> pdfPageWords(const QString &path, int page)
{
    const QString page1 = QString::number(page);
    const QString html =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), page1,
                                          QStringLiteral("-l"), page1, path, QStringLiteral("-")});
    // The pattern relies on the exact attribute order and spacing that pdftotext -bbox writes;
    // word text keeps its HTML escapes.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    for (const QRegularExpressionMatch &match : word.globalMatch(html)) {
        const QPointF from(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF to(match.captured(3).toDouble(), match.captured(4).toDouble());
        words.append({match.captured(5), QRectF(from, to)});
    }
    return words;
}

QString pdfInfoField(const QString &path, const QString &field)
{
    const QStringList lines = run(QStringLiteral("pdfinfo"), {path}).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(field + QLatin1Char(':')))
            return line.mid(field.size() + 1).trimmed();
    }
    return {};
}

QImage pdfPageImage(const QString &path, int page, int dpi)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("page"));
    // -singlefile writes root.png with no page-number suffix, which is the name loaded below.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
         QString::number(page), QStringLiteral("-l"), QString::number(page),
         QStringLiteral("-singlefile"), path, root});
    // The image is loaded before the temporary directory is removed when the function returns; a
    // missing file gives a null image.
    return QImage(root + QStringLiteral(".png"));
}

namespace {

bool near(QRgb pixel, QRgb colour)
{
    // Each channel must lie within 79 of the colour, so the match tolerates antialiasing but not a
    // different hue.
    return qAbs(qRed(pixel) - qRed(colour)) < 80 && qAbs(qGreen(pixel) - qGreen(colour)) < 80 &&
           qAbs(qBlue(pixel) - qBlue(colour)) < 80;
}

} // namespace

int colouredPixels(const QImage &image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (near(image.pixel(x, y), colour))
                ++count;
        }
    }
    return count;
}

bool inkNear(const QImage &image, const QPointF &point, QRgb colour, int radius)
{
    const QPoint centre = point.toPoint();
    // The search covers a square of 2 × radius + 1 pixels on each side, not a circle; pixels
    // outside the image are skipped.
    for (int y = centre.y() - radius; y <= centre.y() + radius; ++y) {
        for (int x = centre.x() - radius; x <= centre.x() + radius; ++x) {
            if (image.valid(x, y) && near(image.pixel(x, y), colour))
                return true;
        }
    }
    return false;
}

QPointF chartPagePixel(const QSizeF &paperMm, double marginMm, const QSizeF &layoutSize,
                       const QPointF &layoutPoint, int dpi)
{
    const QSizeF area = paperMm - QSizeF(2 * marginMm, 2 * marginMm);
    // Example: A4 paper 210 × 297 mm with a 10 mm margin leaves 190 × 277; a 400 × 300 layout fits
    // as 190 × 142.5 and is centred vertically at 77.25 mm, so each layout unit is 0.475 mm.
    const QSizeF fitted = layoutSize.scaled(area, Qt::KeepAspectRatio);
    const QPointF corner(marginMm + (area.width() - fitted.width()) / 2,
                         marginMm + (area.height() - fitted.height()) / 2);
    const double mmPerUnit = fitted.width() / layoutSize.width();
    // Millimetres become pixels at dpi / 25.4 per mm; with the example above at 150 dpi, layout
    // (0, 0) lands near pixel (59.1, 456.2).
    return (corner + layoutPoint * mmPerUnit) * (dpi / 25.4);
}
