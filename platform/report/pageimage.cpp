/*
 * Rasterises one report page onto a white RGB32 image the size of the paper.
 */
#include "platform/report/pageimage.h"

#include "platform/report/pagination.h"

#include <QPainter>
#include <cmath>

namespace report {

QImage pageImage(const PreparedReport &report, int page, int dpi)
{
    const QSizeF paper = report.tmpl.paperSize();
    // For example, 210 mm at 150 dpi: 210 / 25.4 × 150 = 1240.16, rounded to 1240 pixels.
    const QSize pixels(int(std::lround(paper.width() / 25.4 * dpi)),
                       int(std::lround(paper.height() / 25.4 * dpi)));
    QImage image(pixels, QImage::Format_RGB32);
    const int dotsPerMetre = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    // RGB32 starts uninitialised; the white fill is the page's background.
    image.fill(Qt::white);
    QPainter painter(&image);
    report.drawPage(painter, QRectF(QPointF(), QSizeF(pixels)), page);
    return image;
}

} // namespace report
