#include "tables/statistics.h"

#include "archive/schema/archivefields.h"
#include "platform/dbf/tdbf.h"

#include <cmath>

TableStatistics statisticsOf(const ValueRange &p, const ValueRange &r, int count)
{
    return {p.min, roundedMean(p.sum, count), p.max, r.min, roundedMean(r.sum, count), r.max};
}

double roundedMean(double sum, int count)
{
    return std::trunc(sum / count / 0.1 + 0.5) * 0.1;
}

// Reads the rows through the table's cursor-free access, so the grids showing the table neither
// move nor repaint while the figures are gathered.
TableStatistics rowStatistics(const TDbf &table, const QList<int> &records)
{
    if (records.isEmpty())
        return {};
    const int fieldP = table.FieldByName(ArchiveField::Force)->Index();
    const int fieldR = table.FieldByName(ArchiveField::Width)->Index();
    auto number = [&](int recNo, int field) { return table.ValueAt(recNo, field).toDouble(); };
    ValueRange p, r;
    p.start(number(records.first(), fieldP));
    r.start(number(records.first(), fieldR));
    if (records.size() < 2)
        return {p.min, p.min, p.min, r.min, r.min, r.min};
    for (qsizetype i = 1; i < records.size(); ++i) {
        p.add(number(records.at(i), fieldP));
        r.add(number(records.at(i), fieldR));
    }
    return statisticsOf(p, r, int(records.size()));
}

TableStatistics find_mma(TDbf &table)
{
    if (!table.Active())
        return {};
    const QList<int> rows = table.VisibleRecords();
    const TableStatistics figures = rowStatistics(table, rows);
    // The cursor is set once, at the end; a single row is the current row already.
    if (rows.size() >= 2)
        table.First();
    return figures;
}

QString generalNumber(double value, const QLocale &locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'g', 15);
}

QString statisticText(double min, double mean, double max, const QLocale &locale)
{
    return generalNumber(min, locale) + QLatin1Char('/') + generalNumber(mean, locale) +
           QLatin1Char('/') + generalNumber(max, locale);
}
