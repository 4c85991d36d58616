#include "tables/statistics.h"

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
// move nor repaint while the figures are gathered; the cursor is set once, at the end.
TableStatistics find_mma(TDbf &table)
{
    if (!table.Active())
        return {};
    const int fieldP = table.FieldByName(QStringLiteral("P"))->Index();
    const int fieldR = table.FieldByName(QStringLiteral("R"))->Index();
    auto number = [&](int recNo, int field) { return table.ValueAt(recNo, field).toDouble(); };
    const QList<int> rows = table.VisibleRecords();
    if (rows.size() < 2) {
        const int current = table.IsEmpty() ? 0 : table.RecNo();
        const double p = current ? number(current, fieldP) : 0.0;
        const double r = current ? number(current, fieldR) : 0.0;
        return {p, p, p, r, r, r};
    }
    ValueRange p, r;
    p.start(number(rows.first(), fieldP));
    r.start(number(rows.first(), fieldR));
    for (qsizetype i = 1; i < rows.size(); ++i) {
        p.add(number(rows.at(i), fieldP));
        r.add(number(rows.at(i), fieldR));
    }
    table.First();
    return statisticsOf(p, r, int(rows.size()));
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
