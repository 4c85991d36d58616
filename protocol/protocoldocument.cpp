/*
 * Builds the printed test protocol for one archive tab. The title band stacks the headings, the
 * summary table and the results caption. A template gives each page a column header and one data
 * row per test, filled from ProtocolTable by field key. prepareProtocol first reads the batch,
 * then on PullOff with curves asked for it reads the curves too. protocolDocument binds their
 * chart pages after the table. Both passes report progress through one step callback, so its count
 * runs across the two.
 */
#include "protocol/protocoldocument.h"

#include "archive/tab/tabrows.h"
#include "charts/chartexport.h"
#include "platform/report/valueformat.h"
#include "protocol/protocolcolumns.h"
#include "protocol/protocolpages.h"
#include "protocol/protocolstatistics.h"

namespace {

using report::Band;
using report::Cell;
using report::Template;
using report::textCell;

constexpr double Left = 20.0;   // mm from the paper's left edge
constexpr double Width = 180.0; // the printed width
constexpr double Top = 10.0;
constexpr double LineHeight = 6.0;
constexpr double RowHeight = 6.5;

// Keys of the test table's values.
const QString NumberKey = QStringLiteral("number");
const QString DateKey = QStringLiteral("date");
const QString TimeKey = QStringLiteral("time");
const QString ForceKey = QStringLiteral("force");
const QString StrengthKey = QStringLiteral("strength");
const QString CommentKey = QStringLiteral("comment");
const QString MarkKey = QStringLiteral("mark");

const QString BelowMark = QStringLiteral("ниже");

// The tests as the table prints them: figures rounded as the grids show them, the mark of a
// strength below the required one.
class ProtocolTable : public report::ReportData
{
public:
    // The tests are copied, so the table outlives the batch it was built from.
    ProtocolTable(const ProtocolBatch &batch, std::optional<double> required)
        : m_tests(batch.tests), m_required(required)
    {}
    int rowCount() const override { return int(m_tests.size()); }
    QVariant value(int row, const QString &key) const override
    {
        const ProtocolTest &test = m_tests.at(row);
        if (key == NumberKey)
            return test.number;
        if (key == DateKey)
            return test.date;
        if (key == TimeKey)
            return test.time;
        // An empty force or strength prints as an empty cell, not a zero.
        if (key == ForceKey)
            return test.force ? figureText(test.force) : QString();
        if (key == StrengthKey)
            return test.strength ? figureText(test.strength) : QString();
        if (key == CommentKey)
            return test.comment;
        // Marks only when a required strength is set and the test has a strength. The comparison
        // uses the stored value, not the rounded text the table prints.
        if (key == MarkKey && m_required && test.strength && *test.strength < *m_required)
            return BelowMark;
        return {};
    }

private:
    QList<ProtocolTest> m_tests;
    std::optional<double> m_required;
};

struct Heading
{
    QString label, value;
};

QString periodText(const ProtocolBatch &batch)
{
    const auto period = batch.period();
    if (!period)
        return QStringLiteral("—");
    const QString first = period->first.toString(QStringLiteral("dd.MM.yyyy"));
    // One date when every test falls on the same day, otherwise a range.
    if (period->first == period->second)
        return first;
    return first + QStringLiteral(" — ") + period->second.toString(QStringLiteral("dd.MM.yyyy"));
}

// The required strength as the operator gave it, not rounded: the marks compare with this value.
QString requiredText(double required)
{
    return report::formatValue(required, report::ValueFormat::Text, QLocale(QLocale::Russian));
}

QList<Heading> headings(const ProtocolBatch &batch, const ProtocolOptions &options,
                        const QDate &printed)
{
    const ProtocolColumns columns = protocolColumns(batch.tab);
    QList<Heading> lines{{QStringLiteral("Организация"), options.organisation},
                         {QStringLiteral("Объект испытаний"), options.object},
                         {QStringLiteral("Оператор"), options.operatorName},
                         {QStringLiteral("Прибор"), instrumentText(batch.deviceType)},
                         {QStringLiteral("Вид испытаний"), tabCaption(batch.tab)},
                         {QStringLiteral("Даты испытаний"), periodText(batch)},
                         {QStringLiteral("Число испытаний"), QString::number(batch.tests.size())},
                         {QStringLiteral("Файл архива"), batch.archiveName}};
    // The required strength's line comes before the print date and only when one is set. Its unit
    // comes from the tab: MPa on Adhesion, N/cm elsewhere.
    if (options.required)
        lines.append({QStringLiteral("Требуемая прочность"),
                      requiredText(*options.required) + QLatin1Char(' ') + columns.strengthUnit});
    lines.append({QStringLiteral("Дата печати"), printed.toString(QStringLiteral("dd.MM.yyyy"))});
    return lines;
}

// Appends the summary table at y and returns the y below it.
double addSummary(Band &band, double y, const ProtocolBatch &batch, const ProtocolOptions &options)
{
    const ProtocolColumns columns = protocolColumns(batch.tab);
    // Empty values stay in the lists as nullopt, so batchFigures can count them apart from the
    // values it sums.
    QList<std::optional<double>> forces, strengths;
    for (const ProtocolTest &test : batch.tests) {
        forces.append(test.force);
        strengths.append(test.strength);
    }
    const BatchFigures force = batchFigures(forces);
    const BatchFigures strength = batchFigures(strengths, options.required);
    // With no values the minimum, maximum and mean print a dash instead of a figure.
    auto present = [](const BatchFigures &f, double value) {
        return f.count > 0 ? figureText(value) : QStringLiteral("—");
    };
    QList<QStringList> rows{
        {QString(), columns.forceCaption, columns.strengthCaption},
        {QStringLiteral("Число значений, n"), QString::number(force.count),
         QString::number(strength.count)},
        {QStringLiteral("Минимум"), present(force, force.min), present(strength, strength.min)},
        {QStringLiteral("Максимум"), present(force, force.max), present(strength, strength.max)},
        {QStringLiteral("Среднее"), present(force, force.mean), present(strength, strength.mean)},
        {QStringLiteral("Стандартное отклонение (n − 1)"), figureText(force.deviation),
         figureText(strength.deviation)},
        {QStringLiteral("Коэффициент вариации, %"), figureText(force.variation),
         figureText(strength.variation)}};
    // The acceptance rows appear only when batchFigures gives an accepted count, and their figures
    // sit in the strength column alone.
    if (strength.accepted) {
        rows.append({QStringLiteral("Не ниже требуемой, шт."), QString(),
                     QString::number(*strength.accepted)});
        rows.append({QStringLiteral("Не ниже требуемой, %"), QString(),
                     shareText(*strength.accepted, strength.count)});
    }
    // 80 + 50 + 50 = 180 mm, the full printed width.
    const double widths[] = {80, 50, 50};
    for (qsizetype r = 0; r < rows.size(); ++r) {
        double x = Left;
        for (int c = 0; c < 3; ++c) {
            const Qt::Alignment align = c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
            band.cells.append(
                textCell(QRectF(x, y, widths[c], RowHeight), rows[r][c], 10, r == 0, align, true));
            x += widths[c];
        }
        y += RowHeight;
    }
    // The note appears when either column had empty values and gives both counts.
    if (force.empty > 0 || strength.empty > 0) {
        band.cells.append(textCell(QRectF(Left, y + 1, Width, LineHeight),
                                   QStringLiteral("Пустые значения не учтены: усилие — %1, "
                                                  "прочность — %2")
                                       .arg(force.empty)
                                       .arg(strength.empty)));
        y += LineHeight + 1;
    }
    return y;
}

Band titleBand(const ProtocolBatch &batch, const ProtocolOptions &options, const QDate &printed)
{
    Band band;
    band.cells.append(textCell(QRectF(Left, 0, Width, 10), QStringLiteral("ПРОТОКОЛ ИСПЫТАНИЙ"), 14,
                               true, Qt::AlignCenter));
    // Headings start 2 mm below the 10-mm title and take 6 mm each.
    double y = 12;
    for (const Heading &line : headings(batch, options, printed)) {
        band.cells.append(
            textCell(QRectF(Left, y, 50, LineHeight), line.label + QLatin1Char(':'), 10, true));
        band.cells.append(textCell(QRectF(Left + 50, y, Width - 50, LineHeight), line.value));
        y += LineHeight;
    }
    y += 4;
    // With no tests, the band ends after a notice and holds no summary or results caption.
    if (batch.tests.isEmpty()) {
        band.cells.append(textCell(QRectF(Left, y, Width, 10), QStringLiteral("Нет испытаний"), 12,
                                   true, Qt::AlignCenter));
        band.height = y + 10;
        return band;
    }
    band.cells.append(textCell(QRectF(Left, y, Width, LineHeight),
                               QStringLiteral("Сводные показатели"), 11, true));
    // The summary starts one line below its caption and is followed by a 4-mm gap.
    y = addSummary(band, y + LineHeight, batch, options) + 4;
    band.cells.append(textCell(QRectF(Left, y, Width, LineHeight),
                               QStringLiteral("Результаты испытаний"), 11, true));
    // The band ends just below the results caption, where the page header of the table follows.
    band.height = y + LineHeight + 1;
    return band;
}

struct Column
{
    QString caption, key;
    double width;
    Qt::Alignment alignment = Qt::AlignHCenter;
};

QList<Column> testColumns(const ProtocolBatch &batch, bool marks)
{
    const ProtocolColumns columns = protocolColumns(batch.tab);
    QList<Column> list{
        {QStringLiteral("N"), NumberKey, 12},
        {QStringLiteral("Дата"), DateKey, 23},
        {QStringLiteral("Время"), TimeKey, 19},
        {columns.forceCaption, ForceKey, 31},
        {columns.strengthCaption, StrengthKey, 35},
        {QStringLiteral("Примечание"), CommentKey, marks ? 40.0 : 60.0, Qt::AlignLeft}};
    if (marks)
        list.append({QStringLiteral("Ниже требуемой"), MarkKey, 20});
    return list;
}

Template tableTemplate(const ProtocolBatch &batch, const ProtocolOptions &options,
                       const QDate &printed)
{
    Template tmpl;
    tmpl.paper = QPageSize::A4;
    tmpl.orientation = QPageLayout::Portrait;
    // The bottom margin keeps room for the page line below the last row.
    tmpl.margins = QMarginsF(0, Top, 0, PageLineMargin + PageLineHeight + 1);
    tmpl.title = titleBand(batch, options, printed);
    tmpl.data.height = RowHeight;
    // Without tests there are no columns or data cells, so only the title band prints.
    if (batch.tests.isEmpty())
        return tmpl;
    tmpl.pageHeader = Band{12, {}, {}};
    double x = Left;
    for (const Column &column : testColumns(batch, options.required.has_value())) {
        tmpl.pageHeader->cells.append(textCell(QRectF(x, 0, column.width, 12), column.caption, 10,
                                               true, Qt::AlignCenter, true));
        Cell data = textCell(QRectF(x, 0, column.width, RowHeight), {}, 10, false,
                             column.alignment | Qt::AlignVCenter, true);
        // The key ties the data cell to ProtocolTable::value for each row.
        data.field = column.key;
        tmpl.data.cells.append(data);
        x += column.width;
    }
    return tmpl;
}

ChartPaper curvePaper()
{
    // The page line sits in the bottom margin, below the chart.
    const double bottom = PageLineMargin + PageLineHeight + 3;
    return {QPageSize::A4, QPageLayout::Portrait,
            QMarginsF(ChartPageMargin, ChartPageMargin, ChartPageMargin, bottom)};
}

} // namespace

