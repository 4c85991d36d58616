// lk7 chart: the chart window's printed page without a window. Up to three pull-off rows, chosen
// by their number N, are drawn as the window draws them (the first N is the focused row that names
// the title) with the proportions of the window's design size, on one page in the format the
// output's extension names.

#include "archive/schema/archivefields.h"
#include "charts/chartfill.h"
#include "charts/chartpages.h"
#include "cli/commands.h"
#include "platform/dbf/tdbf.h"

#include <QHash>

namespace {

constexpr const char *Name = "chart";

struct ChartArguments
{
    QString archive;
    QList<int> numbers;
    QString output;
};

std::optional<QList<int>> numbersOf(const QString &text)
{
    QList<int> numbers;
    for (const QString &part : text.split(QLatin1Char(','))) {
        bool ok = false;
        numbers.append(part.trimmed().toInt(&ok));
        if (!ok)
            return std::nullopt;
    }
    return numbers;
}

std::optional<ChartArguments> parse(QStringList arguments, QString &problem)
{
    ChartArguments args;
    const qsizetype at = arguments.indexOf(QStringLiteral("--n"));
    if (at < 0 || at + 1 >= arguments.size()) {
        problem = QStringLiteral("нужен ключ --n с номерами измерений");
        return std::nullopt;
    }
    const std::optional<QList<int>> numbers = numbersOf(arguments.at(at + 1));
    arguments.remove(at, 2);
    if (!numbers) {
        problem = QStringLiteral("номера измерений — целые числа через запятую");
        return std::nullopt;
    }
    if (numbers->size() > MaxChartRows) {
        problem = tooManyRowsText();
        return std::nullopt;
    }
    for (qsizetype i = 1; i < numbers->size(); ++i) {
        if (numbers->indexOf(numbers->at(i)) < i) {
            problem = QStringLiteral("номер %1 указан дважды").arg(numbers->at(i));
            return std::nullopt;
        }
    }
    if (arguments.size() != 2) {
        problem = QStringLiteral("нужны архив и файл PDF или PNG");
        return std::nullopt;
    }
    args.numbers = *numbers;
    args.archive = arguments.at(0);
    args.output = arguments.at(1);
    return args;
}

// The record of each number among the pull-off rows; names a number that is missing or not
// unique and returns nothing.
std::optional<QList<int>> recordsOf(const TDbf &table, const TabRows &rows,
                                    const QList<int> &numbers)
{
    const int field = table.FieldByName(ArchiveField::Number)->Index();
    QHash<int, QList<int>> byNumber; // the records of each number asked for, in one pass
    for (int number : numbers)
        byNumber.insert(number, {});
    for (int recNo : rows.records) {
        const auto found = byNumber.find(table.ValueAt(recNo, field).toInt());
        if (found != byNumber.end())
            found->append(recNo);
    }
    QList<int> records;
    for (int number : numbers) {
        const QList<int> &found = byNumber[number];
        if (found.size() != 1) {
            err() << "lk7 chart: измерение № " << number
                  << (found.isEmpty() ? " не найдено" : " встречается не один раз")
                  << " среди измерений вырыва" << Qt::endl;
            return std::nullopt;
        }
        records.append(found.first());
    }
    return records;
}

} // namespace

int runChart(const QStringList &arguments)
{
    QString problem;
    const std::optional<ChartArguments> args = parse(arguments, problem);
    if (!args)
        return usageError(Name, problem);
    if (!outputAcceptable(args->archive, args->output, pageOutputKind(), problem))
        return usageError(Name, problem);

    TDbf table;
    const std::optional<TabRows> pullOff =
        openTabForCommand(table, {ArchiveTab::PullOff, args->archive, {}});
    if (!pullOff)
        return 1;
    const std::optional<QList<int>> records = recordsOf(table, *pullOff, args->numbers);
    if (!records)
        return 1;
    TimePlot chart(chartWindowAxes());
    const ChartFill fill = fillChart(chart, table, *records, records->first());
    const report::PreparedReport page =
        chartPages(ChartPaper{}, 1, QSizeF(ChartWindowWidth, ChartWindowHeight), chart.title(),
                   [&chart](QPainter &painter, const QRectF &target, const QSizeF &size, int) {
                       chart.paint(painter, target, size);
                   });
    writeCommandPages(page, args->output);
    if (!fill.unreadable.isEmpty())
        err() << unreadableRowsText(fill.unreadable) << Qt::endl;
    out() << "кривых " << chart.curveCount() << ", файл " << args->output << Qt::endl;
    return 0;
}
