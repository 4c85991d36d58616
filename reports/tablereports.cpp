/*
 * Builds the three fixed table templates and prepares one of them over a tab's rows. tableTemplate
 * lays each column out twice: once as a bold framed caption in the page header, and once as a
 * framed data cell bound to the column's field. Each template also gets a title band and a page
 * line footer. The templates are built once and then shared. prepareTableReport runs the chosen
 * template over the rows read straight from the table and titles the result with the template name
 * and the table name.
 */
#include "reports/tablereports.h"

#include "archive/schema/archivefields.h"
#include "archive/tab/tabrows.h"
#include "platform/dbf/tdbf.h"
#include "reports/tablereportrows.h"

namespace {

using report::Band;
using report::Cell;
using report::Template;
using report::textCell;
using report::ValueFormat;

constexpr double LeftMargin = 20.0;
constexpr double OtherMargin = 6.9;

// One column of a table report. caption is UTF-8 text for the header cell, and field is the
// archive field its data cell shows. left and width are in mm, with the first column starting at
// LeftMargin as the title does. format and alignment apply to the data cell only.
struct Column
{
    const char *caption;
    QString field;
    double left;
    double width;
    ValueFormat format = ValueFormat::Text;
    Qt::Alignment alignment = Qt::AlignHCenter;
};

// Where the cells of a band lie: their top below the band's top and their height.
struct CellRows
{
    // The caption cells go in the page header band, and the data cells go in the data band.
    double captionTop, captionHeight, dataTop, dataHeight;
};

// titleWidth sizes the title cell, captionHeight is the page header band's height, and dataHeight
// is the height of each data row. The title uses 14 pt bold, captions 12 pt bold and data 10 pt.
Template tableTemplate(QPageLayout::Orientation orientation, const QString &title,
                       double titleWidth, double captionHeight, double dataHeight,
                       const CellRows &rows, const QList<Column> &columns)
{
    Template tmpl;
    tmpl.paper = QPageSize::A4;
    tmpl.orientation = orientation;
    tmpl.margins = QMarginsF(LeftMargin, OtherMargin, OtherMargin, OtherMargin);
    tmpl.title = Band{17.7,
                      {textCell(QRectF(LeftMargin, 0, titleWidth, 17.7), title, 14, true,
                                Qt::AlignLeft | Qt::AlignTop)},
                      {}};
    tmpl.pageHeader = Band{captionHeight, {}, {}};
    tmpl.data.height = dataHeight;
    for (const Column &column : columns) {
        Cell caption =
            textCell(QRectF(column.left, rows.captionTop, column.width, rows.captionHeight),
                     QString::fromUtf8(column.caption), 12, true, Qt::AlignCenter);
        caption.frame = true;
        tmpl.pageHeader->cells.append(caption);
        // The data cell has no text of its own; it shows the value of field in the given format.
        // Its alignment is the column's horizontal one, always centred vertically.
        Cell data = textCell(QRectF(column.left, rows.dataTop, column.width, rows.dataHeight), {},
                             10, false, column.alignment | Qt::AlignVCenter);
        data.field = column.field;
        data.format = column.format;
        data.frame = true;
        tmpl.data.cells.append(data);
    }
    // The page line ends at the right margin, whatever the orientation. On a 210 mm wide page it
    // spans 147.1 to 203.1 mm.
    const double right = tmpl.paperSize().width() - OtherMargin;
    tmpl.pageFooter = Band{5.5,
                           {textCell(QRectF(right - 56.0, 0, 56.0, 5.5),
                                     QStringLiteral("Стр. [PAGE#] из [TOTALPAGES]"), 10, false,
                                     Qt::AlignRight | Qt::AlignVCenter)},
                           {}};
    return tmpl;
}

Template frReport1()
{
    constexpr ValueFormat OneDecimal = ValueFormat::OneDecimal;
    // Force and strip width are shown with one decimal, and the other columns as text.
    return tableTemplate(QPageLayout::Portrait, QStringLiteral("Ortan-LK7  "), 81.8, 16.9, 15.8,
                         {0.3, 17.2, 1.7, 15.0},
                         {{"N", ArchiveField::Number, 20.0, 16.9},
                          {"Дата", ArchiveField::Date, 36.9, 22.2},
                          {"Время", ArchiveField::Time, 59.0, 18.3},
                          {"Fср, Усилие, Н", ArchiveField::Force, 77.3, 20.8, OneDecimal},
                          {"Вср, ширина полосы, мм", ArchiveField::Width, 98.1, 27.7, OneDecimal},
                          {"t, Интервал, сек", ArchiveField::Interval, 125.9, 30.2},
                          {"G, Адгезия Н/см.", ArchiveField::Adhesion, 156.1, 46.8}});
}

Template frReport3()
{
    return tableTemplate(QPageLayout::Portrait, QStringLiteral("Ortan-LK7 "), 81.8, 16.6, 11.1,
                         {0, 16.6, 0, 11.1},
                         {{"N", ArchiveField::Number, 20.0, 16.9},
                          {"Дата", ArchiveField::Date, 36.9, 22.2},
                          {"Время", ArchiveField::Time, 59.0, 18.3},
                          {"Fср, Усилие, Н", ArchiveField::Force, 77.3, 26.6},
                          {"Вср, Ширина полосы, мм", ArchiveField::Width, 104.0, 28.8},
                          {"G, Адгезия, Н/кг", ArchiveField::Adhesion, 132.8, 28.8},
                          {"t, Интервал измерения, сек.", ArchiveField::Interval, 161.6, 41.3}});
}

Template frReport2()
{
    constexpr ValueFormat Two = ValueFormat::TwoDecimals;
    constexpr ValueFormat One = ValueFormat::OneDecimal;
    constexpr Qt::Alignment Left = Qt::AlignLeft;
    const QList<Column> columns = {
        {"N", ArchiveField::Number, 20.0, 8.3},
        {"Дата", ArchiveField::Date, 28.3, 13.9},
        {"Время", ArchiveField::Time, 42.1, 16.6},
        {"Fmax, кН", ArchiveField::Force, 58.8, 15.2, Two},
        {"D(Fmax), мм", ArchiveField::Width, 74.0, 19.1, Two},
        {"F1, Кн", ArchiveField::force(1), 93.4, 9.7, One},
        {"D1, мм", ArchiveField::displacement(1), 103.1, 9.7, One, Left},
        {"F2, , Кн", ArchiveField::force(2), 112.8, 9.7, One, Left},
        {"D2, мм", ArchiveField::displacement(2), 122.5, 9.7, One, Left},
        {"F3, , Кн", ArchiveField::force(3), 132.2, 9.7, One, Left},
        {"D3, мм", ArchiveField::displacement(3), 141.9, 9.7, One, Left},
        {"\nF4, Кн\n", ArchiveField::force(4), 151.6, 9.7, One, Left},
        {"D4, мм", ArchiveField::displacement(4), 161.3, 9.7, One, Left},
        {"F5, Кн", ArchiveField::force(5), 171.0, 9.7, One, Left},
        {"D5, мм", ArchiveField::displacement(5), 180.7, 9.7, One, Left},
        {"F6, Кн", ArchiveField::force(6), 190.4, 9.7, One, Left},
        {"D6, мм", ArchiveField::displacement(6), 200.1, 9.7, One, Left},
        {"F7, Кн", ArchiveField::force(7), 209.9, 9.7, One, Left},
        {"D7, мм", ArchiveField::displacement(7), 219.6, 9.7, One, Left},
        {"F8, Кн", ArchiveField::force(8), 229.3, 9.7, One, Left},
        {"D8, мм", ArchiveField::displacement(8), 239.0, 9.7, One, Left},
        {"F9, Кн", ArchiveField::force(9), 248.7, 9.7, One, Left},
        {"D9, мм", ArchiveField::displacement(9), 258.4, 9.7, One, Left},
        {"F10, Кн", ArchiveField::force(10), 268.1, 9.7, One, Left},
        {"D10, мм", ArchiveField::displacement(10), 277.8, 9.7, One, Left}};
    // Landscape gives room for the ten force and displacement pairs. The footer gets a second,
    // left-aligned cell beside the page line.
    Template tmpl = tableTemplate(QPageLayout::Landscape, QStringLiteral("Ortan-LK7"), 92.3, 16.6,
                                  11.1, {0, 16.6, 0, 11.1}, columns);
    tmpl.pageFooter->cells.append(textCell(QRectF(LeftMargin, 0, 117.5, 5.5),
                                           QStringLiteral("P1...P10 - усилие отрыва"), 10, false,
                                           Qt::AlignLeft | Qt::AlignTop));
    return tmpl;
}

} // namespace

const report::Template &tableReportTemplate(TableReport which)
{
    // Built on first use and kept for the program's life. The array is indexed by the enum's
    // value, so its order must stay frReport1, frReport2, frReport3, as in TableReport.
    static const Template templates[] = {frReport1(), frReport2(), frReport3()};
    return templates[int(which)];
}

std::optional<report::PreparedReport> prepareTableReport(const TDbf &table, const TabRows &rows,
                                                         TableReport which,
                                                         const report::StepFunction &step)
{
    // TableReportRows keeps a reference to table, so table must outlive that object for as long as
    // the prepared report keeps it.
    std::optional<report::PreparedReport> prepared = report::prepare(
        tableReportTemplate(which), std::make_shared<TableReportRows>(table, rows.records), step);
    // An empty result, as after a cancelled step, passes through untitled. Otherwise the title
    // reads, for example, "frReport2 — " followed by the table name.
    if (prepared)
        prepared->title = tableReportName(which) + QStringLiteral(" — ") + table.TableName();
    return prepared;
}