report::PreparedReport protocolDocument(const ProtocolBatch &batch, const ProtocolOptions &options,
                                        const QDate &printed,
                                        std::shared_ptr<const ChartExportRows> curves)
{
    QList<report::PreparedReport> parts{
        *report::prepare(tableTemplate(batch, options, printed),
                         std::make_shared<ProtocolTable>(batch, options.required))};
    // Curve pages are added only when curves were read and at least one is there.
    if (curves && !curves->curves.isEmpty())
        parts.append(chartExportPages(curves, curvePaper()));
    report::PreparedReport document = boundPages(parts);
    document.title = QStringLiteral("Протокол испытаний — ") + batch.archiveName;
    return document;
}

namespace {

bool readsCurves(const TabRows &rows, const ProtocolOptions &options)
{
    // Curves are read only on the PullOff tab, only when asked for, and only when there are rows.
    return options.curves && rows.tab == ArchiveTab::PullOff && rows.count() > 0;
}

} // namespace

int protocolSteps(const TabRows &rows, const ProtocolOptions &options)
{
    // Each row is one step for the tests' pass and, when curves are read, one more for theirs; 50
    // rows give 100 steps.
    return readsCurves(rows, options) ? 2 * rows.count() : rows.count();
}

std::optional<report::PreparedReport> prepareProtocol(const TDbf &table, const TabRows &rows,
                                                      const ProtocolOptions &options,
                                                      const QDate &printed,
                                                      const report::StepFunction &step)
{
    const std::optional<ProtocolBatch> batch = readProtocolBatch(table, rows, step);
    // No protocol when the batch could not be read, and none when the curves could not be read
    // either.
    if (!batch)
        return std::nullopt;
    std::shared_ptr<const ChartExportRows> curves;
    if (readsCurves(rows, options)) {
        // The curves' pass goes on from where the tests' pass ended.
        const report::StepFunction curveStep = [&](int done) {
            // With 50 rows, the curves' tenth step reports 60. With no step function every step
            // goes on.
            return !step || step(rows.count() + done);
        };
        std::optional<ChartExportRows> read = readChartExportRows(table, rows, curveStep);
        if (!read)
            return std::nullopt;
        curves = std::make_shared<const ChartExportRows>(std::move(*read));
    }
    return protocolDocument(*batch, options, printed, curves);
}
