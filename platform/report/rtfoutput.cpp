/*
 * Writes a report as RTF: a header with the paper in twips and fixed margins, then every page
 * rasterised by pageImage at PictureDpi, encoded as PNG and embedded in hex as a centred
 * paragraph, with a page break between pages. The closing brace is written only after the last
 * page, so a cancelled export ends in the middle of the document.
 */
#include "platform/report/rtfoutput.h"

#include "platform/report/pageimage.h"

#include <QBuffer>
#include <QImageWriter>
#include <cmath>

namespace report {

namespace {

constexpr int Margin = 360;        // twips on every side
constexpr int ParagraphRoom = 240; // twips kept free under the picture for its paragraph

int twips(double millimetres)
{
    // 1440 twips to the inch: 210 mm gives 210 / 25.4 × 1440 = 11905.5, rounded to 11906.
    return int(std::lround(millimetres / 25.4 * 1440));
}

QByteArray documentHeader(const Template &tmpl)
{
    const QSizeF paper = tmpl.paperSize();
    QByteArray header = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 "
                        "Arial;}}\n";
    header += QStringLiteral("\\paperw%1\\paperh%2\\margl%3\\margr%3\\margt%3\\margb%3")
                  .arg(twips(paper.width()))
                  .arg(twips(paper.height()))
                  .arg(Margin)
                  .toLatin1();
    if (tmpl.orientation == QPageLayout::Landscape)
        header += "\\landscape";
    return header + "\n";
}

QByteArray picture(const QImage &image, const QSizeF &paper)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    // The largest picture that fits between the margins and leaves room for the paragraph: on A4
    // portrait 11906 − 720 = 11186 wide and 16838 − 720 − 240 = 15878 high.
    QSizeF goal(twips(paper.width()) - 2 * Margin,
                twips(paper.height()) - 2 * Margin - ParagraphRoom);
    // The pixel size is scaled into that box keeping its aspect. An image of 1240 by 1754 is bound
    // by the width, giving about 11186 by 15823 twips.
    goal = QSizeF(image.size()).scaled(goal, Qt::KeepAspectRatio);
    QByteArray text = QStringLiteral("\\pard\\qc\\sb0\\sa0{\\pict\\pngblip\\picw%1\\pich%2"
                                     "\\picwgoal%3\\pichgoal%4\n")
                          .arg(image.width())
                          .arg(image.height())
                          .arg(int(goal.width()))
                          .arg(int(goal.height()))
                          .toLatin1();
    const QByteArray hex = png.toHex();
    // The hex is split into lines of 128 characters; the line breaks are only whitespace inside
    // the picture data.
    for (qsizetype at = 0; at < hex.size(); at += 128)
        text += hex.mid(at, 128) + '\n';
    return text + "}\\par\n";
}

} // namespace

bool renderRtf(const PreparedReport &report, QIODevice &device, const StepFunction &step)
{
    device.write(documentHeader(report.tmpl));
    for (int page = 0; page < report.pageCount(); ++page) {
        if (page > 0)
            device.write("\\page\n");
        device.write(picture(pageImage(report, page, PictureDpi), report.tmpl.paperSize()));
        // step counts finished pages, from 1.
        if (step && !step(page + 1))
            return false;
    }
    device.write("}\n");
    return true;
}

} // namespace report
